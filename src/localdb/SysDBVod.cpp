#include "localdb/SysDBVod.h"

#include "core/DataUTIL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "db/Connection.h"
#include "db/SqlTokenizer.h"

namespace {

// The literal that fills the first placeholder of the routines' error texts.
const QString kUnit = QStringLiteral("SysDEBVod");
// The source unit of the query component, named by sdb_Local_Query's own error text.
const QString kQueryUnit = QStringLiteral("Uni");

// The kept column facts of the last sdb_FindColumn.
QString keptColumnType;
int keptColumnLength = 0;

SdbStatementObserver statementObserver;

void notify(const QString& statement, bool succeeded) {
    if (statementObserver) statementObserver(statement, succeeded);
}

db::Connection& tillConnection() {
    if (!tData || !tData->Connected()) throw db::Error(QStringLiteral("Not connected to the TILL database."));
    return tData->VelmoraTILL();
}

QString quoted(const QString& value) {
    return sg_QuotedStr(value);
}

// [name] with ] doubled: the same text as plain bracketing for every name the schema uses.
QString bracketed(const QString& name) {
    return QString::fromStdString(db::sql::bracketName(name.toStdString()));
}

QString exceptionText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// The rows of a catalogue query; a database error is raised with sdb_Local_Query's text.
db::ResultSet localQuery(const QString& sql) {
    try {
        return sdb_TillQuery(sql);
    } catch (const std::exception& e) {
        throw db::Error(QStringLiteral("[%1.sdb_Local_Query] SQL Error open SQL query \"%2\". Reason: %3")
                            .arg(kQueryUnit, sql, exceptionText(e)));
    }
}

QString sysIndexesCheck(const QString& indexName) {
    return "SELECT * FROM SysIndexes " + QStringLiteral(" WHERE LTRIM(NAME) = ") + quoted(sg_Trim(indexName));
}

bool isNumericType(const QString& type) {
    static const QStringList types = {"float",   "int",        "smallint", "bigint", "decimal",
                                      "tinyint", "smallmoney", "money",    "numeric"};
    return types.contains(type);
}

// An existence check whose failure is a plain False, with the reason in Session.LastError.
bool catalogueCheck(const char* routine, const QString& sql, const QString& mode) {
    try {
        return sdb_Local_Query(sql, mode);
    } catch (const std::exception& e) {
        sdb_CheckFailed(QStringLiteral("[%1.%2] Falied to open SQL query \"%3\". Reason: %4")
                        .arg(kUnit, QLatin1String(routine), sql, exceptionText(e)),
                    sql);
        return false;
    }
}

}  // namespace

bool sdb_Local_Query(const QString& SQL, const QString& Mode) {
    const db::ResultSet rows = localQuery(SQL);
    if (rows.isEmpty()) return false;
    if (Mode.compare(QLatin1String("FC"), Qt::CaseInsensitive) == 0) {
        keptColumnType = rows.text(0, QStringLiteral("DATA_TYPE"));
        keptColumnLength = int(rows.integer(0, QStringLiteral("CHARACTER_MAXIMUM_LENGTH")));
    }
    return true;
}

bool sdb_FindTable(const QString& Table) {
    const QString sql =
        "SELECT * FROM INFORMATION_SCHEMA.[TABLES] " + QStringLiteral(" WHERE TABLE_NAME = ") + quoted(Table);
    return catalogueCheck("sdb_FindTable", sql, QStringLiteral("N"));
}

bool sdb_CreateTable(const QString& Table, const QString& CreateSQL) {
    if (sdb_FindTable(Table)) return true;
    sdb_ExecStatement(CreateSQL);
    const QString table = sg_Trim(Table);
    sdb_ExecStatement("ALTER TABLE [dbo]." + bracketed(table) + " " + " ADD CONSTRAINT " + bracketed(table + "_idx00") +
                  " PRIMARY KEY ([RecID])");
    return true;
}

bool sdb_DropTable(const QString& Table) {
    if (!sdb_FindTable(Table)) return true;
    return sdb_ExecStatement("DROP TABLE " + bracketed(Table));
}

bool sdb_FindColumn(const QString& Table, const QString& Column) {
    keptColumnType.clear();
    keptColumnLength = 0;
    const QString sql = "SELECT * FROM INFORMATION_SCHEMA.[COLUMNS] " + QStringLiteral(" WHERE TABLE_NAME = ") +
                        quoted(Table) + "   AND COLUMN_NAME = " + quoted(Column);
    return catalogueCheck("sdb_FindColumn", sql, QStringLiteral("FC"));
}

