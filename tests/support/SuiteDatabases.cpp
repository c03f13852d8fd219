#include "support/SuiteDatabases.h"

#include "app/SourceTree.h"

#include <QFile>

namespace testsupport {

QString sourceFile(const QString& relative) { return sourceTreeFile(relative); }

QString suiteSql(const QString& name) {
    const QString path = sourceFile(QStringLiteral("data/suite/") + name + QStringLiteral(".sql"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error("cannot read " + path);
    return QString::fromUtf8(f.readAll());
}

std::unique_ptr<db::Connection> openEmbedded(const QString& folder, const QString& file, bool create) {
    return db::openConnection(db::embeddedSettings(folder, file, create));
}

namespace {

std::unique_ptr<db::Connection> createFrom(const QString& script, const QString& folder, const QString& file) {
    auto connection = openEmbedded(folder, file, true);
    try {
        connection->execBatch(suiteSql(script));
    } catch (const db::Error& e) {
        throw db::Error(e.message() + QStringLiteral("\nin data/suite/") + script + QStringLiteral(".sql"));
    }
    return connection;
}

}  // namespace

std::unique_ptr<db::Connection> createCommonDatabase(const QString& folder, const QString& file) {
    return createFrom(QStringLiteral("common"), folder, file);
}

std::unique_ptr<db::Connection> createCompanyDatabase(const QString& folder, const QString& file) {
    return createFrom(QStringLiteral("company"), folder, file);
}

std::unique_ptr<db::Connection> createLocalDatabase(const QString& folder, const QString& file) {
    return openEmbedded(folder, file, true);
}

SuiteDatabases createSuiteDatabases(const QString& folder) {
    SuiteDatabases dbs;
    dbs.common = createCommonDatabase(folder);
    dbs.company = createCompanyDatabase(folder);
    dbs.local = createLocalDatabase(folder);
    return dbs;
}

void runFixture(db::Connection& connection, const QString& sql) {
    try {
        connection.execBatch(sql);
    } catch (const db::Error& e) {
        throw db::Error(e.message() + QStringLiteral("\nin fixture:\n") + sql);
    }
}

}  // namespace testsupport
