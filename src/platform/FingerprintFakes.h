#pragma once

// Fingerprint readers for tests: they match by a table the test gives, answer as scripted,
// record every call with its arguments, and raise their events when the test lays a finger on.

#include "platform/Fingerprint.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace platform {

// Device "01".
class FakeFingerprintVerifier final : public FingerprintVerifier {
public:
    struct Pair {
        QByteArray Features;
        QByteArray Template;
    };
    struct Failure {
        QByteArray Template;
        QString Message;
        int HelpContext = 0;
    };
    QList<Pair> matches;      // Verify finds these features in these templates
    QList<Failure> failures;  // Verify cannot compare anything with these templates
    QList<Pair> verified;     // every Verify call, in order

    FingerprintVerificationResult Verify(const FingerprintFeatureSet& Features,
                                         const FingerprintTemplate& Template) override;

    // A finger on the reader: Complete with these features.
    void finger(const QByteArray& Features, int Status = 0) { emit Complete(FingerprintFeatureSet{Features}, Status); }
};

// Device "02".
class FakeFingerprintEngine final : public FingerprintEngine {
public:
    struct Comparison {
        QByteArray Registered;
        QByteArray Verification;
        bool Learning = false;
    };
    // Answers.
    int initResult = 0;
    QString sensorSN;
    bool isRegister = false;
    int enrollIndex = 0;
    int lastQuality = 0;
    QImage image;                  // the last finger's picture; its size is ImageWidth x ImageHeight
    QList<Comparison> matches;     // VerFinger finds one finger in these pairs (Learning ignored)
    // Calls, in order: method names, and property writes as "Name=value".
    QStringList calls;
    QList<Comparison> compared;    // every VerFinger call

    int FakeFunOn() const override { return fakeFunOn_; }
    void setFakeFunOn(int Value) override;
    QString FPEngineVersion() const override { return engineVersion_; }
    void setFPEngineVersion(const QString& Value) override;
    QString SensorSN() const override { return sensorSN; }
    bool IsRegister() const override { return isRegister; }
    int EnrollIndex() const override { return enrollIndex; }
    int LastQuality() const override { return lastQuality; }
    int ImageWidth() const override { return image.width(); }
    int ImageHeight() const override { return image.height(); }

    int InitEngine() override;
    void EndEngine() override { calls << QStringLiteral("EndEngine"); }
    int CreateFPCacheDB() override;
    int CreateFPCacheDBEx() override;
    void CancelEnroll() override { calls << QStringLiteral("CancelEnroll"); }
    void CancelCapture() override { calls << QStringLiteral("CancelCapture"); }
    bool VerFinger(QByteArray& RegTemplate, const QByteArray& VerTemplate, bool DoLearning, bool& RegChanged) override;
    void PrintImageAt(QPainter& Canvas, int X, int Y, int Width, int Height) override;

    // A finger on the sensor and what the engine reports of it.
    void capture(bool ActionResult, const QByteArray& Template) { emit OnCapture(ActionResult, Template); }
    void featureInfo(int Quality) { emit OnFeatureInfo(Quality); }
    void imageReceived() { emit OnImageReceived(); }

private:
    int fakeFunOn_ = 0;
    QString engineVersion_;
    int handles_ = 0;
};

// Both readers, each present unless the test removes it.
class FakeFingerprintDevices final : public FingerprintDevices {
public:
    FakeFingerprintVerifier Verifier;
    FakeFingerprintEngine Engine;
    bool hasVerifier = true;
    bool hasEngine = true;

    FingerprintVerifier* verifier() override { return hasVerifier ? &Verifier : nullptr; }
    FingerprintEngine* engine() override { return hasEngine ? &Engine : nullptr; }
};

}  // namespace platform
