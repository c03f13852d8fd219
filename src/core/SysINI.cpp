#include "core/SysINI.h"

#include "core/SysFuncGlobal.h"
#include "platform/WindowsPaths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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

}  // namespace

TIniFile::TIniFile(const QString& path) : path_(platform::nativePath(path)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding_ = Encoding::Utf16Le;
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding_ = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        // Files written by Windows programs are often in the machine's 8-bit code page; what is
        // not valid UTF-8 is read byte for byte, so writing it back keeps every byte.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            encoding_ = Encoding::Latin1;
            text = QString::fromLatin1(bytes);
        }
    }
    if (text.contains(QLatin1String("\r\n")))
        lineBreak_ = QStringLiteral("\r\n");
    else if (text.contains('\n'))
        lineBreak_ = QStringLiteral("\n");
    endsWithBreak_ = text.isEmpty() || text.endsWith('\n');
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = text.split('\n');
    if (endsWithBreak_ && !lines_.isEmpty()) lines_.removeLast();
}

int TIniFile::findSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const QString name = sectionOf(lines_[i]);
        if (!name.isNull() && sameName(name, section)) return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const {
    const int header = findSection(Section);
    if (header < 0) return Default;
    for (int i = header + 1; i < lines_.size() && sectionOf(lines_[i]).isNull(); ++i) {
        const QString key = keyOf(lines_[i]);
        if (!key.isNull() && sameName(key, Key)) return valueOf(lines_[i]);
    }
    return Default;
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
    // One key is one line: a line break inside a value (a display name from the database, say)
    // must not write further keys or sections.
    QString oneLine = Value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = sg_Trim(Key) + "=" + oneLine;
    int header = findSection(Section);
    if (header < 0) {
        if (!lines_.isEmpty() && !sg_Trim(lines_.last()).isEmpty()) lines_ << QString();
        lines_ << "[" + sg_Trim(Section) + "]" << entry;
    } else {
        int lastEntry = header;
        int i = header + 1;
        for (; i < lines_.size() && sectionOf(lines_[i]).isNull(); ++i) {
            const QString key = keyOf(lines_[i]);
            if (!key.isNull() && sameName(key, Key)) {
                lines_[i] = entry;
                save();
                return;
            }
            if (!sg_Trim(lines_[i]).isEmpty()) lastEntry = i;
        }
        lines_.insert(lastEntry + 1, entry);
    }
    save();
}

void TIniFile::save() {
    QString text = lines_.join(lineBreak_);
    if (endsWithBreak_ || !lines_.isEmpty()) text += lineBreak_;
    QByteArray bytes;
    switch (encoding_) {
    case Encoding::Utf16Le:
        bytes = QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
        break;
    case Encoding::Utf8Bom:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case Encoding::Latin1: {
        QStringEncoder latin1(QStringEncoder::Latin1);
        bytes = latin1.encode(text);
        if (latin1.hasError()) bytes = text.toUtf8();  // a new value outside the code page
        break;
    }
    case Encoding::Utf8:
        bytes = text.toUtf8();
        break;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(("Cannot write the file " + path_ + ": " + file.errorString()).toStdString());
}
