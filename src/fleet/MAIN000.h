#pragma once

// The program's main window: the MDI parent with the menu, the tool bar, the status bars and the
// idle lock. All start-up work runs in FormShow, once the message loop runs after the window was
// first shown; afterwards it opens the fleet screens by keyword, passes the tool bar's grid
// commands to the active screen, switches the company database and closes everything in order.
// MAIN000.cpp builds the window and follows its activation and close, MAIN000StartUp.cpp runs
// the start-up, the idle lock and the command line, MAIN000Switch.cpp the launcher, the tool
// bar's actions and the database switch.

#include <QCoreApplication>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolButton;
class TStatusBar;

namespace platform {
class ModuleAnnouncer;
}

// The application idle lock: fires Lock after IdleSeconds without keyboard or mouse input while
// Enabled; UnLock starts the wait again.
class TIdleLock : public QObject {
    Q_OBJECT
public:
    explicit TIdleLock(QObject* parent = nullptr);
    ~TIdleLock() override;

    int IdleMinutes = 0;
    int IdleSeconds = 0;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    void UnLock();
    QTimer* timer() const { return timer_; }

signals:
    void Lock();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restart();
    QTimer* timer_;
    bool enabled_ = false;
    bool locked_ = false;
};

// The values of the program's command line.
struct TCommandLine {
    bool HasSvrCat = false;  // the first argument began with "%"
    QString SvrCat;          // the text after it: at most 10 characters, trimmed
    QString UserCode;
    QString Password;
    QString DBNumber;
    QString CO;
    QString Branch;
};
// At most six arguments are read, and only when the first, trimmed, is not empty.
TCommandLine main_ReadCommandLine(const QStringList& Arguments);

class TfrmMAIN000 : public QMainWindow {
    Q_OBJECT
public:
    // Arguments: the command line without the program (the process's own by default).
    explicit TfrmMAIN000(QStringList Arguments = QCoreApplication::arguments().mid(1), QWidget* parent = nullptr);
    ~TfrmMAIN000() override;

    // Pictures.
    QLabel* imgMain;
    QLabel* imgVelmora;
    QLabel* imgMakerLogo;
    QLabel* imgCompany;

    // Tool bar.
    QWidget* pnlMenuBar;
    QToolButton* btnMainPrint;
    QToolButton* btnMainGridCustom;
    QToolButton* btnMainGridExcel;
    QToolButton* btnMainGridRestore;
    QToolButton* btnMainClose;
    QToolButton* btnSwopDatabase;
    QToolButton* btnMainGridGroupBox;
    QToolButton* btnMainGridColSort;
    QToolButton* btnMainForms;
    QToolButton* btnMainTile;
    QToolButton* btnMainCascade;
    QToolButton* btnSwopModules;
    QToolButton* btnSystemInfo;
    QToolButton* btnTeamViewer;
    QLabel* lblTitle;

    TStatusBar* CompanyStatusBar;
    TStatusBar* StatusBar1;
    TStatusBar* HeadOfficeBar;
    TStatusBar* MessageStatusBar;
    QMdiArea* mdiArea;

    // Menu items (a submenu by its menu action).
    QAction* MNU000_Transactions1;
    QAction* MNU010__Transactions2;
    QAction* MNU100__MasterFiles1;
    QAction* MNU110_VehicleMaster1;
    QAction* MNU130_Couriers1;
    QAction* MNU120_OtherMasters1;
    QAction* MNU121_VehicleTypes1;
    QAction* MNU122_FuelTypes1;
    QAction* MNU123_TransmissionTypes1;
    QAction* MNU130_Employees1;
    QAction* MNU131_EmployeeMaster1;
    QAction* MNU132_EmployeeRolls1;
    QAction* MNU900_Exit1;
    QAction* MNU991_Exit2;

    QAction* acSwopModules;
    QAction* acSwopDatabase;
    QAction* acSwopCompany;
    // Ctrl+F4 closes the active screen as its Exit does; Ctrl+F6 and Ctrl+Shift+F6 activate the
    // next and the previous screen, in the order they were opened, round.
    QAction* acCloseScreen;
    QAction* acNextScreen;
    QAction* acPreviousScreen;

    TIdleLock* ExeIdle;

    QString sShowMainImage;
    QString sLogInDate;
    bool SignedIn = false;  // the start-up's sign-in succeeded

    // Whether Ctrl is held when a screen is asked for (the keyboard's state unless a test says).
    std::function<bool()> CtrlHeld;
    // Where this module announces itself to the suite's other modules (empty: the user's folder).
    QString ModuleFolder;

    // The start-up; runs once.
    void FormShow();
    // Brings an open screen of the keyword forward (True) or opens a new one (False, also for an
    // unknown keyword).
    bool OpenScreen(const QString& Keyword, const QString& Title);
    // The tool bar's command word to the active screen's key-press handler.
    void SendCommand(const QString& Word);
    void SwopDatabase();
    // After a successful database or branch switch: closes every screen and refreshes the
    // status bars, the head-office bar and the menu rights from the new session.
    void EndSwitch();
    void DayEndProgressCheck();
    void SetMenuRights();
    void FillStatusBars(bool ConnectionTime);
    void LayoutPictures();
    void OpenCodeTable(const QString& CodeType, const QString& CodeCaption, const QString& DescCaption,
                       const QString& TitleText);

public slots:
    void ExeIdleLock();
    void MessageStatusBarClick(int Panel);
    void btnMainFormsClick();
    void btnTeamViewerClick();
    void acSwopModulesExecute();
    void acSwopCompanyExecute();
    void btnSystemInfoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The program name the system error dialog shows, and the window's caption.
    static inline const QString kProgram = QStringLiteral("MAIN000");
    static inline const QString kCaption = QStringLiteral("Fleet Management");

    void buildMenu();
    void buildToolBar();
    void buildStatusBars();
    void enableByScreens();
    // Runs one start-up step after the sign-in; a failure is shown and the next step runs.
    void guardedStep(const std::function<void()>& Step);
    bool startUp();
    void loadPictures();
    void fillCompanyBar();
    void armIdleLock();
    void showException(const QString& Text);
    void bringForward(QWidget* Child);
    // The focus to the active screen where it was last, else to the MDI area: never to a tool
    // bar button the user did not choose.
    void focusWorkArea();
    void closeDown();
    QString runTool(const QString& Code);

    QStringList arguments_;
    bool started_ = false;
    bool closed_ = false;
    platform::ModuleAnnouncer* announcer_ = nullptr;
    QList<QAction*> rightsItems_;  // by access number: 3, 2, 4, 5, 6, 7, 8, 9, 10, 11
};
