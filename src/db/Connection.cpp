#include "db/Connection.h"

#include "db/Engines.h"

#include <cmath>
#include <limits>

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
