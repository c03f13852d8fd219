#pragma once

#include "core/CMNForm.h"

class QLabel;

// "Security Access": the access-denied notice of the access check, placed by its wrapper.
class TfrmCMN008 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN008(QWidget* parent = nullptr);

    QString xErrorNo;
    QString xPrgName;
    QString xRoutine;

    QLabel* lblErrorNo;
    QLabel* lblPrgName;
    QLabel* lblRoutine;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;
};
