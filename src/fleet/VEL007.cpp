#include "fleet/VEL007.h"

#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysLineBox.h"
#include "core/SysGlobals.h"
#include "core/SysLoadData.h"
#include "core/VelGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kProgram = QStringLiteral("VEL007");
const QString kAccountNo = QStringLiteral("Account No.");
const QString kAccountName = QStringLiteral("Account Name");

// The account-type clause: the types trimmed, blank ones passed over.
QString typeClause(const QString& AccType) {
    QStringList types;
    for (const QString& part : AccType.split(u','))
        if (!sg_Trim(part).isEmpty()) types << sg_QuotedStr(sg_Trim(part));
    if (types.isEmpty()) return QString();
    if (types.size() == 1) return " AND [AccType] = " + types.first();
    return " AND [AccType] IN (" + types.join(u',') + ")";
}

}  // namespace

TfrmVEL007::TfrmVEL007(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmVEL007"));
    setWindowTitle(QStringLiteral("Select a General Ledger Account"));

    cxGrid1 = new TVelGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({
        {QStringLiteral("GLAccNo"), QStringLiteral("Account No."), TVelColumnKind::Integer, true, 90},
        {QStringLiteral("Description"), QStringLiteral("Description"), TVelColumnKind::Text, true, 260},
        {QStringLiteral("AccType"), QStringLiteral("Type"), TVelColumnKind::Text, true, 80, {}, 2,
         {{"A", "Asset"}, {"L", "Liability"}, {"I", "Income"}, {"E", "Expense"}}},
        {QStringLiteral("AllowJnls"), QStringLiteral("Allow Jnls"), TVelColumnKind::Text, true, 70, Qt::AlignHCenter},
        {QStringLiteral("GLCategory"), QStringLiteral("Category"), TVelColumnKind::Text, true, 80},
        {QStringLiteral("GroupDescription"), QStringLiteral("GroupDescription"), TVelColumnKind::Text, true, 200},
    });
    cxGrid1->setFindPanelOnTyping(true);
    connect(cxGrid1, &TVelGrid::enterPressed, this, &TfrmVEL007::SelectExecute);
    connect(cxGrid1, &TVelGrid::recordDoubleClicked, this, &TfrmVEL007::SelectExecute);

    pnlSearch = new QWidget(this);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    lblSearch = makeLabel(QStringLiteral("lblSearch"));
    lblSearch->setText(kAccountNo);
    edtSearch = sg_NewLineBox(pnlSearch);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    btnSearch = makeButton(QStringLiteral("btnSearch"), QStringLiteral("Search"), false);
    btnCancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), false);
    auto* searchRow = new QHBoxLayout(pnlSearch);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnSearch);
    searchRow->addWidget(btnCancel);
    pnlSearch->hide();
    digitsOnly_ = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtSearch);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TfrmVEL007::btnSearchClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmVEL007::btnSearchClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmVEL007::btnCancelClick);

    actSelect = cmn_MakeAction(this, QStringLiteral("actSelect"), QStringLiteral("Select"), {});
    actExit = cmn_MakeAction(this, QStringLiteral("actExit"), QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    actAccNo = cmn_MakeAction(this, QStringLiteral("actAccNo"), QStringLiteral("Account No."), QKeySequence(Qt::Key_F2));
    actAccName = cmn_MakeAction(this, QStringLiteral("actAccName"), QStringLiteral("Acc.Name"), QKeySequence(Qt::Key_F3));
    actRestore = cmn_MakeAction(this, QStringLiteral("actRestore"), QStringLiteral("Restore Grid"),
                                QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(actSelect, &QAction::triggered, this, &TfrmVEL007::SelectExecute);
    connect(actExit, &QAction::triggered, this, &TfrmVEL007::ExitExecute);
    connect(actAccNo, &QAction::triggered, this, &TfrmVEL007::AccNoExecute);
    connect(actAccName, &QAction::triggered, this, &TfrmVEL007::AccNameExecute);
    connect(actRestore, &QAction::triggered, this, &TfrmVEL007::RestoreExecute);

    auto* side = new QVBoxLayout;
    side->addWidget(cmn_MakeSideGroup(this, QStringLiteral("Options"), {actSelect, actExit}));
    side->addWidget(cmn_MakeSideGroup(this, QStringLiteral("Search"), {actAccNo, actAccName, actRestore}));
    side->addStretch();
    auto* list = new QVBoxLayout;
    list->addWidget(cxGrid1, 1);
    list->addWidget(pnlSearch);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(list, 1);
    resize(940, 520);
}

void TfrmVEL007::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    cmn_CentreOnOwner(this);
    xAccNo = 0;
    for (QString* output : {&xGroupDescription, &xGLCategory, &xAllowJnls, &xAllowVAT, &xVATCode, &xControlAcc,
                            &xGLAccType})
        output->clear();
    sMainSQL = QStringLiteral("SELECT * FROM GLGAccMaster WITH (NOLOCK) ") + " WHERE [CO] = " + sg_QuotedStr(Session.CO) +
               typeClause(xAccType);
    if (!sg_Trim(xDescription).isEmpty())
        sMainSQL += " AND [Description] LIKE " + sg_QuotedStr("%" + sg_Trim(xDescription) + "%");
    sMainOrdBy = QStringLiteral(" ORDER BY [GLAccNo] ");
    load(sMainSQL + sMainOrdBy, "007-001", "ERROR Loading General Ledger Accounts.", "FormShow");
}

