#pragma once

// A session whose local till database is a fresh embedded file in a temporary program folder,
// connected through TtData as the sign-in connects it, with every change statement of the schema
// routines recorded in order.

#include "core/DataUTIL.h"
#include "core/SysGlobals.h"
#include "localdb/SysDBVod.h"
#include "support/FixedClocks.h"
#include "support/RecordingDialogs.h"
#include "support/SuiteDatabases.h"
#include "support/TempProgram.h"
#include "support/TextPrinting.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class LocalTillFixture : public ::testing::Test {
protected:
    struct Statement {
        QString text;
        bool succeeded;
    };

    void SetUp() override {
        Session = TSession{};
        Session.AppFolder = program.programFolder();
        Session.SQLFolder = Session.AppFolder + "SQL\\";
        Session.DBConnector = Session.LocalConnector = QStringLiteral("SQLite");
        Session.LocalDB.Host = program.programFolder();
        Session.LocalDB.DBName = QString::fromLatin1(testsupport::kLocalDBFile);
        data = std::make_unique<TtData>();
        previousData = tData;
        tData = data.get();
        ASSERT_TRUE(data->ConnectDB_TIL());
        previousObserver = sdb_SetStatementObserver([this](const QString& text, bool succeeded) {
            statements.push_back({text, succeeded});
        });
    }

    void TearDown() override {
        sdb_SetStatementObserver(std::move(previousObserver));
        data->CloseDB_TIL();
        tData = previousData;
        data.reset();
        Session = TSession{};
    }

    db::Connection& till() { return data->VelmoraTILL(); }

    // Runs fixture SQL on the local database directly, outside the routines.
    void given(const QString& sql) { testsupport::runFixture(till(), sql); }

    QStringList statementTexts() const {
        QStringList texts;
        for (const Statement& s : statements) texts << s.text;
        return texts;
    }

    int failedStatements() const {
        int failed = 0;
        for (const Statement& s : statements) failed += s.succeeded ? 0 : 1;
        return failed;
    }

    bool tableExists(const QString& table) {
        return !till().query("SELECT 1 FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = :t", {{"t", table}}).isEmpty();
    }

    // The catalogue's row of one column; no row when the table lacks it.
    db::ResultSet columnRow(const QString& table, const QString& column) {
        return till().query("SELECT * FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = :t AND COLUMN_NAME = :c",
                            {{"t", table}, {"c", column}});
    }

    // The column names of a table in their order.
    QStringList columnsOf(const QString& table) {
        const db::ResultSet rows = till().query(
            "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = :t ORDER BY ORDINAL_POSITION",
            {{"t", table}});
        QStringList names;
        for (int r = 0; r < rows.rowCount(); ++r) names << rows.text(r, "COLUMN_NAME");
        return names;
    }

    QString readSqlFile(const QString& name) const {
        QFile f(program.programFile("SQL\\" + name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    testsupport::TempProgram program;
    testsupport::FixedClocks clocks{testsupport::localTime("2024/03/01 08:30:00")};
    RecordingDialogs dialogsShown;
    std::unique_ptr<TtData> data;
    std::vector<Statement> statements;

private:
    TtData* previousData = nullptr;
    SdbStatementObserver previousObserver;
};
