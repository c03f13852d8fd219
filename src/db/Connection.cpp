#include "db/Connection.h"

#include "db/Engines.h"

#include <cmath>
#include <vector>
#include <limits>
#include <utility>

namespace db {

const QVariant* findParam(const Params& params, const QString& name) {
    for (const auto& p : params)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) return &p.second;
    return nullptr;
}

ResultSet::ResultSet(QStringList columns, QList<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int ResultSet::requireColumn(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0) throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

QVariant ResultSet::value(int row, const QString& column) const {
    const int c = requireColumn(column);
    if (row < 0 || row >= rows_.size()) throw Error(QStringLiteral("Row %1 out of range").arg(row));
    return rows_[row][c];
}

bool ResultSet::isNull(int row, const QString& column) const { return value(row, column).isNull(); }

QString ResultSet::text(int row, const QString& column) const { return valueText(value(row, column)); }

double ResultSet::number(int row, const QString& column) const {
    const QVariant v = value(row, column);
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? d : 0;
}

qint64 ResultSet::integer(int row, const QString& column) const {
    const QVariant v = value(row, column);
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::Double) return qint64(v.toDouble());
    bool ok = false;
    const qint64 i = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
    return ok ? i : 0;
}

QDateTime ResultSet::dateTime(int row, const QString& column) const {
    const QVariant v = value(row, column);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
}

std::string dateTimeText(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

bool isDateTimeText(std::string_view t) {
    if (t.size() != 23 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' ||
        t[19] != '.')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22})
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

QDateTime dateTimeFromText(std::string_view t) {
    const QString s = QString::fromUtf8(t.data(), qsizetype(t.size()));
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    return dt;
}

QVariant cellValue(const Cell& cell) {
    switch (cell.type) {
    case Cell::Type::Null:
        return QVariant();
    case Cell::Type::Integer:
        return QVariant(qlonglong(cell.integer));
    case Cell::Type::Real:
        return QVariant(cell.real);
    case Cell::Type::Bytes:
        return QVariant(QByteArray(cell.text.data(), qsizetype(cell.text.size())));
    case Cell::Type::DateTime:
        if (const QDateTime dt = dateTimeFromText(cell.text); dt.isValid()) return QVariant(dt);
        break;
    case Cell::Type::Text:
        break;
    }
    return QVariant(QString::fromUtf8(cell.text.data(), qsizetype(cell.text.size())));
}

void ResultCollector::columns(const QStringList& names) {
    columns_ = names;
    rows_.clear();
}

void ResultCollector::row(const Cell* cells) {
    QVariantList row;
    row.reserve(columns_.size());
    for (qsizetype c = 0; c < columns_.size(); ++c) row << cellValue(cells[c]);
    rows_ << std::move(row);
}

ResultSet ResultCollector::take() {
    return ResultSet(std::exchange(columns_, {}), std::exchange(rows_, {}));
}

void Connection::stream(const QString& sql, RowSink& sink, const Params& params) {
    const ResultSet rows = query(sql, params);
    if (rows.columnCount() == 0) return;
    sink.columns(rows.columns());
    std::vector<Cell> cells(std::size_t(rows.columnCount()));
    std::vector<std::string> texts(cells.size());
    for (const QVariantList& row : rows.rows()) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const QVariant& v = row[qsizetype(c)];
            Cell& cell = cells[c];
            cell = Cell{};
            if (v.isNull()) continue;
            switch (v.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
                cell.type = Cell::Type::Integer;
                cell.integer = v.toLongLong();
                continue;
            case QMetaType::Double:
                cell.type = Cell::Type::Real;
                cell.real = v.toDouble();
                continue;
            case QMetaType::QByteArray:
                cell.type = Cell::Type::Bytes;
                texts[c] = v.toByteArray().toStdString();
                break;
            case QMetaType::QDateTime:
                cell.type = Cell::Type::DateTime;
                texts[c] = dateTimeText(v.toDateTime());
                break;
            default:
                cell.type = Cell::Type::Text;
                texts[c] = v.toString().toStdString();
                break;
            }
            cell.text = texts[c];
        }
        sink.row(cells.data());
    }
}

QString valueText(const QVariant& value) {
    if (value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

bool isEmbeddedConnector(const QString& connector) {
    return connector.trimmed().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
}

ConnectionSettings embeddedSettings(const QString& folder, const QString& file, bool createIfMissing) {
    ConnectionSettings settings;
    settings.connector = QStringLiteral("SQLite");
    settings.host = folder;
    settings.database = file;
    settings.createIfMissing = createIfMissing;
    return settings;
}

std::unique_ptr<Connection> openConnection(const ConnectionSettings& settings,
                                           const platform::Clock* serverClock) {
    if (isEmbeddedConnector(settings.connector)) return openSqliteConnection(settings, serverClock);
    return openOdbcConnection(settings);
}

}  // namespace db
