// The form-post gateway's reply scan (smsgw_GetJSONValue) against Qt's JSON reader: where the
// reply names the member once, without escapes, the scan reads what Qt reads (a string's
// characters, "True"/"False", a number of the same value) and nothing where Qt finds no such
// member, no object, or a null, object or array value.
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

// The value Qt reads for the member, in the scan's words; false when the scan may differ
// (a value Qt reads differently by design: a number it cannot hold).
bool qtValue(const QJsonValue& value, QString& text) {
    switch (value.type()) {
    case QJsonValue::String: text = value.toString(); return true;
    case QJsonValue::Bool: text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); return true;
    case QJsonValue::Double: return false;
    default: text.clear(); return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString name = nul < 0 ? QStringLiteral("status") : QString::fromLatin1(input.left(nul));
    const QByteArray bytes = nul < 0 ? input : input.mid(nul + 1);
    const QString reply = QString::fromLatin1(bytes);
    const QString scanned = smsgw_GetJSONValue(reply, name);

    // Qt reads the reply as the scan does: each character beyond ASCII is a "?".
    QByteArray ascii = bytes;
    for (char& ch : ascii)
        if (uchar(ch) >= 128) ch = '?';
    const QByteArray quotedName = '"' + name.toLatin1() + '"';
    if (ascii.contains('\\') || ascii.count(quotedName) != 1 || name.contains(u'"')) return 0;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(ascii, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        fuzz::require(scanned.isEmpty(), "a value " + show(scanned) + " from a reply that is no JSON object");
        return 0;
    }
    const QJsonObject object = document.object();
    const QJsonValue value = object.value(name);
    if (value.isDouble()) {
        bool ok = false;
        const double number = scanned.toDouble(&ok);
        if (std::isfinite(value.toDouble()))
            fuzz::require(ok && number == value.toDouble(),
                          "number " + show(scanned) + " is not " + std::to_string(value.toDouble()));
        return 0;
    }
    QString expected;
    if (qtValue(value, expected))
        fuzz::require(scanned == expected, "member read as " + show(scanned) + ", not " + show(expected));
    return 0;
}
