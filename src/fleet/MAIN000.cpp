#include "fleet/MAIN000.h"

#include "core/CMNForm.h"
#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysLoadData.h"
#include "core/SysMDI.h"
#include "core/SysStatusBar.h"
#include "fleet/MAIN000Screens.h"
#include "platform/RunningModules.h"
#include "signin/CMN994.h"
#include "signin/SysLogIn.h"
#include "signin/SysLogInForms.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int kToolIcon = 24;

// Every tool bar picture the same size, so that the captions under them stand in one line: a
// smaller one is enlarged, and each is centred in its square.
QIcon toolIcon(const QIcon& source) {
    const QSize square(kToolIcon, kToolIcon);
    QPixmap picture = source.pixmap(square);
    if (picture.isNull()) return source;
    if (picture.deviceIndependentSize().toSize() != square)
        picture = picture.scaled(square, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap cell(square);
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    const QSize shown = picture.deviceIndependentSize().toSize();
    p.drawPixmap((kToolIcon - shown.width()) / 2, (kToolIcon - shown.height()) / 2, picture);
    p.end();
    return QIcon(cell);
}

// A tool bar button with its caption under an icon of the desktop's icon theme (by its
// freedesktop name), or one of the style's own pictures where the theme has none.
QToolButton* makeToolButton(QWidget* owner, const char* name, const QString& text, const QString& hint,
                            const char* themeIcon, QStyle::StandardPixmap fallback) {
    auto* button = new QToolButton(owner);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(toolIcon(QIcon::fromTheme(QLatin1String(themeIcon), owner->style()->standardIcon(fallback))));
    button->setIconSize(QSize(kToolIcon, kToolIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

QLabel* makePicture(QWidget* owner, const char* name) {
    auto* label = new QLabel(owner);
    label->setObjectName(QLatin1String(name));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TfrmMAIN000::TfrmMAIN000(QStringList Arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(std::move(Arguments)) {
    setObjectName(QStringLiteral("frmMAIN000"));
    setWindowTitle(kCaption);
    cmn_InstallFormRules();

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x4B, 0x4B, 0x4A));
    mdiArea->viewport()->installEventFilter(this);

    imgMain = makePicture(mdiArea->viewport(), "imgMain");
    imgVelmora = makePicture(mdiArea->viewport(), "imgVelmora");
    imgMakerLogo = makePicture(mdiArea->viewport(), "imgMakerLogo");
    imgCompany = makePicture(mdiArea->viewport(), "imgCompany");
    imgCompany->hide();

    buildToolBar();
    buildStatusBars();
    buildMenu();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(HeadOfficeBar);
    layout->addWidget(pnlMenuBar);
    layout->addWidget(mdiArea, 1);
    layout->addWidget(MessageStatusBar);
    layout->addWidget(StatusBar1);
    setCentralWidget(central);

    ExeIdle = new TIdleLock(this);
    ExeIdle->setObjectName(QStringLiteral("ExeIdle"));
    connect(ExeIdle, &TIdleLock::Lock, this, &TfrmMAIN000::ExeIdleLock);

    announcer_ = new platform::ModuleAnnouncer(this);
    connect(announcer_, &platform::ModuleAnnouncer::raiseRequested, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });

    enableByScreens();
    mdi_SetMainWindow(this, mdiArea);
    mdi_SetToolbarOff();
    resize(1024, 700);
}

TfrmMAIN000::~TfrmMAIN000() {
    if (mdi_Area() == mdiArea) mdi_SetMainWindow(nullptr, nullptr);
}

void TfrmMAIN000::buildToolBar() {
    pnlMenuBar = new QWidget(this);
    pnlMenuBar->setObjectName(QStringLiteral("pnlMenuBar"));
    // In the tool bar's order: caption, hint, icon theme name and the style's picture in its place.
    struct Tool {
        QToolButton** button;
        const char* name;
        const char* caption;
        const char* hint;
        const char* icon;
        QStyle::StandardPixmap fallback;
    };
    const Tool tools[] = {
        {&btnMainPrint, "btnMainPrint", "Print", "Print Screen/Grid", "document-print", QStyle::SP_FileDialogDetailedView},
        {&btnMainGridCustom, "btnMainGridCustom", "Customise", "", "document-properties", QStyle::SP_FileDialogListView},
        {&btnMainGridExcel, "btnMainGridExcel", "Excel", "Export Grid to Excel", "x-office-spreadsheet",
         QStyle::SP_DialogSaveButton},
        {&btnMainGridRestore, "btnMainGridRestore", "Restore", "Restore Grid after Search", "view-refresh",
         QStyle::SP_BrowserReload},
        {&btnMainClose, "btnMainClose", "Exit", "Exit from the System", "application-exit", QStyle::SP_DialogCloseButton},
        {&btnSwopDatabase, "btnSwopDatabase", "Database", "[Alt-F11] Swop Databases", "network-server",
         QStyle::SP_DriveNetIcon},
        {&btnMainGridGroupBox, "btnMainGridGroupBox", "Group", "Enable/Disable Group Box", "format-indent-more",
         QStyle::SP_FileDialogContentsView},
        {&btnMainGridColSort, "btnMainGridColSort", "Sort", "Enable/Disable Column Sorting", "view-sort-ascending",
         QStyle::SP_ArrowDown},
        {&btnMainForms, "btnMainForms", "Forms", "Show/Select an Open Form", "window-new", QStyle::SP_FileDialogInfoView},
        {&btnMainTile, "btnMainTile", "Tile", "Tile Open Forms", "view-grid", QStyle::SP_TitleBarMaxButton},
        {&btnMainCascade, "btnMainCascade", "Cascade", "Cascade Open Forms", "window-restore",
         QStyle::SP_TitleBarNormalButton},
        {&btnSwopModules, "btnSwopModules", "Modules", "[Alt-F10] - Swop Modules", "system-run", QStyle::SP_ComputerIcon},
        {&btnSystemInfo, "btnSystemInfo", "System", "Switch to the VELMORA Menu", "help-about",
         QStyle::SP_MessageBoxInformation},
        {&btnTeamViewer, "btnTeamViewer", "Support", "Velmora TeamViewer Quick Support", "help-browser",
         QStyle::SP_DialogHelpButton},
    };
    for (const Tool& t : tools)
        *t.button = makeToolButton(pnlMenuBar, t.name, QLatin1String(t.caption), QLatin1String(t.hint), t.icon, t.fallback);
    lblTitle = new QLabel(kCaption, pnlMenuBar);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));

    CompanyStatusBar = new TStatusBar(pnlMenuBar);
    CompanyStatusBar->setObjectName(QStringLiteral("CompanyStatusBar"));
    CompanyStatusBar->addPanel(QStringLiteral("Company"), 60);
    CompanyStatusBar->addPanel(QString(), 40);
    CompanyStatusBar->addPanel(QString(), 160);
    CompanyStatusBar->addPanel(QStringLiteral("Branch"), 50);
    CompanyStatusBar->addPanel(QString(), 40);
    CompanyStatusBar->addPanel(QString(), 160);
    CompanyStatusBar->setMinimumWidth(510);

    // The buttons and the title on one row, the company and branch below them.
    auto* rows = new QVBoxLayout(pnlMenuBar);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    for (const Tool& t : tools) row->addWidget(*t.button);
    row->addStretch();
    row->addWidget(lblTitle);
    rows->addWidget(CompanyStatusBar, 0, Qt::AlignLeft);

    const auto sendOnClick = [this](QToolButton* b, const char* word) {
        connect(b, &QToolButton::clicked, this, [this, word] { SendCommand(QLatin1String(word)); });
    };
    sendOnClick(btnMainPrint, "PRINT");
    sendOnClick(btnMainGridCustom, "GRIDCUSTOM");
    sendOnClick(btnMainGridExcel, "GRIDEXCEL");
    sendOnClick(btnMainGridRestore, "GRIDRESTORE");
    sendOnClick(btnMainGridGroupBox, "GRIDGROUP");
    sendOnClick(btnMainGridColSort, "GRIDCOLSORT");
    connect(btnMainClose, &QToolButton::clicked, this, &QWidget::close);
    connect(btnSwopDatabase, &QToolButton::clicked, this, &TfrmMAIN000::SwopDatabase);
    connect(btnMainForms, &QToolButton::clicked, this, &TfrmMAIN000::btnMainFormsClick);
    connect(btnMainTile, &QToolButton::clicked, mdiArea, &QMdiArea::tileSubWindows);
    connect(btnMainCascade, &QToolButton::clicked, this, [] { mdi_CascadeForms(); });
    connect(btnSwopModules, &QToolButton::clicked, this, &TfrmMAIN000::acSwopModulesExecute);
    connect(btnSystemInfo, &QToolButton::clicked, this, &TfrmMAIN000::btnSystemInfoClick);
    connect(btnTeamViewer, &QToolButton::clicked, this, &TfrmMAIN000::btnTeamViewerClick);
}

void TfrmMAIN000::buildStatusBars() {
    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int width : {260, 150, 150, 130, 260, -1}) StatusBar1->addPanel(QString(), width);

    HeadOfficeBar = new TStatusBar(this);
    HeadOfficeBar->setObjectName(QStringLiteral("HeadOfficeBar"));
    HeadOfficeBar->addPanel(QStringLiteral("H e a d    O f f i c e"), -1);
    HeadOfficeBar->hide();

    // Panel 1 carries the day-end message, so it is the bar's message panel (a button there would
    // move the messages one panel on, onto the day-end log button).
    MessageStatusBar = new TStatusBar(this);
    MessageStatusBar->setObjectName(QStringLiteral("MessageStatusBar"));
    MessageStatusBar->addPanel(QString(), 300, TPanelStyle::Button);
    MessageStatusBar->addPanel(QString(), 300, TPanelStyle::Html);
    MessageStatusBar->addPanel(QStringLiteral("*View Day-End Logs"), 160, TPanelStyle::Button);
    MessageStatusBar->addPanel(QString(), 200);
    MessageStatusBar->addPanel(QString(), -1);
    connect(MessageStatusBar, &TStatusBar::panelClicked, this, &TfrmMAIN000::MessageStatusBarClick);
}

