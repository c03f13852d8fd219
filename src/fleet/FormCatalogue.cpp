#include "fleet/FormCatalogue.h"

#include "core/CMN010.h"
#include "core/CMN900.h"
#include "core/CMN901.h"
#include "core/GridSearchFooter.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "core/SysVersion.h"
#include "core/VelGrid.h"
#include "fleet/FLT100.h"
#include "fleet/FLT101.h"
#include "fleet/FLT200.h"
#include "fleet/FLT201.h"
#include "fleet/FLT300.h"
#include "fleet/FLT300A.h"
#include "fleet/FLT300B.h"
#include "fleet/FLT300C.h"
#include "fleet/MAIN000.h"
#include "fleet/SysGLG.h"
#include "fleet/VEL007.h"
#include "fleet/VEL126.h"
#include "fleet/UTL924.h"
#include "fleet/UTL924A.h"
#include "platform/FingerprintFakes.h"
#include "platform/Launcher.h"
#include "signin/CMN902.h"
#include "signin/CMN997.h"
#include "signin/CMN999.h"
#include "signin/CMN999A.h"
#include "signin/CMN999B.h"
#include "signin/CMN999C.h"
#include "signin/CMN999D.h"
#include "signin/SysLogInForms.h"
#include "signin/VEL950.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// The screen of the main window's active MDI child, if it is a Screen.
template <class Screen>
Screen* activeScreen(TfrmMAIN000& Main) {
    QMdiSubWindow* child = Main.mdiArea->activeSubWindow();
    return child ? qobject_cast<Screen*>(child->widget()) : nullptr;
}

// A list screen, opened by the launcher as the menu opens it (or the one already open).
template <class Screen>
Screen* listScreen(TfrmMAIN000& Main, const char* Keyword, const char* Title) {
    Main.OpenScreen(QLatin1String(Keyword), QLatin1String(Title));
    return activeScreen<Screen>(Main);
}

TfrmFLT100* vehicleList(TfrmMAIN000& Main) { return listScreen<TfrmFLT100>(Main, "FLT100", "Vehicle Master"); }
TfrmFLT200* employeeList(TfrmMAIN000& Main) { return listScreen<TfrmFLT200>(Main, "FLT200", "Employee Master"); }
TfrmFLT300* courierList(TfrmMAIN000& Main) { return listScreen<TfrmFLT300>(Main, "FLT300", "Courier Master"); }

// The vehicle, employee and courier lists cascaded from the tool bar, the courier list in front.
void cascadedLists(TfrmMAIN000& Main) {
    vehicleList(Main);
    employeeList(Main);
    courierList(Main);
    Main.btnMainCascade->click();
}

// A list's editor in mode Function for the list's first row.
void listEditor(TListPattern* List, int Function) {
    if (List) List->OpenEditor(Function);
}

// The vehicles of the courier list's first courier.
void courierVehicles(TfrmMAIN000& Main) {
    if (TfrmFLT300* list = courierList(Main)) list->VehiclesExecute();
}

// The day-end log viewer as the message bar opens it, a new one each time.
TfrmVEL126* dayEndViewer(TfrmMAIN000& Main) {
    Main.MessageStatusBarClick(2);
    return activeScreen<TfrmVEL126>(Main);
}

// The open-forms list over the screens a user has open.
void openForms(TfrmMAIN000& Main) {
    vehicleList(Main);
    courierList(Main);
    dayEndViewer(Main);
    Main.btnMainForms->click();
}

// A code table as its menu item opens it.
TfrmUTL924* codeTable(TfrmMAIN000& Main, QAction* Item) {
    Item->trigger();
    return activeScreen<TfrmUTL924>(Main);
}

// A code table whose caller asks for every field: the scale codes, which export to the scales,
// at a branch that ranges its code tables to offline tills.
TfrmUTL924* scaleCodes(TfrmMAIN000& Main) {
    sg_ClearWorkValues(QString());
    const QStringList contract = {"STKSRG", "Y", "Y", "Y", "Y", "Y", "Y", "Scale Code", "Scale Description",
                                  "PLU Prefix", "digits before the code", "Label Format", "as the scale names it",
                                  "Department", "on the scale"};
    for (int i = 0; i < contract.size(); ++i) Session.WorkStr[i + 1] = contract[i];
    // The branch's own parameter for as long as the list takes to read it.
    TParameter* ranging = nullptr;
    for (int i = 0; i < Session.Parameters.count() && !ranging; ++i)
        if (Session.Parameters[i].ParamCode == QLatin1String("BRANCH") && Session.Parameters[i].ParamNo == 134)
            ranging = &Session.Parameters[i];
    const bool added = !ranging;
    if (added) ranging = &Session.Parameters.add({QStringLiteral("BRANCH"), 134, QString(), QString()});
    const QString kept = std::exchange(ranging->ParamValue, QStringLiteral("Y"));
    TfrmUTL924* list = listScreen<TfrmUTL924>(Main, "UTL924", "Scale Codes [STKSRG]");
    if (added)
        Session.Parameters.removeAt(Session.Parameters.count() - 1);
    else
        ranging->ParamValue = kept;
    return list;
}

