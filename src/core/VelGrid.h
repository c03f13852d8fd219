#pragma once

// The one data grid of the program's list screens: a read-only tree view over a model of our own
// that keeps the rows in a compact column store (text as UTF-8 with offsets, numbers in plain
// arrays, a null bitmap), so an open list costs little more than its text; with sorting by a column,
// column filters, grouping into a tree of group rows, row navigation, and the row lists that
// printing and the Excel export walk.

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

namespace db {
class ResultSet;
}

class TVelRowStore;

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTreeView;

enum class TVelColumnKind { Text, Integer, Amount, Date };

struct TVelGridColumn {
    QString FieldName;
    QString Caption;
    TVelColumnKind Kind = TVelColumnKind::Text;
    bool Visible = true;
    int Width = 100;              // pixels on screen
    Qt::Alignment Alignment = {};  // empty: numbers right, everything else left
    int Decimals = 2;             // amounts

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

    int sourceRowCount() const;
    int recordCount() const { return int(order_.size()); }  // after the filters
    // A value of a source row by the field name (also fields that are not grid columns).
    QVariant fieldValue(int sourceRow, const QString& field) const;
    QVariant cellValue(int sourceRow, int column) const;
    QString displayText(int sourceRow, int column) const;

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

    // Records in display order (after filters, sort and grouping).
    const std::vector<int>& order() const { return order_; }
    int positionOfSourceRow(int sourceRow) const;  // in order(); -1 when filtered out
    QModelIndex indexOfSourceRow(int sourceRow, int column = 0) const;
    int sourceRowOf(const QModelIndex& index) const;  // -1 for group rows
    bool isGroupIndex(const QModelIndex& index) const;
    QModelIndex groupIndex(int node) const;
    std::vector<int> groupNodes() const;  // every group node, in display order

    // Every line with all groups expanded, in display order.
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
        std::vector<int> children;
    };

    void rebuild();
    void buildGroups();
    int sourceIndex(int column) const { return column >= 0 && column < int(sourceOf_.size()) ? sourceOf_[column] : -1; }
    void mapColumns();
    int compareCells(int column, int rowA, int rowB) const;
    int nodeOf(const QModelIndex& index) const;  // group node of a group index, -1 otherwise
    bool nodeHoldsRecords(int node) const { return nodes_[node].level == int(groupColumns_.size()); }
    void appendDisplayRows(int node, std::vector<TVelDisplayRow>& out) const;

    std::vector<TVelGridColumn> columns_;
    QStringList fields_;
    std::unique_ptr<TVelRowStore> rows_;
    std::vector<int> sourceOf_;  // per column: position of its value in a row, -1 when none
    std::vector<int> order_;
    std::vector<int> positionOf_;  // per source row: its place in order_, -1 when filtered out
    QString sortField_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QStringList groupFields_;
    std::vector<int> groupColumns_;
    QHash<QString, QString> filters_;  // field name in upper case -> text
    std::vector<Node> nodes_;
};

class TVelGrid : public QWidget {
    Q_OBJECT
public:
    explicit TVelGrid(QWidget* parent = nullptr);

    // The toolbar command codes the list screens pass on to their grid.
    enum Command {
        cmdFind = 128,
        cmdFirst = 129,
        cmdPrior = 130,
        cmdNext = 131,
        cmdLast = 132,
        cmdGroupBox = 133,
        cmdFiltering = 134,
    };

    void setColumns(std::vector<TVelGridColumn> columns);
    void addColumn(const TVelGridColumn& column);
    const std::vector<TVelGridColumn>& columns() const { return model_->columns(); }
    int columnIndex(const QString& field) const { return model_->columnIndex(field); }
    void moveColumn(int from, int to);
    void setColumnVisible(int column, bool visible);
    int columnWidth(int column) const;

    // Replaces the rows; the first record becomes current.
    void setRows(const QStringList& fields, const QList<QVariantList>& rows);
    void setRows(const db::ResultSet& rows);
    void clearRows();

    void sortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void groupBy(const QStringList& fields);

    bool groupBoxVisible() const { return groupBoxVisible_; }
    void setGroupBoxVisible(bool visible);

    // Column filtering: the filter row under the column headers. Switching it off clears the filters.
    bool filteringEnabled() const { return filtering_; }
    void setFilteringEnabled(bool enabled);
    void setColumnFilter(const QString& field, const QString& text);

    // Runs a navigation, group box or filtering command; false for codes it does not serve.
    bool handleCommand(int code);
    bool first();
    bool prior();
    bool next();
    bool last();
    // Moves to the next record (after the current one, wrapping) that shows text in a visible column.
    bool findText(const QString& text);

    // The current record (-1 when none or a group row is current) and its values.
    int currentSourceRow() const;
    bool setCurrentSourceRow(int sourceRow);
    QVariant value(const QString& field) const;
    // Moves to the first record whose field equals value (numbers by value, text without letter case).
    bool locate(const QString& field, const QVariant& value);
    bool locateRecID(qint64 recID) { return locate(QStringLiteral("RecID"), recID); }

    TVelGridModel* model() const { return model_; }
    QTreeView* view() const { return view_; }
    QWidget* groupBoxPanel() const { return groupPanel_; }
    QWidget* filterPanel() const { return filterPanel_; }
    QLineEdit* filterEditor(const QString& field) const;

signals:
    void recordDoubleClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Runs a change of the model's row structure and keeps the same record current.
    template <typename F>
    void keepingCurrent(F change);
    void afterStructureChange(int keepSourceRow);
    void applyColumnsToView();
    void headerClicked(int section);
    void headerMenu(const QPoint& pos);
    void rebuildGroupPanel();
    void rebuildFilterEditors();
    void layoutFilterEditors();
    bool moveToPosition(int position);

    TVelGridModel* model_;
    QTreeView* view_;
    QWidget* groupPanel_;
    QHBoxLayout* groupLayout_;
    QLabel* groupHint_;
    QWidget* filterPanel_;
    QHash<QString, QLineEdit*> filterEditors_;
    bool groupBoxVisible_ = false;
    bool filtering_ = false;
    bool syncing_ = false;  // the view's sections are being set from the columns
};