void TfrmMAIN000::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    const auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    const auto submenu = [](QWidget* owner, const char* name, const QString& caption, QAction*& handle) {
        auto* menu = new QMenu(caption, owner);
        menu->setObjectName(QLatin1String(name) + QStringLiteral("Menu"));
        handle = menu->menuAction();
        handle->setObjectName(QLatin1String(name));
        return menu;
    };

    QMenu* transactions = submenu(bar, "MNU000_Transactions1", QStringLiteral("     &Transactions          "),
                                  MNU000_Transactions1);
    bar->addMenu(transactions);
    MNU010__Transactions2 = item(transactions, "MNU010__Transactions2", QStringLiteral("&Transactions"));

    QMenu* masters =
        submenu(bar, "MNU100__MasterFiles1", QStringLiteral("     Master Files          "), MNU100__MasterFiles1);
    bar->addMenu(masters);
    MNU110_VehicleMaster1 = item(masters, "MNU110_VehicleMaster1", QStringLiteral("&Vehicle Master"));
    MNU130_Couriers1 = item(masters, "MNU130_Couriers1", QStringLiteral("Couriers"));
    QMenu* others = submenu(masters, "MNU120_OtherMasters1", QStringLiteral("&Other Masters"), MNU120_OtherMasters1);
    masters->addMenu(others);
    MNU121_VehicleTypes1 = item(others, "MNU121_VehicleTypes1", QStringLiteral("&Vehicle Types"));
    MNU122_FuelTypes1 = item(others, "MNU122_FuelTypes1", QStringLiteral("Fuel Types"));
    MNU123_TransmissionTypes1 = item(others, "MNU123_TransmissionTypes1", QStringLiteral("Transmission Types"));
    QMenu* employees = submenu(masters, "MNU130_Employees1", QStringLiteral("Employees"), MNU130_Employees1);
    masters->addMenu(employees);
    MNU131_EmployeeMaster1 = item(employees, "MNU131_EmployeeMaster1", QStringLiteral("Employee Master"));
    MNU132_EmployeeRolls1 = item(employees, "MNU132_EmployeeRolls1", QStringLiteral("Employee Roles"));

    QMenu* exitMenu = submenu(bar, "MNU900_Exit1", QStringLiteral("     E&xit          "), MNU900_Exit1);
    bar->addMenu(exitMenu);
    MNU991_Exit2 = item(exitMenu, "MNU991_Exit2", QStringLiteral("&Exit"));

    // In the order of the access numbers 3, 2, 4, 5, 6, 7, 8, 9, 10, 11.
    rightsItems_ = {MNU100__MasterFiles1, MNU000_Transactions1, MNU110_VehicleMaster1, MNU120_OtherMasters1,
                    MNU121_VehicleTypes1, MNU122_FuelTypes1,    MNU123_TransmissionTypes1, MNU130_Employees1,
                    MNU131_EmployeeMaster1, MNU132_EmployeeRolls1};

    // Every action runs inside a guard: no exception leaves a slot.
    const auto on = [this](QAction* action, std::function<void()> run) {
        connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
            try {
                run();
            } catch (const std::exception& e) {
                showException(dm_ErrorText(e));
            }
        });
    };
    on(MNU110_VehicleMaster1, [this] { OpenScreen(QStringLiteral("FLT100"), QStringLiteral("Vehicle Master")); });
    on(MNU130_Couriers1, [this] { OpenScreen(QStringLiteral("FLT300"), QStringLiteral("Courier Master")); });
    on(MNU131_EmployeeMaster1, [this] { OpenScreen(QStringLiteral("FLT200"), QStringLiteral("Employee Master")); });
    struct CodeTableItem {
        QAction* item;
        const char* codeType;
        const char* codeCaption;
        const char* descCaption;
        const char* titleText;
    };
    const CodeTableItem codeTables[] = {
        {MNU121_VehicleTypes1, "FLTVHT", "Vehicle Type Code", "Type Description", "Vehicle Types ["},
        {MNU122_FuelTypes1, "FLTFUL", "Fuel Type Code", "Type Description", "Fuel Types ["},
        {MNU123_TransmissionTypes1, "FLTTRT", "Tranmission Type", "Type Description", "Transmission Types ["},
        {MNU132_EmployeeRolls1, "FLTEMR", "Employee Role Code", "Role Description", "Employee Roles ["},
    };
    for (const CodeTableItem& t : codeTables)
        on(t.item, [this, t] {
            OpenCodeTable(QLatin1String(t.codeType), QLatin1String(t.codeCaption), QLatin1String(t.descCaption),
                          QLatin1String(t.titleText));
        });
    connect(MNU991_Exit2, &QAction::triggered, this, &QWidget::close);

    const auto shortcut = [this](QAction*& action, const char* name, const QKeySequence& keys,
                                 Qt::ShortcutContext context) {
        action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(context);
        addAction(action);
    };
    shortcut(acSwopModules, "acSwopModules", QKeySequence(Qt::ALT | Qt::Key_F10), Qt::ApplicationShortcut);
    shortcut(acSwopDatabase, "acSwopDatabase", QKeySequence(Qt::ALT | Qt::Key_F11), Qt::ApplicationShortcut);
    shortcut(acSwopCompany, "acSwopCompany", QKeySequence(Qt::ALT | Qt::Key_F12), Qt::ApplicationShortcut);
    connect(acSwopModules, &QAction::triggered, this, &TfrmMAIN000::acSwopModulesExecute);
    connect(acSwopDatabase, &QAction::triggered, this, &TfrmMAIN000::SwopDatabase);
    connect(acSwopCompany, &QAction::triggered, this, &TfrmMAIN000::acSwopCompanyExecute);

    // The MDI keys of the desktop the suite's users work on, wherever the focus is in this
    // window; the screens' own windows keep none (mdi_AddForm). Ctrl+Tab is the area's own.
    shortcut(acCloseScreen, "acCloseScreen", QKeySequence(Qt::CTRL | Qt::Key_F4), Qt::WindowShortcut);
    shortcut(acNextScreen, "acNextScreen", QKeySequence(Qt::CTRL | Qt::Key_F6), Qt::WindowShortcut);
    shortcut(acPreviousScreen, "acPreviousScreen", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
             Qt::WindowShortcut);
    on(acCloseScreen, [] { mdi_CloseActiveForm(); });
    on(acNextScreen, [this] { mdiArea->activateNextSubWindow(); });
    on(acPreviousScreen, [this] { mdiArea->activatePreviousSubWindow(); });
}

