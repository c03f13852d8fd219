#pragma once

// Embedded common, company and local till databases for tests, built from the suite's SQL in
// data/suite. The program itself never creates the common and company files; only fixtures do.

#include "db/Connection.h"
#include "support/TempProgram.h"

#include <QString>

#include <memory>

namespace testsupport {

// A file of the source tree, by its path relative to the tree's root.
QString sourceFile(const QString& relative);
// The text of data/suite/<name>.sql ("common" or "company").
QString suiteSql(const QString& name);

// Opens an embedded database file in folder (native path); create makes a missing file.
std::unique_ptr<db::Connection> openEmbedded(const QString& folder, const QString& file, bool create = false);

// New database files with the suite's tables; throws when the file already holds them.
std::unique_ptr<db::Connection> createCommonDatabase(const QString& folder, const QString& file = kCommonDBFile);
std::unique_ptr<db::Connection> createCompanyDatabase(const QString& folder, const QString& file = kCompanyDBFile);
// The local till database as its connection makes it: an empty file.
std::unique_ptr<db::Connection> createLocalDatabase(const QString& folder, const QString& file = kLocalDBFile);

struct SuiteDatabases {
    std::unique_ptr<db::Connection> common;
    std::unique_ptr<db::Connection> company;
    std::unique_ptr<db::Connection> local;
};
// All three, under the file names of the default machine configuration.
SuiteDatabases createSuiteDatabases(const QString& folder);

// Runs a fixture's SQL (INSERTs and the like, statements ending in " ;") as one batch; a failure
// throws db::Error with the engine's message followed by the fixture text.
void runFixture(db::Connection& connection, const QString& sql);

}  // namespace testsupport
