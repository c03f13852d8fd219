// The form-post gateway's reply scan (smsgw_GetJSONValue) against Qt's JSON reader. A reply the
// scan reads a value from is one Qt reads as an object too (the scan is the stricter reader), and
// for every object Qt reads, the scan of Qt's own writing of it reads what Qt reads: a string's
// characters, "True"/"False", a number of the same value, and nothing for a missing member or a
// null, object or array.
//
// Input: the member's name, ended by a NUL byte (no NUL: "status"), then the reply.

#include "FuzzSupport.h"

#include "messaging/SysSMSGateway.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string show(const QString& text) { return "'" + text.left(60).toStdString() + "'"; }

// The scan reads the reply as ASCII: each character beyond it is a "?".
QString asAscii(const QString& text) {
    QString out = text;
    for (QChar& ch : out)
        if (ch.unicode() >= 128) ch = u'?';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString name = nul < 0 ? QStringLiteral("status") : QString::fromLatin1(input.left(nul));
    const QString reply = QString::fromLatin1(nul < 0 ? input : input.mid(nul + 1));
    const QString scanned = smsgw_GetJSONValue(reply, name);

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(asAscii(reply).toLatin1(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Qt refuses a number beyond a double, which JSON and the scan take as written.
        if (error.error == QJsonParseError::IllegalNumber) return 0;
        fuzz::require(scanned.isEmpty(), "a value " + show(scanned) + " from a reply Qt reads as no object");
        return 0;
    }
    const QJsonObject object = document.object();
    const QString written = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    const QString rescanned = smsgw_GetJSONValue(written, name);
    const QJsonValue value = object.value(name);
    switch (value.type()) {
    case QJsonValue::Double:
        if (std::isfinite(value.toDouble())) {
            bool ok = false;
            const double number = rescanned.toDouble(&ok);
            fuzz::require(ok && number == value.toDouble(),
                          "number " + show(rescanned) + " is not " + std::to_string(value.toDouble()) + " in " + show(written));
        }
        break;
    case QJsonValue::String:
        // Qt writes a character beyond ASCII as it is (which the scan reads as a "?") but a lone
        // surrogate as an escape (which the scan reads as the character): compared as ASCII.
        fuzz::require(asAscii(rescanned) == asAscii(value.toString()),
                      "member read as " + show(rescanned) + " in " + show(written));
        break;
    case QJsonValue::Bool:
        fuzz::require(rescanned == (value.toBool() ? QStringLiteral("True") : QStringLiteral("False")),
                      "Boolean read as " + show(rescanned));
        break;
    default:
        fuzz::require(rescanned.isEmpty(), "a value " + show(rescanned) + " for no value in " + show(written));
        break;
    }
    return 0;
}
