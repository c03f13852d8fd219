// A text pasted into a box of an editor is stored as the box shows it, on one line: the lists show
// it on one line and the code files keep one line a code.

#include "VehicleFixture.h"

#include "fleet/FLT101.h"
#include "fleet/FLT201.h"
#include "fleet/UTL924A.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Vehicle R100 (the vehicle fixture's), employee E001 and the vehicle type TRK of company 01.
class OneLineBoxes : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        companyRows(
            "INSERT INTO FLTEmployees (CO, EmplNo, SurName, FirstName, IDNo) VALUES"
            " ('01','E001','Naidoo','Kevin','8001015009087') ;");
    }

    using Opened = std::pair<std::unique_ptr<QWidget>, QLineEdit*>;
    // A box of an editor opened on its stored row, where a text is pasted and saved.
    struct Box {
        const char* name;
        const char* table;
        const char* column;
        const char* where;
        bool upper;                    // the box keeps its text in upper case
        std::function<Opened()> open;  // the editor on the row, shown, and the box
    };
    template <class Editor>
    Box box(const char* name, const char* table, const char* column, const char* where, QLineEdit* Editor::*field,
            bool upper = false, std::function<void(Editor&)> setup = {}) {
        return {name, table, column, where, upper, [=, this] {
                    auto e = showEditor<Editor>(2, rowID(table, where), setup);
                    QLineEdit* b = (*e).*field;
                    return Opened(std::move(e), b);
                }};
    }
    std::vector<Box> boxes() {
        return {
            box("the vehicle description", "FLTVehicles", "Description", "RegisterNo = 'R100'",
                &TfrmFLT101::edtDescription),
            box("the employee's first names", "FLTEmployees", "FirstName", "EmplNo = 'E001'", &TfrmFLT201::edtFirstName),
            box("the employee's surname", "FLTEmployees", "SurName", "EmplNo = 'E001'", &TfrmFLT201::edtSurName),
            box<TfrmUTL924A>("the code's description", "SysCodeMaster", "Description",
                             "CodeType = 'FLTVHT' AND Code = 'TRK'", &TfrmUTL924A::edtDescription, true,
                             [](TfrmUTL924A& e) { e.xCodeType = "FLTVHT"; }),
        };
    }
    int rowID(const QString& table, const QString& where) { return stored(table, "RecID", "CO = '01' AND " + where).toInt(); }
};

}  // namespace

TEST_F(OneLineBoxes, APastedTextIsStoredOnOneLineAsTheBoxShowsIt) {
    const QString name = QString::fromUtf8("Pieter Zo\u00eb");
    const struct {
        const char* name;
        QString pasted;  // "@" stands for a text that fills the box to its limit once on one line
        QString held;
    } cases[] = {
        {"CR LF", name + "\r\nJohannes", name + " Johannes"},
        {"LF", name + "\nJohannes", name + " Johannes"},
        {"CR", name + "\rJohannes", name + " Johannes"},
        {"tab", name + "\tJohannes", name + " Johannes"},
        {"a trailing line end", name + " Johannes\r\n", name + " Johannes"},
        {"a break at the limit", "@\r\nEND", "@ END"},
    };
    for (const Box& b : boxes()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(b.name) + ", " + c.name);
            auto [editor, box] = b.open();
            QString pasted = c.pasted, held = c.held;
            if (pasted.startsWith('@')) {
                if (box->maxLength() >= 32767) continue;  // a box without a limit
                const QString filling(box->maxLength() - 4, QLatin1Char('D'));
                pasted.replace('@', filling);
                held.replace('@', filling);
            }
            if (b.upper) held = held.toUpper();
            box->setFocus();
            box->selectAll();
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text().toStdString(), held.toStdString());
            pressKey(Qt::Key_F10);
            EXPECT_FALSE(editor->isVisible());  // saved
            EXPECT_EQ(stored(b.table, b.column, QString("CO = '01' AND ") + b.where).toStdString(), held.toStdString());
        }
    }
}

TEST_F(OneLineBoxes, AStoredTextWithABreakGoesBackAsStoredWhileUntouched) {
    const QString kept = QString::fromUtf8("PIETER ZO\u00cb\r\nJOHANNES\t");
    for (const Box& b : boxes()) {
        SCOPED_TRACE(b.name);
        companyRows(QString("UPDATE ") + b.table + " SET " + b.column + " = '" + kept + "' WHERE CO = '01' AND " +
                    b.where + " ;");
        auto [editor, box] = b.open();
        EXPECT_EQ(box->text().toStdString(), kept.toStdString());
        pressKey(Qt::Key_F10);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(stored(b.table, b.column, QString("CO = '01' AND ") + b.where).toStdString(), kept.toStdString());
    }
}
