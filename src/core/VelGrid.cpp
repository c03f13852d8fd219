#include "core/VelGrid.h"

#include "db/Connection.h"

#include <QDateTime>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStringEncoder>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <numeric>

Qt::Alignment TVelGridColumn::effectiveAlignment() const {
    if (Alignment & Qt::AlignHorizontal_Mask) return Alignment;
    return isNumber() ? Qt::AlignRight : Qt::AlignLeft;
}

namespace {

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

int compareText(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(*static_cast<const QString*>(a.constData()),
                                *static_cast<const QString*>(b.constData()), Qt::CaseInsensitive);
    return QString::compare(plainText(a), plainText(b), Qt::CaseInsensitive);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Row store: the rows column by column. A column whose values are all of one kind keeps them in
// a plain array (texts as one UTF-8 buffer with end offsets); NULLs are bits. A column that mixes
// kinds, or holds date-times or bytes, keeps QVariants, so every value reads back as it came.

class TVelRowStore {
public:
    void assign(const QStringList& fields, const QList<QVariantList>& rows);
    int rowCount() const { return rows_; }
    QVariant value(int row, int field) const;

private:
    enum class Type { Null, Integer, Real, Text, Variant };
    struct Column {
        Type type = Type::Null;
        std::vector<quint64> nulls;  // bit per row; empty when the column has no NULL
        std::vector<qint64> ints;
        std::vector<double> reals;
        std::vector<char> text;  // UTF-8
        std::vector<quint32> ends;
        std::vector<QVariant> variants;
        bool isNull(int row) const {
            return !nulls.empty() && (nulls[std::size_t(row) >> 6] >> (row & 63)) & 1u;
        }
    };
    static Type typeOf(const QVariant& v);
    static void fill(Column& column, const QList<QVariantList>& rows, int field);

    std::vector<Column> columns_;
    int rows_ = 0;
};

TVelRowStore::Type TVelRowStore::typeOf(const QVariant& v) {
    if (v.isNull()) return Type::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Type::Integer;
    case QMetaType::Double:
        return Type::Real;
    case QMetaType::QString:
        return Type::Text;
    default:
        return Type::Variant;  // unsigned 64-bit, floats, date-times, bytes, anything else
    }
}

void TVelRowStore::fill(Column& column, const QList<QVariantList>& rows, int field) {
    const int n = int(rows.size());
    auto cell = [&](int r) -> const QVariant* {
        const QVariantList& row = rows[r];
        return field < int(row.size()) ? &row[field] : nullptr;
    };
    Type type = Type::Null;
    bool anyNull = false;
    for (int r = 0; r < n && type != Type::Variant; ++r) {
        const QVariant* v = cell(r);
        const Type t = v ? typeOf(*v) : Type::Null;
        if (t == Type::Null) anyNull = true;
        else if (type == Type::Null) type = t;
        else if (t != type) type = Type::Variant;
    }
    auto keepVariants = [&] {
        column = Column{};
        column.type = Type::Variant;
        column.variants.reserve(n);
        for (int r = 0; r < n; ++r) column.variants.push_back(cell(r) ? *cell(r) : QVariant());
    };
    if (type == Type::Variant) {
        keepVariants();
        return;
    }
    column.type = type;
    if (anyNull) column.nulls.assign((std::size_t(n) + 63) / 64, 0);
    auto markNull = [&](int r) { column.nulls[std::size_t(r) >> 6] |= quint64(1) << (r & 63); };
    auto fillNumbers = [&](auto& values, auto read) {
        values.resize(n);
        for (int r = 0; r < n; ++r) {
            const QVariant* v = cell(r);
            if (!v || v->isNull()) markNull(r);
            else values[r] = read(*v);
        }
    };
    switch (type) {
    case Type::Null:
        break;
    case Type::Integer:
        fillNumbers(column.ints, [](const QVariant& v) { return qint64(v.toLongLong()); });
        break;
    case Type::Real:
        fillNumbers(column.reals, [](const QVariant& v) { return *static_cast<const double*>(v.constData()); });
        break;
    case Type::Text: {
        column.ends.resize(n);
        QStringEncoder encoder(QStringEncoder::Utf8);
        std::size_t used = 0;
        for (int r = 0; r < n; ++r) {
            const QVariant* v = cell(r);
            if (!v || v->isNull()) {
                markNull(r);
            } else {
                const QString& s = *static_cast<const QString*>(v->constData());
                const std::size_t room = std::size_t(encoder.requiredSpace(s.size()));
                if (used + room > std::numeric_limits<quint32>::max()) {
                    // Offsets are 32-bit: a column beyond 4 GB of text keeps its values as they are.
                    keepVariants();
                    return;
                }
                if (column.text.size() < used + room) column.text.resize(std::max(column.text.size() * 2, used + room));
                char* end = encoder.appendToBuffer(column.text.data() + used, s);
                used = std::size_t(end - column.text.data());
            }
            column.ends[r] = quint32(used);
        }
        column.text.resize(used);
        column.text.shrink_to_fit();
        break;
    }
    case Type::Variant:
        break;
    }
}

void TVelRowStore::assign(const QStringList& fields, const QList<QVariantList>& rows) {
    columns_.clear();
    columns_.shrink_to_fit();
    rows_ = int(rows.size());
    columns_.resize(fields.size());
    for (int f = 0; f < int(fields.size()); ++f) fill(columns_[f], rows, f);
}

QVariant TVelRowStore::value(int row, int field) const {
    if (row < 0 || row >= rows_ || field < 0 || field >= int(columns_.size())) return {};
    const Column& c = columns_[field];
    if (c.type == Type::Variant) return c.variants[row];
    if (c.type == Type::Null || c.isNull(row)) return {};
    switch (c.type) {
    case Type::Integer:
        return QVariant(qlonglong(c.ints[row]));
    case Type::Real:
        return QVariant(c.reals[row]);
    case Type::Text: {
        const quint32 begin = row == 0 ? 0 : c.ends[row - 1];
        return QVariant(QString::fromUtf8(c.text.data() + begin, qsizetype(c.ends[row] - begin)));
    }
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Model

TVelGridModel::TVelGridModel(QObject* parent) : QAbstractItemModel(parent), rows_(std::make_unique<TVelRowStore>()) {
    nodes_.push_back(Node{});
}

TVelGridModel::~TVelGridModel() = default;

int TVelGridModel::sourceRowCount() const { return rows_->rowCount(); }

void TVelGridModel::setColumns(std::vector<TVelGridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    mapColumns();
    rebuild();
    endResetModel();
}

int TVelGridModel::columnIndex(const QString& field) const {
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i].FieldName.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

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

void TVelGridModel::setColumnVisible(int column, bool visible) {
    if (column < 0 || column >= int(columns_.size())) return;
    columns_[column].Visible = visible;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TVelGridModel::setColumnWidth(int column, int width) {
    if (column >= 0 && column < int(columns_.size()) && width > 0) columns_[column].Width = width;
}

void TVelGridModel::setRows(const QStringList& fields, const QList<QVariantList>& rows) {
    beginResetModel();
    fields_ = fields;
    rows_->assign(fields, rows);
    mapColumns();
    rebuild();
    endResetModel();
}

void TVelGridModel::setRows(const db::ResultSet& rows) { setRows(rows.columns(), rows.rows()); }

void TVelGridModel::mapColumns() {
    sourceOf_.assign(columns_.size(), -1);
    for (int c = 0; c < int(columns_.size()); ++c)
        for (int f = 0; f < int(fields_.size()); ++f)
            if (fields_[f].compare(columns_[c].FieldName, Qt::CaseInsensitive) == 0) {
                sourceOf_[c] = f;
                break;
            }
}

QVariant TVelGridModel::fieldValue(int sourceRow, const QString& field) const {
    if (sourceRow < 0 || sourceRow >= rows_->rowCount()) return {};
    for (int f = 0; f < int(fields_.size()); ++f)
        if (fields_[f].compare(field, Qt::CaseInsensitive) == 0) return rows_->value(sourceRow, f);
    return {};
}

QVariant TVelGridModel::cellValue(int sourceRow, int column) const {
    const int f = sourceIndex(column);
    if (f < 0) return {};
    return rows_->value(sourceRow, f);
}

QString TVelGridModel::displayText(int sourceRow, int column) const {
    const QVariant v = cellValue(sourceRow, column);
    if (v.isNull()) return {};
    const TVelGridColumn& col = columns_[column];
    switch (col.Kind) {
    case TVelColumnKind::Integer:
        if (v.typeId() == QMetaType::Double) return QString::number(qRound64(v.toDouble()));
        return plainText(v);
    case TVelColumnKind::Amount: {
        double d = 0;
        if (vgrd_NumberValue(v, d)) return QString::number(d, 'f', std::max(0, col.Decimals));
        return plainText(v);
    }
    case TVelColumnKind::Date:
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        return plainText(v);
    case TVelColumnKind::Text:
        break;
    }
    return plainText(v);
}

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

void TVelGridModel::setSort(const QString& field, Qt::SortOrder order) {
    beginResetModel();
    sortField_ = columnIndex(field) >= 0 ? columns_[columnIndex(field)].FieldName : QString();
    sortOrder_ = order;
    rebuild();
    endResetModel();
}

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
    if (filters_.isEmpty()) return;
    beginResetModel();
    filters_.clear();
    rebuild();
    endResetModel();
}

// Filters, sorts and groups; callers wrap it in a model reset.
void TVelGridModel::rebuild() {
    const int n = rows_->rowCount();
    std::vector<std::pair<int, QString>> active;
    for (auto it = filters_.cbegin(); it != filters_.cend(); ++it) {
        const int c = columnIndex(it.key());
        if (c >= 0) active.emplace_back(c, it.value());
    }
    order_.clear();
    if (active.empty()) {
        order_.resize(n);
        std::iota(order_.begin(), order_.end(), 0);
    } else {
        order_.reserve(n);
        for (int r = 0; r < n; ++r) {
            bool pass = true;
            for (const auto& [c, text] : active)
                if (!displayText(r, c).contains(text, Qt::CaseInsensitive)) {
                    pass = false;
                    break;
                }
            if (pass) order_.push_back(r);
        }
    }

    groupColumns_.clear();
    for (const auto& f : groupFields_) groupColumns_.push_back(columnIndex(f));
    const int sortColumn = sortField_.isEmpty() ? -1 : columnIndex(sortField_);
    if (sortColumn >= 0 || !groupColumns_.empty()) {
        const bool descending = sortOrder_ == Qt::DescendingOrder;
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            for (int g : groupColumns_)
                if (const int c = compareCells(g, a, b)) return c < 0;
            if (sortColumn < 0) return false;
            const int c = compareCells(sortColumn, a, b);
            return descending ? c > 0 : c < 0;
        });
    }
    positionOf_.assign(n, -1);
    for (int p = 0; p < int(order_.size()); ++p) positionOf_[order_[p]] = p;
    buildGroups();
}

void TVelGridModel::buildGroups() {
    nodes_.clear();
    Node root;
    root.count = int(order_.size());
    nodes_.push_back(root);
    const int levels = int(groupColumns_.size());
    // Breadth-first: every node of a level splits its records where the grouped value changes.
    for (std::size_t at = 0; at < nodes_.size(); ++at) {
        if (nodes_[at].level >= levels || nodes_[at].count == 0) continue;
        const int level = nodes_[at].level;
        const int column = groupColumns_[level];
        const int first = nodes_[at].first, end = first + nodes_[at].count;
        int start = first;
        for (int p = first; p <= end; ++p) {
            if (p < end && (p == start || compareCells(column, order_[start], order_[p]) == 0)) continue;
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
}

int TVelGridModel::positionOfSourceRow(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= int(positionOf_.size())) return -1;
    return positionOf_[sourceRow];
}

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

int TVelGridModel::sourceRowOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return -1;
    const int p = int(index.internalId());
    if (!nodeHoldsRecords(p)) return -1;
    return order_[nodes_[p].first + index.row()];
}

bool TVelGridModel::isGroupIndex(const QModelIndex& index) const { return nodeOf(index) >= 0; }

int TVelGridModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return -1;
    const int p = int(index.internalId());
    if (nodeHoldsRecords(p)) return -1;
    return nodes_[p].children[index.row()];
}

