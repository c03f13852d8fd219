#include "core/ConnectionLoss.h"

TRetryMode sg_ConnectionLossAnswer(TConnLostCause Cause, bool InTransaction) {
    if (InTransaction) return TRetryMode::rmRaise;
    switch (Cause) {
    case TConnLostCause::clExecute:
        return TRetryMode::rmReconnectExecute;
    case TConnLostCause::clOpen:
        return TRetryMode::rmReconnect;
    default:
        return TRetryMode::rmRaise;
    }
}

TLossHandledConnection::TLossHandledConnection(Opener open, Answer answer, std::function<void()> onReconnect)
    : open_(std::move(open)), answer_(std::move(answer)), onReconnect_(std::move(onReconnect)), inner_(open_()) {}

db::Connection& TLossHandledConnection::inner() {
    if (!inner_) throw db::Error("The connection is closed");
    return *inner_;
}

bool TLossHandledConnection::reconnect() {
    // The old connection is dead either way; without a new one the module is not connected.
    if (inner_) {
        try {
            inner_->close();
        } catch (const std::exception&) {
        }
        inner_.reset();
    }
    try {
        inner_ = open_();
    } catch (const std::exception&) {
        return false;
    }
    if (onReconnect_) onReconnect_();
    return true;
}

template <typename Fn>
auto TLossHandledConnection::handled(TConnLostCause cause, Fn&& fn) -> decltype(fn()) {
    const bool inTransaction = inner().inTransaction();
    try {
        return fn();
    } catch (const db::ConnectionLost&) {
        switch (answer_ ? answer_(cause, inTransaction) : TRetryMode::rmRaise) {
        case TRetryMode::rmRaise:
            throw;
        case TRetryMode::rmReconnect:
            reconnect();
            throw;
        case TRetryMode::rmReconnectExecute:
            if (!reconnect()) throw;
            break;
        }
    }
    return fn();  // once: a second loss reaches the caller
}

void TLossHandledConnection::execBatch(const QString& text) {
    handled(TConnLostCause::clExecute, [&] { inner().execBatch(text); });
}

qint64 TLossHandledConnection::batchRowsChanged() const { return inner_ ? inner_->batchRowsChanged() : -1; }

void TLossHandledConnection::exec(const QString& sql, const db::Params& params) {
    handled(TConnLostCause::clExecute, [&] { inner().exec(sql, params); });
}

db::ResultSet TLossHandledConnection::query(const QString& sql, const db::Params& params) {
    return handled(TConnLostCause::clOpen, [&] { return inner().query(sql, params); });
}

void TLossHandledConnection::stream(const QString& sql, db::RowSink& sink, const db::Params& params) {
    // Never repeated: the rows before the loss have been handed on already.
    const bool inTransaction = inner().inTransaction();
    try {
        inner().stream(sql, sink, params);
    } catch (const db::ConnectionLost&) {
        if ((answer_ ? answer_(TConnLostCause::clOpen, inTransaction) : TRetryMode::rmRaise) != TRetryMode::rmRaise)
            reconnect();
        throw;
    }
}

void TLossHandledConnection::begin() {
    handled(TConnLostCause::clTransStart, [&] { inner().begin(); });
}

void TLossHandledConnection::commit() {
    handled(TConnLostCause::clUnknown, [&] { inner().commit(); });
}

void TLossHandledConnection::rollback() {
    handled(TConnLostCause::clUnknown, [&] { inner().rollback(); });
}

bool TLossHandledConnection::inTransaction() const { return inner_ && inner_->inTransaction(); }

bool TLossHandledConnection::isOpen() const { return inner_ && inner_->isOpen(); }

void TLossHandledConnection::close() {
    if (inner_) inner_->close();
    inner_.reset();
}
