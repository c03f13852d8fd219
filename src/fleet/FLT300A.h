#pragma once

// FLT300A: the courier editor (add, change, delete) of FLT300. Deleting a courier deletes its
// vehicles with it.

#include "fleet/FleetEditor.h"
#include "fleet/FleetFields.h"

class QLineEdit;

class TfrmFLT300A : public TFleetEditor {
    Q_OBJECT
public:
    explicit TfrmFLT300A(QWidget* parent = nullptr);

    QLineEdit* edtCourierCode;
    QLineEdit* edtName;
    QLineEdit* edtAddress1;
    QLineEdit* edtAddress2;
    QLineEdit* edtAddress3;
    QLineEdit* edtAddress4;
    QLineEdit* edtPostCode;
    QLineEdit* edtTelephone1;
    QLineEdit* edtTelephone2;
    QLineEdit* edtCellphone;
    QLineEdit* edtContact;
    QLineEdit* edtEMail;

    // Unless adding, reads the row.
    void FormShow() override;
    void ExtractData();
    bool ValidateData() override;

protected:
    void InsertData() override;
    void UpdateData() override;
    // The courier's row and, when the editor read it, its vehicles of the company: one batch.
    void DeleteData() override;

private:
    TFieldList fields_;  // CourierCode .. EMail, in the order of the INSERT
    bool rowRead_ = false;
    QString readCode_;  // the courier code of the row read
};
