#include "core/CMN006.h"

TfrmCMN006::TfrmCMN006(QWidget* parent)
    : TCMNTimedForm(parent, QStringLiteral("System Warning"), QStringLiteral("memMessage"), 1), memMessage(memo_) {
    setObjectName(QStringLiteral("frmCMN006"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 168));
    setPalette(pal);
    setAutoFillBackground(true);
}
