#include "VehicleFixture.h"

#include "core/SysFuncGlobal.h"
#include "core/SysStatusBar.h"
#include "core/VelGrid.h"
#include "fleet/FLT100.h"
#include "fleet/FLT200.h"
#include "fleet/FLT300.h"
#include "fleet/FLT300B.h"
#include "fleet/UTL924.h"
#include "fleet/VEL126.h"
#include "platform/ReplacingFile.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <cerrno>
#include <functional>
#include <memory>

namespace {

// Every list of the program that opens an editor or a view for its current row, each with rows
// of company 01 that two groups hold: the vehicles, employees, couriers, a courier's vehicles, a
// code table and the day-end runs.
class ListScreens : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        companyRows(
            "INSERT INTO FLTEmployees (CO, EmplNo, SurName, FirstName) VALUES"
            " ('01','E001','Naidoo','Kevin'), ('01','E002','Botha','Anna') ;\n"
            "INSERT INTO FLTCourierMst (CO, CourierCode, Name) VALUES ('01','SWIFT','Swift'), ('01','ACME','Acme') ;\n"
            "INSERT INTO FLTCourierVehicles (CO, CourierCode, RegNo, Description, Model, EarnCommission) VALUES"
            " ('01','SWIFT','CV 1','Panel van','NV200','Y'), ('01','SWIFT','CV 2','Bakkie','','N') ;\n"
            "INSERT INTO SYSEODLog (CO, Branch, RunDate, MonthEnd, Status) VALUES"
            " ('01','HQ','2024/02/27','N','9'), ('01','HQ','2024/02/28','Y','9') ;");
    }
    void TearDown() override {
        screen.reset();
        VehicleFixture::TearDown();
    }

    // A list as its launcher opens it, shown with the focus in its rows.
    struct List {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
        const char* groupField;     // two groups of company 01's rows
        const char* emptyRows;      // the SQL that leaves the list nothing to show
        std::vector<const char*> rowActions;  // what acts on the current row besides Update and Delete
    };
    static std::vector<List> lists() {
        return {
            {"vehicles", [] { return std::make_unique<TfrmFLT100>(); }, "VehicleType",
             "DELETE FROM FLTVehicleTxans ; DELETE FROM FLTVehicles WHERE CO = '01' ;", {}},
            {"employees", [] { return std::make_unique<TfrmFLT200>(); }, "SurName",
             "DELETE FROM FLTEmployees WHERE CO = '01' ;", {}},
            {"couriers", [] { return std::make_unique<TfrmFLT300>(); }, "CourierCode",
             "DELETE FROM FLTCourierMst WHERE CO = '01' ;", {"actVehicles"}},
            {"courier vehicles",
             [] {
                 auto b = std::make_unique<TfrmFLT300B>();
                 b->xCourierCode = QStringLiteral("SWIFT");
                 return b;
             },
             "EarnCommission", "DELETE FROM FLTCourierVehicles WHERE CO = '01' ;", {}},
            {"code table",
             [] {
                 sg_ClearWorkValues(QString());
                 Session.WorkStr[1] = QStringLiteral("FLTVHT");
                 for (int i = 0; i < 6; ++i) Session.WorkStr[2 + i] = QStringLiteral("N");
                 Session.PendingTitle = QStringLiteral("Code Table [FLTVHT]");
                 return std::make_unique<TfrmUTL924>();
             },
             "Code", "DELETE FROM SysCodeMaster WHERE CO = '01' AND CodeType = 'FLTVHT' ;", {}},
            {"day-end runs", [] { return std::make_unique<TfrmVEL126>(); }, "MonthEnd",
             "DELETE FROM SYSEODLog WHERE CO = '01' ;", {"actViewLogs", "actDeleteRun"}},
        };
    }

    TListPattern* show(const List& list) {
        screen = list.open();
        screen->show();
        focusWindow(screen.get());
        pattern = dynamic_cast<TListPattern*>(screen.get());
        grid()->view()->setFocus();
        return pattern;
    }
    TVelGrid* grid() const { return pattern->cxGrid1; }
    QAction* action(const char* name) const { return screen->findChild<QAction*>(QLatin1String(name)); }
    // Every way of acting on the current row: the keys, a double click and the side bar's buttons.
    std::vector<std::pair<QString, std::function<void()>>> rowCommands(const List& list) const {
        std::vector<std::pair<QString, std::function<void()>>> out = {
            {"Enter", [] { pressKey(Qt::Key_Return); }},
            {"the Delete key", [] { pressKey(Qt::Key_Delete); }},
            {"a double click", [this] {
                 QTreeView* view = grid()->view();
                 const QRect cell = view->visualRect(view->currentIndex());
                 const QPoint at = cell.isValid() ? cell.center() : QPoint(20, 8);  // the top row's place
                 QWidget* window = view->window();
                 QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, view->viewport()->mapTo(window, at));
             }},
        };
        std::vector<const char*> names = list.rowActions;
        if (pattern->actUpdate) names.insert(names.begin(), {"actUpdate", "actDelete"});
        for (const char* name : names)  // of the screen shown when the command runs
            out.emplace_back(QString::fromLatin1(name), [this, name] { action(name)->trigger(); });
        return out;
    }
    int records() const { return grid()->model()->recordCount(); }

    std::unique_ptr<QWidget> screen;
    TListPattern* pattern = nullptr;
};

}  // namespace