template <class Form>
void overrideForm(int AccessNo) {
    Form form(nullptr);
    form.xModCode = QStringLiteral("FLT");
    form.xAccessNo = AccessNo;
    dialogs().execForm(form);
}

template <class Form>
void passwordChange() {
    Form form(QApplication::activeWindow());
    form.xUserCode = Session.UserCode;
    dialogs().execForm(form);
}

// What the desktop answers when asked to open an exported file.
class TRefusingOpener final : public platform::FileOpener {
public:
    TRefusingOpener() : previous_(platform::fileOpener()) { platform::setFileOpener(this); }
    ~TRefusingOpener() override { platform::setFileOpener(&previous_); }
    bool open(const QString&) override { return false; }

private:
    platform::FileOpener& previous_;
};

// A sign-in form (Launch) as the user meets it at start-up, before the sign-in named the session
// after the user: it reads the database last signed into (and its picture) from the session file
// of the company and branch.
QString startUpSignIn(QString (*Launch)() = slif_PasswordLogIn) {
    const QString signedIn = Session.SessionName;
    Session.SessionName = sg_Trim(Session.CO) + "-" + sg_Trim(Session.Branch);
    const QString answer = Launch();
    Session.SessionName = signedIn;
    return answer;
}

// The fingerprint readers of a workstation that has them, for the fingerprint sign-in forms: this
// machine has none, so stand-ins give the forms a reader to wait on.
class TStandInReaders final {
public:
    TStandInReaders() : previous_(platform::fingerprintDevices()) {
        readers_.Engine.sensorSN = QStringLiteral("SN-00012345");
        platform::setFingerprintDevices(&readers_);
    }
    ~TStandInReaders() { platform::setFingerprintDevices(&previous_); }

private:
    platform::FakeFingerprintDevices readers_;
    platform::FingerprintDevices& previous_;
};

template <QString (*Launch)()>
void fingerprintSignIn() {
    TStandInReaders readers;
    startUpSignIn(Launch);
}

// A finger on the device "02" reader: its picture and its quality.
void fingerOnEngine(TfrmCMN999D* Form) {
    auto* engine = static_cast<platform::FakeFingerprintEngine*>(Form->ZKFPEngX1);
    engine->image = QImage(170, 210, QImage::Format_RGB32);
    engine->image.fill(QColor(228, 228, 228));
    QPainter ridges(&engine->image);
    ridges.setPen(QPen(QColor(60, 60, 60), 3));
    for (int r = 12; r < 100; r += 10) ridges.drawEllipse(QPoint(85, 120), r * 3 / 4, r);
    ridges.end();
    engine->lastQuality = 78;
    engine->imageReceived();
    engine->featureInfo(0);
}

template <class Form>
Form* as(QWidget* w) {
    return qobject_cast<Form*>(w);
}

// Text typed into Box as the user types it over what it holds, and Tab pressed to leave it.
void typeAndTab(QLineEdit* Box, const QString& Text) {
    Box->setFocus(Qt::TabFocusReason);
    Box->selectAll();
    Box->insert(Text);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(Box, &tab);
}

// A click on Target, as the mouse gives it.
void clickOn(QWidget* Target) {
    const QPointF at = QRectF(Target->rect()).center();
    const QPointF global = Target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &release);
}

// The mouse resting on the first parameter name its column cuts, so that its tooltip shows.
void restOnACutName(TfrmVEL950* Viewer) {
    QTableWidget* grid = Viewer->grdOTParams;
    constexpr int kName = 3;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* cell = grid->item(row, kName);
        if (!cell || grid->fontMetrics().horizontalAdvance(cell->text()) < grid->columnWidth(kName)) continue;
        grid->scrollToItem(cell);
        grid->setCurrentItem(grid->item(row, 0));
        const QPoint at = grid->visualItemRect(cell).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return;
    }
}

}  // namespace

