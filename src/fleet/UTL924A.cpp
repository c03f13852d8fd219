#include "fleet/UTL924A.h"

#include "core/CMNForm.h"
#include "core/SysLineBox.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "core/SysLoadData.h"
#include "core/SysStatusBar.h"
#include "db/Connection.h"
#include "fleet/SysGLG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const QString kInvalidAccount = QStringLiteral("Enter a Valid General Ledger Account ");

bool flagged(const QString& Flag) { return Flag == QLatin1String("Y"); }

}  // namespace

TfrmUTL924A::TfrmUTL924A(QWidget* parent) : TFleetEditor(QStringLiteral("UTL924A"), parent) {
    form_ = std::make_unique<TFormGrid>(pnlInput);
    edtCode = form_->add(QStringLiteral("Code"), fld_NewTextBox(this, 10, true));
    edtDescription = form_->add(QStringLiteral("Description"), fld_NewTextBox(this, 100, true));

    // The account number, its picker button and the account's name on one line.
    auto* account = new QWidget(this);
    auto* accountLine = new QHBoxLayout(account);
    accountLine->setContentsMargins(0, 0, 0, 0);
    edtGLAccNo = new TWholeBox(account);
    edtGLAccNo->setFixedWidth(edtGLAccNo->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    btnGLAccNo = new QToolButton(account);
    btnGLAccNo->setObjectName(QStringLiteral("btnGLAccNo"));
    btnGLAccNo->setText(QStringLiteral("..."));
    btnGLAccNo->setFocusPolicy(Qt::NoFocus);
    btnGLAccNo->setToolTip(QStringLiteral("Select a General Ledger Account"));
    edtGLAccName = sg_NewLineBox(account);
    cmn_ShowOnly(edtGLAccName);
    edtGLAccName->setMinimumWidth(edtGLAccName->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    accountLine->addWidget(edtGLAccNo);
    accountLine->addWidget(btnGLAccNo);
    accountLine->addWidget(edtGLAccName, 1);
    form_->add(QStringLiteral("GL.Acc.No."), account);
    form_->caption(account)->setBuddy(edtGLAccNo);
    glLine_ = account;

    chkAllowVAT = form_->add(QString(), new QCheckBox(QStringLiteral("Allow VAT"), this));
    cbxTxTp = form_->add(QStringLiteral("Txan.Type"), fld_CodeCombo(this));
    const auto userField = [this](QLabel*& explanation) {
        explanation = new QLabel(this);
        return form_->add(QString(), fld_NewTextBox(this, 50, true), explanation);
    };
    edtUserFld1 = userField(lblUserDesc1);
    edtUserFld2 = userField(lblUserDesc2);
    edtUserFld3 = userField(lblUserDesc3);
    form_->finish();

    // What the contract asks for is shown when the editor is.
    for (QWidget* f : {glLine_, static_cast<QWidget*>(chkAllowVAT),
                       static_cast<QWidget*>(cbxTxTp), static_cast<QWidget*>(edtUserFld1),
                       static_cast<QWidget*>(edtUserFld2), static_cast<QWidget*>(edtUserFld3)})
        form_->setLineVisible(f, false);

    edtGLAccNo->installEventFilter(this);
    connect(btnGLAccNo, &QToolButton::clicked, this, [this] { flt_Guarded(this, [this] { SelectGLAccount(); }); });
}

TfrmUTL924A::~TfrmUTL924A() = default;

bool TfrmUTL924A::Shows(const QWidget* Field) const { return Field->isVisibleTo(this); }

void TfrmUTL924A::FormShow() {
    if (!sg_Trim(xCodeCaption).isEmpty()) form_->caption(edtCode)->setText(xCodeCaption);
    if (!sg_Trim(xDescCaption).isEmpty()) form_->caption(edtDescription)->setText(xDescCaption);

    chkAllowVAT->setChecked(true);
    form_->setLineVisible(glLine_, flagged(xGLRequired));
    form_->setLineVisible(chkAllowVAT, flagged(xShowAllowVAT));
    if (flagged(xShowTxTp)) {
        form_->setLineVisible(cbxTxTp, true);
        flt_Guarded(this, [&] {
            if (xCodeType == QLatin1String("SVMBIL")) {
                form_->caption(cbxTxTp)->setText(QStringLiteral("Billing Group"));
                sld_LoadCombo(QStringLiteral("SysCodeMaster"), *cbxTxTp, QStringLiteral("N"), QStringLiteral("SVMBLG"));
            } else {
                // The transaction types that post to the general ledger.
                sld_LoadCombo(QStringLiteral("SYSTXTP"), *cbxTxTp, QStringLiteral("N"), QString(), QStringLiteral("3"));
            }
        });
        cbxTxTp->setCurrentIndex(-1);
    }
    const struct {
        const QString& shown;
        const QString& caption;
        const QString& explanation;
        QLineEdit* field;
        QLabel* label;
    } userFields[] = {
        {xUserFld1, xCaption1, xCaptionDesc1, edtUserFld1, lblUserDesc1},
        {xUserFld2, xCaption2, xCaptionDesc2, edtUserFld2, lblUserDesc2},
        {xUserFld3, xCaption3, xCaptionDesc3, edtUserFld3, lblUserDesc3},
    };
    for (const auto& u : userFields) {
        if (!flagged(u.shown)) continue;
        form_->setLineVisible(u.field, true);
        form_->caption(u.field)->setText(u.caption);
        u.label->setText(u.explanation);
    }

    if (xFunction != 1) {
        ExtractData();
        // The code is the row's key within its type: it stays.
        cmn_ShowOnly(edtCode);
        edtDescription->setFocus();
    }
}

void TfrmUTL924A::ExtractData() {
    // A failed read names the query component.
    const db::ResultSet rows = flt_ReadRow(QStringLiteral("SELECT * FROM SysCodeMaster") + QStringLiteral(" WHERE [RecID] = ") +
                                           sg_QuotedStr(QString::number(xRecID)),
                                       QStringLiteral("SysCodeMaster"), QStringLiteral("Uni"), QStringLiteral("924A-001"));
    if (rows.isEmpty()) return;
    fld_SetText(edtCode, rows.text(0, QStringLiteral("Code")));
    fld_SetText(edtDescription, rows.text(0, QStringLiteral("Description")));
    const QString accountNo = QString::number(rows.integer(0, QStringLiteral("GLAccNo")));
    edtGLAccNo->setStoredText(accountNo, accountNo);
    const std::pair<QLineEdit*, const char*> userFields[] = {
        {edtUserFld1, "UserFld1"}, {edtUserFld2, "UserFld2"}, {edtUserFld3, "UserFld3"}};
    for (const auto& [field, column] : userFields) {
        const QString value = rows.text(0, QLatin1String(column));
        if (!sg_Trim(value).isEmpty()) fld_SetText(field, value);
    }
    chkAllowVAT->setChecked(rows.text(0, QStringLiteral("AllowVAT")) == QLatin1String("Y"));
    const QString txTp = rows.text(0, QStringLiteral("TxTp"));
    if (!sg_Trim(txTp).isEmpty()) fld_SelectCode(cbxTxTp, txTp);
    const qint64 account = rows.integer(0, QStringLiteral("GLAccNo"));
    if (account > 0 && account <= std::numeric_limits<int>::max())
        flt_Guarded(this, [&] {
            if (glg_GetAccName(int(account))) edtGLAccName->setText(Session.WorkStr[1]);
        });
}

QString TfrmUTL924A::accountNumberText() { return edtGLAccNo->rowValue(); }

bool TfrmUTL924A::CheckGLAccount() {
    sg_ClearStatusMessage(StatusBar1, 1);
    edtGLAccName->clear();
    qint64 number = accountNumberText().toLongLong();
    // Without company parameter CO 20 a code may have no account.
    if (sfvel_GetParam(QStringLiteral("CO"), 20) != QLatin1String("Y") && number == 0) return true;
    if (number == 0) {
        if (!glg_SelectAccount(QString(), QString())) return false;
        number = Session.WorkInt[1];
        edtGLAccNo->setValueText(QString::number(number));
    }
    // A number longer than any account number is no account.
    if (number > std::numeric_limits<int>::max() || !glg_GetAccName(int(number))) return false;
    edtGLAccName->setText(Session.WorkStr[1]);
    return true;
}

void TfrmUTL924A::SelectGLAccount() {
    if (!glg_SelectAccount(QString(), QString())) return;
    edtGLAccNo->setValueText(QString::number(Session.WorkInt[1]));
    edtGLAccName->setText(Session.WorkStr[1]);
}

bool TfrmUTL924A::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == edtGLAccNo && Event->type() == QEvent::FocusOut) {
        // Leaving the field for another field of the editor, not the window losing the focus to
        // a dialog (the picker, a message) or a drop-down.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !checkingGL_)
            QTimer::singleShot(0, this, [this] {
                if (checkingGL_ || !isVisible()) return;
                // A text that is no number has been refused by the box, which keeps the user there.
                if (!edtGLAccNo->take()) return;
                if (!flagged(xGLRequired) && accountNumberText() == QLatin1String("0")) return;
                checkingGL_ = true;
                flt_Guarded(this, [this] {
                    if (CheckGLAccount()) return;
                    sg_StatusMessage(QStringLiteral("Error"), kInvalidAccount, StatusBar1, 1);
                    cmn_FocusAndSelect(edtGLAccNo);
                });
                checkingGL_ = false;
            });
    }
    return TFleetEditor::eventFilter(Watched, Event);
}

