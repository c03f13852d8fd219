#include "platform/FingerprintFakes.h"

#include <QPainter>

namespace platform {

FingerprintVerificationResult FakeFingerprintVerifier::Verify(const FingerprintFeatureSet& Features,
                                                              const FingerprintTemplate& Template) {
    verified.push_back({Features.Data, Template.bytes()});
    for (const Failure& failure : failures)
        if (failure.Template == Template.bytes()) throw FingerprintError(failure.Message, failure.HelpContext);
    for (const Pair& match : matches)
        if (match.Features == Features.Data && match.Template == Template.bytes()) return {true};
    return {false};
}

void FakeFingerprintEngine::setFakeFunOn(int Value) {
    fakeFunOn_ = Value;
    calls << "FakeFunOn=" + QString::number(Value);
}

void FakeFingerprintEngine::setFPEngineVersion(const QString& Value) {
    engineVersion_ = Value;
    calls << "FPEngineVersion=" + Value;
}

int FakeFingerprintEngine::InitEngine() {
    calls << QStringLiteral("InitEngine");
    return initResult;
}

int FakeFingerprintEngine::CreateFPCacheDB() {
    calls << QStringLiteral("CreateFPCacheDB");
    return ++handles_;
}

int FakeFingerprintEngine::CreateFPCacheDBEx() {
    calls << QStringLiteral("CreateFPCacheDBEx");
    return ++handles_;
}

bool FakeFingerprintEngine::VerFinger(QByteArray& RegTemplate, const QByteArray& VerTemplate, bool DoLearning,
                                      bool& RegChanged) {
    calls << QStringLiteral("VerFinger");
    compared.push_back({RegTemplate, VerTemplate, DoLearning});
    RegChanged = false;
    for (const Comparison& match : matches)
        if (match.Registered == RegTemplate && match.Verification == VerTemplate) return true;
    return false;
}

void FakeFingerprintEngine::PrintImageAt(QPainter& Canvas, int X, int Y, int Width, int Height) {
    calls << QStringLiteral("PrintImageAt");
    Canvas.drawImage(QRect(X, Y, Width, Height), image);
}

}  // namespace platform
