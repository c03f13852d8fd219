#include "core/SysINI.h"

#include "core/SysFuncGlobal.h"
#include "platform/WindowsPaths.h"

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <stdexcept>

namespace {

bool sameName(const QString& a, const QString& b) {
    return sg_Trim(a).compare(sg_Trim(b), Qt::CaseInsensitive) == 0;
}

// The section name of a header line, or a null text when the line is no header.
QString sectionOf(const QString& line) {
    const QString t = sg_Trim(line);
    if (!t.startsWith('[')) return {};
    const auto close = t.indexOf(']');
    return close < 0 ? sg_Trim(t.mid(1)) : sg_Trim(t.mid(1, close - 1));
}

bool isComment(const QString& line) { return sg_Trim(line).startsWith(';'); }

// Key of a "key=value" line; null when the line holds no "=".
QString keyOf(const QString& line) {
    if (isComment(line)) return {};
    const auto eq = line.indexOf('=');
    if (eq < 0) return {};
    return sg_Trim(line.left(eq));
}

QString valueOf(const QString& line) {
    QString v = sg_Trim(line.mid(line.indexOf('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kUtf16Bom = QByteArrayLiteral("\xFF\xFE");

// The bytes of the run of marks at the start of bytes.
qsizetype markRun(const QByteArray& bytes, const QByteArray& mark) {
    qsizetype n = 0;
    while (QByteArrayView(bytes).sliced(n).startsWith(mark)) n += mark.size();
    return n;
}

// The bytes of the line break that ends line (LF or CR LF, in units of one or two bytes).
qsizetype lineBreakSize(const QByteArray& line, qsizetype unit) {
    auto unitAt = [&](qsizetype from, char c) {
        return from >= 0 && line[from] == c && (unit == 1 || line[from + 1] == '\0');
    };
    const qsizetype n = line.size();
    if (!unitAt(n - unit, '\n')) return 0;
    return unitAt(n - 2 * unit, '\r') ? 2 * unit : unit;
}

}  // namespace

// A byte-order mark inside the text (a second one at the start among them) is a character of
// the line, never dropped; so is a character cut off at the line's end, as a replacement.
QString TIniFile::decode(const QByteArray& bytes) const {
    const QStringDecoder::Flags flags = QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless;
    switch (encoding_) {
    case Encoding::Utf16Le:
        return QStringDecoder(QStringDecoder::Utf16LE, flags).decode(bytes);
    case Encoding::Latin1:
        return QString::fromLatin1(bytes);
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        break;
    }
    return QStringDecoder(QStringDecoder::Utf8, flags).decode(bytes);
}

std::optional<QByteArray> TIniFile::encode(const QString& text) const {
    switch (encoding_) {
    case Encoding::Utf16Le:
        return QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
    case Encoding::Latin1: {
        QStringEncoder latin1(QStringEncoder::Latin1);
        QByteArray bytes = latin1.encode(text);
        if (latin1.hasError()) return std::nullopt;
        return bytes;
    }
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        break;
    }
    return text.toUtf8();
}

TIniFile::TIniFile(const QString& path) : path_(platform::nativePath(path)) {
    QFile file(path_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        readError_ = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        readError_ = file.errorString();
        return;
    }

    // Every byte-order mark at the start is kept as it is; the lines start after the last.
    qsizetype start = 0;
    qsizetype unit = 1;
    if (bytes.startsWith(kUtf16Bom)) {
        encoding_ = Encoding::Utf16Le;
        unit = 2;
        start = markRun(bytes, kUtf16Bom);
    } else if (bytes.startsWith(kUtf8Bom)) {
        encoding_ = Encoding::Utf8Bom;
        start = markRun(bytes, kUtf8Bom);
    } else {
        // Files written by Windows programs are often in the machine's 8-bit code page: what is
        // not valid UTF-8 is read byte for byte.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);  // a cut-off last character too
        const QString text = utf8.decode(bytes);
        if (utf8.hasError()) encoding_ = Encoding::Latin1;
    }
    marks_ = bytes.left(start);
    qsizetype end = bytes.size();
    if ((end - start) % unit) {
        tail_ = bytes.right(1);
        --end;
    }

    bool crlf = false;
    bool lf = false;
    qsizetype lineStart = start;
    auto addLine = [&](qsizetype to) {
        const QByteArray line = bytes.mid(lineStart, to - lineStart);
        const qsizetype breakSize = lineBreakSize(line, unit);
        crlf = crlf || breakSize == 2 * unit;
        lf = lf || breakSize == unit;
        lines_.append(Line{decode(line.left(line.size() - breakSize)), line});
        lineStart = to;
    };
    for (qsizetype i = start; i < end; i += unit)
        if (bytes[i] == '\n' && (unit == 1 || bytes[i + 1] == '\0')) addLine(i + unit);
    if (lineStart < end) addLine(end);
    if (!crlf && lf) lineBreak_ = QStringLiteral("\n");
}

int TIniFile::findSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const QString name = sectionOf(lines_[i].text);
        if (!name.isNull() && sameName(name, section)) return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const {
    const int header = findSection(Section);
    if (header < 0) return Default;
    for (int i = header + 1; i < lines_.size() && sectionOf(lines_[i].text).isNull(); ++i) {
        const QString key = keyOf(lines_[i].text);
        if (!key.isNull() && sameName(key, Key)) return valueOf(lines_[i].text);
    }
    return Default;
}

void TIniFile::setLine(int at, bool insert, const QString& text) {
    const qsizetype unit = encoding_ == Encoding::Utf16Le ? 2 : 1;
    // A line written in place of another keeps that line's break (or its lack of one).
    QString lineBreak = lineBreak_;
    if (!insert) {
        const qsizetype breakSize = lineBreakSize(lines_[at].bytes, unit);
        lineBreak = breakSize == 0 ? QString() : breakSize == unit ? QStringLiteral("\n") : QStringLiteral("\r\n");
    }
    std::optional<QByteArray> bytes = encode(text + lineBreak);
    if (!bytes) {
        // A value the 8-bit code page cannot hold.
        becomeUtf8();
        bytes = encode(text + lineBreak);
    }
    // A line that gets another after it ends with a line break.
    const int before = insert ? at - 1 : -1;
    if (before >= 0 && before == lines_.size() - 1) {
        Line& last = lines_[before];
        if (lineBreakSize(last.bytes, unit) == 0) last.bytes += *encode(lineBreak_);
    }
    if (insert)
        lines_.insert(at, Line{text, *bytes});
    else
        lines_[at] = Line{text, *bytes};
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
    // One key is one line: a line break inside a value (a display name from the database, say)
    // must not write further keys or sections.
    QString oneLine = Value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = sg_Trim(Key) + "=" + oneLine;
    const int header = findSection(Section);
    if (header < 0) {
        if (!lines_.isEmpty() && !sg_Trim(lines_.last().text).isEmpty()) setLine(int(lines_.size()), true, QString());
        setLine(int(lines_.size()), true, "[" + sg_Trim(Section) + "]");
        setLine(int(lines_.size()), true, entry);
    } else {
        int lastEntry = header;
        for (int i = header + 1; i < lines_.size() && sectionOf(lines_[i].text).isNull(); ++i) {
            const QString key = keyOf(lines_[i].text);
            if (!key.isNull() && sameName(key, Key)) {
                setLine(i, false, entry);
                save();
                return;
            }
            if (!sg_Trim(lines_[i].text).isEmpty()) lastEntry = i;
        }
        setLine(lastEntry + 1, true, entry);
    }
    save();
}

void TIniFile::becomeUtf8() {
    encoding_ = Encoding::Utf8;
    for (Line& line : lines_) {
        const qsizetype breakSize = lineBreakSize(line.bytes, 1);
        line.bytes = line.text.toUtf8() + line.bytes.right(breakSize);
    }
}

QByteArray TIniFile::bytes() const {
    QByteArray bytes = marks_;
    for (const Line& line : lines_) bytes += line.bytes;
    return bytes + tail_;
}

void TIniFile::save() {
    QByteArray bytes = this->bytes();
    if (encoding_ == Encoding::Latin1) {
        // The line written took the last bytes that are no UTF-8 with it: the file would read
        // as UTF-8 from now on, and its other 8-bit characters as other text.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        if (!utf8.hasError() && !ascii) {
            becomeUtf8();
            bytes = this->bytes();
        }
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(("Cannot write the file " + path_ + ": " + file.errorString()).toStdString());
}
