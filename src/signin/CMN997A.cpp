#include "signin/CMN997A.h"

#include "core/CMNForm.h"
#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysLoadData.h"
#include "core/SysStatusBar.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kProgram = QStringLiteral("CMN997A");
const QString kRoutine = QStringLiteral("FormShow");

}  // namespace

TfrmCMN997A::TfrmCMN997A(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN997A"));
    setWindowTitle(QStringLiteral("Shard Branches "));

    const auto box = [this](const char* name) { return cmn_MakeShownBox(this, QLatin1String(name)); };
    edCompany = box("edCompany");
    edBranch = box("edBranch");
    edSHSTK = box("edSHSTK");
    edSHCRD = box("edSHCRD");
    edSHDEB = box("edSHDEB");
    edSHGLG = box("edSHGLG");
    edSHPUR = box("edSHPUR");
    edSHVIP = box("edSHVIP");

    acExit = cmn_MakeAction(this, QStringLiteral("acExit"), QStringLiteral("Exit"), Qt::Key_Escape);
    connect(acExit, &QAction::triggered, this, &TfrmCMN997A::acExitExecute);

    QWidget* side = cmn_MakeSideGroup(this, QStringLiteral("Options"), {acExit});
    static_cast<QBoxLayout*>(side->layout())->addStretch();

    auto* current = new QFormLayout;
    current->addRow(QStringLiteral("Company"), edCompany);
    current->addRow(QStringLiteral("Branch"), edBranch);
    auto* shared = new QGroupBox(QStringLiteral("[ Shared Branches ]"), this);
    auto* sharedRows = new QFormLayout(shared);
    sharedRows->addRow(QStringLiteral("Stock Branch"), edSHSTK);
    sharedRows->addRow(QStringLiteral("Creditors Branch"), edSHCRD);
    sharedRows->addRow(QStringLiteral("Debtors Branch"), edSHDEB);
    sharedRows->addRow(QStringLiteral("General Ledger Branch"), edSHGLG);
    sharedRows->addRow(QStringLiteral("Purchasing Branch"), edSHPUR);
    sharedRows->addRow(QStringLiteral("Loyalty Cards Branch"), edSHVIP);
    auto* fields = new QVBoxLayout;
    fields->addLayout(current);
    fields->addWidget(shared);
    fields->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(side);
    body->addLayout(fields, 1);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(kProgram, 70);
    StatusBar1->addPanel(QString(), -1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(520, 330);
}

void TfrmCMN997A::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    // Closed once the showing is over: a dialog closed while it is being shown would stay open.
    if (!FormShow()) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool TfrmCMN997A::FormShow() {
    edCompany->setText(Session.CO + " - " + Session.COName);
    edBranch->setText(Session.Branch + " - " + Session.BRName);
    try {
        const db::ResultSet rows =
            dm_Company().query("SELECT * FROM SysBRShare WITH (NOLOCK)  WHERE [CO] = " + sg_QuotedStr(Session.CO) +
                               " AND [Branch] = " + sg_QuotedStr(Session.Branch));
        if (rows.isEmpty()) {
            sg_ShowSystemError(QStringLiteral("900001"), QStringLiteral("NO Shared Branches Loaded"), kProgram,
                               kRoutine);
            return false;
        }
        const struct {
            QLineEdit* box;
            const char* column;
        } shares[] = {{edSHSTK, "SHSTK"}, {edSHCRD, "SHCRD"}, {edSHDEB, "SHDEB"},
                      {edSHGLG, "SHGLG"}, {edSHPUR, "SHPUR"}, {edSHVIP, "SHVIP"}};
        for (const auto& share : shares) {
            QString name;
            sld_GetBranchName(Session.CO, rows.text(0, QLatin1String(share.column)), name);
            share.box->setText(Session.WorkStr[1]);
        }
    } catch (const std::exception& e) {
        sg_ShowSystemError(QStringLiteral("900002"), "SQL Error on Table: SysBRShare :-\r" + dm_ErrorText(e),
                           kProgram, kRoutine);
        return false;
    }
    return true;
}

void TfrmCMN997A::acExitExecute() { reject(); }
