#include "MainWindowFixture.h"
#include "support/CaseNames.h"

#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysProgram.h"
#include "core/SysStatusBar.h"
#include "core/VelGrid.h"
#include "fleet/FLT100.h"
#include "fleet/FLT200.h"
#include "fleet/FLT300.h"
#include "fleet/ListScreen.h"
#include "fleet/MAIN000Screens.h"
#include "fleet/UTL924.h"
#include "fleet/VEL126.h"
#include "signin/CMN994.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeView>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>
#include <QToolButton>

#include <utility>
#include <vector>

namespace {

using Kind = RecordingDialogs::Kind;

// A screen of the launcher that takes the tool-bar commands and notes the caller contract it
// was opened with.
class TTestScreen : public QWidget {
    Q_OBJECT
public:
    explicit TTestScreen(QWidget* parent = nullptr)
        : QWidget(parent), codeType(Session.WorkStr[1]), codeCaption(Session.WorkStr[8]) {
        resize(300, 200);
    }
    Q_INVOKABLE void FormKeyDown(QObject* Sender, int Key) { received.emplace_back(Sender, Key); }

    QString codeType;
    QString codeCaption;
    std::vector<std::pair<QObject*, int>> received;
};

// A screen without a key-press handler.
class TPlainScreen : public QWidget {
    Q_OBJECT
public:
    explicit TPlainScreen(QWidget* parent = nullptr) : QWidget(parent) {}
};

TScreenEntry codeTables() {
    return {QStringLiteral("UTL924"), mdi_FormClass<TTestScreen>(), [](const QWidget* child) {
                return static_cast<const TTestScreen*>(child)->codeType == Session.WorkStr[1];
            }};
}

void press(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &event);
}

QList<QMdiSubWindow*> children(TfrmMAIN000& w) { return w.mdiArea->subWindowList(QMdiArea::CreationOrder); }

TTestScreen* screenOf(QMdiSubWindow* child) { return qobject_cast<TTestScreen*>(child->widget()); }

// The database chooser as the user leaves it: the named row chosen and "Select Database" pressed.
std::function<int(QDialog&)> choose(const QString& name) {
    return [name](QDialog& dialog) {
        auto& form = dynamic_cast<TfrmCMN994&>(dialog);
        form.show();
        for (int i = 0; i < form.grdDatabases->rowCount(); ++i)
            if (form.grdDatabases->item(i, 0)->text() == name) form.grdDatabases->setCurrentCell(i, 0);
        form.btnSelectClick();
        return form.result();
    };
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Command line

TEST(MainCommandLine, ReadsTheSuitesArguments) {
    struct Case {
        QStringList args;
        bool hasSvrCat;
        const char* svrCat;
        const char* user;
        const char* dbNumber;
        const char* branch;
    };
    const Case cases[] = {
        {{"%BRANCHES", "CLERK", "secret", "3"}, true, "BRANCHES", "CLERK", "3", ""},
        {{"%ABCDEFGHIJKLMN", "CLERK"}, true, "ABCDEFGHIJ", "CLERK", "", ""},
        {{"% LIVE ", "U"}, true, "LIVE", "U", "", ""},
        {{"CLERK", "secret", "1", "01", "HQ", "ignored"}, false, "", "CLERK", "1", "HQ"},
        {{"%X", "CLERK", "secret", "1", "01", "HQ", "ignored"}, true, "X", "CLERK", "1", "HQ"},
        {{" ", "CLERK", "secret", "1"}, false, "", "", "", ""},
        {{}, false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const TCommandLine line = main_ReadCommandLine(c.args);
        const std::string label = c.args.join('|').toStdString();
        EXPECT_EQ(line.HasSvrCat, c.hasSvrCat) << label;
        EXPECT_EQ(line.SvrCat, c.svrCat) << label;
        EXPECT_EQ(line.UserCode, c.user) << label;
        EXPECT_EQ(line.DBNumber, c.dbNumber) << label;
        EXPECT_EQ(line.Branch, c.branch) << label;
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, StartsFromTheCommandLineWithServerCategoryAndFillsTheBars) {
    TfrmMAIN000& w = start({"%BRANCHES", "CLERK", "secret", "1"});

    ASSERT_TRUE(w.SignedIn) << Session.LastError.toStdString();
    EXPECT_EQ(recorder.count(Kind::Form), 0) << "no chooser after a command-line sign-in";
    EXPECT_EQ(Session.SvrCat, "BRANCHES");
    EXPECT_EQ(Session.Suite, "VELMORA");
    EXPECT_EQ(Session.ModCode, "FLT");
    EXPECT_EQ(Session.EXEName, kSuiteEXEName);
    EXPECT_EQ(Session.MacID, "WS01");
    EXPECT_EQ(Session.EXEDesc, "Velmora Fleet Management");
    EXPECT_EQ(Session.CO, "01");
    EXPECT_EQ(Session.Branch, "HQ");
    EXPECT_EQ(w.windowTitle(), "Fleet Management");

    EXPECT_EQ(w.CompanyStatusBar->panel(1).Text, "01");
    EXPECT_EQ(w.CompanyStatusBar->panel(2).Text, "Trading 01");
    EXPECT_EQ(w.CompanyStatusBar->panel(4).Text, "HQ");
    EXPECT_EQ(w.CompanyStatusBar->panel(5).Text, "Branch HQ");
    EXPECT_EQ(w.StatusBar1->panel(0).Text, " Connected : 2024/03/01 - 08:30:00");
    EXPECT_EQ(w.StatusBar1->panel(1).Text, "User : CLERK");
    EXPECT_EQ(w.StatusBar1->panel(2).Text, "Version  :   " + sm_GetEXEVersion());
    EXPECT_EQ(w.StatusBar1->panel(3).Text, "Period : 202403");
    EXPECT_EQ(w.StatusBar1->panel(4).Text, QString("Database : ") + testsupport::kCompanyDBFile);
    // Branch category "T": the switch hint, but no head-office bar.
    EXPECT_EQ(w.StatusBar1->panel(5).Text, "Press  [Alt-F12]  to Switch between Company and/or Branch ");
    EXPECT_FALSE(w.HeadOfficeBar->isVisibleTo(&w));

    // Under a server category modules cannot be switched.
    EXPECT_FALSE(w.acSwopModules->isEnabled());
    EXPECT_FALSE(w.btnSwopModules->isEnabled());
    EXPECT_EQ(w.sLogInDate, "2024/03/01");
    EXPECT_EQ(Session.DayEndRunning, "N");
}

TEST_F(MainWindow, BranchCategoryDecidesHeadOfficeBarAndHint) {
    struct Case {
        const char* category;
        bool headOffice;
        const char* hint;
    };
    const Case cases[] = {
        {"H", true, "Press  [Alt-F12]  to Switch between Company and/or Branch "},
        {"S", false, "VELMORA Software"},
    };
    for (const Case& c : cases) {
        databases.company->exec("UPDATE SysBranch SET [BranchCategory] = :c", {{"c", c.category}});
        TfrmMAIN000& w = start();
        ASSERT_TRUE(w.SignedIn);
        EXPECT_EQ(w.HeadOfficeBar->isVisibleTo(&w), c.headOffice) << c.category;
        EXPECT_EQ(w.HeadOfficeBar->panel(0).Text, "H e a d    O f f i c e");
        EXPECT_EQ(w.StatusBar1->panel(5).Text, c.hint) << c.category;
        w.close();
    }
}

TEST_F(MainWindow, IncompleteOrRefusedCommandLineRunsTheChooserWhoseFailureCloses) {
    const QStringList lines[] = {{"CLERK", "secret"}, {"CLERK", "wrong", "1"}, {}};
    for (const QStringList& args : lines) {
        recorder.clear();
        TfrmMAIN000& w = start(args);
        EXPECT_FALSE(w.SignedIn);
        ASSERT_EQ(recorder.count(Kind::Form), 1) << args.join(' ').toStdString();
        EXPECT_EQ(recorder.of(Kind::Form)[0].formClass, "TfrmCMN999");
        EXPECT_FALSE(w.isVisible()) << "a failed chooser closes the window";
    }
}

TEST_F(MainWindow, FailuresBeforeTheSignInCloseTheWindow) {
    // A database number that is no whole number.
    TfrmMAIN000& w = start({"CLERK", "secret", "x1"});
    ASSERT_EQ(recorder.count(Kind::MessageBox), 1);
    EXPECT_EQ(recorder.last().message, "'x1' is not a valid integer value");
    EXPECT_EQ(recorder.count(Kind::Form), 0);
    EXPECT_FALSE(w.isVisible());

    // No machine configuration file.
    recorder.clear();
    QFile::remove(program->configPath());
    TfrmMAIN000& again = start();
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "100001");
    EXPECT_EQ(recorder.last().message.trimmed(), "Machine Configuration File NOT Found");
    EXPECT_EQ(recorder.count(Kind::Form), 0);
    EXPECT_FALSE(again.isVisible());

    // One that is there but cannot be read (a folder in its place) is reported so too, with the
    // reason: read as defaults it would start with no connection values.
    recorder.clear();
    ASSERT_TRUE(QDir().mkpath(program->configPath()));
    TfrmMAIN000& third = start();
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "100001");
    EXPECT_TRUE(recorder.last().message.trimmed().startsWith("Machine Configuration File NOT Found\rCannot read C:\\"))
        << recorder.last().message.toStdString();
    EXPECT_TRUE(recorder.last().message.contains("MSHelp16.cnf: ")) << recorder.last().message.toStdString();
    EXPECT_EQ(recorder.count(Kind::Form), 0);
    EXPECT_FALSE(third.isVisible());
}

TEST_F(MainWindow, ToolBarButtonsKeepTheirCaptionsUnderIconsOfOneSize) {
    TfrmMAIN000 w(QStringList{});
    const QList<QToolButton*> buttons = w.pnlMenuBar->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), 14);
    for (const QToolButton* b : buttons) {
        EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << b->objectName().toStdString();
        EXPECT_EQ(b->icon().pixmap(b->iconSize()).deviceIndependentSize().toSize(), b->iconSize())
            << b->objectName().toStdString();
    }
}

