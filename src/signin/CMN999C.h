#pragma once

// The fingerprint sign-in form of the device "01" reader: the user picks the company database
// and lays a finger on the reader; each completed capture is matched against the enrolled
// templates, and the matched user is signed in. Cancel returns to the password form.

#include "platform/Fingerprint.h"
#include "signin/SysBiometricForm.h"

class TfrmCMN999C : public TBiometricForm {
    Q_OBJECT
public:
    explicit TfrmCMN999C(QWidget* parent = nullptr);
    ~TfrmCMN999C() override;

    QLabel* Image1;
    // The reader whose completed captures the form matches; nullptr when the machine has none.
    platform::FingerprintVerifier* DPFPVerificationControl1;

public slots:
    void DPFPVerificationControl1Complete(const platform::FingerprintFeatureSet& FeatureSet, int Status);

protected:
    void done(int result) override;

private:
    void closeDown();
};
