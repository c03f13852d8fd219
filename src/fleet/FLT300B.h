#pragma once

// FLT300B: the vehicles of one courier, a modal list opened from the courier list FLT300; each
// vehicle is kept in FLT300C.

#include "fleet/ListScreen.h"

class QLineEdit;

class TfrmFLT300B : public TListDialog {
    Q_OBJECT
public:
    explicit TfrmFLT300B(QWidget* parent = nullptr);

    // The courier, set before the dialog is shown.
    QString xCourierCode;
    QString xCourierName;

    QLineEdit* edtCourierCode;
    QLineEdit* edtCourierName;

    void BuildGrid() override;

protected:
    std::unique_ptr<TFleetEditor> CreateEditor() override;
    void showEvent(QShowEvent* event) override;
};