QModelIndex TVelGridModel::groupIndex(int node) const {
    if (node <= 0 || node >= int(nodes_.size())) return {};
    return createIndex(nodes_[node].row, 0, quintptr(nodes_[node].parent));
}

std::vector<int> TVelGridModel::groupNodes() const {
    std::vector<int> out;
    for (const auto& r : displayRows())
        if (r.isGroup) out.push_back(r.node);
    return out;
}

void TVelGridModel::appendDisplayRows(int node, std::vector<TVelDisplayRow>& out) const {
    const Node& n = nodes_[node];
    if (nodeHoldsRecords(node)) {
        for (int p = n.first; p < n.first + n.count; ++p) out.push_back({false, n.level, order_[p], -1});
        return;
    }
    for (int child : n.children) {
        out.push_back({true, n.level, -1, child});
        appendDisplayRows(child, out);
    }
}

std::vector<TVelDisplayRow> TVelGridModel::displayRows() const {
    std::vector<TVelDisplayRow> out;
    out.reserve(order_.size() + nodes_.size());
    appendDisplayRows(0, out);
    return out;
}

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
    return 0;
}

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
    if (p == 0) return {};
    return createIndex(nodes_[p].row, 0, quintptr(nodes_[p].parent));
}

int TVelGridModel::rowCount(const QModelIndex& parent) const {
    int p = 0;
    if (parent.isValid()) {
        if (parent.column() > 0) return 0;
        p = nodeOf(parent);
        if (p < 0) return 0;
    }
    return nodeHoldsRecords(p) ? nodes_[p].count : int(nodes_[p].children.size());
}