// The screens, one line each: the names of their pictures, how the user opens them, and what the
// user does before looking.
const std::vector<TFormEntry>& flt_FormCatalogue() {
    static const std::vector<TFormEntry> table = {
        {{"MAIN000"}, [](TfrmMAIN000&) {}, {}},
        {{"MAIN000-Cascade"}, [](TfrmMAIN000& m) { cascadedLists(m); }, {}},
        {{"FLT100"}, [](TfrmMAIN000& m) { vehicleList(m); }, {}},
        {{"FLT100-Print"}, [](TfrmMAIN000& m) { if (auto* l = vehicleList(m)) l->PrintExecute(); }, {}},
        {{"FLT100-Excel"},
         [](TfrmMAIN000& m) {
             TRefusingOpener desktop;
             if (auto* l = vehicleList(m)) l->GridExcelExecute();
         },
         {}},
        {{"CMN005"}, [](TfrmMAIN000& m) { if (auto* l = vehicleList(m)) l->GridCustomExecute(); }, {}},
        {{"FLT101-Add"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 1); }, {}},
        {{"FLT101-Check"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 1); },
         [](QWidget* f) { as<TfrmFLT101>(f)->actSave->trigger(); }},
        {{"FLT101-Change"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); }, {}},
        {{"FLT101-Combo"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); },
         [](QWidget* f) { as<TfrmFLT101>(f)->cbxTransType->showPopup(); }},
        {{"FLT101-Calendar"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); },
         [](QWidget* f) { as<TfrmFLT101>(f)->dtpLicenseRenewal->showCalendar(); }},
        {{"FLT101-Amount"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); },
         [](QWidget* f) { typeAndTab(as<TfrmFLT101>(f)->edtAssetValue, QStringLiteral("R 250 000,50")); }},
        {{"FLT101-AmountRefused"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); },
         [](QWidget* f) { typeAndTab(as<TfrmFLT101>(f)->edtAssetValue, QStringLiteral("1,23,4")); }},
        {{"FLT101-DateRefused"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); },
         [](QWidget* f) { typeAndTab(as<TfrmFLT101>(f)->dtpLicenseRenewal, QStringLiteral("2025/02/30")); }},
        {{"FLT101-NumberRefused"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); },
         [](QWidget* f) { typeAndTab(as<TfrmFLT101>(f)->edtFuelCapacity, QStringLiteral("62.5")); }},
        {{"FLT101-NumberTooLarge"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); },
         [](QWidget* f) { typeAndTab(as<TfrmFLT101>(f)->edtLastKM, QStringLiteral("9 999 999 999")); }},
        // The boxes that take no typing (purchase details, stamps, the stored register number): a
        // click on one leaves the focus in the box the user is typing in.
        {{"FLT101-ReadOnly"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 2); },
         [](QWidget* f) {
             auto* e = as<TfrmFLT101>(f);
             e->dtpLastServiceDate->setFocus(Qt::MouseFocusReason);
             e->dtpLastServiceDate->end(false);
             clickOn(e->dtpPurchased);
         }},
        {{"FLT101-Delete"}, [](TfrmMAIN000& m) { listEditor(vehicleList(m), 3); }, {}},
        {{"FLT200"}, [](TfrmMAIN000& m) { employeeList(m); }, {}},
        {{"FLT201-Add"}, [](TfrmMAIN000& m) { listEditor(employeeList(m), 1); }, {}},
        {{"FLT201-Check"}, [](TfrmMAIN000& m) { listEditor(employeeList(m), 1); },
         [](QWidget* f) { as<TfrmFLT201>(f)->actSave->trigger(); }},
        {{"FLT201-Change"}, [](TfrmMAIN000& m) { listEditor(employeeList(m), 2); }, {}},
        {{"FLT201-Role"}, [](TfrmMAIN000& m) { listEditor(employeeList(m), 2); },
         [](QWidget* f) { as<TfrmFLT201>(f)->cbxRoleType->showPopup(); }},
        {{"FLT201-Delete"}, [](TfrmMAIN000& m) { listEditor(employeeList(m), 3); }, {}},
        {{"FLT300"}, [](TfrmMAIN000& m) { courierList(m); }, {}},
        {{"FLT300A-Add"}, [](TfrmMAIN000& m) { listEditor(courierList(m), 1); }, {}},
        {{"FLT300A-Check"}, [](TfrmMAIN000& m) { listEditor(courierList(m), 1); },
         [](QWidget* f) { as<TfrmFLT300A>(f)->actSave->trigger(); }},
        {{"FLT300A-Change"}, [](TfrmMAIN000& m) { listEditor(courierList(m), 2); }, {}},
        {{"FLT300A-Delete"}, [](TfrmMAIN000& m) { listEditor(courierList(m), 3); }, {}},
        {{"FLT300B"}, [](TfrmMAIN000& m) { courierVehicles(m); }, {}},
        {{"FLT300C-Add", ""}, [](TfrmMAIN000& m) { courierVehicles(m); },
         [](QWidget* f) { as<TfrmFLT300B>(f)->AddExecute(); }},
        {{"FLT300C-Change", ""}, [](TfrmMAIN000& m) { courierVehicles(m); },
         [](QWidget* f) { as<TfrmFLT300B>(f)->UpdateExecute(); }},
        {{"FLT300C-Delete", ""}, [](TfrmMAIN000& m) { courierVehicles(m); },
         [](QWidget* f) { as<TfrmFLT300B>(f)->DeleteExecute(); }},
        {{"CMN009"}, [](TfrmMAIN000& m) { openForms(m); }, {}},
        {{"VEL126"}, [](TfrmMAIN000& m) { dayEndViewer(m); }, {}},
        {{"VEL126A"}, [](TfrmMAIN000& m) { if (auto* v = dayEndViewer(m)) v->ViewLogsExecute(); }, {}},
        {{"VEL007"}, [](TfrmMAIN000&) { glg_SelectAccount(QString(), QString()); }, {}},
        {{"VEL007-Search"}, [](TfrmMAIN000&) { glg_SelectAccount(QString(), QString()); },
         [](QWidget* f) {
             auto* picker = as<TfrmVEL007>(f);
             picker->AccNameExecute();
             picker->edtSearch->setText(QStringLiteral("bank"));
         }},
        {{"VEL007-Find"}, [](TfrmMAIN000&) { glg_SelectAccount(QStringLiteral("A,L"), QString()); },
         [](QWidget* f) { as<TfrmVEL007>(f)->cxGrid1->showFindPanel(QStringLiteral("cur")); }},
        {{"UTL924"}, [](TfrmMAIN000& m) { codeTable(m, m.MNU121_VehicleTypes1); }, {}},
        {{"UTL924A-Add"}, [](TfrmMAIN000& m) { listEditor(codeTable(m, m.MNU121_VehicleTypes1), 1); }, {}},
        {{"UTL924A-Check"}, [](TfrmMAIN000& m) { listEditor(codeTable(m, m.MNU121_VehicleTypes1), 1); },
         [](QWidget* f) { as<TfrmUTL924A>(f)->actSave->trigger(); }},
        {{"UTL924A-Change"}, [](TfrmMAIN000& m) { listEditor(codeTable(m, m.MNU122_FuelTypes1), 2); }, {}},
        {{"UTL924A-Delete"}, [](TfrmMAIN000& m) { listEditor(codeTable(m, m.MNU132_EmployeeRolls1), 3); }, {}},
        {{"UTL924-Fields"}, [](TfrmMAIN000& m) { scaleCodes(m); }, {}},
        {{"UTL924A-Fields"}, [](TfrmMAIN000& m) { listEditor(scaleCodes(m), 2); }, {}},
        {{"CMN994"}, [](TfrmMAIN000& m) { m.SwopDatabase(); }, {}},
        {{"CMN997"}, [](TfrmMAIN000& m) { m.acSwopCompanyExecute(); }, {}},
        {{"CMN997-Branches"}, [](TfrmMAIN000& m) { m.acSwopCompanyExecute(); },
         [](QWidget* f) { as<TfrmCMN997>(f)->cmbBranch->showPopup(); }},
        {{"CMN997A", ""}, [](TfrmMAIN000& m) { m.acSwopCompanyExecute(); },
         [](QWidget* f) { as<TfrmCMN997>(f)->acSHBranch->trigger(); }},
        {{"CMN998"}, [](TfrmMAIN000& m) { m.acSwopModulesExecute(); }, {}},
        {{"CMN999"}, [](TfrmMAIN000&) { startUpSignIn(); }, {}},
        {{"CMN999-Check"}, [](TfrmMAIN000&) { startUpSignIn(); },
         [](QWidget* f) {
             auto* form = as<TfrmCMN999>(f);
             form->edUserCode->setText(Session.UserCode);
             form->btnOKClick();  // no password: the form says so
         }},
        {{"CMN999E", ""}, [](TfrmMAIN000&) { startUpSignIn(); },
         [](QWidget* f) { as<TfrmCMN999>(f)->acSelectDBExecute(); }},
        {{"CMN999C"}, [](TfrmMAIN000&) { fingerprintSignIn<slif_DigitalPersonaLogIn>(); }, {}},
        {{"CMN999C-Finger"}, [](TfrmMAIN000&) { fingerprintSignIn<slif_DigitalPersonaLogIn>(); },
         [](QWidget* f) {
             // Nobody is enrolled in the database: the form says so.
             static_cast<platform::FakeFingerprintVerifier*>(as<TfrmCMN999C>(f)->DPFPVerificationControl1)
                 ->finger(QByteArray("finger"));
         }},
        {{"CMN999D"}, [](TfrmMAIN000&) { fingerprintSignIn<slif_ZKTecoLogIn>(); }, {}},
        {{"CMN999D-Finger"}, [](TfrmMAIN000&) { fingerprintSignIn<slif_ZKTecoLogIn>(); },
         [](QWidget* f) { fingerOnEngine(as<TfrmCMN999D>(f)); }},
        {{"CMN902"}, [](TfrmMAIN000& m) { m.btnSystemInfo->click(); }, {}},
        {{"VEL950", ""}, [](TfrmMAIN000& m) { m.btnSystemInfo->click(); },
         [](QWidget* f) { as<TfrmCMN902>(f)->acViewSettingsExecute(); }},
        {{"VEL950-Search"},
         [](TfrmMAIN000& m) {
             TfrmVEL950 viewer(&m);
             dialogs().execForm(viewer);
         },
         [](QWidget* f) {
             TGridSearchFooter* footer = as<TfrmVEL950>(f)->ftrOTParams;
             footer->openSearch();
             footer->chkHighlight->setChecked(true);
             footer->edSearch->setText(QStringLiteral("SYS"));
         }},
        {{"VEL950-ToolTip"},
         [](TfrmMAIN000& m) {
             TfrmVEL950 viewer(&m);
             dialogs().execForm(viewer);
         },
         [](QWidget* f) { restOnACutName(as<TfrmVEL950>(f)); }},
        {{"CMN999A"}, [](TfrmMAIN000&) { passwordChange<TfrmCMN999A>(); }, {}},
        {{"CMN999B"}, [](TfrmMAIN000&) { passwordChange<TfrmCMN999B>(); }, {}},
        {{"CMN999B-Refused"}, [](TfrmMAIN000&) { passwordChange<TfrmCMN999B>(); },
         [](QWidget* f) { typeAndTab(as<TfrmCMN999B>(f)->edCurrPswd, QStringLiteral("wrongpw")); }},
        {{"LogInProcess"},
         [](TfrmMAIN000&) {
             dialogs().messageBox(MsgIcon::Error, QStringLiteral("Log-in Process"), QStringLiteral("Password is INVALID"),
                                  MsgOk);
         },
         {}},
        {{"CMN001"},
         [](TfrmMAIN000&) {
             sg_ShowSystemError(QStringLiteral("999999"),
                                QStringLiteral("SQL Error on Table: FLTVehicles :-\rno such table: FLTVehicles"),
                                QStringLiteral("FLT100"), QStringLiteral("BuildGrid"));
         },
         {}},
        {{"CMN001-Comment"},
         [](TfrmMAIN000&) {
             SystemErrorValues values;
             values.xErrorNo = QStringLiteral("&100001");
             values.xMessage = QStringLiteral("\rMachine Configuration File NOT Found");
             values.xComment = QStringLiteral("\rAsk the System Administrator to install the configuration file.");
             values.xPrgName = QStringLiteral("MAIN000");
             values.xRoutine = QStringLiteral("FormShow");
             values.xVersion = Session.EXEVersion;
             dialogs().systemError(values);
         },
         {}},
        {{"CMN002"}, [](TfrmMAIN000&) { sg_ShowInformation(QStringLiteral("The Vehicle Master has been updated"), 0); },
         {}},
        {{"CMN003"}, [](TfrmMAIN000&) { sg_ShowMessage(QStringLiteral("There are no Vehicles to Print"), 0); }, {}},
        {{"CMN004"},
         [](TfrmMAIN000&) { sg_AskYesNo(QStringLiteral("Vehicle Master"), QStringLiteral("Delete this Vehicle ?")); },
         {}},
        {{"CMN006"}, [](TfrmMAIN000&) { sg_ShowWarning(QStringLiteral("The Day-End is Running"), 0); }, {}},
        {{"CMN008"},
         [](TfrmMAIN000&) {
             sg_ShowSecurityAccess(QStringLiteral("SFVEL-11"), QStringLiteral("FLT100"),
                                   QStringLiteral("sfvel_CheckUserAccess"), 0);
         },
         {}},
        {{"CMN010"},
         [](TfrmMAIN000&) {
             const QString recorded = Session.DBVersion;
             Session.DBVersion = QStringLiteral("99.99.99");
             sg_ShowVersionMismatch();
             Session.DBVersion = recorded;
         },
         {}},
        {{"CMN012"}, [](TfrmMAIN000&) { sg_ShowAppShutdown(); }, {}},
        {{"CMN900"}, [](TfrmMAIN000&) { overrideForm<TfrmCMN900>(4); }, {}},
        {{"CMN901"}, [](TfrmMAIN000&) { overrideForm<TfrmCMN901>(4); }, {}},
    };
    return table;
}

