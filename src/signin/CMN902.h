#pragma once

// "Machine & System Information": who is signed in, on which machine, against which databases,
// the company database's schema version and the keep-alive setting; and four tools: reload the
// parameters and access rules, upgrade the local till database, change the password and view
// the loaded parameters and access rules. The main window shows it and frees it.

#include "core/CMNForm.h"

#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TStatusBar;

class TfrmCMN902 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN902(QWidget* parent = nullptr);

    // True once Refresh Setting has loaded the parameters and access rules again.
    bool xRefreshed = false;

    QLineEdit* edUserCode;
    QLineEdit* edUserGroup;
    QLineEdit* edComputerName;
    QLineEdit* edMACAddr;
    QLineEdit* edIPAddress;
    QLineEdit* edWindowsUser;
    QLineEdit* edDBHost;
    QLineEdit* edDatabase;
    QLineEdit* edLOCDBHost;
    QLineEdit* edLocDBName;
    QLineEdit* edDBVersion;
    QLineEdit* edDBUpdateDate;
    QCheckBox* chkKeepAlive;
    QLabel* ImgLogo;
    QPushButton* btnClose;
    QPushButton* btnRefreshSetting;
    QPushButton* btnDBUpgrade;
    QPushButton* btnChangePswd;
    QPushButton* btnViewSettings;
    QAction* acClose;
    QAction* acRefresh;
    QAction* acUpdateDB;
    QAction* acChangePswd;
    QAction* acViewSettings;
    TStatusBar* StatusBar1;

public slots:
    void acCloseExecute();
    // Loads the parameters and access rules again; when either load fails, the session keeps
    // what it had and the reason is shown.
    void acRefreshExecute();
    // Upgrades the local till database after the user's yes, connecting it first when the
    // sign-in did not; the dialog closes after a run that ended.
    void acUpdateDBExecute();
    void acChangePswdExecute();
    void acViewSettingsExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillBoxes();
    void readDBVersion();
    void showKeepAlive();
    void showLogo();
};
