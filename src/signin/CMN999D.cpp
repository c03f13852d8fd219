#include "signin/CMN999D.h"

#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysStatusBar.h"
#include "signin/SysLogIn.h"
#include "signin/SysLogInForms.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>

namespace {

// The room the finger's picture takes at the form's top left.
constexpr int kImageAreaWidth = 200;
constexpr int kImageAreaHeight = 240;

}  // namespace

TfrmCMN999D::TfrmCMN999D(QWidget* parent)
    : TBiometricForm(parent, QStringLiteral("CMN999D")), ZKFPEngX1(platform::fingerprintDevices().engine()) {
    setObjectName(QStringLiteral("frmCMN999D"));
    lblTitle = makeLabel(QStringLiteral("lblTitle"));
    lblTitle->setText(QStringLiteral("Fingerprint Log-In"));
    lblSensorSN = makeLabel(QStringLiteral("lblSensorSN"));
    for (QLabel* label : {lblTitle, lblSensorSN}) label->setAlignment(Qt::AlignCenter);
    QFont title = lblTitle->font();
    title.setPointSize(title.pointSize() + 5);
    title.setBold(true);
    lblTitle->setFont(title);
    lblTitle->setContentsMargins(0, 10, 0, 0);  // the form's top edge belongs to the finger's picture
    QFont prompt = lblPlaceFinger->font();
    prompt.setPointSize(prompt.pointSize() + 2);
    prompt.setBold(true);
    lblPlaceFinger->setFont(prompt);

    acAbort = cmn_MakeAction(this, QStringLiteral("acAbort"), QStringLiteral("Cancel"), Qt::Key_Escape);
    connect(acAbort, &QAction::triggered, this, &TfrmCMN999D::acAbortExecute);

    if (ZKFPEngX1) {
        sPCHandle = ZKFPEngX1->CreateFPCacheDB();
        connect(ZKFPEngX1, &platform::FingerprintEngine::OnCapture, this, &TfrmCMN999D::ZKFPEngX1Capture);
        connect(ZKFPEngX1, &platform::FingerprintEngine::OnFeatureInfo, this, &TfrmCMN999D::ZKFPEngX1FeatureInfo);
        connect(ZKFPEngX1, &platform::FingerprintEngine::OnImageReceived, this, &TfrmCMN999D::ZKFPEngX1ImageReceived);
    }

    arrange(new QSpacerItem(kImageAreaWidth, kImageAreaHeight, QSizePolicy::Fixed, QSizePolicy::Fixed),
            {lblTitle, lblSensorSN}, QMargins(0, 0, 12, 12));
    resize(680, 300);
}

TfrmCMN999D::~TfrmCMN999D() { closeDown(); }

void TfrmCMN999D::showEvent(QShowEvent* event) {
    TBiometricForm::showEvent(event);
    shown_ = true;
    InitSensor();
}

bool TfrmCMN999D::InitSensor() {
    sg_ClearStatusMessage(StatusBar1, 1);
    const QString failed = QStringLiteral("Initialializing Biometric Sensor FAILED");
    if (!ZKFPEngX1) {
        showError(failed);
        return false;
    }
    ZKFPEngX1->setFakeFunOn(1);
    ZKFPEngX1->setFPEngineVersion(QStringLiteral("10"));
    if (ZKFPEngX1->InitEngine() != 0) {
        ZKFPEngX1->EndEngine();
        showError(failed);
        return false;
    }
    engineStarted_ = true;
    sPCHandle = ZKFPEngX1->CreateFPCacheDBEx();
    lblSensorSN->setText("Device Serial No: " + ZKFPEngX1->SensorSN());
    sg_StatusMessage(QStringLiteral("Msg"), QStringLiteral("Sensor connected"), StatusBar1, 1);
    if (ZKFPEngX1->IsRegister()) ZKFPEngX1->CancelEnroll();
    return true;
}

