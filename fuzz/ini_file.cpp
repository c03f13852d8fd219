// The INI reader and writer: a key written to any file reads back as written, every other key
// reads as before, and every byte outside the line written stays as it was (but for a value
// that the file's 8-bit code page cannot hold, which turns the file into UTF-8).
//
// Input: section, key and value, each ended by a NUL byte, then the file's bytes. Names keep
// only the characters a program's own section and key names have; the value is any text
// without line breaks, kept from the ends by an "x" so that no trimming or quote applies.

#include "FuzzSupport.h"

#include "core/SysFuncGlobal.h"
#include "core/SysINI.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fuzz::fail("cannot read back " + path.toStdString());
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::fail("cannot write " + path.toStdString());
}

QString name(const QByteArray& bytes, const char* fallback) {
    QString out;
    for (const char c : bytes)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ' ' ||
            c == '.' || c == '-')
            out += QLatin1Char(c);
    out = out.trimmed();
    return out.isEmpty() ? QString::fromLatin1(fallback) : out;
}

// The text of the file as the reader sees it, for listing its section and key names.
QString text(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : decoded;
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

// Every section and key name the file may hold, each pair once.
std::vector<std::pair<QString, QString>> names(const QByteArray& bytes) {
    std::vector<std::pair<QString, QString>> out;
    QString section;
    QStringList seen;
    for (QString line : text(bytes).split(QLatin1Char('\n'))) {
        line = sg_Trim(line);
        if (line.startsWith(QLatin1Char('['))) {
            const auto close = line.indexOf(QLatin1Char(']'));
            section = close < 0 ? line.mid(1) : line.mid(1, close - 1);
        } else if (line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char(';'))) {
            const QString key = line.left(line.indexOf(QLatin1Char('=')));
            const QString id = section.toLower() + QChar(0) + key.toLower();
            if (seen.contains(id)) continue;
            seen << id;
            out.emplace_back(section, key);
        }
    }
    return out;
}

// Whether the change from before to after lies inside one line of before (or between two):
// what both share at the start and at the end leaves no line break of before in between. In a
// UTF-16 file a line break is the unit LF at an even offset.
bool oneLineChanged(const QByteArray& before, const QByteArray& after) {
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const bool utf16 = before.startsWith("\xFF\xFE");
    for (qsizetype i = head; i < before.size() - tail; ++i) {
        const bool lineBreak = utf16 ? i % 2 == 0 && before[i] == '\n' && i + 1 < before.size() && before[i + 1] == '\0'
                                     : before[i] == '\n';
        if (lineBreak) return false;
    }
    return true;
}

bool sameName(const QString& a, const QString& b) { return sg_Trim(a).compare(sg_Trim(b), Qt::CaseInsensitive) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> fields = input.split('\0');
    while (fields.size() < 4) fields.prepend(QByteArray());
    const QString section = name(fields[0], "S");
    const QString key = name(fields[1], "K");
    QString value = QString::fromUtf8(fields[2]);
    value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    value = "x" + value + "x";
    const QByteArray before = input.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3);

    const QString path = fuzz::scratchFolder() + QStringLiteral("/fuzz.ini");
    writeAll(path, before);
    const TIniFile old(path);
    const auto pairs = names(before);
    std::vector<QString> oldValues;
    for (const auto& [s, k] : pairs) oldValues.push_back(old.ReadString(s, k, QStringLiteral("<missing>")));

    TIniFile file(path);
    file.WriteString(section, key, value);
    const QByteArray after = readAll(path);
    const TIniFile reread(path);

    fuzz::require(reread.ReadString(section, key, QStringLiteral("<missing>")) == value,
                  "the value written does not read back");
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto& [s, k] = pairs[i];
        if (sameName(s, section) && sameName(k, key)) continue;
        fuzz::require(reread.ReadString(s, k, QStringLiteral("<missing>")) == oldValues[i],
                      "key " + s.toStdString() + "/" + k.toStdString() + " changed");
    }
    const bool recoded = !before.startsWith("\xEF\xBB\xBF") && !before.startsWith("\xFF\xFE") && !isUtf8(before) &&
                         isUtf8(after);
    if (!recoded) fuzz::require(oneLineChanged(before, after), "bytes outside the line written changed");
    return 0;
}
