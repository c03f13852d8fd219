#include "core/CMN002.h"

TfrmCMN002::TfrmCMN002(QWidget* parent)
    : TCMNTimedForm(parent, QStringLiteral("System  Information Message"), QStringLiteral("edMessage"), 2),
      edMessage(memo_) {
    setObjectName(QStringLiteral("frmCMN002"));
}