bool TfrmUTL924A::ValidateData() {
    row_ = RowValues{};
    row_.UserFld1 = Shows(edtUserFld1) ? edtUserFld1->text() : QString();
    row_.UserFld2 = Shows(edtUserFld2) ? edtUserFld2->text() : QString();
    row_.UserFld3 = Shows(edtUserFld3) ? edtUserFld3->text() : QString();
    row_.AllowVAT = QStringLiteral("N");

    if (sg_Trim(edtCode->text()).isEmpty()) return Refuse(QStringLiteral("Enter the Code"), edtCode);
    if (sg_Trim(edtDescription->text()).isEmpty()) return Refuse(QStringLiteral("Enter the Description"), edtDescription);
    if (flagged(xGLRequired) && !CheckGLAccount()) return Refuse(kInvalidAccount, edtGLAccNo);

    if (chkAllowVAT->isChecked()) row_.AllowVAT = QStringLiteral("Y");
    if (Shows(cbxTxTp)) row_.TxTp = fld_ComboCode(cbxTxTp);

    if (xCodeType == QLatin1String("BRCPIK") && !QStringList{"P", "K", "D"}.contains(row_.UserFld1))
        return Refuse(QStringLiteral("Select The Picker/Packer/Driver Type"), edtUserFld1);
    if (xCodeType == QLatin1String("STKLBL")) {
        row_.UserFld1 = edtUserFld1->text();
        row_.UserFld2 = edtUserFld2->text();
        if (row_.UserFld1 == QLatin1String("S")) row_.UserFld2.clear();
        if (row_.UserFld1 == QLatin1String("U") && sg_Trim(row_.UserFld2).isEmpty())
            return Refuse(QStringLiteral("A Program Function must be supplied"), edtUserFld2);
    }
    if (xCodeType == QLatin1String("STKPBB")) {
        double days = 0;
        try {
            days = sg_NumericValue(row_.UserFld1);
        } catch (const std::invalid_argument&) {
            days = 0;  // a text of digits, points and signs that is no number is no number of days
        }
        if (days == 0 || !std::isfinite(days)) return Refuse(QStringLiteral("Enter the Number of Days"), edtUserFld1);
        row_.UserFld1 = QString::number(static_cast<qint64>(std::trunc(days)));
    }
    if (xFunction == 1 &&
        sld_CheckDuplicates(QStringLiteral("SELECT [RecID] FROM SysCodeMaster ") + QStringLiteral(" WHERE [CO] = ") +
                                sg_QuotedStr(Session.CO) + QStringLiteral("   AND [CodeType] = ") +
                                sg_QuotedStr(xCodeType) + QStringLiteral("   AND [Code] = ") +
                                sg_QuotedStr(edtCode->text()),
                            QStringLiteral("SysCodeMaster")))
        return Refuse(QStringLiteral("Duplicate Code Entered"), edtCode);
    return true;
}