bool sdb_AddColumn(const QString& Table, const QString& Column, const QString& DataType, const QString& Length,
                   const QString& Default) {
    if (sdb_FindColumn(Table, Column)) return false;

    QString definition;
    if (DataType == "varchar" || DataType == "nvarchar" || DataType == "char") {
        const QString value = sg_Trim(Default).isEmpty() ? QStringLiteral("''") : quoted(Default);
        definition = DataType + "(" + Length + ")" + " NOT NULL DEFAULT (" + value + ") ";
    } else if (DataType == "ntext" || DataType == "text" || DataType == "image") {
        definition = DataType + " NOT NULL DEFAULT (" + "''" + ") ";
    } else if (isNumericType(DataType)) {
        definition = DataType + " NOT NULL DEFAULT (0)";
    } else {
        definition = DataType;
    }
    return sdb_ExecStatement("ALTER TABLE [dbo]." + bracketed(Table) + " " + "ADD " + bracketed(Column) + " " +
                         definition);
}

bool sdb_AlterColumn(const QString& Table, const QString& Column, const QString& DataType, const QString& Length) {
    if (!sdb_FindColumn(Table, Column)) return true;
    if (keptColumnType != DataType) return true;
    const bool unlimited = Length == QLatin1String("max");
    if (!unlimited) {
        bool isNumber = false;
        int length = Length.toInt(&isNumber);
        if (!isNumber) length = 0;
        if (length == keptColumnLength) return true;
    }

    try {
        sdb_DropColumnIndexes(Table, Column, QStringLiteral("Y"));
    } catch (const std::exception& e) {
        sdb_CheckFailed(
            QStringLiteral(
                "[%1.sdb_AlterColumn] Falied to check index dependancy on table \"%2\" and column \"%3\". Reason: %4")
                .arg(kUnit, Table, Column, exceptionText(e)),
            QString());
        return false;
    }

    QString newType = DataType;
    if (DataType == "varchar" || DataType == "nvarchar") newType = DataType + "(" + Length + ")";
    return sdb_ExecStatement("ALTER TABLE [dbo]." + bracketed(Table) + " " + " ALTER COLUMN " + bracketed(Column) + " " +
                         newType);
}

bool sdb_DropColumn(const QString& Table, const QString& Column) {
    if (!sdb_FindColumn(Table, Column)) return true;

    QString constraint;
    try {
        constraint = sdb_GetDefaultConstraint(Table, Column);
    } catch (const std::exception& e) {
        sdb_CheckFailed(QStringLiteral("[%1.sdb_DropColumn] Falied to check constraint on table \"%2\" and column \"%3\". "
                                   "Reason: %4")
                        .arg(kUnit, Table, Column, exceptionText(e)),
                    QString());
        return false;
    }
    // The constraint's name comes from the catalogue, so it is bracketed like any name from data.
    if (!sg_Trim(constraint).isEmpty() &&
        !sdb_ExecStatement("ALTER TABLE dbo." + Table + " DROP CONSTRAINT " + bracketed(constraint)))
        return false;
    return sdb_ExecStatement("ALTER TABLE [dbo]." + bracketed(Table) + " " + " DROP COLUMN " + bracketed(Column) + " ");
}

QString sdb_GetDefaultConstraint(const QString& Table, const QString& Column) {
    const QStringList lines = {
        "SELECT T1.Name AS [TableName], T2.name AS [ColumnName], object_name(T0.constid) AS [Constraint]",
        "  FROM sysconstraints T0",
        "  JOIN sysobjects T1",
        "    ON T1.id = T0.id",
        "  JOIN syscolumns T2",
        "    ON T2.id = T0.id",
        "   AND T2.colid = T0.colid",
        "  JOIN syscomments T3",
        "    ON T3.id = T0.constid",
        "  WHERE T0.status & 5 = 5",
        "    AND T1.name = " + quoted(Table),
        "    AND\tT1.xtype = " + quoted("U"),
        "    AND T2.name = " + quoted(Column),
    };
    const db::ResultSet rows = sdb_TillQuery(lines.join('\n'));
    return rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("Constraint"));
}