TEST_F(MainWindow, MenuItemsNeedTheirScreenAndTheirRight) {
    ScopedScreen vehicles({"FLT100", mdi_FormClass<TTestScreen>(), {}});
    companyRows("UPDATE SYSGrpAccess SET [Options] = 'N' WHERE [AccessNo] IN (4, 10, 11) ;");
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);

    EXPECT_FALSE(w.MNU110_VehicleMaster1->isEnabled()) << "no right to number 4";
    EXPECT_FALSE(w.MNU131_EmployeeMaster1->isEnabled()) << "no right to number 10";
    EXPECT_FALSE(w.MNU132_EmployeeRolls1->isEnabled()) << "no right to number 11";
    EXPECT_TRUE(w.MNU121_VehicleTypes1->isEnabled()) << "the code tables are there";
    EXPECT_TRUE(w.MNU130_Couriers1->isEnabled()) << "the couriers need no right";
    EXPECT_TRUE(w.MNU100__MasterFiles1->isEnabled());
    EXPECT_TRUE(w.MNU000_Transactions1->isEnabled());
    EXPECT_TRUE(w.btnMainForms->isEnabled()) << "the open-forms list needs no right";
    EXPECT_TRUE(w.MNU991_Exit2->isEnabled());

    // A switch into a company that grants number 4 leaves the item disabled.
    secondDatabase();
    recorder.formScripts.push_back(choose("Second Company"));
    w.SwopDatabase();
    ASSERT_EQ(Session.CO, "02");
    EXPECT_EQ(sfvel_GetAccess("FLT", 4), "Y");
    EXPECT_FALSE(w.MNU110_VehicleMaster1->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Launcher and tool bar

TEST_F(MainWindow, LauncherNumbersScreensBringsThemForwardAndCtrlOpensAnother) {
    ScopedScreen vehicles({"FLT100", mdi_FormClass<TTestScreen>(), {}});
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    ASSERT_TRUE(w.MNU110_VehicleMaster1->isEnabled());

    w.MNU110_VehicleMaster1->trigger();
    ASSERT_EQ(children(w).size(), 1);
    QMdiSubWindow* first = children(w)[0];
    EXPECT_EQ(mdi_FormNumber(first->widget()), "1");
    EXPECT_EQ(first->y(), 10);
    EXPECT_EQ(first->x(), (w.width() - first->width()) / 2);
    ASSERT_EQ(Session.OpenForms.count(), 1);
    EXPECT_EQ(Session.OpenForms[0].FormTitle, "Vehicle Master");
    EXPECT_EQ(Session.OpenForms[0].FormName, "FLT100");
    EXPECT_EQ(Session.OpenForms[0].FormNumber, 1);

    first->move(200, 200);
    EXPECT_TRUE(w.OpenScreen("FLT100", "Vehicle Master"));
    EXPECT_EQ(children(w).size(), 1);
    EXPECT_EQ(first->y(), 10) << "the open one is put back in place";
    EXPECT_EQ(Session.FormCounter, 1);

    ctrlHeld = true;
    EXPECT_FALSE(w.OpenScreen("FLT100", "Vehicle Master"));
    ASSERT_EQ(children(w).size(), 2);
    EXPECT_EQ(mdi_FormNumber(children(w)[1]->widget()), "2");
    EXPECT_EQ(Session.OpenForms.count(), 2);

    EXPECT_FALSE(w.OpenScreen("FLT999", "Nothing"));
    EXPECT_EQ(children(w).size(), 2);
    EXPECT_EQ(Session.FormCounter, 2);
}

TEST_F(MainWindow, EmployeeAndCourierItemsOpenTheirListsWhoseMasksSetTheToolBar) {
    companyRows(
        "INSERT INTO FLTEmployees (CO, EmplNo, SurName, FirstName, IDNo) VALUES ('01', 'E1', 'Dube', 'Sam', 'ID1') ;"
        "INSERT INTO FLTCourierMst (CO, CourierCode, Name) VALUES ('01', 'SWIFT', 'Swift') ;"
        "INSERT INTO FLTCourierVehicles (CO, CourierCode, RegNo) VALUES ('01', 'SWIFT', 'CV 1') ;");
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    ASSERT_TRUE(w.MNU131_EmployeeMaster1->isEnabled());
    ASSERT_TRUE(w.MNU130_Couriers1->isEnabled());

    w.MNU131_EmployeeMaster1->trigger();
    auto* employees = qobject_cast<TfrmFLT200*>(w.mdiArea->activeSubWindow()->widget());
    ASSERT_NE(employees, nullptr);
    EXPECT_EQ(employees->cxGrid1->value("EmplNo").toString(), "E1");
    EXPECT_FALSE(w.btnMainPrint->isEnabled());

    w.MNU130_Couriers1->trigger();
    auto* couriers = qobject_cast<TfrmFLT300*>(w.mdiArea->activeSubWindow()->widget());
    ASSERT_NE(couriers, nullptr);
    EXPECT_EQ(couriers->cxGrid1->value("VehCnt").toInt(), 1);
    for (const QToolButton* b : {w.btnMainPrint, w.btnMainGridCustom, w.btnMainGridExcel, w.btnMainGridGroupBox})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    w.SendCommand("GRIDGROUP");
    EXPECT_TRUE(couriers->cxGrid1->groupBoxVisible());

    ASSERT_EQ(Session.OpenForms.count(), 2);
    EXPECT_EQ(Session.OpenForms[0].FormName, "FLT200");
    EXPECT_EQ(Session.OpenForms[0].FormTitle, "Employee Master");
    EXPECT_EQ(Session.OpenForms[1].FormName, "FLT300");
    EXPECT_EQ(Session.OpenForms[1].FormTitle, "Courier Master");

    w.mdiArea->setActiveSubWindow(children(w)[0]);  // back to the employees: all off again
    EXPECT_FALSE(w.btnMainPrint->isEnabled());
    EXPECT_FALSE(w.btnMainGridExcel->isEnabled());
}

TEST_F(MainWindow, ToolbarCommandsReachOnlyTheActiveScreensHandler) {
    ScopedScreen vehicles({"FLT100", mdi_FormClass<TTestScreen>(), {}});
    ScopedScreen plain({"FLT300", mdi_FormClass<TPlainScreen>(), {}});
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    w.OpenScreen("FLT100", "Vehicle Master");
    ctrlHeld = true;
    w.OpenScreen("FLT100", "Vehicle Master");
    TTestScreen* older = screenOf(children(w)[0]);
    TTestScreen* active = screenOf(children(w)[1]);
    w.mdiArea->setActiveSubWindow(children(w)[1]);

    const std::pair<const char*, int> words[] = {{"PRINT", 124},     {"GRIDCUSTOM", 125}, {"GRIDEXCEL", 126},
                                                 {"GRIDRESTORE", 127}, {"GRIDGROUP", 133}, {"GRIDCOLSORT", 134}};
    for (const auto& [word, code] : words) {
        active->received.clear();
        w.SendCommand(word);
        ASSERT_EQ(active->received.size(), 1u) << word;
        EXPECT_EQ(active->received[0].first, &w);
        EXPECT_EQ(active->received[0].second, code) << word;
    }
    EXPECT_TRUE(older->received.empty());
    // The buttons send their words.
    active->received.clear();
    w.btnMainGridColSort->setEnabled(true);
    w.btnMainGridColSort->click();
    ASSERT_EQ(active->received.size(), 1u);
    EXPECT_EQ(active->received[0].second, 134);
    EXPECT_EQ(main_CommandCode("LAST"), 132);
    EXPECT_EQ(main_CommandCode("print"), 0);

    // A screen without a handler gets nothing and nothing breaks.
    w.OpenScreen("FLT300", "Courier Master");
    w.mdiArea->setActiveSubWindow(children(w).last());
    active->received.clear();
    w.SendCommand("PRINT");
    EXPECT_TRUE(active->received.empty());

    // The remote-support helper starts through the program launcher, without arguments.
    w.btnTeamViewer->click();
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, "velHELP");
    EXPECT_TRUE(launcher.calls[0].arguments.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The tool bar follows the active screen

namespace {

// One thing the user does among the screens, and the screen active after it.
struct ScreenStep {
    // "open" (its menu item; the day-end logs from the message bar), "activate" (from the area),
    // "click" (on its title bar), "close" (its Exit), "next" (the area's next window), "tile",
    // "cascade", "away" (another window of the desktop active, then the main window again),
    // "closeall" (every screen, as a switch closes them).
    const char* action;
    const char* screen;  // the screen's keyword, for open, activate, click and close
    const char* active;  // the keyword of the screen active afterwards; "" for none
};

struct ScreenSequence {
    const char* name;
    std::vector<ScreenStep> steps;
};
void PrintTo(const ScreenSequence& sequence, std::ostream* out) { *out << sequence.name; }

// The tool-bar buttons print, customise, Excel, restore, group box and column sort, "Y" for an
// enabled one.
QString toolBar(const TfrmMAIN000& w) {
    QString state;
    for (const QToolButton* b : {w.btnMainPrint, w.btnMainGridCustom, w.btnMainGridExcel, w.btnMainGridRestore,
                                 w.btnMainGridGroupBox, w.btnMainGridColSort})
        state += b->isEnabled() ? u'Y' : u'N';
    return state;
}

// What a screen's mask offers while it is active: the employee list nothing, the vehicle,
// courier and code-table lists and the day-end logs all six; with no screen active nothing.
QString offeredBy(const QString& keyword) {
    return keyword.isEmpty() || keyword == "FLT200" ? QStringLiteral("NNNNNN") : QStringLiteral("YYYYYY");
}

QString keywordOf(const QMdiSubWindow* child) {
    return child && child->widget() ? QString::fromLatin1(child->widget()->metaObject()->className()).mid(4) : QString();
}

QMdiSubWindow* windowOf(TfrmMAIN000& w, const QString& keyword) {
    for (QMdiSubWindow* child : children(w))
        if (keywordOf(child) == keyword) return child;
    return nullptr;
}

class ToolBarFollowsTheActiveScreen : public MainWindowFixture,
                                      public ::testing::WithParamInterface<ScreenSequence> {
protected:
    void run(TfrmMAIN000& w, const ScreenStep& step) {
        const QString action = step.action;
        const QString keyword = step.screen;
        if (action == "open") {
            if (keyword == "VEL126") return w.MessageStatusBarClick(2);
            QAction* item = keyword == "FLT100"   ? w.MNU110_VehicleMaster1
                            : keyword == "FLT200" ? w.MNU131_EmployeeMaster1
                            : keyword == "FLT300" ? w.MNU130_Couriers1
                                                  : w.MNU121_VehicleTypes1;
            ASSERT_TRUE(item->isEnabled());
            return item->trigger();
        }
        if (action == "tile") return w.mdiArea->tileSubWindows();
        if (action == "cascade") return w.btnMainCascade->click();
        if (action == "next") return w.mdiArea->activateNextSubWindow();
        if (action == "closeall") return mdi_CloseAllForms();
        if (action == "away") {
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QApplication::setActiveWindow(&w);
            return;
        }
        QMdiSubWindow* child = windowOf(w, keyword);
        ASSERT_NE(child, nullptr) << keyword.toStdString();
        if (action == "activate") return w.mdiArea->setActiveSubWindow(child);
        if (action == "click") return QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(child->width() / 2, 8));
        ASSERT_EQ(action, "close");
        auto* list = qobject_cast<TListScreen*>(child->widget());
        ASSERT_NE(list, nullptr);
        list->actExit->trigger();
    }
};

}  // namespace

TEST_P(ToolBarFollowsTheActiveScreen, WhateverTheOrderOfOpeningSwitchingAndClosing) {
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(toolBar(w).toStdString(), offeredBy("").toStdString());
    int n = 0;
    for (const ScreenStep& step : GetParam().steps) {
        SCOPED_TRACE(QStringLiteral("step %1: %2 %3").arg(++n).arg(step.action, step.screen).toStdString());
        run(w, step);
        QCoreApplication::processEvents();
        ASSERT_EQ(keywordOf(w.mdiArea->activeSubWindow()), step.active);
        EXPECT_EQ(toolBar(w).toStdString(), offeredBy(step.active).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ToolBarFollowsTheActiveScreen,
    ::testing::Values(
        ScreenSequence{"BackToTheVehiclesAfterTheEmployees",
                       {{"open", "FLT100", "FLT100"},
                        {"open", "FLT200", "FLT200"},
                        {"activate", "FLT100", "FLT100"},
                        {"activate", "FLT200", "FLT200"},
                        {"click", "FLT100", "FLT100"},
                        {"click", "FLT200", "FLT200"},
                        {"next", "", "FLT100"}}},
        ScreenSequence{"EmployeesOpenedFirst",
                       {{"open", "FLT200", "FLT200"},
                        {"open", "FLT100", "FLT100"},
                        {"activate", "FLT200", "FLT200"},
                        {"open", "FLT100", "FLT100"},
                        {"open", "FLT300", "FLT300"},
                        {"click", "FLT200", "FLT200"},
                        {"click", "FLT300", "FLT300"}}},
        ScreenSequence{"ClosingTheActiveScreenHandsOverToAnother",
                       {{"open", "FLT100", "FLT100"},
                        {"open", "FLT200", "FLT200"},
                        {"open", "UTL924", "UTL924"},
                        {"activate", "FLT200", "FLT200"},
                        {"close", "FLT200", "UTL924"},
                        {"open", "FLT200", "FLT200"},
                        {"activate", "UTL924", "UTL924"},
                        {"close", "UTL924", "FLT200"},
                        {"close", "FLT200", "FLT100"},
                        {"close", "FLT100", ""}}},
        ScreenSequence{"ClosingAScreenBehindLeavesTheActiveOne",
                       {{"open", "FLT200", "FLT200"},
                        {"open", "FLT300", "FLT300"},
                        {"close", "FLT200", "FLT300"},
                        {"open", "FLT200", "FLT200"},
                        {"close", "FLT300", "FLT200"}}},
        ScreenSequence{"TilingAndCascading",
                       {{"open", "UTL924", "UTL924"},
                        {"open", "FLT200", "FLT200"},
                        {"open", "FLT300", "FLT300"},
                        {"tile", "", "FLT300"},
                        {"click", "FLT200", "FLT200"},
                        {"cascade", "", "FLT200"},
                        {"activate", "UTL924", "UTL924"},
                        {"tile", "", "UTL924"},
                        {"activate", "FLT200", "FLT200"}}},
        ScreenSequence{"DayEndLogs",
                       {{"open", "FLT200", "FLT200"},
                        {"open", "VEL126", "VEL126"},
                        {"activate", "FLT200", "FLT200"},
                        {"activate", "VEL126", "VEL126"},
                        {"close", "VEL126", "FLT200"}}},
        ScreenSequence{"AnotherWindowAndBack",
                       {{"away", "", ""},
                        {"open", "FLT100", "FLT100"},
                        {"away", "", "FLT100"},
                        {"open", "FLT200", "FLT200"},
                        {"away", "", "FLT200"},
                        {"activate", "FLT100", "FLT100"},
                        {"away", "", "FLT100"}}},
        ScreenSequence{"EveryScreenClosedAtOnce",
                       {{"open", "FLT200", "FLT200"},
                        {"open", "FLT100", "FLT100"},
                        {"open", "FLT300", "FLT300"},
                        {"closeall", "", ""},
                        {"open", "FLT200", "FLT200"},
                        {"open", "FLT100", "FLT100"}}}),
    testsupport::NamedCase());

// ---------------------------------------------------------------------------------------------
// The MDI keys and the cascade

namespace {

// Qt's warning when two shortcuts hold the key pressed (it then fires neither), counted while
// the watch lives.
class AmbiguityWatch {
public:
    AmbiguityWatch() {
        seen() = 0;
        previous() = qInstallMessageHandler(note);
    }
    ~AmbiguityWatch() { qInstallMessageHandler(previous()); }
    int count() const { return seen(); }

private:
    static int& seen() {
        static int n = 0;
        return n;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains(QLatin1String("Ambiguous shortcut"))) ++seen();
        if (previous()) previous()(type, context, text);
    }
};

// The actions and shortcuts of the window that answer Keys.
int owners(TfrmMAIN000& w, const QKeySequence& keys) {
    int n = 0;
    for (const QAction* action : w.findChildren<QAction*>()) n += action->shortcuts().contains(keys);
    for (const QShortcut* shortcut : w.findChildren<QShortcut*>()) n += shortcut->keys().contains(keys);
    return n;
}

// A key pressed as the user presses it with the focus in Where, the main window active.
void pressIn(QWidget* Where, QKeyCombination Keys) {
    QApplication::setActiveWindow(Where->window());
    Where->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), Where);
    QTest::keyClick(Where, Keys.key(), Keys.keyboardModifiers());
}

TListScreen* listOf(QMdiSubWindow* child) { return child ? qobject_cast<TListScreen*>(child->widget()) : nullptr; }

// The vehicle, employee and courier lists, opened from the menu in that order.
void openThreeLists(TfrmMAIN000& w) {
    for (QAction* item : {w.MNU110_VehicleMaster1, w.MNU131_EmployeeMaster1, w.MNU130_Couriers1}) {
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }
    ASSERT_EQ(children(w).size(), 3);
}

QStringList openFormNames() {
    QStringList names;
    for (const TOpenForm& f : Session.OpenForms) names << f.FormName;
    return names;
}

struct FocusPlace {
    const char* name;
    // Where in the vehicle list the focus is: "grid" its rows, "filter" the Make box of the
    // column filters, "find" the find box above the rows.
    const char* place;
};
void PrintTo(const FocusPlace& c, std::ostream* out) { *out << c.name; }

QWidget* focusPlace(TListScreen* list, const QString& place) {
    if (place == "filter") {
        list->cxGrid1->setFilteringEnabled(true);
        return list->cxGrid1->filterEditor("Make");
    }
    if (place == "find") {
        list->cxGrid1->showFindPanel("NF");
        return list->cxGrid1->findEditor();
    }
    return list->cxGrid1->view();
}

class CtrlF4 : public MainWindowFixture, public ::testing::WithParamInterface<FocusPlace> {};

}  // namespace

