#include "core/CMN001.h"

#include "core/SysDialogs.h"
#include "core/SysStatusBar.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmCMN001::TfrmCMN001(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN001"));
    setWindowTitle(QStringLiteral("System Error"));
    // No title-bar buttons: the dialog closes through its own buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    edMessage = makeMemo(QStringLiteral("edMessage"));

    auto value = [this](const QString& name) {
        QLabel* l = makeLabel(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    pnlCodes = new QFrame(this);
    pnlCodes->setObjectName(QStringLiteral("pnlCodes"));
    pnlCodes->setFrameShape(QFrame::StyledPanel);
    lblErrorNo = value(QStringLiteral("lblErrorNo"));
    lblPrgName = value(QStringLiteral("lblPrgName"));
    lblRoutine = value(QStringLiteral("lblRoutine"));
    lblLogMsg = value(QStringLiteral("lblLogMsg"));
    auto* codes = new QFormLayout(pnlCodes);
    codes->addRow(QStringLiteral("Error Number"), lblErrorNo);
    codes->addRow(QStringLiteral("Program Name"), lblPrgName);
    codes->addRow(QStringLiteral("Routine"), lblRoutine);
    codes->addRow(QStringLiteral("Log Message"), lblLogMsg);

    pnlComments = new QFrame(this);
    pnlComments->setObjectName(QStringLiteral("pnlComments"));
    pnlComments->setFrameShape(QFrame::StyledPanel);
    memComment = makeMemo(QStringLiteral("memComment"));
    auto* comments = new QVBoxLayout(pnlComments);
    comments->addWidget(new QLabel(QStringLiteral("Suggestions / Solutions"), pnlComments));
    comments->addWidget(memComment);

    btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("Close"), true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    btnAppTerminate = makeButton(QStringLiteral("btnAppTerminate"), QString(), false);
    btnAppTerminate->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    btnAppTerminate->setIconSize(QSize(24, 24));
    connect(btnAppTerminate, &QPushButton::clicked, this, &TfrmCMN001::btnAppTerminateClick);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->addPanel(QString(), 200);
    StatusBar1->addPanel(QString(), -1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addWidget(btnAppTerminate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edMessage, 1);
    layout->addWidget(pnlCodes);
    layout->addWidget(pnlComments, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    setFixedSize(559, 411);
}

void TfrmCMN001::hideComments() {
    pnlComments->hide();
    setFixedSize(width(), 320);
}

void TfrmCMN001::btnAppTerminateClick() {
    sg_TerminateApplication();
    reject();
}

void TfrmCMN001::showEvent(QShowEvent* event) {
    StatusBar1->setPanelText(1, "Version : " + xVersion);
    cmn_SetMemoText(edMessage, xMessage);
    cmn_SetMemoText(memComment, xComment);
    lblErrorNo->setText(xErrorNo);
    lblPrgName->setText(xPrgName);
    lblRoutine->setText(xRoutine);
    lblLogMsg->setText(xLogMsg);
    TCMNForm::showEvent(event);
}
