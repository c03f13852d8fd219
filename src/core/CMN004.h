#pragma once

#include "core/CMNForm.h"

// "System Prompt": a yes/no question; Y and N answer, closing otherwise answers No.
class TfrmCMN004 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN004(QWidget* parent = nullptr);

    QString xTitle;
    QString xMessage;
    bool xResult = false;

    QTextEdit* memTitle;
    QTextEdit* memMessage;
    QPushButton* btnYes;
    QPushButton* btnNO;

public slots:
    void btnYesClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