TEST_P(CtrlF4, ClosesTheActiveScreenAsItsExitDoesWhereverTheFocusIsInIt) {
    companyRows("INSERT INTO FLTVehicles (CO, RegisterNo, LicenseNo, Make) VALUES ('01', 'R1', 'NF 1', 'FORD') ;");
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    openThreeLists(w);
    QMdiSubWindow* vehicles = children(w)[0];
    w.mdiArea->setActiveSubWindow(vehicles);
    QWidget* where = focusPlace(listOf(vehicles), GetParam().place);
    ASSERT_NE(where, nullptr);
    ASSERT_TRUE(where->isVisible());
    QSignalSpy exits(listOf(vehicles)->actExit, &QAction::triggered);
    const AmbiguityWatch watch;

    pressIn(where, Qt::CTRL | Qt::Key_F4);
    EXPECT_EQ(exits.count(), 1) << "the screen's own Exit ran";
    EXPECT_EQ(openFormNames().join(' ').toStdString(), "FLT200 FLT300");
    ASSERT_EQ(children(w).size(), 2);
    ASSERT_NE(w.mdiArea->activeSubWindow(), nullptr);

    // The others go the same way, the last leaving the tool bar all off.
    for (int left = 1; left >= 0; --left) {
        pressIn(listOf(w.mdiArea->activeSubWindow())->cxGrid1->view(), Qt::CTRL | Qt::Key_F4);
        EXPECT_EQ(children(w).size(), left);
    }
    EXPECT_TRUE(Session.OpenForms.isEmpty());
    EXPECT_EQ(toolBar(w).toStdString(), "NNNNNN");
    EXPECT_EQ(watch.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, CtrlF4,
                         ::testing::Values(FocusPlace{"InTheGrid", "grid"}, FocusPlace{"InAColumnFilter", "filter"},
                                           FocusPlace{"InTheFindBox", "find"}),
                         testsupport::NamedCase());

TEST_F(MainWindow, CtrlF6AndCtrlShiftF6MoveThroughTheOpenScreensRoundAndCtrlTabStillMoves) {
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    openThreeLists(w);
    const AmbiguityWatch watch;
    // Each key pressed in the grid of the screen active at the time.
    const auto press = [&](QKeyCombination keys) {
        pressIn(listOf(w.mdiArea->activeSubWindow())->cxGrid1->view(), keys);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && w.mdiArea->activeSubWindow()->isAncestorOf(focus)) << "the focus went along";
        return keywordOf(w.mdiArea->activeSubWindow());
    };
    ASSERT_EQ(keywordOf(w.mdiArea->activeSubWindow()), "FLT300");
    QStringList forward, back;
    for (int i = 0; i < 4; ++i) forward << press(Qt::CTRL | Qt::Key_F6);
    EXPECT_EQ(forward.join(' ').toStdString(), "FLT100 FLT200 FLT300 FLT100");
    for (int i = 0; i < 4; ++i) back << press(Qt::CTRL | Qt::SHIFT | Qt::Key_F6);
    EXPECT_EQ(back.join(' ').toStdString(), "FLT300 FLT200 FLT100 FLT300");
    EXPECT_EQ(toolBar(w).toStdString(), offeredBy("FLT300").toStdString());

    // Ctrl+Tab, Ctrl let go: the area's own move to another screen.
    QWidget* grid = listOf(w.mdiArea->activeSubWindow())->cxGrid1->view();
    QTest::keyPress(grid, Qt::Key_Control, Qt::ControlModifier);
    pressIn(grid, Qt::CTRL | Qt::Key_Tab);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
    EXPECT_NE(keywordOf(w.mdiArea->activeSubWindow()), "FLT300");
    EXPECT_EQ(watch.count(), 0);
}