void TfrmUTL924A::InsertData() {
    const QStringList values = {Session.CO,    xCodeType,     edtCode->text(),      edtDescription->text(),
                                row_.UserFld1, row_.UserFld2, row_.UserFld3,        accountNumberText(),
                                row_.AllowVAT, row_.TxTp,     QString(),            QStringLiteral("0")};
    sg_AddSQL(QStringLiteral("INSERT INTO SysCodeMaster ( ") +
                  QStringLiteral("[CO], [CodeType], [Code], [Description], [UserFld1], [UserFld2], [UserFld3], ") +
                  QStringLiteral("[GLAccNo], [AllowVAT], [TxTp], [SystemField], [GLSubAccNo]") +
                  QStringLiteral(" ) VALUES ( ") + sg_QuotedList(values, QStringLiteral(",")) + QLatin1Char(')'),
              QString());
}

void TfrmUTL924A::UpdateData() {
    const std::pair<const char*, QString> set[] = {
        {"[Description] = ", edtDescription->text()}, {"[UserFld1] = ", row_.UserFld1},
        {"[UserFld2] = ", row_.UserFld2},             {"[UserFld3] = ", row_.UserFld3},
        {"[AllowVAT] = ", row_.AllowVAT},             {"[TxTp] = ", row_.TxTp},
    };
    QString sql = QStringLiteral("UPDATE SysCodeMaster SET ");
    for (const auto& [column, value] : set) sql += QLatin1String(column) + sg_QuotedStr(value) + QLatin1Char(',');
    sql += QStringLiteral("[GLAccNo] = ") + sg_QuotedStr(accountNumberText()) + QStringLiteral(" WHERE [RecID] = ") +
           sg_QuotedStr(QString::number(xRecID));
    sg_AddSQL(sql, QString());
}

void TfrmUTL924A::DeleteData() {
    sg_AddSQL(QStringLiteral("DELETE FROM SysCodeMaster") + QStringLiteral(" WHERE [RecID] = ") +
                  sg_QuotedStr(QString::number(xRecID)),
              QString());
}
