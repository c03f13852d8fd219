#pragma once

// A signed-in session on the embedded suite databases with the fleet code tables filled and
// three vehicles: two of company 01 (one with transactions, one whose fuel type is no longer a
// code) and one of company 02.

#include "core/SuiteFixture.h"

#include "core/SysGlobals.h"
#include "core/VelGrid.h"
#include "fleet/FleetFields.h"
#include "platform/Launcher.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <functional>

// A key as the window system hands it on: to the open popup, which holds the keyboard, else to
// the window with the focus; shortcuts are looked up first.
inline void pressKey(Qt::Key key) {
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* target = popup ? popup->windowHandle() : QGuiApplication::focusWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

// Text entered into a box as the user enters it, typed key by key or pasted with Ctrl+V (over what
// the box holds selected), and the box left with Tab.
inline void enterAndTab(QLineEdit* box, const QString& text, bool pasted) {
    if (pasted) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(box, text);
    }
    QTest::keyClick(box, Qt::Key_Tab);
}

// Gives a shown window the focus, as the window system does when it comes up.
inline void focusWindow(QWidget* window) {
    window->activateWindow();
    QApplication::processEvents();
}

// A double click on the grid's current record, as the user gives it.
inline void doubleClickCurrentRow(TVelGrid* grid) {
    QTreeView* view = grid->view();
    const QRect cell = view->visualRect(view->currentIndex());
    QWidget* window = view->window();
    const QPoint at = view->viewport()->mapTo(window, cell.center());
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

// The item of a list that the user picks, by the text the list shows.
inline void pickItem(QComboBox* combo, const QString& shown) {
    const int i = combo->findText(shown);
    ASSERT_GE(i, 0) << shown.toStdString();
    combo->setCurrentIndex(i);
}

// The values of field in the grid's rows, in the order the grid shows them.
inline QStringList listedValues(const TVelGrid* grid, const QString& field) {
    QStringList out;
    for (int row : grid->model()->order()) out << grid->model()->fieldValue(row, field).toString();
    return out;
}

// The captions of the grid's visible columns, left to right.
inline QStringList shownCaptions(const TVelGrid* grid) {
    QStringList out;
    for (const auto& c : grid->columns())
        if (c.Visible) out << c.Caption;
    return out;
}

class VehicleFixture : public SuiteFixture {
protected:
    void SetUp() override {
        SuiteFixture::SetUp();
        Session.MacID = QStringLiteral("WS01");
        Session.BRName = QStringLiteral("Head Office");
        Session.EXEVersion = QStringLiteral("14.47.0");
        Session.AppFolder = appFolder() + "/";
        platform::setFileOpener(&opener);
        companyRows(
            "INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
            " ('01','FLTVHT','TRK','TRUCK'), ('01','FLTVHT','CAR','CAR'),"
            " ('01','FLTFUL','DSL','DIESEL'), ('01','FLTFUL','PET','PETROL'),"
            " ('01','FLTTRT','MAN','MANUAL'), ('01','FLTTRT','AUT','AUTOMATIC') ;\n"
            "INSERT INTO GLGCostCenterMaster (CO, CostCenter, Description) VALUES ('01','CC1','DEPOT') ;\n"
            "INSERT INTO FLTVehicles (CO, RegisterNo, LicenseNo, Description, VehicleType, Make, Year, FuelType,"
            " FuelCapacity, Tonnage, AssetValue, LicenseRenewal, Status) VALUES"
            " ('01','R100','CA 200','Delivery truck','TRK','ISUZU','2019','DSL',120,3.5,250000.5,'2024/06/30','A'),"
            " ('01','R200','CA 100','Pool car','CAR','TOYOTA','2021','LPG',45,0,180000,'','A'),"
            " ('02','R900','GP 1','Other company','CAR','VW','2020','PET',50,0,0,'','A') ;\n"
            "INSERT INTO FLTVehicleTxans (CO, Branch, RegisterNo, TranDate) VALUES ('01','HQ','R100','2024/02/01') ;");
    }
    void TearDown() override {
        platform::setFileOpener(nullptr);
        SuiteFixture::TearDown();
    }

    // One column of a company table by a WHERE clause, as text.
    QString stored(const QString& table, const QString& column, const QString& where) {
        const db::ResultSet rows = databases.company->query("SELECT " + column + " FROM " + table + " WHERE " + where);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.text(0, column);
    }
    int count(const QString& table, const QString& where = "1 = 1") {
        return int(databases.company->query("SELECT COUNT(*) AS N FROM " + table + " WHERE " + where).integer(0, "N"));
    }
    QString statusText() const { return Session.StatusTexts[1].Text; }
    // The forms shown modally so far.
    int forms() const { return recorder.count(RecordingDialogs::Kind::Form); }

    // The next form a screen opens modally is shown with the focus, gets the script and, unless
    // the script closed it, Save (F10) when it is an editor; its result goes back to the screen,
    // and the focus to the window it was opened from.
    template <class Form>
    void nextForm(std::function<void(Form&)> script) {
        recorder.formScripts.push_back([script](QDialog& dialog) {
            QWidget* opener = QApplication::activeWindow();
            auto& form = dynamic_cast<Form&>(dialog);
            form.show();
            focusWindow(&form);
            script(form);
            if constexpr (requires { form.actSave; })
                if (form.isVisible()) form.actSave->trigger();
            form.hide();
            // The window system gives the focus back to the window the form was opened from.
            if (opener) focusWindow(opener);
            return form.result();
        });
    }
    // An editor on its own in mode function for the row recID, set up and then shown with the focus.
    template <class Editor>
    std::unique_ptr<Editor> showEditor(int function, int recID, const std::function<void(Editor&)>& setup = {}) {
        auto e = std::make_unique<Editor>();
        e->xFunction = function;
        e->xRecID = recID;
        if (setup) setup(*e);
        e->show();
        focusWindow(e.get());
        return e;
    }

    // A text that is no date typed over Box of the shown editor, and F10: the save stops, the
    // refusal names the box by Caption, and the box keeps the text with the focus. The box gets
    // what it showed back.
    void expectDateRefusedByName(const QWidget& editor, TDateBox* box, const std::string& caption) {
        const QString shown = box->text();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "31/03/2027");
        pressKey(Qt::Key_F10);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(Session.StatusTexts[1].Text.toStdString(),
                  "Invalid Date Entered for " + caption + " : 31/03/2027  (yyyy/mm/dd)");
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text().toStdString(), "31/03/2027");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, shown);
    }

    platform::FakeFileOpener opener;
};