int TVelGridModel::columnCount(const QModelIndex&) const { return int(columns_.size()); }

bool TVelGridModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return rowCount() > 0;
    return nodeOf(parent) >= 0 && parent.column() == 0;
}

QVariant TVelGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column();
    if (const int node = nodeOf(index); node >= 0) {
        // The group row's text shows in its first visible column (and column 0, which the
        // view spans across the row).
        if (role == Qt::DisplayRole && (column == 0 || column == firstVisibleColumn())) return groupRowText(node);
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---------------------------------------------------------------------------------------------
// Widget

TVelGrid::TVelGrid(QWidget* parent) : QWidget(parent), model_(new TVelGridModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    groupPanel_ = new QWidget(this);
    groupPanel_->setObjectName(QStringLiteral("GroupByBox"));
    groupLayout_ = new QHBoxLayout(groupPanel_);
    groupLayout_->setContentsMargins(4, 4, 4, 4);
    groupHint_ = new QLabel(tr("Right-click a column header to group by that column"), groupPanel_);
    groupLayout_->addWidget(groupHint_);
    groupLayout_->addStretch();
    groupPanel_->hide();
    layout->addWidget(groupPanel_);

    filterPanel_ = new QWidget(this);
    filterPanel_->setObjectName(QStringLiteral("FilterRow"));
    filterPanel_->setFixedHeight(QLineEdit().sizeHint().height());
    filterPanel_->hide();
    layout->addWidget(filterPanel_);

    view_ = new QTreeView(this);
    view_->setModel(model_);
    view_->setUniformRowHeights(true);  // what keeps 100,000 rows cheap to lay out
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setAllColumnsShowFocus(true);
    view_->setAlternatingRowColors(true);
    auto* header = view_->header();
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(view_);
    setFocusProxy(view_);

    connect(header, &QHeaderView::sectionClicked, this, &TVelGrid::headerClicked);
    connect(header, &QHeaderView::customContextMenuRequested, this, &TVelGrid::headerMenu);
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Only the user's resizing counts: the view's own resets and our re-sizing do not.
        if (!syncing_) model_->setColumnWidth(section, size);
        layoutFilterEditors();
    });
    connect(header, &QHeaderView::geometriesChanged, this, &TVelGrid::layoutFilterEditors);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TVelGrid::layoutFilterEditors);
    connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (model_->sourceRowOf(index) >= 0) emit recordDoubleClicked();
    });
}

