#include "core/CMN003.h"

TfrmCMN003::TfrmCMN003(QWidget* parent)
    : TCMNTimedForm(parent, QStringLiteral("System Message"), QStringLiteral("edMessage"), 1), edMessage(memo_) {
    setObjectName(QStringLiteral("frmCMN003"));
}
