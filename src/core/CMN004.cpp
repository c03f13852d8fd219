#include "core/CMN004.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmCMN004::TfrmCMN004(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN004"));
    setWindowTitle(QStringLiteral("System Prompt"));
    memTitle = makeMemo(QStringLiteral("memTitle"));
    memTitle->setMaximumHeight(48);
    memMessage = makeMemo(QStringLiteral("memMessage"));
    btnYes = makeButton(QStringLiteral("btnYes"), QStringLiteral(" Yes"), false);
    btnNO = makeButton(QStringLiteral("btnNO"), QStringLiteral(" No"), false);
    connect(btnYes, &QPushButton::clicked, this, &TfrmCMN004::btnYesClick);
    connect(btnNO, &QPushButton::clicked, this, &TfrmCMN004::btnNOClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNO);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memTitle);
    layout->addWidget(memMessage);
    layout->addLayout(buttons);
    resize(450, 260);
}

void TfrmCMN004::btnYesClick() {
    xResult = true;
    accept();
}

void TfrmCMN004::btnNOClick() {
    xResult = false;
    reject();
}

void TfrmCMN004::showEvent(QShowEvent* event) {
    cmn_SetMemoText(memTitle, xTitle);
    cmn_SetMemoText(memMessage, "\r" + xMessage);
    TCMNForm::showEvent(event);
}

void TfrmCMN004::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier) {
        if (event->key() == Qt::Key_Y) return btnYesClick();
        if (event->key() == Qt::Key_N) return btnNOClick();
    }
    TCMNForm::keyPressEvent(event);
}