template <typename F>
void TVelGrid::keepingCurrent(F change) {
    int keep = currentSourceRow();
    if (keep < 0) {
        // A group row is current: keep its first record.
        const QModelIndex cur = view_->currentIndex();
        QModelIndex child = cur.siblingAtColumn(0);
        while (model_->isGroupIndex(child)) child = model_->index(0, 0, child);
        keep = model_->sourceRowOf(child);
    }
    syncing_ = true;
    change();
    syncing_ = false;
    afterStructureChange(keep);
}

void TVelGrid::afterStructureChange(int keepSourceRow) {
    syncing_ = true;
    applyColumnsToView();
    syncing_ = false;
    const bool grouped = !model_->groupFields().isEmpty();
    view_->setRootIsDecorated(grouped);
    if (grouped) {
        for (int node : model_->groupNodes()) {
            const QModelIndex g = model_->groupIndex(node);
            view_->setFirstColumnSpanned(g.row(), g.parent(), true);
        }
        view_->expandAll();
    }
    if (keepSourceRow < 0 || !setCurrentSourceRow(keepSourceRow)) first();
}

void TVelGrid::applyColumnsToView() {
    const auto& cols = model_->columns();
    auto* header = view_->header();
    for (int c = 0; c < int(cols.size()); ++c) {
        view_->setColumnHidden(c, !cols[c].Visible);
        if (header->sectionSize(c) != cols[c].Width && cols[c].Width > 0) header->resizeSection(c, cols[c].Width);
    }
    const int sortColumn = model_->sortField().isEmpty() ? -1 : model_->columnIndex(model_->sortField());
    header->setSortIndicatorShown(sortColumn >= 0);
    if (sortColumn >= 0) header->setSortIndicator(sortColumn, model_->sortOrder());
    rebuildGroupPanel();
    rebuildFilterEditors();
}

