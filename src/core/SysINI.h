#pragma once

// INI files read and written as Windows reads and writes them: section and key names match
// without letter case and surrounding blanks, values are trimmed and lose one pair of surrounding
// quotes, lines starting with ";" are comments, the first of two equal keys (and sections) wins,
// and writing one key keeps every other line of the file as it was, byte for byte (its
// byte-order marks, line breaks and bytes that are no text of its encoding included). Only a
// file in an 8-bit code page may become UTF-8, every line keeping its text: when the value
// written is beyond the code page, or when the line written held the file's last bytes that are
// no UTF-8 (the file would read as UTF-8 from then on).

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TIniFile {
public:
    // path: a Windows or native path; the file is read now. A missing file reads as empty; a
    // file that is there but cannot be read (no permission, a folder in its place) reads as
    // empty too, and readError() tells why.
    explicit TIniFile(const QString& path);

    const QString& fileName() const { return path_; }
    // The system's reason why the file that is there could not be read; empty when it was read
    // or is missing.
    const QString& readError() const { return readError_; }

    // The value, or Default when the file, section or key is missing.
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    // Writes the key and saves the file at once, creating it when missing. Throws
    // std::runtime_error when the file cannot be written.
    void WriteString(const QString& Section, const QString& Key, const QString& Value);

private:
    enum class Encoding { Utf8, Utf8Bom, Utf16Le, Latin1 };
    // One line: its text, and its bytes as they stand in the file, line break included.
    struct Line {
        QString text;
        QByteArray bytes;
    };
    int findSection(const QString& section) const;  // line of the header, -1 when missing
    QString decode(const QByteArray& bytes) const;
    std::optional<QByteArray> encode(const QString& text) const;  // nullopt: the encoding cannot hold it
    // Puts text, with the file's line break, in place of line at or (insert) before it.
    void setLine(int at, bool insert, const QString& text);
    // An 8-bit file turns into UTF-8: every line keeps its text and its line break.
    void becomeUtf8();
    QByteArray bytes() const;
    void save();

    QString path_;
    QString readError_;
    QByteArray marks_;   // the byte-order marks before the first line
    QList<Line> lines_;
    QByteArray tail_;    // a last byte that is no whole UTF-16 unit
    QString lineBreak_ = QStringLiteral("\r\n");  // of the lines written
    Encoding encoding_ = Encoding::Utf8;
};