void TfrmCMN999D::ZKFPEngX1Capture(bool ActionResult, const QByteArray& ATemplate) {
    // An engine that did not start leaves only Cancel. A failed capture, or one without a
    // template, is no finger to compare: the form waits for the next one.
    if (!engineStarted_ || !ActionResult || ATemplate.isEmpty()) return;
    runMatch([&] {
        sUser = {};
        if (!prepareMatch() || !GetFPData(ATemplate)) return;
        if (signInMatched(sUser.UserCode, sUser.UserPswd) == SignInOutcome::Refused) showError(Session.LastError);
    });
}

bool TfrmCMN999D::GetFPData(const QByteArray& Template) {
    const auto rows = sli_ReadRows(dm_Company, QStringLiteral("SELECT * FROM SYSBiometricDetl WITH (NOLOCK)"),
                                   {"912M-004", "", "Uni", "GetFPData", false});
    if (!rows || rows->isEmpty()) return false;
    for (int r = 0; r < rows->rowCount(); ++r) {
        QByteArray registered = Template;
        bool changed = false;
        if (!ZKFPEngX1->VerFinger(registered, sbTemplateBytes(*rows, r), false, changed)) continue;
        sg_StatusMessage(QStringLiteral("Msg"), QStringLiteral("Verify Succeed"), StatusBar1, 1);
        sBioID = int(rows->integer(r, QStringLiteral("BioID")));
        // Identity 0 is what every user without a fingerprint holds: it names nobody.
        std::optional<TBiometricUser> user;
        if (sBioID != 0) user = sbReadUser(" WHERE [BioID] = " + sg_QuotedStr(QString::number(sBioID)), false);
        if (user) {
            sUser = *user;
            return true;
        }
        showError("User Code NOT FOUND on Database (" + QString::number(sBioID) + ")");
        return false;
    }
    showError(QStringLiteral("No biometric information found on Database"));
    return false;
}

void TfrmCMN999D::ZKFPEngX1FeatureInfo(int AQuality) {
    QString text;
    if (ZKFPEngX1->IsRegister())
        text = "Register status: still press finger " + QString::number(ZKFPEngX1->EnrollIndex()) + " times!";
    text += QStringLiteral(" Fingerprint quality");
    const QString quality = QString::number(ZKFPEngX1->LastQuality());
    if (AQuality == -1)
        text += " not good, Suspicious fingerprints, quality=" + quality;
    else if (AQuality != 0)
        text += " not good, quality=" + quality;
    else
        text += " good, quality=" + quality;
    sg_StatusMessage(QStringLiteral("Alert"), text, StatusBar1, 1);
}

void TfrmCMN999D::ZKFPEngX1ImageReceived() {
    const int width = ZKFPEngX1->ImageWidth();
    const int height = ZKFPEngX1->ImageHeight();
    if (width <= 0 || height <= 0) return;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter canvas(&picture);
    ZKFPEngX1->PrintImageAt(canvas, 0, 0, width, height);
    canvas.end();
    FingerImage = picture;
    update(QRect(0, 0, width, height));
}

void TfrmCMN999D::paintEvent(QPaintEvent* event) {
    TBiometricForm::paintEvent(event);
    if (FingerImage.isNull()) return;
    QPainter canvas(this);
    canvas.drawImage(0, 0, FingerImage);
}

void TfrmCMN999D::acAbortExecute() { btnAbortClick(); }

void TfrmCMN999D::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        acAbortExecute();
        return;
    }
    TBiometricForm::keyPressEvent(event);
}

void TfrmCMN999D::done(int result) {
    closeDown();
    TBiometricForm::done(result);
}

void TfrmCMN999D::closeDown() {
    if (shown_ && ZKFPEngX1) {
        ZKFPEngX1->disconnect(this);
        ZKFPEngX1->CancelCapture();
        // The reader is free again for the rest of the run.
        if (engineStarted_) ZKFPEngX1->EndEngine();
    }
    shown_ = false;
    engineStarted_ = false;
    sUser = {};
}