void TVelGrid::setColumns(std::vector<TVelGridColumn> columns) {
    keepingCurrent([&] { model_->setColumns(std::move(columns)); });
}

void TVelGrid::addColumn(const TVelGridColumn& column) {
    auto cols = model_->columns();
    cols.push_back(column);
    setColumns(std::move(cols));
}

void TVelGrid::moveColumn(int from, int to) {
    keepingCurrent([&] { model_->moveColumn(from, to); });
}

void TVelGrid::setColumnVisible(int column, bool visible) {
    model_->setColumnVisible(column, visible);
    syncing_ = true;
    view_->setColumnHidden(column, !visible);
    syncing_ = false;
    rebuildFilterEditors();
}

int TVelGrid::columnWidth(int column) const {
    if (column < 0 || column >= int(model_->columns().size())) return 0;
    return model_->columns()[column].Width;
}

void TVelGrid::setRows(const QStringList& fields, const QList<QVariantList>& rows) {
    syncing_ = true;
    model_->setRows(fields, rows);
    syncing_ = false;
    afterStructureChange(-1);
}

void TVelGrid::setRows(const db::ResultSet& rows) { setRows(rows.columns(), rows.rows()); }

void TVelGrid::clearRows() { setRows(QStringList(), QList<QVariantList>()); }

void TVelGrid::sortBy(const QString& field, Qt::SortOrder order) {
    keepingCurrent([&] { model_->setSort(field, order); });
}

void TVelGrid::groupBy(const QStringList& fields) {
    keepingCurrent([&] { model_->setGroupFields(fields); });
}

