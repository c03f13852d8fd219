#include "MainWindowFixture.h"
#include "VehicleFixture.h"
#include "support/Keys.h"

#include "core/SysStatusBar.h"
#include "core/VelGrid.h"
#include "fleet/CMN009.h"
#include "fleet/VEL126.h"
#include "fleet/VEL126A.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

using Kind = RecordingDialogs::Kind;

// Day-end runs of company 01: four of branch HQ up to the server date 2024/03/01 (one still
// running, one of a status no table names), one of HQ after it, one of another branch; and one
// of company 02.
class DayEndLog : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        companyRows(
            "INSERT INTO SYSEODLog (CO, Branch, RunDate, MonthEnd, StartDate, StartTime, EndDate, EndTime, Status,"
            " LogData, DTODate, DTOTime, DTOUser, DTOMacID) VALUES"
            " ('01', 'HQ', '2024/02/27', 'N', '2024/02/28', '06:00:00', '2024/02/28', '06:05:10', '9',"
            "  'Stock valued\r\nPeriod closed', '2024/02/28', '06:05:10', 'CLERK', 'WS01'),"
            " ('01', 'HQ', '2024/02/29', 'Y', '2024/03/01', '07:00:45', '', '', '1',"
            "  'Started', '2024/03/01', '07:00:45', 'CLERK', 'WS02'),"
            " ('01', 'HQ', '2024/02/28', 'N', '', '', '', '', 'X', '', '', '', '', ''),"
            " ('01', 'HQ', '2024/02/26', 'N', '', '', '', '', 'Q', '', '', '', '', ''),"
            " ('01', 'HQ', '2024/03/02', 'N', '', '', '', '', '0', '', '', '', '', ''),"
            " ('01', 'B2', '2024/02/29', 'N', '', '', '', '', '9', '', '', '', '', ''),"
            " ('02', 'HQ', '2024/02/29', 'N', '', '', '', '', '9', '', '', '', '', '') ;");
    }

    TfrmMAIN000& signedIn() {
        TfrmMAIN000& w = start();
        EXPECT_TRUE(w.SignedIn);
        return w;
    }
    // A click on the message bar's panel 2, as the user gives it.
    static TfrmVEL126* clickDayEndPanel(TfrmMAIN000& w) {
        const QRect panel = w.MessageStatusBar->panelRect(2);
        QTest::mouseClick(w.MessageStatusBar, Qt::LeftButton, {}, panel.center());
        QMdiSubWindow* child = w.mdiArea->activeSubWindow();
        return child ? qobject_cast<TfrmVEL126*>(child->widget()) : nullptr;
    }
    static QStringList runs(const TfrmVEL126& v) {
        QStringList out;
        const TVelGridModel* m = v.cxGrid1->model();
        const int status = v.cxGrid1->columnIndex("Status");
        for (int row : m->order()) out << m->fieldValue(row, "RunDate").toString() + " " + m->displayText(row, status);
        return out;
    }
    int runCount() {
        return int(databases.company->query("SELECT COUNT(*) AS N FROM SYSEODLog").integer(0, "N"));
    }
    int recID(const QString& runDate) {
        return int(databases.company
                       ->query("SELECT RecID FROM SYSEODLog WHERE CO = '01' AND Branch = 'HQ' AND RunDate = '" + runDate +
                               "'")
                       .integer(0, "RecID"));
    }
    QStringList openForms() const {
        QStringList out;
        for (const TOpenForm& f : Session.OpenForms)
            out << QString::number(f.FormNumber) + " " + f.FormName + " " + f.FormTitle;
        return out;
    }
    // The next VEL126A shown: its fields as the user sees them.
    void nextRunView(QStringList& fields) {
        recorder.formScripts.push_back([&fields](QDialog& d) {
            auto& v = dynamic_cast<TfrmVEL126A&>(d);
            v.show();
            fields = QStringList{v.windowTitle(),
                                 v.edtRunDate->text(),
                                 v.edtStart->text(),
                                 v.edtEnd->text(),
                                 v.chkMonthEnd->isChecked() ? "month-end" : "day-end",
                                 v.edtStatus->text(),
                                 v.edtDTODate->text() + " " + v.edtDTOTime->text(),
                                 v.edtDTOUser->text(),
                                 v.edtDTOMacID->text(),
                                 v.memLogData->toPlainText()};
            for (QLineEdit* e : {v.edtRunDate, v.edtStatus, v.edtDTOMacID}) EXPECT_TRUE(e->isReadOnly());
            EXPECT_TRUE(v.memLogData->isReadOnly());
            testsupport::pressKeys(&v, Qt::Key_Escape);
            EXPECT_FALSE(v.isVisible());
            return v.result();
        });
    }
};

}  // namespace