TEST_F(MainWindow, EachMdiKeyHasOneOwnerWhateverTheScreensDo) {
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_F6),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)};
    const auto check = [&](const char* when) {
        for (const QKeySequence& key : keys)
            EXPECT_EQ(owners(w, key), 1) << key.toString().toStdString() << " " << when;
    };
    check("with no screen");
    openThreeLists(w);
    check("with three screens");
    w.btnMainCascade->click();
    w.btnMainTile->click();
    // A maximised screen puts its window's buttons and menu in the main menu bar.
    children(w)[1]->showMaximized();
    QCoreApplication::processEvents();
    check("with a screen maximised");
}

TEST_F(MainWindow, CascadeKeepsTheScreensAtTheirSizeAndBringingOneForwardKeepsIt) {
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    openThreeLists(w);
    const QRect room = w.mdiArea->viewport()->rect();
    QList<QSize> opened;
    for (QMdiSubWindow* child : children(w)) opened << child->size();

    w.btnMainCascade->click();
    const QSize size = children(w)[0]->size();
    const QList<QMdiSubWindow*> stack = w.mdiArea->subWindowList(QMdiArea::StackingOrder);
    for (int i = 0; i < stack.size(); ++i) {
        SCOPED_TRACE(keywordOf(stack[i]).toStdString());
        EXPECT_EQ(stack[i]->size(), size) << "one size";
        const QSize open = opened[children(w).indexOf(stack[i])].boundedTo(room.size());
        EXPECT_GE(size.width(), open.width());
        EXPECT_GE(size.height(), open.height());
        EXPECT_TRUE(room.contains(stack[i]->geometry()));
        // Each title shows beside or below the one behind it.
        if (i > 0) {
            EXPECT_GT(stack[i]->x(), stack[i - 1]->x());
        }
    }
    EXPECT_EQ(keywordOf(w.mdiArea->activeSubWindow()), "FLT300");

    // Brought forward by the menu, or by the open-forms list (minimised meanwhile), a screen
    // keeps its size, at the same place.
    w.MNU110_VehicleMaster1->trigger();
    EXPECT_EQ(keywordOf(w.mdiArea->activeSubWindow()), "FLT100");
    children(w)[1]->showMinimized();
    const TToolRun kept = *main_FindTool("CMN009");
    main_RegisterTool("CMN009", [](QWidget*) { return QStringLiteral("2"); });
    w.btnMainForms->click();
    main_RegisterTool("CMN009", kept);
    EXPECT_EQ(keywordOf(w.mdiArea->activeSubWindow()), "FLT200");
    EXPECT_FALSE(children(w)[1]->isMinimized());
    EXPECT_EQ(children(w)[1]->pos(), children(w)[0]->pos());
    for (QMdiSubWindow* child : children(w)) {
        SCOPED_TRACE(keywordOf(child).toStdString());
        EXPECT_EQ(child->size(), size);
        EXPECT_TRUE(room.contains(child->geometry()));
    }
}

