#pragma once

// Fingerprint readers, as the sign-in forms use them. Two kinds of device are known by their
// configuration codes: "01", a verifier that compares the features of a captured finger with a
// stored template, and "02", an engine that captures a finger itself, compares templates and
// delivers the finger's picture. The program finds them through one registry; on a machine
// without a reader the registry has none, and the sign-in falls back to the password form.
//
// Templates and feature sets are bytes from end to end: they are passed on exactly as the
// database or the device gave them and are never turned into text, shown or logged.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <stdexcept>

class QPainter;

namespace platform {

// The features of one finger, as a capture delivered them; empty when the capture gave none.
struct FingerprintFeatureSet {
    QByteArray Data;
    bool isEmpty() const { return Data.isEmpty(); }
};

// A stored enrolment, made from its bytes exactly as the database returned them.
class FingerprintTemplate {
public:
    FingerprintTemplate() = default;
    static FingerprintTemplate Deserialize(const QByteArray& Stored) { return FingerprintTemplate(Stored); }
    bool isEmpty() const { return bytes_.isEmpty(); }
    const QByteArray& bytes() const { return bytes_; }

private:
    explicit FingerprintTemplate(QByteArray bytes) : bytes_(std::move(bytes)) {}
    QByteArray bytes_;
};

struct FingerprintVerificationResult {
    bool Verified = false;
};

// A verification the device could not carry out: its message and its help-context number.
class FingerprintError : public std::runtime_error {
public:
    FingerprintError(const QString& message, int helpContext)
        : std::runtime_error(message.toStdString()), HelpContext(helpContext) {}
    QString message() const { return QString::fromUtf8(what()); }
    int HelpContext;
};

// Device "01": each completed capture of a finger is announced by Complete, with the finger's
// features and the capture's status; Verify compares such features with one stored template.
class FingerprintVerifier : public QObject {
    Q_OBJECT
public:
    // Whether the features come from the finger of the template; throws FingerprintError when
    // the device cannot compare them.
    virtual FingerprintVerificationResult Verify(const FingerprintFeatureSet& Features,
                                                 const FingerprintTemplate& Template) = 0;

signals:
    void Complete(const platform::FingerprintFeatureSet& FeatureSet, int Status);
};

// Device "02": started with InitEngine (0 on success) and ended with EndEngine; each finger laid
// on the sensor raises OnCapture with the captured template, OnFeatureInfo with its quality and
// OnImageReceived when its picture can be drawn with PrintImageAt.
class FingerprintEngine : public QObject {
    Q_OBJECT
public:
    virtual int FakeFunOn() const = 0;
    virtual void setFakeFunOn(int Value) = 0;
    virtual QString FPEngineVersion() const = 0;
    virtual void setFPEngineVersion(const QString& Value) = 0;
    virtual QString SensorSN() const = 0;
    virtual bool IsRegister() const = 0;
    virtual int EnrollIndex() const = 0;
    virtual int LastQuality() const = 0;
    virtual int ImageWidth() const = 0;
    virtual int ImageHeight() const = 0;

    virtual int InitEngine() = 0;
    virtual void EndEngine() = 0;
    // Each gives the handle of a new fingerprint cache.
    virtual int CreateFPCacheDB() = 0;
    virtual int CreateFPCacheDBEx() = 0;
    virtual void CancelEnroll() = 0;
    virtual void CancelCapture() = 0;
    // Whether the two templates are of one finger; with DoLearning the engine may improve
    // RegTemplate, and RegChanged tells whether it did.
    virtual bool VerFinger(QByteArray& RegTemplate, const QByteArray& VerTemplate, bool DoLearning,
                           bool& RegChanged) = 0;
    // Draws the last finger's picture into the rectangle.
    virtual void PrintImageAt(QPainter& Canvas, int X, int Y, int Width, int Height) = 0;

signals:
    void OnCapture(bool ActionResult, const QByteArray& ATemplate);
    void OnFeatureInfo(int AQuality);
    void OnImageReceived();
};

// The readers installed on this machine; each is nullptr when there is none.
class FingerprintDevices {
public:
    virtual ~FingerprintDevices() = default;
    virtual FingerprintVerifier* verifier() = 0;  // device "01"
    virtual FingerprintEngine* engine() = 0;      // device "02"
};

// Linux: no reader of either kind can be driven, so there is none.
class LinuxFingerprintDevices final : public FingerprintDevices {
public:
    FingerprintVerifier* verifier() override { return nullptr; }
    FingerprintEngine* engine() override { return nullptr; }
};

FingerprintDevices& fingerprintDevices();
void setFingerprintDevices(FingerprintDevices* devices);  // nullptr restores the Linux registry

}  // namespace platform