TEST_F(DayEndLog, PanelTwoOpensANewViewerOfTheBranchsRunsUpToTheServerDateNewestFirst) {
    TfrmMAIN000& w = signedIn();
    ASSERT_TRUE(w.MessageStatusBar->isButtonPanel(2));
    TfrmVEL126* v = clickDayEndPanel(w);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "View Day-End Processes");
    EXPECT_EQ(runs(*v), (QStringList{"2024/02/29 Running...", "2024/02/28 Pending Start", "2024/02/27 Completed",
                                     "2024/02/26 Q"}));
    QStringList captions;
    for (const TVelGridColumn& c : v->cxGrid1->columns()) captions << c.Caption;
    EXPECT_EQ(captions, (QStringList{"Run Date", "M/End", "Start Date", "Start Time", "End Date", "End Time", "Status"}));

    // No editors: Exit and View Logs only, and neither Insert nor Delete does a thing.
    EXPECT_EQ(v->actAdd, nullptr);
    EXPECT_EQ(v->actUpdate, nullptr);
    EXPECT_EQ(v->actDelete, nullptr);
    QStringList buttons;
    for (const QToolButton* b : v->findChildren<QToolButton*>())
        if (!b->text().isEmpty()) buttons << b->text();  // not the find panel's clear button
    EXPECT_EQ(buttons, (QStringList{"Exit", "View Logs"}));
    v->cxGrid1->setFocus();
    testsupport::pressKeys(v, Qt::Key_Delete);
    testsupport::pressKeys(v, Qt::Key_Insert);
    EXPECT_EQ(runCount(), 7);
    EXPECT_EQ(recorder.count(Kind::Form), 0);

    // The mask turns on print, the grid buttons and Excel, and the tool bar's commands run.
    for (const QToolButton* b : {w.btnMainPrint, w.btnMainGridCustom, w.btnMainGridExcel, w.btnMainGridGroupBox})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    v->FormKeyDown(nullptr, TVelGrid::cmdLast);
    EXPECT_EQ(v->cxGrid1->value("RunDate").toString(), "2024/02/26");
    v->FormKeyDown(nullptr, TVelGrid::cmdGroupBox);
    EXPECT_TRUE(v->cxGrid1->groupBoxVisible());

    // Each click opens another, numbered in turn; closing one takes only its entry off the list.
    TfrmVEL126* second = clickDayEndPanel(w);
    TfrmVEL126* third = clickDayEndPanel(w);
    ASSERT_TRUE(second && third && second != v && third != second);
    EXPECT_EQ(openForms(), (QStringList{"1 frmVEL126 View End-of-Day Logs", "2 frmVEL126 View End-of-Day Logs",
                                        "3 frmVEL126 View End-of-Day Logs"}));
    second->cxGrid1->setFocus();
    testsupport::pressKeys(second, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(openForms(), (QStringList{"1 frmVEL126 View End-of-Day Logs", "3 frmVEL126 View End-of-Day Logs"}));
    EXPECT_EQ(w.mdiArea->subWindowList().size(), 2);

    // Another panel opens nothing.
    w.MessageStatusBarClick(1);
    EXPECT_EQ(w.mdiArea->subWindowList().size(), 2);
}

TEST_F(DayEndLog, ViewLogsShowsTheRunByF2OrADoubleClick) {
    TfrmMAIN000& w = signedIn();
    TfrmVEL126* v = clickDayEndPanel(w);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->cxGrid1->value("RunDate").toString(), "2024/02/29");

    QStringList running;
    nextRunView(running);
    v->cxGrid1->setFocus();
    testsupport::pressKeys(v, Qt::Key_F2);
    EXPECT_EQ(running, (QStringList{"View Day-End Log", "2024/02/29", "2024/03/01 07:00:45", "", "month-end",
                                    "Running...", "2024/03/01 07:00:45", "CLERK", "WS02", "Started"}));

    QStringList completed;
    nextRunView(completed);
    ASSERT_TRUE(v->cxGrid1->locateRecID(recID("2024/02/27")));
    doubleClickCurrentRow(v->cxGrid1);
    EXPECT_EQ(completed, (QStringList{"View Day-End Log", "2024/02/27", "2024/02/28 06:00:00", "2024/02/28 06:05:10",
                                      "day-end", "Completed", "2024/02/28 06:05:10", "CLERK", "WS01",
                                      "Stock valued\nPeriod closed"}));

    // A status no table names leaves the field as it was: empty.
    QStringList unknown;
    nextRunView(unknown);
    ASSERT_TRUE(v->cxGrid1->locateRecID(recID("2024/02/26")));
    v->actViewLogs->trigger();
    ASSERT_EQ(unknown.size(), 10);
    EXPECT_EQ(unknown[5], "");
    EXPECT_EQ(recorder.count(Kind::Form), 3);
}