TEST_F(MainWindow, CodeTablesCountOnlyWhenTheyShowTheSameCodeType) {
    ScopedScreen tables(codeTables());
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);

    w.MNU122_FuelTypes1->trigger();
    ASSERT_EQ(children(w).size(), 1);
    EXPECT_EQ(screenOf(children(w)[0])->codeType, "FLTFUL");
    EXPECT_EQ(Session.OpenForms[0].FormTitle, "Fuel Types [FLTFUL]");
    EXPECT_EQ(Session.OpenForms[0].FormName, "UTL924");

    w.MNU121_VehicleTypes1->trigger();
    ASSERT_EQ(children(w).size(), 2);
    EXPECT_EQ(screenOf(children(w)[1])->codeType, "FLTVHT");
    EXPECT_EQ(screenOf(children(w)[1])->codeCaption, "Vehicle Type Code");
    EXPECT_EQ(Session.WorkStr[2], "N");
    EXPECT_EQ(Session.WorkStr[9], "Type Description");

    w.MNU122_FuelTypes1->trigger();
    EXPECT_EQ(children(w).size(), 2);
    EXPECT_EQ(w.mdiArea->activeSubWindow(), children(w)[0]);

    w.MNU123_TransmissionTypes1->trigger();
    ASSERT_EQ(children(w).size(), 3);
    EXPECT_EQ(screenOf(children(w)[2])->codeCaption, "Tranmission Type");
}

