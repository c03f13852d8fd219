#pragma once

#include "core/CMNForm.h"

// "System Warning" on a light-yellow form: the warning one line down.
class TfrmCMN006 : public TCMNTimedForm {
    Q_OBJECT
public:
    explicit TfrmCMN006(QWidget* parent = nullptr);

    QString xWarning;
    QTextEdit* const memMessage;

protected:
    QString shownText() const override { return xWarning; }
};
