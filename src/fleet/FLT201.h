#pragma once

// FLT201: the employee editor (add, change, delete) of FLT200.

#include "fleet/FleetEditor.h"
#include "fleet/FleetFields.h"

class QComboBox;
class QLineEdit;

class TfrmFLT201 : public TFleetEditor {
    Q_OBJECT
public:
    explicit TfrmFLT201(QWidget* parent = nullptr);

    QLineEdit* edtEmplNo;
    QLineEdit* edtSurName;
    QLineEdit* edtFirstName;
    QLineEdit* edtCellPhone;
    QLineEdit* edtIDNo;
    QLineEdit* edtContractNo;
    TDateBox* dtpLicenseRenewal;
    QLineEdit* edtLicenseCode;
    QLineEdit* edtPDPNo;
    TDateBox* dtpPDPRenewal;
    QComboBox* cbxRoleType;
    QComboBox* cbxAssignedBranch;

    // Fills the combos and, unless adding, reads the row.
    void FormShow() override;
    void ExtractData();
    bool ValidateData() override;

protected:
    void InsertData() override;
    void UpdateData() override;
    void DeleteData() override;

private:
    TFieldList fields_;  // SurName .. AssignedBranch: what a change writes
};
