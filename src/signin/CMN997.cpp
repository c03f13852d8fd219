#include "signin/CMN997.h"

#include "core/CMNForm.h"
#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "core/SysLoadData.h"
#include "core/SysStatusBar.h"
#include "signin/CMN997A.h"
#include "signin/SysLogIn.h"
#include "signin/SysLogInForms.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kProgram = QStringLiteral("CMN997");
constexpr int kVisibleRows = 15;

QComboBox* makeList(QWidget* owner, const char* name) {
    auto* combo = new QComboBox(owner);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(false);
    combo->setMaxVisibleItems(kVisibleRows);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

TfrmCMN997::TfrmCMN997(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN997"));
    setWindowTitle(QStringLiteral("Change Default Branch"));

    edCompany = cmn_MakeShownBox(this, QStringLiteral("edCompany"));
    edBranch = cmn_MakeShownBox(this, QStringLiteral("edBranch"));
    cmbCompany = makeList(this, "cmbCompany");
    cmbBranch = makeList(this, "cmbBranch");
    cmbCompany->installEventFilter(this);
    cmbBranch->installEventFilter(this);
    connect(cmbCompany, &QComboBox::currentIndexChanged, this, &TfrmCMN997::cmbCompanyChange);

    btnSelect = makeButton(QStringLiteral("btnSelect"), QStringLiteral("Select Branch"), false);
    btnCancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), false);
    btnSHBranch = makeButton(QStringLiteral("btnSHBranch"), QStringLiteral("View Shares Branches"), false);
    // Enter on a button presses it; in the lists their own rules apply.
    for (QPushButton* button : {btnSelect, btnCancel, btnSHBranch}) button->setAutoDefault(true);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmCMN997::btnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCMN997::btnCancelClick);
    connect(btnSHBranch, &QPushButton::clicked, this, &TfrmCMN997::btnSHBranchClick);

    // Enter runs Select through the rules of the two lists (eventFilter), so it has no shortcut.
    acSelect = cmn_MakeAction(this, QStringLiteral("acSelect"), QString(), QKeySequence());
    acCancel = cmn_MakeAction(this, QStringLiteral("acCancel"), QString(), Qt::Key_Escape);
    acSHBranch = cmn_MakeAction(this, QStringLiteral("acSHBranch"), QString(), Qt::Key_F2);
    connect(acSelect, &QAction::triggered, this, &TfrmCMN997::btnSelectClick);
    connect(acCancel, &QAction::triggered, this, &TfrmCMN997::btnCancelClick);
    connect(acSHBranch, &QAction::triggered, this, &TfrmCMN997::btnSHBranchClick);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(kProgram, 60);
    StatusBar1->addPanel(QString(), -1);  // messages make it owner-drawn

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Company"), edCompany);
    fields->addRow(QStringLiteral("Branch"), edBranch);
    fields->addRow(QStringLiteral("Select Company"), cmbCompany);
    fields->addRow(QStringLiteral("Select Branch"), cmbBranch);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSHBranch);
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    resize(480, 200);
}

void TfrmCMN997::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    edCompany->setText(Session.CO + " - " + Session.COName);
    edBranch->setText(Session.Branch + " - " + Session.BRName);
    sCO = Session.CO;
    sBranch = Session.Branch;
    {
        // Filling the list is no choice of the user's.
        const QSignalBlocker quiet(cmbCompany);
        try {
            sld_LoadCombo(QStringLiteral("SYSCOMPANY"), *cmbCompany, QStringLiteral("N"));
        } catch (const std::exception& e) {
            slif_ShowFailure(dm_ErrorText(e));
        }
        cmbCompany->setMaxVisibleItems(kVisibleRows);
        cmbCompany->setCurrentIndex(sg_FindComboIndex(sCO, cmbCompany, true));
    }
    LoadBranchCombo();
    cmbBranch->setCurrentIndex(sg_FindComboIndex(sBranch, cmbBranch, true));
    cmbCompany->setFocus();
}

