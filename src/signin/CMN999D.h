#pragma once

// The fingerprint sign-in form of the device "02" reader: the engine is started when the form is
// shown, each finger it captures is compared with the templates enrolled in SYSBiometricDetl,
// and the user of the first matching fingerprint is signed in. Cancel (also Esc) returns to the
// password form; the capture is cancelled and the engine ended when the form closes.

#include "platform/Fingerprint.h"
#include "signin/SysBiometricForm.h"
#include "signin/SysBiometrics.h"

#include <QImage>

class QAction;

class TfrmCMN999D : public TBiometricForm {
    Q_OBJECT
public:
    explicit TfrmCMN999D(QWidget* parent = nullptr);
    ~TfrmCMN999D() override;

    // The matched user, emptied when a match starts and when the form closes.
    TBiometricUser sUser;
    int sBioID = 0;     // the fingerprint identity last matched
    int sPCHandle = 0;  // the engine's fingerprint cache

    // The engine; nullptr when the machine has none.
    platform::FingerprintEngine* ZKFPEngX1;
    QLabel* lblTitle;
    QLabel* lblSensorSN;
    QAction* acAbort;
    // The last finger's picture, drawn at the form's top left.
    QImage FingerImage;

    // Starts the engine; False (the form can then only be cancelled) when it does not start.
    bool InitSensor();
    // Finds the user of the captured template; False with the reason on panel 1, or silently
    // when nobody is enrolled or the templates cannot be read.
    bool GetFPData(const QByteArray& Template);

public slots:
    void ZKFPEngX1Capture(bool ActionResult, const QByteArray& ATemplate);
    void ZKFPEngX1FeatureInfo(int AQuality);
    void ZKFPEngX1ImageReceived();
    void acAbortExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void closeDown();

    bool shown_ = false;
    bool engineStarted_ = false;
};