// What needs a screen that this program does not have stays disabled.
void TfrmMAIN000::enableByScreens() {
    const auto screen = [](const char* keyword) { return main_FindScreen(QLatin1String(keyword)) != nullptr; };
    const auto tool = [](const char* code) { return main_FindTool(QLatin1String(code)) != nullptr; };
    MNU110_VehicleMaster1->setEnabled(screen("FLT100"));
    MNU130_Couriers1->setEnabled(screen("FLT300"));
    MNU131_EmployeeMaster1->setEnabled(screen("FLT200"));
    for (QAction* codeTable : {MNU121_VehicleTypes1, MNU122_FuelTypes1, MNU123_TransmissionTypes1, MNU132_EmployeeRolls1})
        codeTable->setEnabled(screen("UTL924"));
    acSwopModules->setEnabled(tool("CMN998"));
    btnSwopModules->setEnabled(tool("CMN998"));
    acSwopCompany->setEnabled(tool("CMN997"));
    btnSystemInfo->setEnabled(tool("CMN902"));
    btnMainForms->setEnabled(tool("CMN009"));
    MessageStatusBar->setPanelStyle(2, screen("VEL126") ? TPanelStyle::Button : TPanelStyle::Text);
}

// ---------------------------------------------------------------------------------------------
// Painting, activation and shut-down

