#pragma once

// The one data grid of the program's list screens: a read-only tree view over TVelGridModel
// (VelGridModel.h), whose column store keeps an open list at little more than its text; with
// sorting by a column, column filters, grouping into group rows (drawn across the row with their
// caption, value, count and expand arrow), row navigation, and the lines that printing and the
// Excel export walk. Esc in one of its boxes (a column filter, the find box) leaves the box for
// the rows before it reaches the screen.

#include "core/VelGridModel.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

namespace db {
class ResultSet;
class RowSink;
}

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTreeView;

class TVelGrid : public QWidget {
    Q_OBJECT
public:
    explicit TVelGrid(QWidget* parent = nullptr);
    ~TVelGrid() override;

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
    // Replaces the rows with those of a streaming read: read hands them to the sink it is given
    // (Connection::stream), straight into the grid's store. When read throws, the grid is left
    // empty and the error goes on to the caller.
    void loadRows(const std::function<void(db::RowSink&)>& read);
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

    // The find panel above the rows: while it shows, only the records that show its text in a
    // visible column are listed. With opening by typing, a key that types a character into the
    // rows (any but Enter) opens it with that character.
    void setFindPanelOnTyping(bool on) { findOnTyping_ = on; }
    bool findPanelVisible() const;
    void showFindPanel(const QString& text = {});
    // Hides it, lists every record again and gives the rows the focus.
    void hideFindPanel();
    QWidget* findPanel() const { return findPanel_; }
    QLineEdit* findEditor() const { return findEditor_; }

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
    // Enter in the find panel, or in the rows where typing opens it.
    void enterPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // Whether watched is one of the grid's boxes (the find box, a column filter), and leaving one
    // for the rows.
    bool isGridBox(const QObject* watched) const;
    void leaveBox(QObject* box);

    TVelGridModel* model_;
    QTreeView* view_;
    QWidget* groupPanel_;
    QHBoxLayout* groupLayout_;
    QLabel* groupHint_;
    QWidget* filterPanel_;
    QHash<QString, QLineEdit*> filterEditors_;
    QWidget* findPanel_;
    QLineEdit* findEditor_;
    bool findOnTyping_ = false;
    bool groupBoxVisible_ = false;
    bool filtering_ = false;
    bool syncing_ = false;  // the view's sections are being set from the columns
    int heldRecord_ = -1;   // the current record while its group is closed
};
