#pragma once

// Reads back the first worksheet of an .xlsx file: the ZIP container through its central
// directory and zlib's raw inflate, the sheet's XML through QXmlStreamReader. Enough for the
// files the export writes (stored or deflated entries, inline or shared strings, numbers).

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

#include <zlib.h>

struct XlsxCell {
    QString text;  // the string, or the number as stored
    bool number = false;
    bool formula = false;
};
using XlsxSheet = std::vector<std::vector<XlsxCell>>;  // rows of cells by column from A

namespace xlsxreader {

inline quint32 le(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// The ZIP entries by name; empty on a damaged container.
inline QMap<QString, QByteArray> unzip(const QByteArray& zip) {
    QMap<QString, QByteArray> out;
    const qsizetype eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0 || eocd + 22 > zip.size()) return out;
    const int entries = int(le(zip, eocd + 10, 2));
    qsizetype at = le(zip, eocd + 16, 4);
    for (int e = 0; e < entries; ++e) {
        if (at + 46 > zip.size() || le(zip, at, 4) != 0x02014b50) return {};
        const int method = int(le(zip, at + 10, 2));
        const quint32 packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const int nameLen = int(le(zip, at + 28, 2)), extra = int(le(zip, at + 30, 2)), note = int(le(zip, at + 32, 2));
        const quint32 local = le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        at += 46 + nameLen + extra + note;
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0) {
            out.insert(name, raw);
            continue;
        }
        QByteArray plain(qsizetype(size), '\0');
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        z.avail_in = uInt(raw.size());
        z.next_out = reinterpret_cast<Bytef*>(plain.data());
        z.avail_out = uInt(plain.size());
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (rc != Z_STREAM_END) return {};
        out.insert(name, plain);
    }
    return out;
}

inline int columnOf(const QString& ref) {
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter()) break;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

inline int rowOf(const QString& ref) {
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) ++i;
    return ref.mid(i).toInt() - 1;
}

// The text of an element and its <t> descendants, the reader left at its end.
inline QString textOf(QXmlStreamReader& x) {
    QString text;
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t")) text += x.readElementText();
        if (x.isEndElement() && x.name() == end) break;
    }
    return text;
}

}  // namespace xlsxreader

// The first worksheet; ok false when the file is not a readable .xlsx.
inline XlsxSheet readXlsx(const QString& path, bool* ok = nullptr) {
    using namespace xlsxreader;
    if (ok) *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const auto entries = unzip(file.readAll());
    if (!entries.contains("xl/worksheets/sheet1.xml")) return {};

    QStringList shared;
    if (entries.contains("xl/sharedStrings.xml")) {
        QXmlStreamReader x(entries["xl/sharedStrings.xml"]);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                shared << textOf(x);
    }

    XlsxSheet sheet;
    QXmlStreamReader x(entries["xl/worksheets/sheet1.xml"]);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("c")) continue;
        const QString ref = x.attributes().value("r").toString();
        const QString type = x.attributes().value("t").toString();
        XlsxCell cell;
        QString value;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("c")) break;
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("v")) value = x.readElementText();
            else if (x.name() == QLatin1String("f")) cell.formula = true;
            else if (x.name() == QLatin1String("is")) value = textOf(x);
        }
        if (type == "s") cell.text = shared.value(value.toInt());
        else cell.text = value;
        cell.number = type.isEmpty() || type == "n";
        const int r = rowOf(ref), c = columnOf(ref);
        if (r < 0 || c < 0) return {};
        if (int(sheet.size()) <= r) sheet.resize(r + 1);
        if (int(sheet[r].size()) <= c) sheet[r].resize(c + 1);
        sheet[r][c] = cell;
    }
    if (ok) *ok = !x.hasError();
    return sheet;
}