TEST_F(MainWindow, TheCodeTableItemsOpenAListOfTheirOwnCodes) {
    companyRows("INSERT INTO SysCodeMaster (CO, CodeType, Code, Description) VALUES"
                " ('01','FLTVHT','TRK','TRUCK'), ('01','FLTVHT','CAR','CAR'), ('01','FLTFUL','DSL','DIESEL'),"
                " ('01','FLTTRT','MAN','MANUAL'), ('01','FLTEMR','DRV','DRIVER') ;");
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    const auto list = [&](int i) { return qobject_cast<TfrmUTL924*>(children(w)[i]->widget()); };
    const auto codes = [](const TfrmUTL924* l) {
        QStringList out;
        for (int row : l->cxGrid1->model()->order()) out << l->cxGrid1->model()->fieldValue(row, "Code").toString();
        return out;
    };

    w.MNU121_VehicleTypes1->trigger();
    w.MNU122_FuelTypes1->trigger();
    w.MNU123_TransmissionTypes1->trigger();
    w.MNU132_EmployeeRolls1->trigger();
    ASSERT_EQ(children(w).size(), 4);
    const struct {
        const char* codeType;
        const char* title;
        QStringList codes;
    } expected[] = {
        {"FLTVHT", "System Utilities : Vehicle Types [FLTVHT]", {"CAR", "TRK"}},
        {"FLTFUL", "System Utilities : Fuel Types [FLTFUL]", {"DSL"}},
        {"FLTTRT", "System Utilities : Transmission Types [FLTTRT]", {"MAN"}},
        {"FLTEMR", "System Utilities : Employee Roles [FLTEMR]", {"DRV"}},
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(list(i), nullptr) << i;
        EXPECT_EQ(list(i)->CodeType(), expected[i].codeType);
        EXPECT_EQ(list(i)->windowTitle(), expected[i].title);
        EXPECT_EQ(codes(list(i)), expected[i].codes);
    }
    EXPECT_EQ(list(0)->cxGrid1->columns()[2].Caption, "Vehicle Type Code");

    // The same item again brings its list forward; with Ctrl held it opens another.
    w.MNU122_FuelTypes1->trigger();
    EXPECT_EQ(children(w).size(), 4);
    EXPECT_EQ(w.mdiArea->activeSubWindow(), children(w)[1]);
    ctrlHeld = true;
    w.MNU122_FuelTypes1->trigger();
    ASSERT_EQ(children(w).size(), 5);
    EXPECT_EQ(list(4)->CodeType(), "FLTFUL");
}

