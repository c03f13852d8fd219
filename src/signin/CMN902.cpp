#include "signin/CMN902.h"

#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "core/SysLoadAccess.h"
#include "core/SysLoadData.h"
#include "core/SysLoadParams.h"
#include "core/SysQuery.h"
#include "core/SysStatusBar.h"
#include "localdb/SysTillDBMods.h"
#include "signin/CMN999B.h"
#include "signin/SysLogIn.h"
#include "signin/SysLogInForms.h"
#include "signin/VEL950.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kProgram = QStringLiteral("CMN902");

// Every box of the dialog shows a value; Tab goes through them, so that each can be copied.
QLineEdit* makeBox(QWidget* owner, const char* name) {
    return cmn_MakeShownBox(owner, QLatin1String(name), cmn_ShowOnlyColour, true);
}

}  // namespace

TfrmCMN902::TfrmCMN902(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN902"));
    setWindowTitle(QStringLiteral("Machine & System Information"));

    auto* fields = new QFormLayout;
    const auto field = [this, fields](QLineEdit*& box, const char* name, const char* label) {
        box = makeBox(this, name);
        fields->addRow(QLatin1String(label), box);
    };
    field(edUserCode, "edUserCode", "Logged in User");
    field(edUserGroup, "edUserGroup", "User  Group");
    field(edComputerName, "edComputerName", "Computer Name");
    field(edMACAddr, "edMACAddr", "MAC Address");
    field(edIPAddress, "edIPAddress", "I.P. Address");
    field(edWindowsUser, "edWindowsUser", "Windows User");
    field(edDBHost, "edDBHost", "Database Host");
    field(edDatabase, "edDatabase", "Database Name");
    field(edLOCDBHost, "edLOCDBHost", "Till DB Host");
    field(edLocDBName, "edLocDBName", "Till DB Name");
    field(edDBVersion, "edDBVersion", "DB Version");
    field(edDBUpdateDate, "edDBUpdateDate", "Upgrade Date");

    // Shows the setting; the user cannot change it here.
    chkKeepAlive = new QCheckBox(QStringLiteral("   Keep Alive"), this);
    chkKeepAlive->setObjectName(QStringLiteral("chkKeepAlive"));
    chkKeepAlive->setAttribute(Qt::WA_TransparentForMouseEvents);
    chkKeepAlive->setFocusPolicy(Qt::NoFocus);
    fields->addRow(QString(), chkKeepAlive);

    ImgLogo = makeLabel(QStringLiteral("ImgLogo"));
    ImgLogo->setAlignment(Qt::AlignCenter);
    ImgLogo->setFixedSize(180, 120);

    acClose = cmn_MakeAction(this, QStringLiteral("acClose"), QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    acRefresh = cmn_MakeAction(this, QStringLiteral("acRefresh"), QStringLiteral("Refresh Setting"),
                               QKeySequence(Qt::Key_F5));
    acUpdateDB = cmn_MakeAction(this, QStringLiteral("acUpdateDB"), QStringLiteral("Upgrade Local Database"),
                                QKeySequence(Qt::Key_F7));
    acChangePswd = cmn_MakeAction(this, QStringLiteral("acChangePswd"), QStringLiteral("Change Password"),
                                  QKeySequence(Qt::Key_F9));
    acViewSettings = cmn_MakeAction(this, QStringLiteral("acViewSettings"), QStringLiteral("View Settings"),
                                    QKeySequence(Qt::ALT | Qt::Key_5));
    btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("  Close"), false);
    btnRefreshSetting = makeButton(QStringLiteral("btnRefreshSetting"), QStringLiteral("Refresh Setting"), false);
    btnDBUpgrade = makeButton(QStringLiteral("btnDBUpgrade"), QStringLiteral("Upgrade Local Database"), false);
    btnChangePswd = makeButton(QStringLiteral("btnChangePswd"), QStringLiteral("Change Password"), false);
    btnViewSettings =
        makeButton(QStringLiteral("btnViewSettings"), QStringLiteral("View Params && Access Settngs"), false);
    const std::pair<QAction*, void (TfrmCMN902::*)()> handlers[] = {
        {acClose, &TfrmCMN902::acCloseExecute},       {acRefresh, &TfrmCMN902::acRefreshExecute},
        {acUpdateDB, &TfrmCMN902::acUpdateDBExecute}, {acChangePswd, &TfrmCMN902::acChangePswdExecute},
        {acViewSettings, &TfrmCMN902::acViewSettingsExecute},
    };
    const QPushButton* buttons[] = {btnClose, btnRefreshSetting, btnDBUpgrade, btnChangePswd, btnViewSettings};
    for (int i = 0; i < 5; ++i) {
        connect(handlers[i].first, &QAction::triggered, this, handlers[i].second);
        connect(buttons[i], &QPushButton::clicked, this, handlers[i].second);
    }

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(QStringLiteral("CMN902"), 60);
    StatusBar1->addPanel(QString(), -1);

    auto* tools = new QVBoxLayout;
    tools->addWidget(ImgLogo, 0, Qt::AlignHCenter);
    tools->addSpacing(8);
    for (QPushButton* button : {btnRefreshSetting, btnDBUpgrade, btnChangePswd, btnViewSettings, btnClose})
        tools->addWidget(button);
    tools->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addSpacing(12);
    body->addLayout(tools);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(640, 420);
}

