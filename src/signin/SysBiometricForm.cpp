#include "signin/SysBiometricForm.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysStatusBar.h"
#include "signin/SysLogIn.h"
#include "signin/SysLogInForms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TBiometricForm::TBiometricForm(QWidget* parent, const QString& FormCode) : TCMNForm(parent) {
    // A single border and no caption buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cmbDatabase = new QComboBox(this);
    cmbDatabase->setObjectName(QStringLiteral("cmbDatabase"));
    cmbDatabase->setToolTip(QStringLiteral("Select Company"));
    cmbDatabase->setMaxVisibleItems(20);
    lblPlaceFinger = makeLabel(QStringLiteral("lblPlaceFinger"));
    lblPlaceFinger->setText(QStringLiteral("Place your Finger on the Device"));
    lblOR = makeLabel(QStringLiteral("lblOR"));
    lblOR->setText(QStringLiteral("OR"));
    lblManual = makeLabel(QStringLiteral("lblManual"));
    lblManual->setText(QStringLiteral("Cancel to Log-in Manually"));
    for (QLabel* prompt : {lblPlaceFinger, lblOR, lblManual}) prompt->setAlignment(Qt::AlignCenter);
    btnAbort = makeButton(QStringLiteral("btnAbort"), QStringLiteral("Cancel"), false);
    connect(btnAbort, &QPushButton::clicked, this, &TBiometricForm::btnAbortClick);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    slif_AddStatusPanels(StatusBar1, FormCode);
}

void TBiometricForm::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    slif_StartForm(this, StatusBar1, xReturn, sDBDisplayName, [this] { LoadSettings(); });
}

void TBiometricForm::LoadSettings() {
    slif_LoadDatabaseList(cmbDatabase, slif_DatabaseListSQL(TDatabaseList::Fingerprint));
}

bool TBiometricForm::prepareMatch() {
    sDBDisplayName = cmbDatabase->currentText();
    if (sg_Trim(sDBDisplayName).isEmpty()) {
        showError(QStringLiteral("Select the Log-In Company"));
        cmbDatabase->setFocus();
        return false;
    }
    if (!VerifyDatabase(sDBDisplayName)) {
        showError(QStringLiteral("Selected Database has NOT Settings Defined"));
        return false;
    }
    SignInState.DBIndex = Session.DBIndex;
    return sli_GetCompanySettings();
}

void TBiometricForm::arrange(QLayoutItem* Left, const QList<QWidget*>& Above, const QMargins& Margins) {
    auto* prompts = new QVBoxLayout;
    for (QWidget* widget : Above) prompts->addWidget(widget);
    prompts->addStretch();
    prompts->addWidget(lblPlaceFinger);
    prompts->addWidget(lblOR);
    prompts->addWidget(lblManual);
    prompts->addStretch();
    prompts->addWidget(cmbDatabase);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAbort);
    prompts->addLayout(buttons);
    auto* area = new QHBoxLayout;
    area->setContentsMargins(Margins);
    area->addItem(Left);
    area->addLayout(prompts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(area, 1);
    layout->addWidget(StatusBar1);
}

TBiometricForm::SignInOutcome TBiometricForm::signInMatched(QString UserCode, QString UserPswd) {
    // On the database the match was read from, connected by prepareMatch.
    if (!sli_LogInConnected(UserCode, UserPswd)) return SignInOutcome::Refused;
    if (!slif_PasswordRulesMet(this, UserCode, UserPswd)) return SignInOutcome::Stayed;
    xReturn = QStringLiteral("OK");
    accept();
    return SignInOutcome::SignedIn;
}

void TBiometricForm::runMatch(const std::function<void()>& Match) {
    if (matching_) return;
    matching_ = true;
    const auto done = qScopeGuard([this] { matching_ = false; });
    slif_RunBusy(Match);
}

void TBiometricForm::showError(const QString& Text) { sg_StatusMessage(QStringLiteral("Error"), Text, StatusBar1, 1); }

void TBiometricForm::btnAbortClick() {
    xReturn = QStringLiteral("CANCEL");
    reject();
}
