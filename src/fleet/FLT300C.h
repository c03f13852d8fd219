#pragma once

// FLT300C: the editor (add, change, delete) of one vehicle of a courier, opened from FLT300B.

#include "fleet/FleetEditor.h"
#include "fleet/FleetFields.h"

class QCheckBox;
class QLineEdit;

class TfrmFLT300C : public TFleetEditor {
    Q_OBJECT
public:
    explicit TfrmFLT300C(QWidget* parent = nullptr);

    // The vehicle's courier, set before the editor is shown.
    QString xCourierCode;

    QLineEdit* edtRegNo;
    QLineEdit* edtDescription;
    QLineEdit* edtModel;
    QCheckBox* chkEarnCommission;

    // Unless adding, reads the row.
    void FormShow() override;
    void ExtractData();
    // A registration number is the courier's only once in the company.
    bool ValidateData() override;

protected:
    void InsertData() override;
    void UpdateData() override;
    void DeleteData() override;

private:
    TFieldList fields_;  // RegNo .. EarnCommission, in the order of the INSERT
};
