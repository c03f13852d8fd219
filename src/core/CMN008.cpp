#include "core/CMN008.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCMN008::TfrmCMN008(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN008"));
    setWindowTitle(QStringLiteral("Security Access"));
    lblErrorNo = makeLabel(QStringLiteral("lblErrorNo"));
    lblPrgName = makeLabel(QStringLiteral("lblPrgName"));
    lblRoutine = makeLabel(QStringLiteral("lblRoutine"));
    auto* codes = new QFormLayout;
    codes->addRow(QStringLiteral("Error Number"), lblErrorNo);
    codes->addRow(QStringLiteral("Program"), lblPrgName);
    codes->addRow(QStringLiteral("Routine"), lblRoutine);
    auto* notice = new QLabel(QStringLiteral("Contact the System Administrator for Access Rights"), this);
    notice->setAlignment(Qt::AlignCenter);
    btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("Close"), true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(codes);
    layout->addWidget(notice);
    layout->addWidget(btnClose, 0, Qt::AlignHCenter);
    resize(420, 200);
}

void TfrmCMN008::showEvent(QShowEvent* event) {
    lblErrorNo->setText(xErrorNo);
    lblPrgName->setText(xPrgName);
    lblRoutine->setText(xRoutine);
    TCMNForm::showEvent(event);
}