void TVelGrid::setGroupBoxVisible(bool visible) {
    // Only the panel comes and goes; the grouping stays, as does the current record.
    const int keep = currentSourceRow();
    groupBoxVisible_ = visible;
    groupPanel_->setVisible(visible);
    if (keep >= 0) setCurrentSourceRow(keep);
}

void TVelGrid::setFilteringEnabled(bool enabled) {
    if (enabled == filtering_) return;
    filtering_ = enabled;
    if (!enabled && !model_->filters().isEmpty()) keepingCurrent([&] { model_->clearFilters(); });
    rebuildFilterEditors();
    filterPanel_->setVisible(enabled);
}

void TVelGrid::setColumnFilter(const QString& field, const QString& text) {
    keepingCurrent([&] { model_->setFilter(field, text); });
    if (QLineEdit* editor = filterEditor(field); editor && editor->text() != text) {
        QSignalBlocker block(editor);
        editor->setText(text);
    }
}

QLineEdit* TVelGrid::filterEditor(const QString& field) const { return filterEditors_.value(field.toUpper()); }

bool TVelGrid::handleCommand(int code) {
    switch (code) {
    case cmdFirst:
        first();
        return true;
    case cmdPrior:
        prior();
        return true;
    case cmdNext:
        next();
        return true;
    case cmdLast:
        last();
        return true;
    case cmdGroupBox:
        setGroupBoxVisible(!groupBoxVisible_);
        return true;
    case cmdFiltering:
        setFilteringEnabled(!filtering_);
        return true;
    default:
        return false;
    }
}

bool TVelGrid::moveToPosition(int position) {
    const auto& order = model_->order();
    if (position < 0 || position >= int(order.size())) return false;
    return setCurrentSourceRow(order[position]);
}

bool TVelGrid::first() { return moveToPosition(0); }
bool TVelGrid::last() { return moveToPosition(model_->recordCount() - 1); }

bool TVelGrid::next() {
    const int pos = model_->positionOfSourceRow(currentSourceRow());
    return pos < 0 ? first() : moveToPosition(pos + 1);
}

bool TVelGrid::prior() {
    const int pos = model_->positionOfSourceRow(currentSourceRow());
    return pos < 0 ? first() : moveToPosition(pos - 1);
}

bool TVelGrid::findText(const QString& text) {
    const auto& order = model_->order();
    const int n = int(order.size());
    if (text.isEmpty() || n == 0) return false;
    const int start = model_->positionOfSourceRow(currentSourceRow());
    const auto& cols = model_->columns();
    for (int step = 1; step <= n; ++step) {
        const int row = order[(start + step + n) % n];
        for (int c = 0; c < int(cols.size()); ++c)
            if (cols[c].Visible && model_->displayText(row, c).contains(text, Qt::CaseInsensitive))
                return setCurrentSourceRow(row);
    }
    return false;
}

int TVelGrid::currentSourceRow() const { return model_->sourceRowOf(view_->currentIndex()); }

bool TVelGrid::setCurrentSourceRow(int sourceRow) {
    const QModelIndex index = model_->indexOfSourceRow(sourceRow, model_->firstVisibleColumn());
    if (!index.isValid()) return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) view_->expand(p);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
    return true;
}

QVariant TVelGrid::value(const QString& field) const { return model_->fieldValue(currentSourceRow(), field); }

bool TVelGrid::locate(const QString& field, const QVariant& value) {
    const bool byNumber = value.typeId() != QMetaType::QString && value.canConvert<double>();
    const double number = value.toDouble();
    const QString text = value.toString().trimmed();
    for (int row : model_->order()) {
        const QVariant v = model_->fieldValue(row, field);
        if (v.isNull()) continue;
        bool ok = false;
        const double d = v.toDouble(&ok);
        const bool match = byNumber ? (ok && d == number)
                                    : v.toString().trimmed().compare(text, Qt::CaseInsensitive) == 0;
        if (match) return setCurrentSourceRow(row);
    }
    return false;
}

