#include "core/VelRowStore.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Rows are kept in blocks of this many, each block sized exactly when it is complete: the store
// grows without copying what it holds.
constexpr int kChunkShift = 12;
constexpr int kChunkRows = 1 << kChunkShift;
constexpr int kNullWords = kChunkRows / 64;

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

int vgrd_CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca == cb && ca < 0x80) continue;
        if ((ca | cb) & 0x80) {
            // Beyond ASCII: the rest as Unicode, as QString compares it (the part before is
            // equal and ends on a character boundary in both).
            const int c = QString::compare(fromUtf8(a.substr(i)), fromUtf8(b.substr(i)), Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        ca = lowerAscii(ca);
        cb = lowerAscii(cb);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TVelTextMatch::TVelTextMatch(const QString& needle) : needle_(needle) {
    const QByteArray utf8 = needle.toUtf8();
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) & 0x80) ascii_ = false;
        lowered_.push_back(char(lowerAscii(static_cast<unsigned char>(c))));
    }
}

bool TVelTextMatch::matches(std::string_view text) const {
    if (lowered_.empty()) return true;
    if (ascii_) {
        // ASCII letters match without letter case byte by byte; a text that holds other
        // characters and shows no such match is asked again as Unicode (which folds more).
        const std::size_t n = lowered_.size();
        const unsigned char first = static_cast<unsigned char>(lowered_[0]);
        bool other = false;
        for (std::size_t i = 0; i + n <= text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            other |= c >= 0x80;
            if (lowerAscii(c) != first) continue;
            std::size_t k = 1;
            while (k < n && lowerAscii(static_cast<unsigned char>(text[i + k])) ==
                                static_cast<unsigned char>(lowered_[k]))
                ++k;
            if (k == n) return true;
        }
        if (!other)
            for (std::size_t i = text.size() >= n ? text.size() - n + 1 : 0; i < text.size(); ++i)
                other |= static_cast<unsigned char>(text[i]) >= 0x80;
        if (!other) return false;
    }
    return fromUtf8(text).contains(needle_, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------

// One column's values for a block of rows.
struct TVelRowStore::Chunk {
    Type type = Type::Null;  // Null: every row of the block is NULL
    std::uint8_t width = 0;  // Text: bytes per end offset; Integer: bytes per value
    std::unique_ptr<std::uint64_t[]> data;
    const std::uint64_t* nulls = nullptr;  // a bit per row; null when no row is NULL
    const unsigned char* values = nullptr;
    const char* text = nullptr;

    bool isNull(int at) const { return type == Type::Null || (nulls && (nulls[at >> 6] >> (at & 63)) & 1u); }
    std::uint32_t end(int at) const {
        if (width == 2) {
            std::uint16_t v;
            std::memcpy(&v, values + std::size_t(at) * 2, 2);
            return v;
        }
        std::uint32_t v;
        std::memcpy(&v, values + std::size_t(at) * 4, 4);
        return v;
    }
};

struct TVelRowStore::Column {
    Type type = Type::Null;
    std::vector<Chunk> chunks;
    std::vector<QVariant> variants;  // Variant columns: every row

    // The block being filled.
    std::uint64_t nulls[kNullWords] = {};
    bool anyNull = false;
    bool anyValue = false;
    std::vector<std::uint32_t> ends;
    std::string text;
    std::vector<qint64> ints;
    std::vector<double> reals;

    void markNull(int at) {
        nulls[at >> 6] |= std::uint64_t(1) << (at & 63);
        anyNull = true;
    }
    bool scratchNull(int at) const { return !anyValue || (nulls[at >> 6] >> (at & 63)) & 1u; }
    void clearScratch() {
        std::fill(std::begin(nulls), std::end(nulls), 0);
        anyNull = anyValue = false;
        ends.clear();
        text.clear();
        ints.clear();
        reals.clear();
    }
    // Placeholders for the rows of the block before the first value.
    void backfill(Type t, int rows) {
        if (t == Type::Text) ends.assign(std::size_t(rows), 0);
        if (t == Type::Integer) ints.assign(std::size_t(rows), 0);
        if (t == Type::Real) reals.assign(std::size_t(rows), 0);
    }
};

TVelRowStore::TVelRowStore() = default;
TVelRowStore::~TVelRowStore() = default;

void TVelRowStore::clear() {
    fields_.clear();
    columns_.clear();
    columns_.shrink_to_fit();
    rows_ = 0;
    building_ = 0;
}

void TVelRowStore::columns(const QStringList& names) {
    clear();
    fields_ = names;
    columns_.resize(std::size_t(names.size()));
}

int TVelRowStore::fieldIndex(const QString& name) const {
    for (int f = 0; f < int(fields_.size()); ++f)
        if (fields_[f].compare(name, Qt::CaseInsensitive) == 0) return f;
    return -1;
}

void TVelRowStore::row(const db::Cell* cells) {
    for (std::size_t f = 0; f < columns_.size(); ++f) add(columns_[f], cells[f]);
    endRow();
}

void TVelRowStore::endRow() {
    if (++building_ == kChunkRows) completeChunk();
}

void TVelRowStore::add(Column& col, const db::Cell& cell) {
    const int at = building_;
    if (col.type == Type::Variant) {
        col.variants.push_back(db::cellValue(cell));
        return;
    }
    Type t = Type::Variant;
    switch (cell.type) {
    case db::Cell::Type::Null:
        t = Type::Null;
        break;
    case db::Cell::Type::Integer:
        t = Type::Integer;
        break;
    case db::Cell::Type::Real:
        t = Type::Real;
        break;
    case db::Cell::Type::Text:
        // Offsets are 32-bit: a block beyond 4 GB of text keeps its values as they are.
        if (col.text.size() + cell.text.size() <= std::numeric_limits<std::uint32_t>::max()) t = Type::Text;
        break;
    default:
        break;
    }
    if (t == Type::Null) {
        col.markNull(at);
        if (col.anyValue) {
            if (col.type == Type::Text) col.ends.push_back(std::uint32_t(col.text.size()));
            else if (col.type == Type::Integer) col.ints.push_back(0);
            else col.reals.push_back(0);
        }
        return;
    }
    if (col.type == Type::Null && t != Type::Variant) col.type = t;
    if (t != col.type) {
        appendVariant(col, db::cellValue(cell));
        return;
    }
    if (!col.anyValue) {
        col.backfill(t, at);
        col.anyValue = true;
    }
    switch (t) {
    case Type::Text:
        col.text.append(cell.text);
        col.ends.push_back(std::uint32_t(col.text.size()));
        break;
    case Type::Integer:
        col.ints.push_back(cell.integer);
        break;
    default:
        col.reals.push_back(cell.real);
        break;
    }
}

void TVelRowStore::appendVariant(Column& col, const QVariant& value) {
    if (col.type != Type::Variant) toVariants(col);
    col.variants.push_back(value);
}

void TVelRowStore::toVariants(Column& col) {
    std::vector<QVariant> values;
    values.reserve(std::size_t(rows_ + building_) + 1);
    const int field = int(&col - columns_.data());
    for (int r = 0; r < rows_; ++r) values.push_back(value(r, field));
    for (int at = 0; at < building_; ++at) {
        if (col.scratchNull(at)) {
            values.emplace_back();
            continue;
        }
        switch (col.type) {
        case Type::Text: {
            const std::uint32_t begin = at == 0 ? 0 : col.ends[std::size_t(at) - 1];
            values.emplace_back(fromUtf8(std::string_view(col.text).substr(begin, col.ends[std::size_t(at)] - begin)));
            break;
        }
        case Type::Integer:
            values.emplace_back(qlonglong(col.ints[std::size_t(at)]));
            break;
        case Type::Real:
            values.emplace_back(col.reals[std::size_t(at)]);
            break;
        default:
            values.emplace_back();
            break;
        }
    }
    col.chunks.clear();
    col.chunks.shrink_to_fit();
    col.clearScratch();
    col.variants = std::move(values);
    col.type = Type::Variant;
}

void TVelRowStore::completeChunk() {
    const int n = building_;
    for (Column& col : columns_) {
        if (col.type == Type::Variant) continue;
        Chunk chunk;
        if (!col.anyValue) {
            col.chunks.push_back(std::move(chunk));
            col.clearScratch();
            continue;
        }
        chunk.type = col.type;
        const std::size_t nullBytes = col.anyNull ? std::size_t((n + 63) / 64) * 8 : 0;
        std::size_t valueBytes = 0;
        std::size_t textBytes = 0;
        switch (col.type) {
        case Type::Text:
            textBytes = col.text.size();
            chunk.width = textBytes <= 0xffff ? 2 : 4;
            valueBytes = std::size_t(n) * chunk.width;
            break;
        case Type::Integer:
            chunk.width = std::all_of(col.ints.begin(), col.ints.end(),
                                      [](qint64 v) {
                                          return v >= std::numeric_limits<std::int32_t>::min() &&
                                                 v <= std::numeric_limits<std::int32_t>::max();
                                      })
                              ? 4
                              : 8;
            valueBytes = std::size_t(n) * chunk.width;
            break;
        default:
            chunk.width = 8;
            valueBytes = std::size_t(n) * 8;
            break;
        }
        const std::size_t words = (nullBytes + valueBytes + textBytes + 7) / 8;
        chunk.data.reset(new std::uint64_t[std::max<std::size_t>(words, 1)]);
        auto* bytes = reinterpret_cast<unsigned char*>(chunk.data.get());
        if (nullBytes) {
            std::memcpy(bytes, col.nulls, nullBytes);
            chunk.nulls = chunk.data.get();
        }
        unsigned char* values = bytes + nullBytes;
        chunk.values = values;
        switch (col.type) {
        case Type::Text:
            for (int at = 0; at < n; ++at) {
                const std::uint32_t e = col.ends[std::size_t(at)];
                if (chunk.width == 2) {
                    const auto v = std::uint16_t(e);
                    std::memcpy(values + std::size_t(at) * 2, &v, 2);
                } else {
                    std::memcpy(values + std::size_t(at) * 4, &e, 4);
                }
            }
            std::memcpy(values + valueBytes, col.text.data(), textBytes);
            chunk.text = reinterpret_cast<const char*>(values + valueBytes);
            break;
        case Type::Integer:
            for (int at = 0; at < n; ++at) {
                if (chunk.width == 4) {
                    const auto v = std::int32_t(col.ints[std::size_t(at)]);
                    std::memcpy(values + std::size_t(at) * 4, &v, 4);
                } else {
                    std::memcpy(values + std::size_t(at) * 8, &col.ints[std::size_t(at)], 8);
                }
            }
            break;
        default:
            std::memcpy(values, col.reals.data(), valueBytes);
            break;
        }
        col.chunks.push_back(std::move(chunk));
        col.clearScratch();
    }
    rows_ += n;
    building_ = 0;
}

void TVelRowStore::finish() {
    if (building_ > 0) completeChunk();
    for (Column& col : columns_) {
        // The block buffers are not needed once the rows are in.
        std::vector<std::uint32_t>().swap(col.ends);
        std::string().swap(col.text);
        std::vector<qint64>().swap(col.ints);
        std::vector<double>().swap(col.reals);
        col.chunks.shrink_to_fit();
        col.variants.shrink_to_fit();
    }
}

void TVelRowStore::assign(const QStringList& fields, const QList<QVariantList>& rows) {
    columns(fields);
    QByteArray utf8;
    for (const QVariantList& values : rows) {
        for (std::size_t f = 0; f < columns_.size(); ++f) {
            db::Cell cell;
            const QVariant* v = qsizetype(f) < values.size() ? &values[qsizetype(f)] : nullptr;
            if (v && !v->isNull()) {
                switch (v->typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::Long:
                case QMetaType::Short:
                case QMetaType::UShort:
                    cell.type = db::Cell::Type::Integer;
                    cell.integer = v->toLongLong();
                    break;
                case QMetaType::Double:
                    cell.type = db::Cell::Type::Real;
                    cell.real = v->toDouble();
                    break;
                case QMetaType::QString:
                    utf8 = v->toString().toUtf8();
                    cell.type = db::Cell::Type::Text;
                    cell.text = std::string_view(utf8.constData(), std::size_t(utf8.size()));
                    break;
                default:
                    // unsigned 64-bit, floats, date-times, bytes, anything else: kept as it is
                    appendVariant(columns_[f], *v);
                    continue;
                }
            }
            add(columns_[f], cell);
        }
        endRow();
    }
    finish();
}

TVelRowStore::Type TVelRowStore::type(int field) const {
    return field >= 0 && field < int(columns_.size()) ? columns_[std::size_t(field)].type : Type::Null;
}

bool TVelRowStore::isNull(int row, int field) const {
    if (row < 0 || row >= rows_ || field < 0 || field >= int(columns_.size())) return true;
    const Column& col = columns_[std::size_t(field)];
    if (col.type == Type::Variant) return col.variants[std::size_t(row)].isNull();
    if (col.type == Type::Null) return true;
    return col.chunks[std::size_t(row >> kChunkShift)].isNull(row & (kChunkRows - 1));
}

std::string_view TVelRowStore::text(int row, int field) const {
    const Column& col = columns_[std::size_t(field)];
    const Chunk& chunk = col.chunks[std::size_t(row >> kChunkShift)];
    if (chunk.type != Type::Text) return {};
    const int at = row & (kChunkRows - 1);
    const std::uint32_t begin = at == 0 ? 0 : chunk.end(at - 1);
    return std::string_view(chunk.text + begin, chunk.end(at) - begin);
}

qint64 TVelRowStore::integer(int row, int field) const {
    const Column& col = columns_[std::size_t(field)];
    const Chunk& chunk = col.chunks[std::size_t(row >> kChunkShift)];
    if (chunk.type != Type::Integer) return 0;
    const int at = row & (kChunkRows - 1);
    if (chunk.width == 4) {
        std::int32_t v;
        std::memcpy(&v, chunk.values + std::size_t(at) * 4, 4);
        return v;
    }
    qint64 v;
    std::memcpy(&v, chunk.values + std::size_t(at) * 8, 8);
    return v;
}

double TVelRowStore::real(int row, int field) const {
    const Column& col = columns_[std::size_t(field)];
    const Chunk& chunk = col.chunks[std::size_t(row >> kChunkShift)];
    if (chunk.type != Type::Real) return 0;
    double v;
    std::memcpy(&v, chunk.values + std::size_t(row & (kChunkRows - 1)) * 8, 8);
    return v;
}

QVariant TVelRowStore::value(int row, int field) const {
    if (row < 0 || row >= rows_ || field < 0 || field >= int(columns_.size())) return {};
    const Column& col = columns_[std::size_t(field)];
    if (col.type == Type::Variant) return col.variants[std::size_t(row)];
    if (isNull(row, field)) return {};
    switch (col.type) {
    case Type::Integer:
        return QVariant(qlonglong(integer(row, field)));
    case Type::Real:
        return QVariant(real(row, field));
    case Type::Text:
        return QVariant(fromUtf8(text(row, field)));
    default:
        return {};
    }
}

// Runs fn(chunk, first row, rows) for every block of the field, with the NULL flags filled in.
template <typename Fn>
void TVelRowStore::eachChunk(int field, std::vector<char>& nulls, Fn fn) const {
    nulls.assign(std::size_t(rows_), 1);
    if (field < 0 || field >= int(columns_.size())) return;
    const Column& col = columns_[std::size_t(field)];
    if (col.type == Type::Variant || col.type == Type::Null) return;
    for (std::size_t k = 0; k < col.chunks.size(); ++k) {
        const Chunk& chunk = col.chunks[k];
        const int first = int(k) << kChunkShift;
        const int n = std::min(kChunkRows, rows_ - first);
        if (chunk.type == Type::Null) continue;
        for (int at = 0; at < n; ++at) nulls[std::size_t(first + at)] = chunk.isNull(at);
        fn(chunk, first, n);
    }
}

void TVelRowStore::texts(int field, std::vector<std::string_view>& values, std::vector<char>& nulls) const {
    values.assign(std::size_t(rows_), std::string_view());
    eachChunk(field, nulls, [&](const Chunk& chunk, int first, int n) {
        if (chunk.type != Type::Text) return;
        std::uint32_t begin = 0;
        for (int at = 0; at < n; ++at) {
            const std::uint32_t end = chunk.end(at);
            values[std::size_t(first + at)] = std::string_view(chunk.text + begin, end - begin);
            begin = end;
        }
    });
}

void TVelRowStore::filterTexts(int field, const TVelTextMatch& match, std::vector<char>& pass) const {
    if (field < 0 || field >= int(columns_.size()) || columns_[std::size_t(field)].type != Type::Text) return;
    const Column& col = columns_[std::size_t(field)];
    for (std::size_t k = 0; k < col.chunks.size(); ++k) {
        const Chunk& chunk = col.chunks[k];
        const int first = int(k) << kChunkShift;
        const int n = std::min(kChunkRows, rows_ - first);
        char* flags = pass.data() + first;
        if (chunk.type != Type::Text) {
            if (!match.matches(std::string_view())) std::fill(flags, flags + n, 0);
            continue;
        }
        std::uint32_t begin = 0;
        for (int at = 0; at < n; ++at) {
            const std::uint32_t end = chunk.end(at);
            if (flags[at] && !match.matches(std::string_view(chunk.text + begin, end - begin))) flags[at] = 0;
            begin = end;
        }
    }
}

void TVelRowStore::integers(int field, std::vector<qint64>& values, std::vector<char>& nulls) const {
    values.assign(std::size_t(rows_), 0);
    eachChunk(field, nulls, [&](const Chunk&, int first, int n) {
        for (int at = 0; at < n; ++at) values[std::size_t(first + at)] = integer(first + at, field);
    });
}

void TVelRowStore::reals(int field, std::vector<double>& values, std::vector<char>& nulls) const {
    values.assign(std::size_t(rows_), 0);
    eachChunk(field, nulls, [&](const Chunk&, int first, int n) {
        for (int at = 0; at < n; ++at) values[std::size_t(first + at)] = real(first + at, field);
    });
}
