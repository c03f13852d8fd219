/*
 * Holds the grid's records in a TVelRowStore and presents them to Qt's item views as a tree.
 * rebuild narrows the store's rows into order_, a list of source rows, using the column filters
 * and the find text. It then sorts order_ by the sort column and the group columns, and
 * buildGroups splits order_ into nodes_, where node 0 is the root and each record-holding node
 * owns a contiguous span of order_. A model index keeps its parent node in internalId: a row under
 * a node that holds records is a record, otherwise it is a group row. Changes to rows, sort,
 * grouping, filters and find text run inside a model reset and call rebuild; displayRowAt and
 * forEachDisplayRow walk the same tree fully expanded, for printing and export.
 */
#include "core/VelGridModel.h"

#include "db/Connection.h"

#include <QDateTime>
#include <QFont>

#include <algorithm>
#include <numeric>
#include <unordered_map>

// An explicit horizontal alignment wins. Otherwise numbers go right and everything else left, so a
// number column whose Alignment holds only AlignVCenter is drawn AlignRight.
Qt::Alignment TVelGridColumn::effectiveAlignment() const {
    if (Alignment & Qt::AlignHorizontal_Mask) return Alignment;
    return isNumber() ? Qt::AlignRight : Qt::AlignLeft;
}

namespace {

// Only the listed metatypes count as numbers; a QString holding digits is not one here, and
// vgrd_NumberValue parses those separately.
bool isNumericType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Strings are trimmed and parsed, so " 12.5 " gives 12.5 and true, while "abc" gives false. Any
// other type, such as a date or an invalid variant, returns false and leaves out untouched.
bool vgrd_NumberValue(const QVariant& v, double& out) {
    if (isNumericType(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    return false;
}

namespace {

// Strings are read in place. Dates use a fixed year-first format, so text comparison of two dates
// follows calendar order. Every other type goes through db::valueText.
QString plainText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString*>(v.constData());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    default:
        return db::valueText(v);
    }
}

// Case-insensitive. When both sides are strings they are compared in place; otherwise both are
// turned into plainText first, so a date compared with a string is compared by its formatted text.
int compareText(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(*static_cast<const QString*>(a.constData()),
                                *static_cast<const QString*>(b.constData()), Qt::CaseInsensitive);
    return QString::compare(plainText(a), plainText(b), Qt::CaseInsensitive);
}

}  // namespace

// The root node is pushed here so that nodes_[0] exists before the first rebuild; index, rowCount
// and hasChildren read it without checking.
TVelGridModel::TVelGridModel(QObject* parent) : QAbstractItemModel(parent), rows_(std::make_unique<TVelRowStore>()) {
    nodes_.push_back(Node{});
}

TVelGridModel::~TVelGridModel() = default;

int TVelGridModel::sourceRowCount() const { return rows_->rowCount(); }

// mapColumns has to run before rebuild, because the filters and sort keys reach the store through
// sourceIndex.
void TVelGridModel::setColumns(std::vector<TVelGridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    mapColumns();
    rebuild();
    endResetModel();
}

// Matching ignores letter case, and the first matching column wins; an unknown field gives -1.
int TVelGridModel::columnIndex(const QString& field) const {
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i].FieldName.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Out-of-range or equal indices are ignored. Sort, filters and groups are kept by field name, so
// only the column-to-field map and groupColumns_ are redone; order_ and nodes_ stay as they are,
// because record order does not depend on column positions.
void TVelGridModel::moveColumn(int from, int to) {
    const int n = int(columns_.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    beginResetModel();
    auto column = columns_[from];
    columns_.erase(columns_.begin() + from);
    columns_.insert(columns_.begin() + to, column);
    mapColumns();
    groupColumns_.clear();
    for (const auto& f : groupFields_) groupColumns_.push_back(columnIndex(f));
    endResetModel();
}

// Only the header is told. The find filter, which looks only at visible columns, picks up the new
// visibility at the next rebuild.
void TVelGridModel::setColumnVisible(int column, bool visible) {
    if (column < 0 || column >= int(columns_.size())) return;
    columns_[column].Visible = visible;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// The width is kept only for a valid column and a positive value; zero or a negative width is
// ignored, and no signal is sent.
void TVelGridModel::setColumnWidth(int column, int width) {
    if (column >= 0 && column < int(columns_.size()) && width > 0) columns_[column].Width = width;
}

// Columns are remapped because the new field list can put a field at another store position.
void TVelGridModel::setRows(const QStringList& fields, const QList<QVariantList>& rows) {
    beginResetModel();
    rows_->assign(fields, rows);
    mapColumns();
    rebuild();
    endResetModel();
}

// Done in three resets: one empties the view before the read, one clears again on failure, and one
// after finish maps the columns against the fields that the read supplied and then rebuilds. A
// throwing read therefore always leaves an empty model.
void TVelGridModel::loadRows(const std::function<void(db::RowSink&)>& read) {
    // The old rows go before the new ones come, so a re-read never holds both.
    auto reset = [this](bool clear) {
        beginResetModel();
        if (clear) rows_->clear();
        mapColumns();
        rebuild();
        endResetModel();
    };
    reset(true);
    try {
        read(*rows_);
        rows_->finish();
    } catch (...) {
        reset(true);
        throw;
    }
    reset(false);
}

void TVelGridModel::setRows(const db::ResultSet& rows) { setRows(rows.columns(), rows.rows()); }

// A column whose field the store lacks gets -1; such a column shows empty text and takes no part
// in matching by stored text.
void TVelGridModel::mapColumns() {
    sourceOf_.assign(columns_.size(), -1);
    for (int c = 0; c < int(columns_.size()); ++c) sourceOf_[c] = rows_->fieldIndex(columns_[c].FieldName);
}

// The field is looked up by name in the store, not through the columns, so it can reach fields
// that have no column. A row out of range gives an invalid QVariant.
QVariant TVelGridModel::fieldValue(int sourceRow, const QString& field) const {
    if (sourceRow < 0 || sourceRow >= rows_->rowCount()) return {};
    return rows_->value(sourceRow, rows_->fieldIndex(field));
}

// Only the column is checked; sourceRow must be a valid store row, as the rows taken from order_
// are.
QVariant TVelGridModel::cellValue(int sourceRow, int column) const {
    const int f = sourceIndex(column);
    if (f < 0) return {};
    return rows_->value(sourceRow, f);
}

// A value table comes first: the stored value is turned into text (UTF-8 text as it is, integers
// as digits, anything else through plainText) and looked up. On a miss the text is formatted from
// the store's type and the column's Kind.
QString TVelGridModel::displayText(int sourceRow, int column) const {
    const int f = sourceIndex(column);
    if (f < 0 || sourceRow < 0 || sourceRow >= rows_->rowCount()) return {};
    const TVelGridColumn& col = columns_[column];
    if (!col.ValueTexts.empty()) {
        QString stored;
        if (!rows_->isNull(sourceRow, f)) {
            switch (rows_->type(f)) {
            case TVelRowStore::Type::Text: {
                const std::string_view utf8 = rows_->text(sourceRow, f);
                stored = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
                break;
            }
            case TVelRowStore::Type::Integer:
                stored = QString::number(rows_->integer(sourceRow, f));
                break;
            default:
                stored = plainText(rows_->value(sourceRow, f));
                break;
            }
        }
        if (const QString* shown = valueText(column, stored)) return *shown;
    }
    // A negative Decimals counts as zero, so Decimals -1 shows 12.7 as "13".
    const int decimals = std::max(0, col.Decimals);
    // Straight from the store's arrays where it keeps the field that way; the same texts as
    // the values would give.
    switch (rows_->type(f)) {
    case TVelRowStore::Type::Null:
        return {};
    case TVelRowStore::Type::Text: {
        if (rows_->isNull(sourceRow, f)) return {};
        const std::string_view utf8 = rows_->text(sourceRow, f);
        QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        // Numeric text in an Amount column is reformatted: " 3.5" with Decimals 2 shows "3.50".
        // Non-numeric text shows exactly as stored.
        if (col.Kind == TVelColumnKind::Amount) {
            bool ok = false;
            const double d = text.trimmed().toDouble(&ok);
            if (ok) return QString::number(d, 'f', decimals);
        }
        return text;
    }
    case TVelRowStore::Type::Integer: {
        if (rows_->isNull(sourceRow, f)) return {};
        const qint64 i = rows_->integer(sourceRow, f);
        // An integer in an Amount column gets the decimals too, so 7 with Decimals 2 shows "7.00".
        if (col.Kind == TVelColumnKind::Amount) return QString::number(double(i), 'f', decimals);
        return QString::number(i);
    }
    case TVelRowStore::Type::Real: {
        if (rows_->isNull(sourceRow, f)) return {};
        const double d = rows_->real(sourceRow, f);
        // An Integer column rounds a stored real, so 2.6 shows "3"; an Amount column shows it with
        // fixed decimals.
        if (col.Kind == TVelColumnKind::Integer) return QString::number(qRound64(d));
        if (col.Kind == TVelColumnKind::Amount) return QString::number(d, 'f', decimals);
        return db::valueText(QVariant(d));
    }
    // Fields the store keeps as variants drop to the QVariant path below, which formats by the
    // column's Kind.
    case TVelRowStore::Type::Variant:
        break;
    }
    const QVariant v = rows_->value(sourceRow, f);
    if (v.isNull()) return {};
    switch (col.Kind) {
    case TVelColumnKind::Integer:
        // Only doubles are rounded; integers and strings in an Integer column show through
        // plainText unchanged.
        if (v.typeId() == QMetaType::Double) return QString::number(qRound64(v.toDouble()));
        return plainText(v);
    case TVelColumnKind::Amount: {
        double d = 0;
        if (vgrd_NumberValue(v, d)) return QString::number(d, 'f', decimals);
        return plainText(v);
    }
    case TVelColumnKind::Date:
        // A date-time shows its date part only; a string in a Date column shows as it is.
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        return plainText(v);
    case TVelColumnKind::Text:
        break;
    }
    return plainText(v);
}

// Trailing blanks are cut before the lookup, so a stored "A  " matches the listed "A". The match
// is exact and case-sensitive, and the first listed pair wins. The returned pointer points into
// columns_ and is good only until the columns change.
const QString* TVelGridModel::valueText(int column, const QString& stored) const {
    qsizetype end = stored.size();
    while (end > 0 && stored.at(end - 1) == QLatin1Char(' ')) --end;
    const QStringView value = QStringView(stored).left(end);
    for (const auto& [listed, shown] : columns_[column].ValueTexts)
        if (value == listed) return &shown;
    return nullptr;
}

// True only when what shows is exactly the stored UTF-8 text: a Text field, no Amount reformatting
// and no value table. Such columns can be filtered and read straight from the store's bytes.
bool TVelGridModel::showsStoredText(int column) const {
    const int f = sourceIndex(column);
    return f >= 0 && rows_->type(f) == TVelRowStore::Type::Text && columns_[column].Kind != TVelColumnKind::Amount &&
           columns_[column].ValueTexts.empty();
}

// out views the store's bytes and stays valid only until the rows are replaced. The result is
// false wherever the shown text differs from the stored one.
bool TVelGridModel::storedText(int sourceRow, int column, std::string_view& out) const {
    if (!showsStoredText(column) || sourceRow < 0 || sourceRow >= rows_->rowCount()) return false;
    out = rows_->text(sourceRow, sourceIndex(column));
    return true;
}

// NULL cells and rows out of range give false. Integer and real arrays are read directly; anything
// else is parsed, so numeric text counts as a number.
bool TVelGridModel::numberValue(int sourceRow, int column, double& out) const {
    const int f = sourceIndex(column);
    if (f < 0 || sourceRow < 0 || sourceRow >= rows_->rowCount() || rows_->isNull(sourceRow, f)) return false;
    switch (rows_->type(f)) {
    case TVelRowStore::Type::Integer:
        out = double(rows_->integer(sourceRow, f));
        return true;
    case TVelRowStore::Type::Real:
        out = rows_->real(sourceRow, f);
        return true;
    default:
        return vgrd_NumberValue(rows_->value(sourceRow, f), out);
    }
}

// Picks the cheapest comparison the column allows. Combinations not matched below, such as an
// Integer column stored as text or a field kept as variants, keep Ordering's default mode.
TVelGridModel::Ordering TVelGridModel::orderingOf(int column) const {
    Ordering o;
    o.column = column;
    o.field = sourceIndex(column);
    if (o.field < 0) return o;
    // Shown texts by a value table order by what shows.
    if (!columns_[column].ValueTexts.empty()) {
        o.mode = Ordering::Mode::Shown;
        return o;
    }
    const TVelColumnKind kind = columns_[column].Kind;
    const bool number = columns_[column].isNumber();
    switch (rows_->type(o.field)) {
    case TVelRowStore::Type::Text:
        // Stored text orders as text only for Text and Date columns. For a number column the text
        // order would put "10" before "9".
        if (kind == TVelColumnKind::Text || kind == TVelColumnKind::Date) o.mode = Ordering::Mode::Text;
        break;
    case TVelRowStore::Type::Integer:
        if (number) o.mode = Ordering::Mode::Integer;
        break;
    case TVelRowStore::Type::Real:
        if (number) o.mode = Ordering::Mode::Real;
        break;
    default:
        break;
    }
    return o;
}

// The values come out of the store once for each rebuild, in arrays indexed by source row. In
// Shown mode only the rows in order_ get a text, so this has to run after filtering.
TVelGridModel::SortKeys TVelGridModel::keysOf(int column) const {
    SortKeys k;
    k.ordering = orderingOf(column);
    const Ordering& o = k.ordering;
    if (o.mode == Ordering::Mode::Values) return k;
    if (o.mode == Ordering::Mode::Shown) {
        // Each record's text made once, not at every comparison.
        k.shown.resize(std::size_t(rows_->rowCount()));
        for (int r : order_) k.shown[std::size_t(r)] = displayText(r, column);
        return k;
    }
    switch (o.mode) {
    case Ordering::Mode::Text:
        rows_->texts(o.field, k.text, k.nulls);
        break;
    case Ordering::Mode::Integer:
        rows_->integers(o.field, k.ints, k.nulls);
        break;
    default:
        rows_->reals(o.field, k.reals, k.nulls);
        break;
    }
    // When no NULL is present, compareKeys skips the NULL test on every comparison.
    k.anyNull = std::find(k.nulls.begin(), k.nulls.end(), 1) != k.nulls.end();
    return k;
}

// Returns -1, 0 or 1. NULL sorts before every value.
int TVelGridModel::compareKeys(const SortKeys& k, int rowA, int rowB) const {
    const Ordering& o = k.ordering;
    if (o.mode == Ordering::Mode::Values) return compareCells(o.column, rowA, rowB);
    if (o.mode == Ordering::Mode::Shown)
        return QString::compare(k.shown[std::size_t(rowA)], k.shown[std::size_t(rowB)], Qt::CaseInsensitive);
    if (k.anyNull) {
        const bool nullA = k.nulls[std::size_t(rowA)], nullB = k.nulls[std::size_t(rowB)];
        // Two NULLs are equal. A descending sort flips the sign, which moves NULLs last.
        if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
    }
    switch (o.mode) {
    case Ordering::Mode::Text:
        return vgrd_CompareText(k.text[std::size_t(rowA)], k.text[std::size_t(rowB)]);
    case Ordering::Mode::Integer: {
        const qint64 x = k.ints[std::size_t(rowA)], y = k.ints[std::size_t(rowB)];
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: {
        const double x = k.reals[std::size_t(rowA)], y = k.reals[std::size_t(rowB)];
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}

// The QVariant path. Number columns compare numerically only when both sides parse, so stored
// strings "9" and "10" give 9 before 10. Date columns compare as time only when both sides are
// date-times. Everything else, NULL aside, compares as case-insensitive text.
int TVelGridModel::compareCells(int column, int rowA, int rowB) const {
    const QVariant a = cellValue(rowA, column);
    const QVariant b = cellValue(rowB, column);
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    switch (columns_[column].Kind) {
    case TVelColumnKind::Integer:
    case TVelColumnKind::Amount: {
        double x = 0, y = 0;
        if (vgrd_NumberValue(a, x) && vgrd_NumberValue(b, y)) return x < y ? -1 : (y < x ? 1 : 0);
        break;
    }
    case TVelColumnKind::Date:
        if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        break;
    case TVelColumnKind::Text:
        break;
    }
    return compareText(a, b);
}

// The column's own spelling of the field is stored; a field with no column leaves it empty, which
// turns sorting off.
void TVelGridModel::setSort(const QString& field, Qt::SortOrder order) {
    beginResetModel();
    sortField_ = columnIndex(field) >= 0 ? columns_[columnIndex(field)].FieldName : QString();
    sortOrder_ = order;
    rebuild();
    endResetModel();
}

// Unknown fields are dropped and duplicates collapse on the column's spelling: with a column
// "City" and no column "X", the list "City", "city", "X" gives just "City".
void TVelGridModel::setGroupFields(const QStringList& fields) {
    beginResetModel();
    groupFields_.clear();
    for (const auto& f : fields) {
        const int c = columnIndex(f);
        if (c >= 0 && !groupFields_.contains(columns_[c].FieldName)) groupFields_ << columns_[c].FieldName;
    }
    rebuild();
    endResetModel();
}

// Keys are upper-cased, so the same field in any letter case shares one filter; rebuild finds the
// column again through the case-insensitive columnIndex. Setting the same text again skips the
// reset, and empty text removes the filter.
void TVelGridModel::setFilter(const QString& field, const QString& text) {
    const QString key = field.toUpper();
    if (filters_.value(key) == text) return;
    beginResetModel();
    if (text.isEmpty())
        filters_.remove(key);
    else
        filters_.insert(key, text);
    rebuild();
    endResetModel();
}

void TVelGridModel::clearFilters() {
    // No filters means nothing to redo, so no reset is sent.
    if (filters_.isEmpty()) return;
    beginResetModel();
    filters_.clear();
    rebuild();
    endResetModel();
}

void TVelGridModel::setFindText(const QString& text) {
    // The same text skips the reset and keeps the view's state.
    if (findText_ == text) return;
    beginResetModel();
    findText_ = text;
    rebuild();
    endResetModel();
}

// Only clears entries of pass and never sets one back. In the slow path rows that have already
// failed are not formatted at all.
void TVelGridModel::filterColumn(int column, const TVelTextMatch& match, std::vector<char>& pass) const {
    // Columns whose display text is the stored text are matched on it as it stands, block by block.
    if (showsStoredText(column)) {
        rows_->filterTexts(sourceIndex(column), match, pass);
        return;
    }
    for (int r = 0; r < int(pass.size()); ++r)
        if (pass[std::size_t(r)] && !match.matches(displayText(r, column))) pass[std::size_t(r)] = 0;
}

// Returns false once the distinct values pass the limit, and the caller then falls back to a
// comparison sort.
bool TVelGridModel::rankKeys(const SortKeys& k, std::vector<int>& rankOf, int& ranks) const {
    // Few distinct values: each gets its rank among them (values the comparison finds equal
    // share one), NULL first.
    const std::size_t limit = std::min<std::size_t>(65536, order_.size() / 16 + 1);
    std::vector<int> valueOf(std::size_t(rows_->rowCount()), -1);
    std::vector<std::string_view> texts;
    std::vector<qint64> ints;
    std::unordered_map<std::string_view, int> textIds;
    std::unordered_map<qint64, int> intIds;
    const bool text = k.ordering.mode == Ordering::Mode::Text;
    int last = -1;
    for (int r : order_) {
        if (k.anyNull && k.nulls[std::size_t(r)]) continue;
        int id = -1;
        if (text) {
            const std::string_view v = k.text[std::size_t(r)];
            // A record whose text equals the previous non-NULL record's text reuses that id
            // without hashing, which is cheap when records already come grouped by this value.
            if (last >= 0 && texts[std::size_t(last)] == v) {
                id = last;
            } else {
                const auto [it, added] = textIds.try_emplace(v, int(texts.size()));
                if (added) texts.push_back(v);
                id = it->second;
            }
        } else {
            const qint64 v = k.ints[std::size_t(r)];
            const auto [it, added] = intIds.try_emplace(v, int(ints.size()));
            if (added) ints.push_back(v);
            id = it->second;
        }
        // Only one of texts or ints grows, so the larger size is the count of distinct values so
        // far.
        if (std::max(texts.size(), ints.size()) > limit) return false;
        valueOf[std::size_t(r)] = last = id;
    }
    const int distinct = int(std::max(texts.size(), ints.size()));
    std::vector<int> byValue(static_cast<std::size_t>(distinct));
    std::iota(byValue.begin(), byValue.end(), 0);
    auto compare = [&](int a, int b) {
        if (text) return vgrd_CompareText(texts[std::size_t(a)], texts[std::size_t(b)]);
        return ints[std::size_t(a)] < ints[std::size_t(b)] ? -1 : (ints[std::size_t(b)] < ints[std::size_t(a)] ? 1 : 0);
    };
    std::sort(byValue.begin(), byValue.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> rankOfValue(static_cast<std::size_t>(distinct));
    int rank = 0;  // 0 is NULL's
    for (int i = 0; i < distinct; ++i) {
        // Adjacent values that compare equal share a rank. Sorted values a, b, b2 where b and b2
        // compare equal give ranks 1, 2, 2.
        if (i == 0 || compare(byValue[std::size_t(i - 1)], byValue[std::size_t(i)]) != 0) ++rank;
        rankOfValue[std::size_t(byValue[std::size_t(i)])] = rank;
    }
    // NULL records and records outside order_ keep rank 0.
    rankOf.assign(valueOf.size(), 0);
    for (std::size_t r = 0; r < valueOf.size(); ++r)
        if (valueOf[r] >= 0) rankOf[r] = rankOfValue[std::size_t(valueOf[r])];
    // Counts rank 0 for NULL: three distinct values get ranks 1 to 3, so ranks is 4.
    ranks = rank + 1;
    return true;
}

void TVelGridModel::sortOrder(const SortKeys& k, bool descending) {
    const Ordering::Mode mode = k.ordering.mode;
    std::vector<int> rankOf;
    int ranks = 0;
    if ((mode == Ordering::Mode::Text || mode == Ordering::Mode::Integer) && rankKeys(k, rankOf, ranks)) {
        // A counting sort by rank keeps the order of equal records, as a stable sort does.
        std::vector<int> start(std::size_t(ranks) + 1, 0);
        // Descending reverses the slots. With ranks 4, rank 1 goes to slot 2, and NULL's rank 0
        // goes to slot 3, the last one.
        auto slot = [&](int r) { return descending ? ranks - 1 - rankOf[std::size_t(r)] : rankOf[std::size_t(r)]; };
        // start[s + 1] counts the records of slot s; the prefix sum then turns the counts into
        // each slot's first position. Counts 1 and 2 give starts 0 and 1.
        for (int r : order_) ++start[std::size_t(slot(r)) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::vector<int> sorted(order_.size());
        for (int r : order_) sorted[std::size_t(start[std::size_t(slot(r))]++)] = r;
        order_ = std::move(sorted);
        return;
    }
    // Used for other modes, and when rankKeys finds too many distinct values.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = compareKeys(k, a, b);
        return descending ? c > 0 : c < 0;
    });
}

// Filters, sorts and groups; callers wrap it in a model reset.
void TVelGridModel::rebuild() {
    // n covers every stored row, including those the filters drop; positionOf_ and the key arrays
    // are sized by it.
    const int n = rows_->rowCount();
    std::vector<std::pair<int, TVelTextMatch>> active;
    for (auto it = filters_.cbegin(); it != filters_.cend(); ++it) {
        // A filter on a field that no column has is ignored.
        const int c = columnIndex(it.key());
        if (c >= 0) active.emplace_back(c, TVelTextMatch(it.value()));
    }
    order_.clear();
    if (active.empty() && findText_.isEmpty()) {
        order_.resize(n);
        std::iota(order_.begin(), order_.end(), 0);
    } else {
        // A record passes every filter, and shows the find text in one of the visible columns.
        std::vector<char> pass(std::size_t(n), 1);
        for (const auto& [c, match] : active) filterColumn(c, match, pass);
        if (!findText_.isEmpty()) {
            const TVelTextMatch match(findText_);
            std::vector<char> found(std::size_t(n), 0), column;
            for (int c = 0; c < int(columns_.size()); ++c) {
                if (!columns_[c].Visible) continue;
                column.resize(pass.size());
                // Only records that passed the filters and are not found yet are tested against
                // this column, so a record stops being matched once one column shows the text.
                for (std::size_t r = 0; r < column.size(); ++r) column[r] = pass[r] && !found[r];
                filterColumn(c, match, column);
                for (std::size_t r = 0; r < column.size(); ++r) found[r] |= column[r];
            }
            // The found records become the pass set: the filters and the find text must both hold.
            pass = std::move(found);
        }
        for (int r = 0; r < n; ++r)
            if (pass[std::size_t(r)]) order_.push_back(r);
        order_.shrink_to_fit();
    }

    groupColumns_.clear();
    for (const auto& f : groupFields_) groupColumns_.push_back(columnIndex(f));
    // The ordering columns' values are taken out of the store once, for the comparisons.
    std::vector<SortKeys> groupKeys;
    for (int g : groupColumns_) groupKeys.push_back(keysOf(g));
    // One stable sort a key, the last first: the sort column, then the groups from the
    // innermost out, so the records end up by group, then by the sort column, then as read.
    const int sortColumn = sortField_.isEmpty() ? -1 : columnIndex(sortField_);
    if (sortColumn >= 0) sortOrder(keysOf(sortColumn), sortOrder_ == Qt::DescendingOrder);
    // Group keys always sort ascending; only the sort column follows sortOrder_.
    for (std::size_t g = groupKeys.size(); g-- > 0;) sortOrder(groupKeys[g], false);
    // Records left out by the filters keep position -1.
    positionOf_.assign(n, -1);
    for (int p = 0; p < int(order_.size()); ++p) positionOf_[order_[p]] = p;
    buildGroups(groupKeys);
}

// Each node covers order_[first, first + count). Children are appended behind their parent, so the
// root is node 0 and every child's index is larger than its parent's.
void TVelGridModel::buildGroups(const std::vector<SortKeys>& groupKeys) {
    nodes_.clear();
    Node root;
    root.count = int(order_.size());
    nodes_.push_back(root);
    const int levels = int(groupColumns_.size());
    // Breadth-first: every node of a level splits its records where the grouped value changes.
    for (std::size_t at = 0; at < nodes_.size(); ++at) {
        // Nodes at the last level hold records and are not split. An empty root gets no children.
        if (nodes_[at].level >= levels || nodes_[at].count == 0) continue;
        const int level = nodes_[at].level;
        const SortKeys& keys = groupKeys[std::size_t(level)];
        const int first = nodes_[at].first, end = first + nodes_[at].count;
        int start = first;
        // p runs up to end inclusive so that the last run is closed too. Each record is compared
        // with the first record of its run: values A, A, B give children covering [0, 2) and [2,
        // 3).
        for (int p = first; p <= end; ++p) {
            if (p < end && (p == start || compareKeys(keys, order_[start], order_[p]) == 0)) continue;
            Node child;
            child.parent = int(at);
            child.row = int(nodes_[at].children.size());
            child.level = level + 1;
            child.first = start;
            child.count = p - start;
            nodes_.push_back(child);
            nodes_[at].children.push_back(int(nodes_.size()) - 1);
            start = p;
        }
    }
    numberLines();
}

void TVelGridModel::numberLines() {
    // Children come after their parents: sizes from the last node up, line numbers from the root down.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        n.lines = i == 0 ? 0 : 1;
        if (nodeHoldsRecords(int(i)))
            n.lines += n.count;
        else
            for (int child : n.children) n.lines += nodes_[child].lines;
    }
    nodes_[0].line = -1;
    for (Node& n : nodes_) {
        int next = n.line + 1;
        for (int child : n.children) {
            nodes_[child].line = next;
            next += nodes_[child].lines;
        }
    }
}

// -1 for a record left out by the filters or for a row out of range.
int TVelGridModel::positionOfSourceRow(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= int(positionOf_.size())) return -1;
    return positionOf_[sourceRow];
}

// Descends from the root; at each level a binary search over the children's ascending first
// positions picks the child whose span holds pos. The row is the offset inside that leaf, and a
// filtered-out record gives an invalid index.
QModelIndex TVelGridModel::indexOfSourceRow(int sourceRow, int column) const {
    const int pos = positionOfSourceRow(sourceRow);
    if (pos < 0) return {};
    int node = 0;
    while (!nodeHoldsRecords(node)) {
        const auto& children = nodes_[node].children;
        auto it = std::upper_bound(children.begin(), children.end(), pos,
                                   [&](int p, int child) { return p < nodes_[child].first; });
        node = *(it - 1);
    }
    return createIndex(pos - nodes_[node].first, column, quintptr(node));
}

// internalId is the parent node, so this is a record only when that node holds records.
int TVelGridModel::sourceRowOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return -1;
    const int p = int(index.internalId());
    if (!nodeHoldsRecords(p)) return -1;
    return order_[nodes_[p].first + index.row()];
}

bool TVelGridModel::isGroupIndex(const QModelIndex& index) const { return nodeOf(index) >= 0; }

// For a group row, this gives the node the row stands for; records give -1.
int TVelGridModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return -1;
    const int p = int(index.internalId());
    if (nodeHoldsRecords(p)) return -1;
    return nodes_[p].children[index.row()];
}

// Depth-first, with the children pushed in reverse so the first child pops first; this yields
// every group node in display order, without the root.
std::vector<int> TVelGridModel::groupNodes() const {
    std::vector<int> out;
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        if (node > 0) out.push_back(node);
        const auto& children = nodes_[node].children;
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
}

TVelDisplayRow TVelGridModel::displayRowAt(int line) const {
    if (line < 0 || line >= displayRowCount()) return {};
    int node = 0;
    for (;;) {
        const Node& n = nodes_[node];
        if (nodeHoldsRecords(node)) return {false, n.level, order_[n.first + line - (n.line + 1)], -1};
        auto it = std::upper_bound(n.children.begin(), n.children.end(), line,
                                   [&](int l, int child) { return l < nodes_[child].line; });
        const int child = *(it - 1);
        // A line equal to the child's own line is the group row itself; otherwise the search goes
        // down into that child.
        if (nodes_[child].line == line) return {true, n.level, -1, child};
        node = child;
    }
}

// Preorder: each group row comes before its contents. When fn returns false the whole walk stops.
bool TVelGridModel::visitDisplayRows(int node, const std::function<bool(const TVelDisplayRow&)>& fn) const {
    const Node& n = nodes_[node];
    if (nodeHoldsRecords(node)) {
        for (int p = n.first; p < n.first + n.count; ++p)
            if (!fn({false, n.level, order_[p], -1})) return false;
        return true;
    }
    for (int child : n.children)
        if (!fn({true, n.level, -1, child}) || !visitDisplayRows(child, fn)) return false;
    return true;
}

void TVelGridModel::forEachDisplayRow(const std::function<bool(const TVelDisplayRow&)>& fn) const {
    visitDisplayRows(0, fn);
}

std::vector<TVelDisplayRow> TVelGridModel::displayRows() const {
    std::vector<TVelDisplayRow> out;
    // Reserves the exact count, since every display line is visited once.
    out.reserve(std::size_t(displayRowCount()));
    forEachDisplayRow([&](const TVelDisplayRow& row) {
        out.push_back(row);
        return true;
    });
    return out;
}

// Built as caption, value and record count, for example "City : Paris (12)". The value comes from
// the group's first record, which every record in the group equals under the group comparison.
// Node 0 or a node out of range gives empty text.
QString TVelGridModel::groupRowText(int node) const {
    if (node <= 0 || node >= int(nodes_.size())) return {};
    const Node& n = nodes_[node];
    const int column = groupColumns_[n.level - 1];
    return columns_[column].Caption + QStringLiteral(" : ") + displayText(order_[n.first], column) +
           QStringLiteral(" (") + QString::number(n.count) + QLatin1Char(')');
}

int TVelGridModel::firstVisibleColumn() const {
    for (int c = 0; c < int(columns_.size()); ++c)
        if (columns_[c].Visible) return c;
    // Falls back to column 0 when no column is visible.
    return 0;
}

// The index keeps its parent node p in internalId. Valid rows run up to that node's record count,
// or its child count for a group.
QModelIndex TVelGridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= int(columns_.size())) return {};
    int p = 0;
    if (parent.isValid()) {
        p = nodeOf(parent);
        if (p < 0) return {};
    }
    const Node& n = nodes_[p];
    const int rows = nodeHoldsRecords(p) ? n.count : int(n.children.size());
    if (row >= rows) return {};
    return createIndex(row, column, quintptr(p));
}