void TVelGrid::headerClicked(int section) {
    const auto& cols = model_->columns();
    if (section < 0 || section >= int(cols.size())) return;
    const QString& field = cols[section].FieldName;
    Qt::SortOrder order = Qt::AscendingOrder;
    if (model_->sortField().compare(field, Qt::CaseInsensitive) == 0 && model_->sortOrder() == Qt::AscendingOrder)
        order = Qt::DescendingOrder;
    sortBy(field, order);
}

void TVelGrid::headerMenu(const QPoint& pos) {
    const int section = view_->header()->logicalIndexAt(pos);
    const auto& cols = model_->columns();
    if (section < 0 || section >= int(cols.size())) return;
    const QString field = cols[section].FieldName;
    QMenu menu(this);
    menu.addAction(tr("Sort Ascending"), this, [this, field] { sortBy(field, Qt::AscendingOrder); });
    menu.addAction(tr("Sort Descending"), this, [this, field] { sortBy(field, Qt::DescendingOrder); });
    menu.addAction(tr("Clear Sorting"), this, [this] { sortBy(QString()); });
    if (groupBoxVisible_) {
        menu.addSeparator();
        QStringList fields = model_->groupFields();
        if (fields.contains(field))
            menu.addAction(tr("Remove from Grouping"), this, [this, fields, field]() mutable {
                fields.removeAll(field);
                groupBy(fields);
            });
        else
            menu.addAction(tr("Group By This Column"), this, [this, fields, field]() mutable {
                fields << field;
                groupBy(fields);
            });
    }
    menu.exec(view_->header()->mapToGlobal(pos));
}

void TVelGrid::rebuildGroupPanel() {
    // The panel holds the hint, then one button per grouped column; a button removes its grouping.
    while (groupLayout_->count() > 2) {
        QLayoutItem* item = groupLayout_->takeAt(1);
        delete item->widget();
        delete item;
    }
    const QStringList fields = model_->groupFields();
    groupHint_->setVisible(fields.isEmpty());
    int at = 1;
    for (const QString& field : fields) {
        auto* button = new QToolButton(groupPanel_);
        button->setText(model_->columns()[model_->columnIndex(field)].Caption + QStringLiteral("  x"));
        connect(button, &QToolButton::clicked, this, [this, field] {
            QStringList rest = model_->groupFields();
            rest.removeAll(field);
            groupBy(rest);
        });
        groupLayout_->insertWidget(at++, button);
    }
}

void TVelGrid::rebuildFilterEditors() {
    const auto& cols = model_->columns();
    QHash<QString, QLineEdit*> keep;
    for (const auto& col : cols) {
        const QString key = col.FieldName.toUpper();
        QLineEdit* editor = filterEditors_.take(key);
        if (!col.Visible || !filtering_) {
            delete editor;
            continue;
        }
        if (!editor) {
            editor = new QLineEdit(filterPanel_);
            editor->setObjectName(QStringLiteral("Filter") + col.FieldName);
            const QString field = col.FieldName;
            connect(editor, &QLineEdit::textChanged, this, [this, field](const QString& text) {
                keepingCurrent([&] { model_->setFilter(field, text); });
            });
        }
        if (const QString text = model_->filters().value(key); editor->text() != text) {
            QSignalBlocker block(editor);
            editor->setText(text);
        }
        keep.insert(key, editor);
        editor->show();
    }
    qDeleteAll(filterEditors_);
    filterEditors_ = keep;
    layoutFilterEditors();
}

void TVelGrid::layoutFilterEditors() {
    if (filterEditors_.isEmpty()) return;
    auto* header = view_->header();
    const int offset = view_->frameWidth();
    const auto& cols = model_->columns();
    for (int c = 0; c < int(cols.size()); ++c) {
        QLineEdit* editor = filterEditors_.value(cols[c].FieldName.toUpper());
        if (!editor) continue;
        editor->setGeometry(offset + header->sectionViewportPosition(c), 0, header->sectionSize(c),
                            filterPanel_->height());
    }
}

void TVelGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutFilterEditors();
}