bool sdb_DropColumnIndexes(const QString& Table, const QString& Column, const QString& Mode) {
    const QStringList lines = {
        "SELECT ix.name as [IndexName], COL_NAME(ix.object_id, ixc.column_id) as [Column Name]",
        "  FROM sys.indexes ix",
        " INNER JOIN sys.index_columns ixc",
        "    ON  ix.object_id = ixc.object_id",
        "   AND ix.index_id = ixc.index_id",
        " INNER JOIN sys.tables tab",
        "    ON ix.object_id = tab.object_id",
        " WHERE ix.is_primary_key = 0",
        "   AND ix.is_unique = 0",
        "   AND ix.is_unique_constraint = 0",
        "   AND tab.is_ms_shipped = 0",
        "   AND tab.name = " + quoted(Table),
        "   AND COL_NAME(ix.object_id, ixc.column_id) = " + quoted(Column),
        " ORDER BY ix.name, tab.name",
    };
    const db::ResultSet rows = sdb_TillQuery(lines.join('\n'));
    if (rows.isEmpty()) return false;
    if (Mode.compare(QLatin1String("N"), Qt::CaseInsensitive) != 0)
        for (int row = 0; row < rows.rowCount(); ++row) sdb_DropIndex(Table, rows.text(row, QStringLiteral("IndexName")));
    return true;
}

bool sdb_CreateIndex(const QString& Table, const QString& IndexName, const QString& KeyColumns,
                     const QString& IncludedColumns) {
    if (sdb_Local_Query(sysIndexesCheck(IndexName), QStringLiteral("N"))) return true;

    QString statement = "CREATE NONCLUSTERED INDEX " + bracketed(sg_Trim(IndexName)) + " ON [dbo]." +
                        bracketed(sg_Trim(Table)) + " " + " (" + sg_Trim(KeyColumns) + ")";
    if (!sg_Trim(IncludedColumns).isEmpty()) statement += " INCLUDE (" + IncludedColumns + ") ";
    statement += QStringLiteral(" WITH ( ");
    statement += QStringLiteral(" PAD_INDEX = OFF, ");
    statement += QStringLiteral(" DROP_EXISTING = OFF, ");
    statement += QStringLiteral(" STATISTICS_NORECOMPUTE = OFF, ");
    statement += QStringLiteral(" SORT_IN_TEMPDB = OFF, ");
    statement += QStringLiteral(" ONLINE = OFF, ");
    statement += QStringLiteral(" ALLOW_ROW_LOCKS = ON, ");
    statement += QStringLiteral(" ALLOW_PAGE_LOCKS = ON) ");
    statement += QStringLiteral(" ON [PRIMARY] ");
    return sdb_ExecStatement(statement);
}

bool sdb_DropIndex(const QString& Table, const QString& IndexName) {
    // The check is limited to this table's indexes, and the statement names the index by its
    // stored name, so that the index found is the index dropped.
    const QString sql = sysIndexesCheck(IndexName) + "   AND id = OBJECT_ID(" + quoted("[dbo]." + bracketed(Table)) + ")";
    const db::ResultSet rows = localQuery(sql);
    if (rows.isEmpty()) return true;
    const QString stored = rows.text(0, QStringLiteral("name"));
    return sdb_ExecStatement("DROP INDEX " + bracketed(stored) + " ON [dbo]." + bracketed(Table));
}

bool sdb_DropProcedure(const QString& Name) {
    return sdb_ExecStatement("IF  EXISTS (" + QStringLiteral(" SELECT * FROM sys.objects ") +
                         "  WHERE object_id = OBJECT_ID(N" + quoted(Name) + ")" + "    AND type in (N" + quoted("P") +
                         ", N" + quoted("PC") + ")" + ")" + " DROP PROCEDURE " + Name);
}

db::ResultSet sdb_TillQuery(const QString& SQL) {
    return tillConnection().query(SQL);
}

bool sdb_ExecStatement(const QString& Statement) {
    sg_AddSQL(Statement, QStringLiteral("NEW"));
    bool ok = false;
    if (tData) {
        ok = tData->til_ExecSQL(1);
    } else {
        Session.LastError = QStringLiteral("DataUTIL.til_ExecSQL - Not connected to the TILL database.");
    }
    notify(Statement, ok);
    return ok;
}

// The observer hears of a failed check too, so that a run can still tell it went wrong.
void sdb_CheckFailed(const QString& Text, const QString& SQL) {
    Session.LastError = Text;
    notify(SQL, false);
}

QString sdb_KeptColumnType() {
    return keptColumnType;
}

int sdb_KeptColumnLength() {
    return keptColumnLength;
}

SdbStatementObserver sdb_SetStatementObserver(SdbStatementObserver observer) {
    std::swap(statementObserver, observer);
    return observer;
}