namespace {

const char* const kSeen = "velFormSeen";

// Lets what a form queued (layouts, the rows it reads, painting) run before it is looked at.
void settle(QWidget* Form) {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (Form && Form->layout()) Form->layout()->activate();
}

void closeForm(QWidget* Form) {
    if (auto* dialog = qobject_cast<QDialog*>(Form))
        dialog->reject();
    else
        Form->close();
}

// One entry's walk: every modal form that shows while the entry opens its screen is caught by a
// zero timer of the event loop it runs in, looked at and closed.
class TEntryWalk final : public QObject {
public:
    TEntryWalk(const TFormEntry& Entry, const TFormVisitor& Visit) : entry_(Entry), visit_(Visit) {}

    QStringList problems;

    void run(TfrmMAIN000& Main) {
        const QList<QMdiSubWindow*> before = Main.mdiArea->subWindowList();
        schedule();
        entry_.Open(Main);
        done_ = true;
        settle(&Main);
        // A screen that stays open: the MDI screen the entry opened, or else the main window.
        if (next_ < entry_.Names.size()) {
            QMdiSubWindow* child = Main.mdiArea->activeSubWindow();
            QWidget* form = child && !before.contains(child) ? child->widget() : &Main;
            prepare(form);
            look(form);
        }
        if (next_ < entry_.Names.size())
            problems << entry_.Names.join(QLatin1Char('/')) + ": showed fewer forms than it names";
        for (QMdiSubWindow* child : Main.mdiArea->subWindowList())
            if (!before.contains(child)) child->close();
        settle(&Main);
    }

private:
    void schedule() {
        QTimer::singleShot(0, this, [this] { catchModal(); });
    }

