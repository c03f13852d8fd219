#include "fleet/VEL126A.h"

#include "core/CMNForm.h"
#include "core/SysFuncGlobal.h"
#include "db/Connection.h"
#include "fleet/FleetEditor.h"
#include "fleet/FleetFields.h"
#include "fleet/VEL126.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A date and a time as one text; either may be missing.
QString dateTime(const QString& Date, const QString& Time) {
    return sg_Trim(sg_Trim(Date) + " " + sg_Trim(Time));
}

}  // namespace

TfrmVEL126A::TfrmVEL126A(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmVEL126A"));
    setWindowTitle(QStringLiteral("View Day-End Log"));
    const auto shownBox = [this](const char* name) { return cmn_MakeShownBox(this, QLatin1String(name)); };

    auto* run = new QWidget(this);
    TFormGrid fields(run);
    edtRunDate = fields.add(QStringLiteral("Run Date"), shownBox("edtRunDate"));
    edtStart = fields.add(QStringLiteral("Start Date/Time"), shownBox("edtStart"));
    edtEnd = fields.add(QStringLiteral("End Date/Time"), shownBox("edtEnd"));
    chkMonthEnd = new QCheckBox(QStringLiteral("Month-End Run"), this);
    chkMonthEnd->setObjectName(QStringLiteral("chkMonthEnd"));
    chkMonthEnd->setAttribute(Qt::WA_TransparentForMouseEvents);
    chkMonthEnd->setFocusPolicy(Qt::NoFocus);
    fields.add(QString(), chkMonthEnd);
    edtStatus = fields.add(QStringLiteral("Status"), shownBox("edtStatus"));
    fields.finish();

    auto* stamp = new QGroupBox(QStringLiteral("[ Time Stamp ]"), this);
    TFormGrid stampFields(stamp);
    edtDTODate = stampFields.add(QStringLiteral("Date"), shownBox("edtDTODate"));
    edtDTOTime = stampFields.add(QStringLiteral("Time"), shownBox("edtDTOTime"));
    edtDTOUser = stampFields.add(QStringLiteral("User Code"), shownBox("edtDTOUser"));
    edtDTOMacID = stampFields.add(QStringLiteral("Machine"), shownBox("edtDTOMacID"));
    stampFields.finish();

    memLogData = new QPlainTextEdit(this);
    memLogData->setObjectName(QStringLiteral("memLogData"));
    memLogData->setReadOnly(true);
    memLogData->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLogData->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    actExit = cmn_MakeAction(this, QStringLiteral("actExit"), QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    connect(actExit, &QAction::triggered, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(cmn_MakeSideGroup(this, QStringLiteral("Options"), {actExit}));
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(run, 1);
    top->addWidget(stamp, 1);
    auto* body = new QVBoxLayout;
    body->addLayout(top);
    body->addWidget(memLogData, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(body, 1);
    resize(820, 560);
}

void TfrmVEL126A::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    if (shown_) return;
    shown_ = true;
    cmn_CentreOnOwner(this);
    ExtractData();
    memLogData->setFocus();
}

void TfrmVEL126A::ExtractData() {
    const db::ResultSet rows = flt_ReadRow(QStringLiteral("SELECT * FROM SysEODLog WITH (NOLOCK) ") + " WHERE [RecID] = " +
                                               sg_QuotedStr(QString::number(xRecID)),
                                           QStringLiteral("SysEODLog"), QStringLiteral("VEL126A"));
    if (rows.isEmpty()) return;  // no run, or a failed read (shown)
    const auto text = [&](const char* field) { return rows.text(0, QLatin1String(field)); };
    edtRunDate->setText(text("RunDate"));
    edtStart->setText(dateTime(text("StartDate"), text("StartTime")));
    edtEnd->setText(dateTime(text("EndDate"), text("EndTime")));
    chkMonthEnd->setChecked(text("MonthEnd") == QLatin1String("Y"));
    // A status the table does not know leaves the field as it was.
    for (const auto& [value, shown] : vel126_StatusTexts())
        if (value == text("Status")) edtStatus->setText(shown);
    edtDTODate->setText(text("DTODate"));
    edtDTOTime->setText(text("DTOTime"));
    edtDTOUser->setText(text("DTOUser"));
    edtDTOMacID->setText(text("DTOMacID"));
    QString log = text("LogData");
    log.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    memLogData->setPlainText(log);
}