QModelIndex TVelGridModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const int p = int(child.internalId());
    // Rows directly under the root have no parent index.
    if (p == 0) return {};
    // The parent is the group row of node p: its row among its own parent's children, in column 0.
    return createIndex(nodes_[p].row, 0, quintptr(nodes_[p].parent));
}

int TVelGridModel::rowCount(const QModelIndex& parent) const {
    int p = 0;
    if (parent.isValid()) {
        // Only column 0 of a group row has children.
        if (parent.column() > 0) return 0;
        p = nodeOf(parent);
        if (p < 0) return 0;
    }
    return nodeHoldsRecords(p) ? nodes_[p].count : int(nodes_[p].children.size());
}

int TVelGridModel::columnCount(const QModelIndex&) const { return int(columns_.size()); }

bool TVelGridModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return rowCount() > 0;
    // Records never have children, and group rows have them only in column 0.
    return nodeOf(parent) >= 0 && parent.column() == 0;
}

QVariant TVelGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column();
    if (const int node = nodeOf(index); node >= 0) {
        // The group row's text shows in its first visible column (and column 0, which the
        // view spans across the row).
        if (role == Qt::DisplayRole && (column == 0 || column == firstVisibleColumn())) return groupRowText(node);
        // The whole group row is bold.
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(sourceRowOf(index), column);
    case Qt::TextAlignmentRole:
        // Records take the column's alignment, centred vertically.
        return int(columns_[column].effectiveAlignment() | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TVelGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
    if (role == Qt::DisplayRole) return columns_[section].Caption;
    if (role == Qt::TextAlignmentRole) return int(columns_[section].effectiveAlignment() | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TVelGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Telling the view that records never have children spares it a look-up per row (and, when
    // it expands everything, a stored index per row).
    if (!isGroupIndex(index)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Group rows stay selectable, so the current row can rest on a group row.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