    void catchModal() {
        if (done_) return;
        schedule();  // a fresh timer, so that a form opened from this one is caught in its own loop
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property(kSeen).toBool()) return;
        modal->setProperty(kSeen, true);
        settle(modal);
        prepare(modal);
        if (!modal || !modal->isVisible()) return;
        look(modal);
        if (modal) closeForm(modal);
    }

    void prepare(QWidget* Form) {
        if (prepared_ || !entry_.Prepare) return;
        prepared_ = true;
        entry_.Prepare(Form);
        settle(Form);
    }

    void look(QWidget* Form) {
        if (next_ >= entry_.Names.size()) {
            problems << entry_.Names.value(0) + ": also showed \"" + Form->windowTitle() + "\" (" +
                            QString::fromLatin1(Form->metaObject()->className()) + ")";
            return;
        }
        const QString name = entry_.Names[next_++];
        if (!name.isEmpty()) visit_(name, Form);
    }

    const TFormEntry& entry_;
    const TFormVisitor& visit_;
    int next_ = 0;
    bool done_ = false;
    bool prepared_ = false;
};

}  // namespace

QStringList flt_VisitForms(TfrmMAIN000& Main, const TFormVisitor& Visit, const QStringList& Only) {
    QStringList problems;
    for (const TFormEntry& entry : flt_FormCatalogue()) {
        if (!Only.isEmpty() && std::none_of(entry.Names.begin(), entry.Names.end(),
                                            [&](const QString& n) { return !n.isEmpty() && Only.contains(n); }))
            continue;
        TEntryWalk walk(entry, Visit);
        walk.run(Main);
        problems << walk.problems;
        // A tooltip shown for one picture does not stay over the next.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::ToolTip) w->hide();
    }
    return problems;
}
