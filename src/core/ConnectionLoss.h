#pragma once

// What the common and local data modules do when the link to their server goes: the database
// client names where it was (the cause) and the module answers how to go on. The company
// connection has no such handling; its lost link reaches the caller at once.

#include "db/Connection.h"

#include <functional>
#include <memory>

// Where the client was when the connection went.
enum class TConnLostCause {
    clUnknown,
    clExecute,          // executing a statement
    clOpen,             // opening a query
    clRefresh,
    clApply,
    clServiceQuery,
    clTransStart,
    clConnectionApply,
    clConnect,
};

// How to go on: raise the error; reconnect and then raise; reconnect and repeat the operation
// without raising.
enum class TRetryMode { rmRaise, rmReconnect, rmReconnectExecute };

// A statement outside a transaction is repeated after reconnecting (it runs whole or not at
// all); a query reconnects and still fails, so its caller sees the error. Inside a transaction
// nothing reconnects: the work done so far is gone with the link, and repeating one statement
// on a new connection would commit it without the rest.
TRetryMode sg_ConnectionLossAnswer(TConnLostCause Cause, bool InTransaction);

// A connection that answers its own lost links by the table above: reconnecting opens a new
// connection through the opener, repeating runs the operation once more.
class TLossHandledConnection final : public db::Connection {
public:
    using Opener = std::function<std::unique_ptr<db::Connection>()>;
    using Answer = std::function<TRetryMode(TConnLostCause Cause, bool InTransaction)>;

    // Opens at once (the opener's error escapes). answer is the module's connection-loss
    // handler; onReconnect runs after each successful reconnect.
    TLossHandledConnection(Opener open, Answer answer, std::function<void()> onReconnect = {});

    void execBatch(const QString& text) override;
    // What the last batch changed, as the connection that ran it tells.
    qint64 batchRowsChanged() const override;
    void exec(const QString& sql, const db::Params& params = {}) override;
    db::ResultSet query(const QString& sql, const db::Params& params = {}) override;
    void stream(const QString& sql, db::RowSink& sink, const db::Params& params = {}) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    bool isOpen() const override;
    void close() override;

private:
    db::Connection& inner();
    template <typename Fn>
    auto handled(TConnLostCause cause, Fn&& fn) -> decltype(fn());
    bool reconnect();

    Opener open_;
    Answer answer_;
    std::function<void()> onReconnect_;
    std::unique_ptr<db::Connection> inner_;
};
