#include "fleet/FLT300B.h"

#include "core/CMNForm.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/VelGrid.h"
#include "fleet/FLT300C.h"

#include <QLineEdit>
#include <QVBoxLayout>

TfrmFLT300B::TfrmFLT300B(QWidget* parent)
    : TListDialog(QStringLiteral("FLT300B"), {TAfterEditor::EditedRow}, parent) {
    setWindowTitle(QStringLiteral("Fleet Management - Courier Vehicles"));
    resize(760, 460);
    // The courier above the grid, shown only.
    auto* courier = new QWidget(this);
    TFormGrid form(courier);
    edtCourierCode = form.add(QStringLiteral("Courier Code"), cmn_MakeShownBox(this, QStringLiteral("edtCourierCode")));
    edtCourierName = form.add(QStringLiteral("Courier Name"), cmn_MakeShownBox(this, QStringLiteral("edtCourierName")));
    form.layout()->setContentsMargins(0, 0, 0, 0);
    GridColumn->insertWidget(0, courier);

    cxGrid1->setColumns({
        {QStringLiteral("RecID"), QStringLiteral("RecID"), TVelColumnKind::Integer, false, 50},
        {QStringLiteral("CO"), QStringLiteral("CO"), TVelColumnKind::Text, false, 40},
        {QStringLiteral("RegNo"), QStringLiteral("Registration No."), TVelColumnKind::Text, true, 130},
        {QStringLiteral("Description"), QStringLiteral("Vehicle Description"), TVelColumnKind::Text, true, 240},
        {QStringLiteral("Model"), QStringLiteral("Model"), TVelColumnKind::Text, true, 150},
        {QStringLiteral("EarnCommission"), QStringLiteral("Earn Commission"), TVelColumnKind::Text, true, 130,
         Qt::AlignHCenter},
    });
    connect(cxGrid1, &TVelGrid::recordDoubleClicked, this, [this] { UpdateExecute(); });
}

void TfrmFLT300B::showEvent(QShowEvent* event) {
    edtCourierCode->setText(xCourierCode);
    edtCourierName->setText(xCourierName);
    edtCourierName->setCursorPosition(0);
    TListDialog::showEvent(event);
}

void TfrmFLT300B::BuildGrid() {
    LoadGrid(QStringLiteral("SELECT * FROM FLTCourierVehicles \n WHERE [CO] = ") + sg_QuotedStr(Session.CO) +
                 QStringLiteral("\n AND [CourierCode] = ") + sg_QuotedStr(xCourierCode) +
                 QStringLiteral("\n ORDER BY [RegNo] "),
             QStringLiteral("FLTCourierVehicles"), QStringLiteral("FLT300B"));
}

std::unique_ptr<TFleetEditor> TfrmFLT300B::CreateEditor() {
    auto editor = std::make_unique<TfrmFLT300C>(this);
    editor->xCourierCode = xCourierCode;
    return editor;
}
