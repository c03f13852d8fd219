#pragma once

// INI files read and written as Windows reads and writes them: section and key names match
// without letter case and surrounding blanks, values are trimmed and lose one pair of surrounding
// quotes, lines starting with ";" are comments, the first of two equal keys (and sections) wins,
// and writing one key keeps every other line of the file as it was.

#include <QString>
#include <QStringList>

class TIniFile {
public:
    // path: a Windows or native path; the file is read now (a missing file reads as empty).
    explicit TIniFile(const QString& path);

    const QString& fileName() const { return path_; }

    // The value, or Default when the file, section or key is missing.
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    // Writes the key and saves the file at once, creating it when missing. Throws
    // std::runtime_error when the file cannot be written.
    void WriteString(const QString& Section, const QString& Key, const QString& Value);

private:
    enum class Encoding { Utf8, Utf8Bom, Utf16Le, Latin1 };
    int findSection(const QString& section) const;  // line of the header, -1 when missing
    void save();

    QString path_;
    QStringList lines_;
    QString lineBreak_ = QStringLiteral("\r\n");
    bool endsWithBreak_ = true;
    Encoding encoding_ = Encoding::Utf8;
};