void TfrmCMN997::LoadBranchCombo() {
    cmbBranch->setEnabled(true);
    cmbBranch->clear();
    db::ResultSet rows;
    try {
        rows = dm_Company().query("SELECT [Branch], [ShortName]  FROM SYSBranch WITH (NOLOCK)  WHERE [CO] = " +
                                  sg_QuotedStr(sCO) + " AND [TradingBranch] = " + sg_QuotedStr(QStringLiteral("Y")) +
                                  " ORDER BY [Branch] ");
    } catch (const std::exception& e) {
        sg_ShowSystemError(QStringLiteral("999999"), "SQL Error on Table: SYSBranch :-\r" + dm_ErrorText(e), kProgram,
                           QStringLiteral("LoadBranchCombo"));
        return;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString branch = rows.text(r, QStringLiteral("Branch"));
        sg_AddCodeItem(cmbBranch, sg_Trim(branch), branch + " - " + rows.text(r, QStringLiteral("ShortName")));
    }
    // The user picks the branch of another company; none is taken for them.
    cmbBranch->setCurrentIndex(-1);
}

void TfrmCMN997::cmbCompanyChange() {
    sCO = sg_ComboCode(cmbCompany);
    LoadBranchCombo();
}

void TfrmCMN997::btnSelectClick() {
    sCO = sg_ComboCode(cmbCompany);
    sBranch = sg_ComboCode(cmbBranch);
    if (sCO == sg_Trim(Session.CO) && sBranch == sg_Trim(Session.Branch)) {
        btnCancelClick();
        return;
    }
    if (SwopBranch()) accept();
}

void TfrmCMN997::btnCancelClick() { reject(); }

void TfrmCMN997::btnSHBranchClick() {
    TfrmCMN997A form(this);
    cmn_ExecOver(this, form);
}

bool TfrmCMN997::SwopBranch() {
    // The company and branch steps write into the session as they go: a refusal at any step puts
    // it back whole, so the user never works on in a branch this module refused.
    const TSessionCopy kept;
    const auto refuse = [&](const QString& ErrorNo) {
        const QString reason = Session.LastError;
        kept.Restore();
        Session.LastError = reason;
        if (!ErrorNo.isEmpty()) sg_ShowSystemError(ErrorNo, reason, kProgram, QStringLiteral("SwopBranch"));
        return false;
    };
    try {
        SignInState.SelectedCO = sCO;
        SignInState.SelectedBranch = sBranch;
        if (!sli_VerifyUserCompany()) return refuse(QStringLiteral("900001"));
        // Company, branch, period, shared branches, parameters, access rules and programs.
        if (!sli_LoadCompanyBranch()) return refuse(QStringLiteral("900002"));
        // The access check of the new branch's rules, which shows the security form on a refusal.
        if (Session.ModCode != QLatin1String("MNU") &&
            !sfvel_CheckUserAccess(Session.ModCode, 1, QStringLiteral("Y"))) {
            Session.LastError = QStringLiteral("Access Denied");
            return refuse(QString());
        }
        return true;
    } catch (const std::exception& e) {
        // A read that failed has shown its own error; the switch ends with the session as it was.
        kept.Restore();
        slif_ShowFailure(dm_ErrorText(e));
        return false;
    }
}

bool TfrmCMN997::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == cmbBranch) {
            acSelect->trigger();
            return true;
        }
        if (watched == cmbCompany) {
            // With a branch still to pick, Enter goes on to the branch list.
            if (cmbBranch->isEnabled())
                cmbBranch->setFocus();
            else
                acSelect->trigger();
            return true;
        }
    }
    return TCMNForm::eventFilter(watched, event);
}

bool cmn997_ChangeBranch(QWidget* Owner) {
    TfrmCMN997 form(Owner);
    return dialogs().execForm(form) == QDialog::Accepted;
}