void TfrmVEL007::LoadGrid(const QString& SQL) {
    try {
        // The rows go from the engine straight into the grid's store.
        cxGrid1->loadRows([&](db::RowSink& rows) { dm_Company().stream(SQL, rows); });
    } catch (const db::Error& e) {
        sld_RaiseReadError(QStringLiteral("Uni"), QStringLiteral("BuildGrid"), QStringLiteral("GLACMASTER"), e);
    }
    cxGrid1->setFocus();
}

void TfrmVEL007::load(const QString& SQL, const char* ErrorNo, const char* Text, const char* Routine) {
    try {
        LoadGrid(SQL);
    } catch (const std::exception& e) {
        sg_ShowSystemError(QLatin1String(ErrorNo), QLatin1String(Text) + "\r" + dm_ErrorText(e), kProgram,
                           QLatin1String(Routine));
        xAccNo = 0;
        // Once the dialog's own loop runs: a dialog that is being shown cannot close yet.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TfrmVEL007::SelectExecute() {
    if (cxGrid1->currentSourceRow() < 0) return;
    const auto text = [this](const char* field) { return cxGrid1->value(QLatin1String(field)).toString(); };
    xAccNo = cxGrid1->value(QStringLiteral("GLAccNo")).toInt();
    xDescription = text("Description");
    xGroupDescription = text("GroupDescription");
    xGLCategory = text("GLCategory");
    xAllowJnls = text("AllowJnls");
    xAllowVAT = text("AllowVAT");
    xVATCode = text("VATCode");
    xControlAcc = text("ControlAcc");
    xGLAccType = text("AccType");
    accept();
}

void TfrmVEL007::ExitExecute() {
    if (cxGrid1->findPanelVisible()) {
        cxGrid1->hideFindPanel();
        return;
    }
    if (!pnlSearch->isHidden()) {
        btnCancelClick();
        return;
    }
    xAccNo = 0;
    reject();
}

void TfrmVEL007::openSearch(const QString& Label) {
    if (lblSearch->text() != Label) edtSearch->clear();
    lblSearch->setText(Label);
    // The account number takes digits only.
    edtSearch->setValidator(Label == kAccountNo ? digitsOnly_ : nullptr);
    pnlSearch->show();
    edtSearch->setFocus();
    edtSearch->selectAll();
}

void TfrmVEL007::AccNoExecute() { openSearch(kAccountNo); }

void TfrmVEL007::AccNameExecute() { openSearch(kAccountName); }

void TfrmVEL007::btnSearchClick() {
    const QString text = sg_Trim(edtSearch->text());
    if (text.isEmpty()) return;
    const QString condition = lblSearch->text() == kAccountNo
                                  ? " AND [GLAccNo] LIKE " + sg_QuotedStr(text + "%")
                                  : " AND [Description] LIKE " + sg_QuotedStr("%" + text + "%");
    pnlSearch->hide();
    load(sMainSQL + condition + sMainOrdBy, "007-003", "ERROR Searching General Ledger Accounts.", "btnSearchClick");
}

void TfrmVEL007::btnCancelClick() {
    pnlSearch->hide();
    cxGrid1->setFocus();
}

void TfrmVEL007::RestoreExecute() {
    load(sMainSQL + sMainOrdBy, "007-002", "ERROR Restoring General Ledger Accounts.", "dxGridRestoreClick");
}
