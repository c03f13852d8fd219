#include "core/CMN010.h"

#include "core/DataUCMN.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysProgram.h"
#include "core/SysStatusBar.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// A version text with its points taken out, read as a whole number. A text that is not made of
// digits and points cannot be compared: the error names it.
qint64 versionNumber(const QString& version) {
    const QString digits = QString(version).remove(u'.');
    bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    const qint64 number = ok ? digits.toLongLong(&ok) : 0;
    if (!ok) throw std::invalid_argument(("'" + version + "' is not a valid version number").toStdString());
    return number;
}

QLabel* notice(QWidget* parent, const QString& text, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        label->setFont(f);
    }
    return label;
}

}  // namespace

TfrmCMN010::TfrmCMN010(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN010"));
    setWindowTitle(QStringLiteral("VELMORA : Program Version Mismatch"));

    auto value = [this](const QString& name) {
        QLabel* l = makeLabel(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblEXEName = value(QStringLiteral("lblEXEName"));
    lblEXEVersion = value(QStringLiteral("lblEXEVersion"));
    lblSystemVersion = value(QStringLiteral("lblSystemVersion"));
    auto* values = new QFormLayout;
    values->addRow(QStringLiteral("Program Name"), lblEXEName);
    values->addRow(QStringLiteral("This Program Version"), lblEXEVersion);
    values->addRow(QStringLiteral("System Version"), lblSystemVersion);

    btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("Press [ENTER] to Close"), true);
    connect(btnClose, &QPushButton::clicked, this, &TfrmCMN010::btnCloseClick);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->addPanel(QString(), -1, TPanelStyle::OwnerDraw);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice(this, QStringLiteral("Program Upgrade Required"), true));
    layout->addWidget(notice(this, QStringLiteral("A New Version is Available"), false));
    layout->addLayout(values);
    layout->addWidget(notice(this, QStringLiteral("The Application will TERMINATE"), true));
    layout->addWidget(notice(this, QStringLiteral("Please run the VELMORA Log-On program to upgrade"), false));
    layout->addWidget(btnClose, 0, Qt::AlignHCenter);
    layout->addWidget(StatusBar1);
    resize(460, 320);
}

void TfrmCMN010::showEvent(QShowEvent* event) {
    xReturn = QStringLiteral("START");
    lblEXEName->setText(Session.EXEName);
    lblEXEVersion->setText(xEXEVersion);
    lblSystemVersion->setText(xSystemVersion);
    // The same program name the version look-up used, so the update meets the row it read.
    sEXEName = sg_ProgramName(Session.EXEName);
    TCMNForm::showEvent(event);
    btnClose->setFocus();
}

void TfrmCMN010::btnCloseClick() {
    xReturn = QStringLiteral("START");
    try {
        if (updateVersion()) xReturn = QStringLiteral("OK");
    } catch (const std::exception& e) {
        // Shown once; the dialog then closes with "START" and the program ends.
        sg_ShowSystemError(QStringLiteral("999999"), QString::fromUtf8(e.what()), QStringLiteral("CMN010"),
                           QStringLiteral("btnCloseClick"));
    }
    accept();
}

// A program newer than the recorded version records itself; anything else leaves the row.
bool TfrmCMN010::updateVersion() {
    const qint64 program = versionNumber(xEXEVersion);
    const qint64 recorded = versionNumber(xSystemVersion);
    if (recorded >= program) return false;
    sg_AddSQL("UPDATE zcVersions SET " + QStringLiteral("[Version] = ") + sg_QuotedStr(xEXEVersion) + "," +
                  "[LastPCName] = " + sg_QuotedStr(Session.MacID) + "," + "[Lastupd] = " +
                  sg_QuotedStr(sg_GetServerDate(0)) + " WHERE [Suite] = " + sg_QuotedStr(Session.Suite) +
                  " AND [PgmName] = " + sg_QuotedStr(sEXEName),
              QStringLiteral("NEW"));
    return cData->cmn_ExecSQL();
}

void TfrmCMN010::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::ControlModifier && key == Qt::Key_F12) {
        xReturn = QStringLiteral("OK");
        accept();
        return;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_U) return event->accept();
    if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        event->accept();
        return btnCloseClick();
    }
    TCMNForm::keyPressEvent(event);
}
