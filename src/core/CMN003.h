#pragma once

#include "core/CMNForm.h"

// "System Message": the text one line down.
class TfrmCMN003 : public TCMNTimedForm {
    Q_OBJECT
public:
    explicit TfrmCMN003(QWidget* parent = nullptr);

    QString xMessage;
    QTextEdit* const edMessage;

protected:
    QString shownText() const override { return xMessage; }
};