TEST_F(MainWindow, DayEndChecksRunBeforeAScreenOpens) {
    ScopedScreen vehicles({"FLT100", mdi_FormClass<TTestScreen>(), {}});
    // A day-end run of this workstation in progress.
    companyRows("INSERT INTO SYSEODLog ([CO], [Branch], [RunDate], [Status], [DTOMacID]) VALUES"
                " ('01', 'HQ', '2024/02/29', '1', 'WS01') ;");
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    EXPECT_EQ(Session.DayEndRunning, "Y");
    EXPECT_EQ(Session.StatusTexts[1].Text, "*Day-End Running");
    EXPECT_EQ(Session.StatusTexts[1].Kind, "Msg");

    // The run ends; the next screen notices.
    companyRows("UPDATE SYSEODLog SET [Status] = '9' ;");
    w.OpenScreen("FLT100", "Vehicle Master");
    EXPECT_EQ(Session.DayEndRunning, "N");
    EXPECT_TRUE(launcher.calls.empty());

    // The server date passes the sign-in date: the day-end check runs once.
    clocks.server().set(testsupport::localTime("2024/03/02 07:00:00"));
    w.OpenScreen("FLT100", "Vehicle Master");
    EXPECT_EQ(w.sLogInDate, "2024/03/02");
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, "velEOD");
    companyRows("UPDATE SYSEODLog SET [Status] = '9' ;");
    w.OpenScreen("FLT100", "Vehicle Master");
    EXPECT_EQ(launcher.calls.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Idle lock, pictures, painting

TEST_F(MainWindow, IdleLockFollowsTheLockTimerTables) {
    for (int minutes : {0, 5}) {
        companyRows("DELETE FROM SYSLockAppTimers ;"
                    "INSERT INTO SYSLockAppTimers ([CO], [Branch], [PgmName], [LockTime]) VALUES ('01', 'HQ', 'velFLT', " +
                    QString::number(minutes) + ") ;");
        TfrmMAIN000& w = start();
        ASSERT_TRUE(w.SignedIn);
        EXPECT_EQ(w.ExeIdle->Enabled(), minutes > 0) << minutes;
        EXPECT_EQ(w.ExeIdle->timer()->isActive(), minutes > 0) << minutes;
        if (minutes > 0) {
            EXPECT_EQ(w.ExeIdle->IdleSeconds, 300);
            EXPECT_EQ(w.ExeIdle->timer()->interval(), 300000);
            emit w.ExeIdle->Lock();
            EXPECT_EQ(recorder.count(Kind::AppShutdown), 1);
            EXPECT_TRUE(w.ExeIdle->timer()->isActive()) << "released after the countdown";
        }
        w.close();
    }
}

TEST_F(MainWindow, IdleLockIsArmedWhenItsMinutesCannotBeRead) {
    companyRows("DROP TABLE SYSLockAppTimers ;");
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    EXPECT_TRUE(w.ExeIdle->Enabled());
    EXPECT_GT(w.ExeIdle->IdleSeconds, 0);
    // The start-up went on after the failed step.
    EXPECT_EQ(w.sLogInDate, "2024/03/01");
}

TEST_F(MainWindow, PicturesComeFromTheImageRecordAndMissingOnesStayEmpty) {
    picture("1", testsupport::pngBytes(400, 300));
    picture("8", QByteArray("not a picture"));
    picture("IMGLOGO", testsupport::pngBytes(120, 60));
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);

    EXPECT_EQ(w.imgMain->pixmap().size(), QSize(400, 300));
    EXPECT_TRUE(w.imgVelmora->pixmap().isNull());
    EXPECT_TRUE(w.imgMakerLogo->pixmap().isNull());
    EXPECT_TRUE(w.imgCompany->isVisibleTo(&w));
    EXPECT_TRUE(w.imgMain->isVisibleTo(&w));

    w.resize(1200, 800);
    QCoreApplication::processEvents();
    const QSize area = w.mdiArea->viewport()->size();
    EXPECT_EQ(w.imgMakerLogo->pos(), QPoint(area.width() - 190, area.height() - 170));
    EXPECT_EQ(w.imgVelmora->pos(), QPoint(area.width() / 2 - 250, 110));
    EXPECT_EQ(w.imgCompany->pos(), QPoint(20, area.height() - (60 + 100)));
}

TEST_F(MainWindow, ParameterHidesTheBackgroundPictureAndNoLogoHidesItsPlace) {
    commonRows("INSERT INTO zcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue])"
               " VALUES ('VELMORA', 'M', 'SYS', 161, 'Show the Main Background Picture', 'N') ;");
    picture("1", testsupport::pngBytes(40, 30));
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    EXPECT_EQ(w.sShowMainImage, "N");
    EXPECT_FALSE(w.imgMain->isVisibleTo(&w));
    EXPECT_FALSE(w.imgCompany->isVisibleTo(&w));
}

// ---------------------------------------------------------------------------------------------
// Database switch

TEST_F(MainWindow, SwitchSignsInAgainClosesScreensAndRefreshes) {
    ScopedScreen vehicles({"FLT100", mdi_FormClass<TTestScreen>(), {}});
    secondDatabase();
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    w.OpenScreen("FLT100", "Vehicle Master");
    const QString connected = w.StatusBar1->panel(0).Text;

    recorder.formScripts.push_back(choose("Second Company"));
    w.SwopDatabase();
    QCoreApplication::processEvents();

    EXPECT_EQ(recorder.count(Kind::MessageBox), 0);
    EXPECT_EQ(Session.DBDisplayName, "Second Company");
    EXPECT_EQ(Session.CO, "02");
    EXPECT_TRUE(children(w).isEmpty());
    EXPECT_EQ(w.CompanyStatusBar->panel(1).Text, "02");
    EXPECT_EQ(w.CompanyStatusBar->panel(4).Text, "B2");
    EXPECT_EQ(w.StatusBar1->panel(4).Text, QString("Database : ") + kSecondCompanyFile);
    EXPECT_EQ(w.StatusBar1->panel(0).Text, connected);
    EXPECT_TRUE(w.HeadOfficeBar->isVisibleTo(&w));
    EXPECT_EQ(gData->Velmora().query("SELECT [CO] FROM SysCompany").text(0, "CO"), "02");
}

