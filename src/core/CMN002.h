#pragma once

#include "core/CMNForm.h"

// "System  Information Message": the text two lines down, with the program version.
class TfrmCMN002 : public TCMNTimedForm {
    Q_OBJECT
public:
    explicit TfrmCMN002(QWidget* parent = nullptr);

    QString xMessage;
    QString xVersion;
    QTextEdit* const edMessage;

protected:
    QString shownText() const override { return xMessage; }
};