void TfrmMAIN000::LayoutPictures() {
    const QSize area = mdiArea->viewport()->size();
    const int w = area.width();
    const int h = area.height();
    imgMakerLogo->move(w - 190, h - 170);
    imgVelmora->move(w / 2 - 250, 110);
    imgCompany->move(20, h - (imgCompany->height() + 100));
    imgMain->move((w - imgMain->width()) / 2, (h - imgMain->height()) / 2);
    imgMain->setVisible(sShowMainImage != QLatin1String("N") && !imgMain->pixmap().isNull());
    imgMain->lower();
}

void TfrmMAIN000::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutPictures();
}

bool TfrmMAIN000::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mdiArea->viewport() && event->type() == QEvent::Resize) LayoutPictures();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMAIN000::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // The buttons follow the active screen; with none active, none applies.
    if (!mdiArea->activeSubWindow()) mdi_SetToolbarOff();
    // Back from a dialog (or another program) the focus is where the user left it. Where nothing
    // is left (no screen was open, or its screen has closed meanwhile) the window would hand it
    // to the first button that takes it, Exit while the grid buttons are off, and Space would end
    // the program.
    const QWidget* had = focusWidget();
    if (!had || !had->isVisible()) focusWorkArea();
}

void TfrmMAIN000::focusWorkArea() {
    const QMdiSubWindow* active = mdiArea->activeSubWindow();
    QWidget* last = active && active->widget() ? active->widget()->focusWidget() : nullptr;
    if (last && last->isVisible())
        last->setFocus(Qt::ActiveWindowFocusReason);
    else
        mdiArea->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmMAIN000::closeEvent(QCloseEvent* event) {
    closeDown();
    event->accept();
}

// Each step runs even when one before it failed.
void TfrmMAIN000::closeDown() {
    if (closed_) return;
    closed_ = true;
    ExeIdle->SetEnabled(false);
    guardedStep([] { mdi_CloseAllForms(); });
    guardedStep([] { if (gData) gData->Close_Query_VEL(); });
    guardedStep([] { if (cData) cData->CloseDB_Common(); });
    guardedStep([] { if (tData) tData->Close_Query_TIL(); });
    guardedStep([] { if (gData) gData->CloseDB_VEL(); });
    guardedStep([] { if (cData) cData->CloseDB_Common(); });
    guardedStep([] { if (tData) tData->CloseDB_TIL(); });
    announcer_->withdraw();
    mdi_SetMainWindow(nullptr, nullptr);
}