TEST_F(MainWindow, RefusedSwitchPutsSessionAndConnectionBack) {
    ScopedScreen vehicles({"FLT100", mdi_FormClass<TTestScreen>(), {}});
    secondDatabase(QStringLiteral("other"));
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    w.OpenScreen("FLT100", "Vehicle Master");
    Session.FormCounter = 41;  // a session value the sign-in does not know

    recorder.formScripts.push_back(choose("Second Company"));
    w.SwopDatabase();

    // The sign-in's own refusal, then the switch's summary of it.
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.last().kind, Kind::MessageBox);
    EXPECT_EQ(recorder.last().message, "System Log-In ERROR\r\rPassword INVALID");
    EXPECT_EQ(Session.DBDisplayName, "Main Company");
    EXPECT_EQ(Session.DBName, testsupport::kCompanyDBFile);
    EXPECT_EQ(Session.CO, "01");
    EXPECT_EQ(Session.SvrCat, "") << "not the chosen database's category";
    EXPECT_EQ(Session.FormCounter, 41);
    EXPECT_EQ(SignInState.DBIndex, 1);
    EXPECT_EQ(children(w).size(), 1) << "no screen closes";
    EXPECT_EQ(w.CompanyStatusBar->panel(1).Text, "01");
    // The open screens still read the database they show.
    EXPECT_EQ(gData->Velmora().query("SELECT [CO] FROM SysCompany").text(0, "CO"), "01");
}

TEST_F(MainWindow, SwitchToAnUnknownDatabaseOrCancelledChangesNothing) {
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    recorder.formScripts.push_back([](QDialog& dialog) {
        auto& form = dynamic_cast<TfrmCMN994&>(dialog);
        form.xReturn = "OK";
        form.xDBDisplayName = "Nowhere";
        return int(QDialog::Accepted);
    });
    w.SwopDatabase();
    EXPECT_EQ(Session.StatusTexts[1].Text, "Invalid Database Selected");
    EXPECT_EQ(Session.StatusTexts[1].Kind, "Error");
    EXPECT_EQ(Session.DBDisplayName, "Main Company");

    recorder.clear();
    w.SwopDatabase();  // the chooser closed without a choice
    EXPECT_EQ(recorder.count(Kind::Form), 1);
    EXPECT_EQ(recorder.count(Kind::MessageBox), 0);
    EXPECT_EQ(Session.DBDisplayName, "Main Company");
}

// ---------------------------------------------------------------------------------------------
// Shut-down

TEST_F(MainWindow, ClosingClosesScreensAndConnectionsInOrder) {
    ScopedScreen vehicles({"FLT100", mdi_FormClass<TTestScreen>(), {}});
    TfrmMAIN000& w = start();
    ASSERT_TRUE(w.SignedIn);
    w.OpenScreen("FLT100", "Vehicle Master");
    ctrlHeld = true;
    w.OpenScreen("FLT100", "Vehicle Master");
    ASSERT_TRUE(common->Connected());
    ASSERT_TRUE(company->Connected());

    w.MNU991_Exit2->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(children(w).isEmpty());
    EXPECT_FALSE(common->Connected());
    EXPECT_FALSE(company->Connected());
    EXPECT_FALSE(local->Connected());
    EXPECT_EQ(mdi_Area(), nullptr);
    EXPECT_EQ(recorder.count(Kind::MessageBox), 0);
}

// ---------------------------------------------------------------------------------------------
// Database chooser

class DatabaseChooser : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        secondDatabase();
        sg_InitGlobals();
        ASSERT_TRUE(sg_ReadMachineConfig());
        Session.Suite = "VELMORA";
        common->ConnectDB_Common();
    }
    QStringList rows(TfrmCMN994& form) {
        QStringList names;
        for (int i = 0; i < form.grdDatabases->rowCount(); ++i) names << form.grdDatabases->item(i, 0)->text();
        return names;
    }
};

TEST_F(DatabaseChooser, ListsTheSuitesDatabasesOfTheServerCategory) {
    TfrmCMN994 form;
    form.show();
    EXPECT_EQ(form.xReturn, "START");
    EXPECT_EQ(rows(form), QStringList({"Main Company", "Second Company"}));
    EXPECT_EQ(form.StatusBar1->panel(0).Text, "CMN994");
    form.close();

    Session.SvrCat = "BRANCHES";
    form.show();
    EXPECT_EQ(rows(form), QStringList({"Second Company"}));
    form.close();

    Session.SvrCat = "NONE";
    form.show();
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "900002");
    EXPECT_TRUE(recorder.last().message.contains("There are NO Company/Branches Loaded on the System"));
    EXPECT_EQ(recorder.last().routine, "Load_DatabaseCombo");
}

TEST_F(DatabaseChooser, ALetterOpensTheSearchEscHidesItAndSelectTakesTheRow) {
    TfrmCMN994 form;
    form.show();
    press(form.grdDatabases, Qt::Key_5, "5");
    EXPECT_FALSE(form.pnlSearch->isVisible()) << "digits do not search";
    press(form.grdDatabases, Qt::Key_S, "s");
    ASSERT_TRUE(form.pnlSearch->isVisible());
    EXPECT_EQ(form.edSearch->text(), "S");
    EXPECT_EQ(form.edSearch->cursorPosition(), 1);
    EXPECT_EQ(form.grdDatabases->currentRow(), 1);

    form.btnCancelClick();
    EXPECT_FALSE(form.pnlSearch->isVisible());
    EXPECT_EQ(form.xReturn, "START") << "the first Esc only hides the search";

    press(form.grdDatabases, Qt::Key_Return, "\r");
    EXPECT_EQ(form.xReturn, "OK");
    EXPECT_EQ(form.xDBDisplayName, "Second Company");

    TfrmCMN994 cancelled;
    cancelled.show();
    cancelled.btnCancelClick();
    EXPECT_EQ(cancelled.xReturn, "CANCEL");
}

#include "MainWindowTest.moc"