void TfrmCMN902::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    cmn_CentreOnOwner(this);
    showLogo();
    fillBoxes();
    readDBVersion();
    showKeepAlive();
    btnClose->setFocus();
}

void TfrmCMN902::showLogo() {
    QPixmap picture;
    try {
        if (sld_LoadSmallImage(QStringLiteral("7")) && picture.loadFromData(Session.ImageStream))
            ImgLogo->setPixmap(picture.scaled(ImgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } catch (const std::exception&) {
        // The read has shown its error; the dialog goes on without the picture.
    }
}

void TfrmCMN902::fillBoxes() {
    edUserCode->setText(Session.UserCode + " - " + Session.UserName);
    edUserGroup->setText(Session.UserGroup);
    edComputerName->setText(Session.MacID);
    edMACAddr->setText(Session.MacAddress);
    edIPAddress->setText(Session.IPAddress);
    edWindowsUser->setText(Session.WinUser);
    edDBHost->setText(Session.DBHost);
    edDatabase->setText(Session.DBName);
    edLOCDBHost->setText(Session.LocalDB.Host);
    edLocDBName->setText(Session.LocalDB.DBName);
}

void TfrmCMN902::readDBVersion() {
    edDBVersion->clear();
    edDBUpdateDate->clear();
    // A failed read is shown by the read; the boxes stay empty.
    const std::optional<db::ResultSet> read = sg_TryOpenQuery(
        dm_Company, QStringLiteral("SELECT * FROM SYSDBConfig WITH (NOLOCK) "), QStringLiteral("SYSDBConfig"));
    if (!read || read->isEmpty()) return;
    const db::ResultSet& rows = *read;
    edDBVersion->setText(rows.text(0, QStringLiteral("DBVersion")));
    edDBUpdateDate->setText(rows.text(0, QStringLiteral("DBUpdateDate")));
}

void TfrmCMN902::showKeepAlive() {
    const bool keepAlive = sfvel_GetParam(QStringLiteral("SYS"), 184) == QLatin1String("Y");
    chkKeepAlive->setChecked(keepAlive);
    chkKeepAlive->setText(keepAlive ? "   Keep Alive ( " + sg_Trim(sfvel_GetParam(QStringLiteral("SYS"), 185)) +
                                          " Minutes )"
                                    : QStringLiteral("   Keep Alive"));
}

void TfrmCMN902::acCloseExecute() { accept(); }

void TfrmCMN902::acRefreshExecute() {
    // Both loads empty their lists first: a failed one would leave the session without
    // parameters or rights, so the session as it was comes back.
    const TSessionCopy kept;
    bool loaded = false;
    QString failure;
    try {
        loaded = par_LoadParameters(Session.CO, Session.Branch) &&
                 acc_LoadAccess(Session.CO, Session.Branch, Session.UserCode);
        failure = Session.LastError;
    } catch (const std::exception& e) {
        failure = dm_ErrorText(e);
    }
    if (!loaded) {
        kept.Restore();
        Session.LastError = failure;
        sg_ShowSystemError(QStringLiteral("999999"), failure, kProgram, QStringLiteral("acRefreshExecute"));
        return;
    }
    xRefreshed = true;
    sg_ShowMessage(QStringLiteral("Parameters and Settings have been refreshed"), 0);
}

void TfrmCMN902::acUpdateDBExecute() {
    if (!sg_AskYesNo(QStringLiteral("Local Database Upgrade"), QStringLiteral("Upgrade Local Database ?"))) return;
    sg_ClearStatusMessage(StatusBar1, 1);
    sg_SetCursor(QStringLiteral("SQL"));
    sg_StatusMessage(QStringLiteral("Error"), QStringLiteral("Upgrading Local Database. Please wait....."), StatusBar1,
                     1);
    TillUpgradeResult run;
    try {
        // After a sign-in from the command line the local till database is not connected yet.
        if (!tData->Connected()) tData->ConnectDB_TIL();
        run = tb_Upgrade_TillDB();
    } catch (const std::exception& e) {
        // Nothing ran, or the run ended early: the dialog stays open for another try.
        sg_ClearStatusMessage(StatusBar1, 1);
        sg_SetCursor(QStringLiteral("RESET"));
        slif_ShowFailure(QString::fromUtf8(e.what()));
        return;
    }
    sg_ClearStatusMessage(StatusBar1, 1);
    const bool upgraded = slif_UpgradeSucceeded(run);
    if (upgraded)
        sg_StatusMessage(QStringLiteral("Msg"), QStringLiteral("Upgrading Local Database. COMPLETE"), StatusBar1, 1);
    else
        sg_StatusMessage(QStringLiteral("Warn"), "Upgrading Local Database. " + slif_UpgradeShortfall(run), StatusBar1,
                         1);
    sg_SetCursor(QStringLiteral("RESET"));
    sg_ShowMessage(upgraded ? QStringLiteral("Local Database Upgraded")
                            : "Local Database Upgrade " + slif_UpgradeShortfall(run),
                   0);
    accept();
}

void TfrmCMN902::acChangePswdExecute() {
    TfrmCMN999B change(this);
    change.xUserCode = Session.UserCode;
    dialogs().execForm(change);
}

void TfrmCMN902::acViewSettingsExecute() {
    TfrmVEL950 viewer(this);
    dialogs().execForm(viewer);
}
