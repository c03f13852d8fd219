#pragma once

// The model of the list grid: its columns, the rows in a column store (VelRowStore.h), and the
// records' display order after the column filters, the sort and the grouping, with the group
// rows as a tree for the view and as numbered lines (every group expanded) for printing and the
// Excel export.

#include "core/VelRowStore.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace db {
class ResultSet;
class RowSink;
}

enum class TVelColumnKind { Text, Integer, Amount, Date };

struct TVelGridColumn {
    QString FieldName;
    QString Caption;
    TVelColumnKind Kind = TVelColumnKind::Text;
    bool Visible = true;
    int Width = 100;              // pixels on screen
    Qt::Alignment Alignment = {};  // empty: numbers right, everything else left
    int Decimals = 2;             // amounts
    // Shown texts by stored value, for codes the list names in words: a cell whose value (NULL
    // as empty, trailing blanks ignored) is listed shows its text, on screen, in the filters,
    // the find panel, the sort, the group rows, print and export alike; other values show as
    // stored.
    std::vector<std::pair<QString, QString>> ValueTexts = {};

    Qt::Alignment effectiveAlignment() const;
    bool isNumber() const { return Kind == TVelColumnKind::Integer || Kind == TVelColumnKind::Amount; }
};

// The value as a number: numbers, and texts that read as one; false for anything else.
bool vgrd_NumberValue(const QVariant& v, double& out);

// One line of the grid as printed or exported: a group row (level from 0) or a record.
struct TVelDisplayRow {
    bool isGroup = false;
    int level = 0;      // group rows: depth; records: number of grouping levels above them
    int sourceRow = -1; // records
    int node = -1;      // group rows
};

class TVelGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TVelGridModel(QObject* parent = nullptr);
    ~TVelGridModel() override;

    // Columns in view order.
    void setColumns(std::vector<TVelGridColumn> columns);
    const std::vector<TVelGridColumn>& columns() const { return columns_; }
    int columnIndex(const QString& field) const;  // letter case ignored; -1 when none
    int firstVisibleColumn() const;               // 0 when none is visible
    void moveColumn(int from, int to);
    void setColumnVisible(int column, bool visible);
    void setColumnWidth(int column, int width);

    // Replaces all rows. fields names the positions of each row's values; a grid column whose
    // field is not among them shows empty cells. The values are copied into the model's own
    // store: the caller's rows may go as soon as this returns.
    void setRows(const QStringList& fields, const QList<QVariantList>& rows);
    void setRows(const db::ResultSet& rows);
    // Replaces all rows with those read hands to the sink it is given (a streaming read), taken
    // straight into the store. The old rows go first; when read throws, the model stays empty
    // and the error goes on to the caller.
    void loadRows(const std::function<void(db::RowSink&)>& read);

    int sourceRowCount() const;
    int recordCount() const { return int(order_.size()); }  // after the filters
    // A value of a source row by the field name (also fields that are not grid columns).
    QVariant fieldValue(int sourceRow, const QString& field) const;
    QVariant cellValue(int sourceRow, int column) const;
    QString displayText(int sourceRow, int column) const;
    // The cell's display text as the UTF-8 the store holds, when it is that text as it stands
    // (text kept as text, shown unconverted); false otherwise (use displayText).
    bool storedText(int sourceRow, int column, std::string_view& out) const;
    // The cell as a number (numbers, and texts that read as one); false for NULL and anything else.
    bool numberValue(int sourceRow, int column, double& out) const;

    // Sort field (empty: the rows' own order) and order.
    void setSort(const QString& field, Qt::SortOrder order);
    const QString& sortField() const { return sortField_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    void setGroupFields(const QStringList& fields);
    const QStringList& groupFields() const { return groupFields_; }

    // Filters: a record passes when each filtered column's text contains the filter text
    // (letter case ignored).
    void setFilter(const QString& field, const QString& text);
    void clearFilters();
    const QHash<QString, QString>& filters() const { return filters_; }
    // The find panel's text: a record passes when one of the visible columns shows it (letter
    // case ignored); empty lets every record pass.
    void setFindText(const QString& text);
    const QString& findText() const { return findText_; }

    // Records in display order (after filters, sort and grouping).
    const std::vector<int>& order() const { return order_; }
    int positionOfSourceRow(int sourceRow) const;  // in order(); -1 when filtered out
    QModelIndex indexOfSourceRow(int sourceRow, int column = 0) const;
    int sourceRowOf(const QModelIndex& index) const;  // -1 for group rows
    bool isGroupIndex(const QModelIndex& index) const;
    std::vector<int> groupNodes() const;  // every group node, in display order

    // The lines with all groups expanded, in display order: how many, one by its number
    // (0-based), and all of them from the first (fn returns false to stop).
    int displayRowCount() const { return int(order_.size() + nodes_.size()) - 1; }
    TVelDisplayRow displayRowAt(int line) const;
    void forEachDisplayRow(const std::function<bool(const TVelDisplayRow&)>& fn) const;
    std::vector<TVelDisplayRow> displayRows() const;
    QString groupRowText(int node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node {
        int parent = -1;
        int row = 0;       // among the parent's children
        int level = 0;     // root 0, groups 1..; a group's column is groupColumns_[level - 1]
        int first = 0;     // records in order_[first, first + count)
        int count = 0;
        int line = -1;     // the group row's line number (the root has none)
        int lines = 0;     // lines of the group: its own and everything under it
        std::vector<int> children;
    };
    // How a column orders two rows: straight on the store's text or numbers where it holds the
    // column that way, on the shown texts where a value table gives them, through the values
    // otherwise.
    struct Ordering {
        enum class Mode { Text, Integer, Real, Shown, Values } mode = Mode::Values;
        int column = -1;
        int field = -1;
    };

    // An ordering column's values taken out of the store for a sort: one array look-up a
    // comparison.
    struct SortKeys {
        Ordering ordering;
        bool anyNull = false;
        std::vector<char> nulls;
        std::vector<std::string_view> text;
        std::vector<qint64> ints;
        std::vector<double> reals;
        std::vector<QString> shown;  // by source row, for the records in order
    };

    void rebuild();
    // Clears pass[row] of every row whose cell in the column does not show the match's text.
    void filterColumn(int column, const TVelTextMatch& match, std::vector<char>& pass) const;
    // Whether the column shows the store's UTF-8 text as it stands (text kept as text, shown
    // unconverted), so that it can be matched and written without making a QString.
    bool showsStoredText(int column) const;
    // The column's shown text for a stored text, when its value table lists it.
    const QString* valueText(int column, const QString& stored) const;
    void buildGroups(const std::vector<SortKeys>& groupKeys);
    void numberLines();
    int sourceIndex(int column) const { return column >= 0 && column < int(sourceOf_.size()) ? sourceOf_[column] : -1; }
    void mapColumns();
    Ordering orderingOf(int column) const;
    SortKeys keysOf(int column) const;
    // Stable sort of the records by one key.
    void sortOrder(const SortKeys& keys, bool descending);
    // The key's rank for every row, when it has few distinct values; false otherwise.
    bool rankKeys(const SortKeys& keys, std::vector<int>& rankOf, int& ranks) const;
    int compareKeys(const SortKeys& keys, int rowA, int rowB) const;
    int compareCells(int column, int rowA, int rowB) const;
    int nodeOf(const QModelIndex& index) const;  // group node of a group index, -1 otherwise
    bool nodeHoldsRecords(int node) const { return nodes_[node].level == int(groupColumns_.size()); }
    bool visitDisplayRows(int node, const std::function<bool(const TVelDisplayRow&)>& fn) const;

    std::vector<TVelGridColumn> columns_;
    std::unique_ptr<TVelRowStore> rows_;
    std::vector<int> sourceOf_;  // per column: position of its value in a row, -1 when none
    std::vector<int> order_;
    std::vector<int> positionOf_;  // per source row: its place in order_, -1 when filtered out
    QString sortField_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QStringList groupFields_;
    std::vector<int> groupColumns_;
    QHash<QString, QString> filters_;  // field name in upper case -> text
    QString findText_;
    std::vector<Node> nodes_;
};