TEST_F(ListScreens, NothingOpensForTheCurrentRowUnlessARecordIsCurrent) {
    const struct {
        const char* state;
        std::function<void(const List&)> make;
    } states[] = {
        {"a group row current",
         [this](const List& list) {
             grid()->groupBy({QString::fromLatin1(list.groupField)});
             grid()->view()->setCurrentIndex(grid()->model()->index(0, 0));
             grid()->view()->setFocus();
         }},
        {"a filter that hides every row",
         [this](const List& list) {
             grid()->setFilteringEnabled(true);
             grid()->setColumnFilter(QString::fromLatin1(list.groupField), QStringLiteral("no such text"));
             grid()->view()->setFocus();
         }},
        {"the focus in the filter that hides every row",
         [this](const List& list) {
             grid()->setFilteringEnabled(true);
             QLineEdit* box = grid()->filterEditor(QString::fromLatin1(list.groupField));
             ASSERT_NE(box, nullptr);
             box->setFocus();
             QTest::keyClicks(box, "no such text");
         }},
        {"an empty list",
         [this](const List& list) {
             companyRows(list.emptyRows);
             pattern->GridRestoreExecute();
             ASSERT_EQ(records(), 0);
             grid()->view()->setFocus();
         }},
    };
    for (const List& list : lists()) {
        // With a record current, the commands open: Enter, or the double click of a list without
        // editors.
        show(list);
        const int all = records();
        ASSERT_GT(all, 0) << list.name;
        ASSERT_TRUE(pattern->HasCurrentRow()) << list.name;
        rowCommands(list)[pattern->actUpdate ? 0 : 2].second();
        EXPECT_EQ(forms(), 1) << list.name;
        recorder.clear();

        for (const auto& state : states) {  // the empty list last: it deletes the rows
            for (const auto& [how, command] : rowCommands(list)) {
                SCOPED_TRACE(std::string(list.name) + ", " + state.state + ": " + how.toStdString());
                show(list);
                state.make(list);
                ASSERT_FALSE(pattern->HasCurrentRow());
                command();
                EXPECT_EQ(forms(), 0);
                show(list);  // read again, as it comes: nothing was deleted
                EXPECT_EQ(records(), state.state == std::string("an empty list") ? 0 : all);
            }
        }
    }
}

TEST_F(ListScreens, EscInAColumnFilterLeavesTheBoxAndTheNextEscClosesTheList) {
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        show(list);
        const QString field = QString::fromLatin1(list.groupField);
        grid()->setFilteringEnabled(true);
        QLineEdit* box = grid()->filterEditor(field);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, "x");
        const int filtered = records();

        pressKey(Qt::Key_Escape);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), grid()->view());
        EXPECT_EQ(box->text(), "x");  // the filter stays as typed
        EXPECT_TRUE(grid()->filteringEnabled());
        EXPECT_EQ(records(), filtered);

        pressKey(Qt::Key_Escape);  // in the rows: the list's own Exit
        EXPECT_FALSE(screen->isVisible());
    }
}

// An export that writes no file says which file and why, and the status bar no longer names the
// file of the export before it; the next export that writes its file names it again.
TEST_F(ListScreens, AFailedExportAfterASuccessfulOneSaysWhyAndTheStatusBarNamesNoFile) {
    const QString temp = appFolder() + "/Temp";
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        QDir(temp).removeRecursively();
        QFile::remove(temp);
        show(list);
        const QString own = pattern->StatusBar1->panel(1).Text;  // what the panel says before any export
        if (list.name == std::string("code table")) {
            EXPECT_EQ(own, "Code Table [FLTVHT]");
        }
        const QString file = temp + "/" + pattern->ScreenID() + "-20240301-083005.xlsx";
        recorder.clear();
        opener.opened.clear();

        pattern->GridCommand(126);
        EXPECT_EQ(opener.opened, QStringList{file});
        EXPECT_EQ(pattern->StatusBar1->panel(1).Text, "Excel : " + file);

        // The Temp folder cannot be made again: a plain file stands in its place.
        ASSERT_TRUE(QDir(temp).removeRecursively());
        {
            QFile blocker(temp);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        pattern->GridCommand(126);
        EXPECT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(pattern->StatusBar1->panel(1).Text, own);
        ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
        EXPECT_EQ(recorder.last().message.toStdString(),
                  ("\rCannot create " + file + ": " + platform::fileErrorText(ENOTDIR)).toStdString());
        EXPECT_EQ(recorder.count(RecordingDialogs::Kind::Message), 0);

        ASSERT_TRUE(QFile::remove(temp));
        pattern->GridCommand(126);
        EXPECT_EQ(opener.opened.size(), 2);
        EXPECT_EQ(pattern->StatusBar1->panel(1).Text, "Excel : " + file);
        EXPECT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    }
}