TEST_F(DayEndLog, CtrlDeleteDeletesTheCurrentRunAtOnceARunningOneToo) {
    TfrmMAIN000& w = signedIn();
    TfrmVEL126* v = clickDayEndPanel(w);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(runs(*v).value(0), "2024/02/29 Running...");
    const int stuck = recID("2024/02/29");

    v->cxGrid1->setFocus();
    testsupport::pressKeys(v, Qt::CTRL | Qt::Key_Delete);
    EXPECT_EQ(recorder.calls.size(), 0u) << "no question asked";
    EXPECT_EQ(int(databases.company->query("SELECT COUNT(*) AS N FROM SYSEODLog WHERE RecID = " +
                                           QString::number(stuck))
                      .integer(0, "N")),
              0);
    EXPECT_EQ(runCount(), 6);
    EXPECT_EQ(runs(*v), (QStringList{"2024/02/28 Pending Start", "2024/02/27 Completed", "2024/02/26 Q"}));

    // Down to none: then nothing more goes, and View Logs shows nothing.
    for (int i = 0; i < 3; ++i) v->DeleteRunExecute();
    EXPECT_TRUE(runs(*v).isEmpty());
    v->DeleteRunExecute();
    v->ViewLogsExecute();
    EXPECT_EQ(runCount(), 3);
    EXPECT_EQ(recorder.calls.size(), 0u);
}

TEST_F(DayEndLog, AReadErrorIsShownAndLeavesTheListEmpty) {
    TfrmMAIN000& w = signedIn();
    databases.company->execBatch("DROP TABLE SYSEODLog");
    TfrmVEL126* v = clickDayEndPanel(w);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->cxGrid1->model()->recordCount(), 0);
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    const auto& error = recorder.of(Kind::SystemError).front();
    EXPECT_EQ(error.errorNo, "999999");
    EXPECT_TRUE(error.message.trimmed().startsWith("SQL Error on Table: SysEODLog :-\r")) << error.message.toStdString();
    EXPECT_EQ(error.prgName, "VEL126");
    EXPECT_EQ(error.routine, "BuildGrid");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass does not stay";
}

// ---------------------------------------------------------------------------------------------
// The open-forms list of the Forms button

TEST_F(DayEndLog, FormsListsTheOpenScreensAndBringsTheChosenOneForward) {
    TfrmMAIN000& w = signedIn();
    ASSERT_TRUE(w.btnMainForms->isEnabled());

    // The next open-forms list: on its row, the key pressed; what it listed and gave back.
    QStringList shown;
    QString chosen;
    const auto nextList = [&](int row, Qt::Key key) {
        recorder.formScripts.push_back([&, row, key](QDialog& d) {
            auto& f = dynamic_cast<TfrmCMN009&>(d);
            f.show();
            shown = QStringList{f.windowTitle(), f.lblHint->text()};
            for (int r = 0; r < f.grdForms->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < f.grdForms->columnCount(); ++c)
                    cells << (f.grdForms->item(r, c) ? f.grdForms->item(r, c)->text() : QString());
                shown << cells.join(u'|');
            }
            f.grdForms->setCurrentCell(row, 0);
            f.grdForms->setFocus();
            testsupport::pressKeys(&f, key);
            chosen = f.xFormNo;
            return f.result();
        });
    };

    // With no screen open the list has no form to give, and nothing comes forward.
    nextList(0, Qt::Key_Return);
    w.btnMainForms->click();
    EXPECT_EQ(shown, (QStringList{"Open Forms", "Select a form from the list below to bring it to the front", "||"}));
    EXPECT_EQ(chosen, "");
    EXPECT_TRUE(w.mdiArea->subWindowList().isEmpty());

    TfrmVEL126* first = clickDayEndPanel(w);
    TfrmVEL126* second = clickDayEndPanel(w);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(w.mdiArea->activeSubWindow()->widget(), second);

    // The list shows the entries in their order; Enter takes the current one's number.
    nextList(0, Qt::Key_Return);
    w.btnMainForms->click();
    EXPECT_EQ(shown.mid(2), (QStringList{"View End-of-Day Logs|frmVEL126|1", "View End-of-Day Logs|frmVEL126|2"}));
    EXPECT_EQ(chosen, "1");
    EXPECT_EQ(w.mdiArea->activeSubWindow()->widget(), first);

    // Esc chooses nothing: what is in front stays.
    nextList(1, Qt::Key_Escape);
    w.btnMainForms->click();
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(w.mdiArea->activeSubWindow()->widget(), first);
}
