#include "signin/CMN999C.h"

#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "signin/SysBiometrics.h"
#include "signin/SysLogInForms.h"

#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The form's picture of a fingertip: ridges as nested arcs.
QPixmap fingertipPicture(int side) {
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 70, 120), 2.2));
    const QPointF centre(side / 2.0, side * 0.58);
    for (int ring = 1; ring <= 9; ++ring) {
        const double rx = ring * side / 22.0;
        const double ry = rx * 1.35;
        QPainterPath ridge;
        ridge.arcMoveTo(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry), -20 - ring * 3);
        ridge.arcTo(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry), -20 - ring * 3, 220 + ring * 6);
        painter.drawPath(ridge);
    }
    return picture;
}

}  // namespace

TfrmCMN999C::TfrmCMN999C(QWidget* parent)
    : TBiometricForm(parent, QStringLiteral("CMN999C")), DPFPVerificationControl1(platform::fingerprintDevices().verifier()) {
    setObjectName(QStringLiteral("frmCMN999C"));
    Image1 = makeLabel(QStringLiteral("Image1"));
    Image1->setPixmap(fingertipPicture(120));
    Image1->setAlignment(Qt::AlignCenter);
    if (DPFPVerificationControl1)
        connect(DPFPVerificationControl1, &platform::FingerprintVerifier::Complete, this,
                &TfrmCMN999C::DPFPVerificationControl1Complete);

    QFont prompt = lblPlaceFinger->font();
    prompt.setPointSize(prompt.pointSize() + 3);
    prompt.setBold(true);
    lblPlaceFinger->setFont(prompt);
    arrange(new QWidgetItem(Image1), {}, QMargins(12, 12, 12, 12));
    resize(680, 260);
}

TfrmCMN999C::~TfrmCMN999C() { closeDown(); }

void TfrmCMN999C::done(int result) {
    closeDown();
    TBiometricForm::done(result);
}

void TfrmCMN999C::closeDown() {
    if (DPFPVerificationControl1) DPFPVerificationControl1->disconnect(this);
    // The matched user's values, the password among them, do not outlive the form.
    BiometricMatch = TBiometricMatch{};
}

// The capture's status plays no part in the match.
void TfrmCMN999C::DPFPVerificationControl1Complete(const platform::FingerprintFeatureSet& FeatureSet, int) {
    runMatch([&] {
        if (!prepareMatch()) return;
        bool matched = false;
        try {
            matched = sbVerifyID(*DPFPVerificationControl1, FeatureSet);
        } catch (const platform::FingerprintError& e) {
            sg_ShowSystemError(QStringLiteral("SBM-002"), e.message() + " : " + QString::number(e.HelpContext),
                               QStringLiteral("Uni"), QStringLiteral("DPFPVerificationControl1Complete"));
            return;
        }
        if (!matched) {
            showError(BiometricMatch.ResultText);
            return;
        }
        if (signInMatched(BiometricMatch.UserCode, BiometricMatch.UserPswd) == SignInOutcome::Refused &&
            !sg_Trim(Session.LastError).isEmpty())
            slif_ShowFailure("System Log-In ERROR\r\r" + Session.LastError);
    });
}
