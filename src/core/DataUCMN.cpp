#include "core/DataUCMN.h"

#include "core/ConnectionLoss.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysQuery.h"
#include "platform/WindowsPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <stdexcept>

TcData* cData = nullptr;

// ---- shared by the three data modules ----

db::ConnectionSettings dm_ConnectionSettings(const QString& Connector, const QString& Host, const QString& DBName,
                                             const QString& User, const QString& Pswd) {
    db::ConnectionSettings settings;
    settings.connector = Connector;
    settings.host = Host;
    settings.database = DBName;
    settings.user = User;
    settings.password = Pswd;
    return settings;
}

namespace {

DataConnectionOpener& connectionOpener() {
    static DataConnectionOpener opener;
    return opener;
}

}  // namespace

void dm_SetConnectionOpener(DataConnectionOpener opener) { connectionOpener() = std::move(opener); }

std::unique_ptr<db::Connection> dm_OpenConnection(const db::ConnectionSettings& settings) {
    if (connectionOpener()) return connectionOpener()(settings);
    return db::openConnection(settings);
}

bool dm_SaveErrorFile(const QString& FileName, const QString& SQLText) {
    try {
        const QString target = platform::nativePath(FileName);
        const QFileInfo info(target);
        if (!QFileInfo(info.absolutePath()).isDir()) return false;
        // Written beside the old file and put in its place in one step, so a reader never sees
        // half of it and a file left by another program (or a link) is replaced, not written
        // through. A new temporary file is its owner's only.
        QTemporaryFile file(QDir(info.absolutePath()).filePath(QStringLiteral(".") + info.fileName() +
                                                               QStringLiteral(".XXXXXX")));
        if (!file.open()) return false;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QByteArray bytes = SQLText.toUtf8();
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
        if (file.write(bytes) != bytes.size() || !file.flush()) return false;
        file.close();
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), error);
        if (error) return false;
        file.setAutoRemove(false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString dm_ErrorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

std::optional<QString> dm_RunBatch(const std::function<db::Connection&()>& connection, const TSQLBatch& Batch,
                                   const QString& ErrorFile, bool Transaction) {
    db::Connection* con = nullptr;
    if (Transaction) {
        // A transaction that cannot start is the caller's error; the batch it took from the
        // buffer is kept in the error file first, as nothing else holds it any more.
        try {
            con = &connection();
            con->begin();
        } catch (...) {
            dm_SaveErrorFile(ErrorFile, Batch.ErrorFileText());
            throw;
        }
    }
    try {
        if (!con) con = &connection();
        con->execBatch(Batch.Text);
        if (Transaction) con->commit();
        return std::nullopt;
    } catch (const std::exception& e) {
        if (Transaction && con) {
            try {
                con->rollback();
            } catch (const std::exception&) {
                // a connection that is gone has rolled back on the server
            }
        }
        dm_SaveErrorFile(ErrorFile, Batch.ErrorFileText());
        return dm_ErrorText(e);
    }
}

// ---- the common data module ----

namespace {

// The message and comment of an error number of the suite, from zcErrorMessages. A database
// error escapes: the error-message look-up shows it.
std::optional<ErrorMessageRow> lookUpErrorMessage(TcData& data, int ErrorNo) {
    const QStringList sql = {
        QStringLiteral("SELECT [ErrorNo], [Message], [Comment] "),
        QStringLiteral(" FROM zcErrorMessages WITH (NOLOCK) "),
        " WHERE [Suite] = " + sg_QuotedStr(Session.Suite),
        " AND [ErrorNo] = " + sg_QuotedStr(QString::number(ErrorNo)),
    };
    const db::ResultSet rows = data.VelmoraCommon().query(sql.join('\n'));
    if (rows.isEmpty()) return std::nullopt;
    return ErrorMessageRow{rows.text(0, QStringLiteral("Message")), rows.text(0, QStringLiteral("Comment"))};
}

}  // namespace

std::unique_ptr<db::Connection> dm_Connect(const char* Format, const char* Module, const QString& Database,
                                           const std::function<std::unique_ptr<db::Connection>()>& Open) {
    try {
        return Open();
    } catch (const std::exception& e) {
        // One pass over the placeholders: a "%1" in the client's text stays as it is.
        throw std::runtime_error(
            QString::fromLatin1(Format).arg(QString::fromLatin1(Module), Database, dm_ErrorText(e)).toStdString());
    }
}

void dm_Close(std::unique_ptr<db::Connection>& connection) {
    if (connection) connection->close();
    connection.reset();
}

db::Connection& dm_Common() {
    if (!cData) throw db::Error("The common database is not connected");
    return cData->VelmoraCommon();
}

TcData::TcData() {
    if (!cData) cData = this;
}

TcData::~TcData() {
    if (sourcesInstalled_) {
        sg_SetServerDateSource({});
        sg_SetErrorMessageSource({});
    }
    if (cData == this) cData = nullptr;
}

bool TcData::ConnectDB_Common() {
    if (connection_) CloseDB_Common();
    const QString database = Session.CommonDB.DBName;
    const db::ConnectionSettings settings = dm_ConnectionSettings(
        Session.CommonConnector, Session.CommonDB.Host, database, Session.CommonDB.User, Session.CommonDB.Pswd);
    connection_ = dm_Connect("%1.CommonConnect - Failed to connect to database [%2]. Reason: %3", "DataUCMN", database,
                             [&]() -> std::unique_ptr<db::Connection> {
                                 return std::make_unique<TLossHandledConnection>(
                                     [settings] { return dm_OpenConnection(settings); },
                                     [this](TConnLostCause Cause, bool InTransaction) {
                                         return VelmoraCommonConnectionLost(Cause, InTransaction);
                                     });
                             });
    // From now on the server's date and the suite's error messages come from this database.
    sg_SetServerDateSource([] { return sg_QueryServerDate(); });
    sg_SetErrorMessageSource([this](int ErrorNo) { return lookUpErrorMessage(*this, ErrorNo); });
    sourcesInstalled_ = true;
    return Connected();
}

void TcData::CloseDB_Common() { dm_Close(connection_); }

// The queries of this module are made for each read and freed after it: nothing stays open.
void TcData::Close_Query_Common() {}

bool TcData::Connected() const { return connection_ && connection_->isOpen(); }

TRetryMode TcData::VelmoraCommonConnectionLost(TConnLostCause Cause, bool InTransaction) const {
    return sg_ConnectionLossAnswer(Cause, InTransaction);
}

bool TcData::cmn_ExecSQL() {
    return !dm_RunBatch([this]() -> db::Connection& { return VelmoraCommon(); }, sg_TakeBatch(1),
                        Session.AppFolder + "CMNSQLError.TXT", true);
}

db::Connection& TcData::VelmoraCommon() {
    if (!connection_) throw db::Error("The common database is not connected");
    return *connection_;
}
