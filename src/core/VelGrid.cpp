#include "core/VelGrid.h"

#include "core/SysLineBox.h"
#include "db/Connection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The grid's tree view. A group row is drawn across the whole row, whatever columns are
// hidden: its expand arrow indented by its depth, then its text ("Type : SEDAN (2)") in bold.
// A click on the arrow expands or collapses it, as do a double click and the arrow keys.
class TVelGridView final : public QTreeView {
public:
    explicit TVelGridView(TVelGridModel* model, QWidget* parent) : QTreeView(parent), model_(model) {}

    // Where a group row's arrow is drawn, in viewport coordinates; top and height: its row's.
    QRect arrowRect(const QModelIndex& index, int top, int height) const {
        int depth = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
        return QRect(depth * indentation() - header()->offset(), top, indentation(), height);
    }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!model_->isGroupIndex(index)) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        const QRect row = option.rect;
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(row, selected ? option.palette.brush(group, QPalette::Highlight)
                                        : option.palette.brush(group, QPalette::AlternateBase));
        QStyleOptionViewItem branch = option;
        branch.rect = arrowRect(index, row.top(), row.height());
        branch.state = QStyle::State_Item | QStyle::State_Children;
        if (isExpanded(index)) branch.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);

        QFont bold = option.font;
        bold.setBold(true);
        painter->save();
        painter->setFont(bold);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect textRect(branch.rect.right() + 4, row.top(), std::max(0, row.right() - branch.rect.right() - 4),
                             row.height());
        const QString text = model_->data(index, Qt::DisplayRole).toString();
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(bold).elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && model_->isGroupIndex(index) &&
            arrowRect(index, visualRect(index).top(), visualRect(index).height()).contains(event->position().toPoint())) {
            // As a tree's arrow does: the current row stays where it is.
            const QModelIndex group = index.siblingAtColumn(0);
            setExpanded(group, !isExpanded(group));
            event->accept();
            return;
        }
        QTreeView::mousePressEvent(event);
    }

private:
    TVelGridModel* model_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Widget

TVelGrid::TVelGrid(QWidget* parent) : QWidget(parent), model_(new TVelGridModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    findPanel_ = new QWidget(this);
    findPanel_->setObjectName(QStringLiteral("FindPanel"));
    auto* findLayout = new QHBoxLayout(findPanel_);
    findLayout->setContentsMargins(4, 4, 4, 4);
    findLayout->addWidget(new QLabel(tr("Find"), findPanel_));
    findEditor_ = sg_NewLineBox(findPanel_);
    findEditor_->setObjectName(QStringLiteral("edtFind"));
    findEditor_->setPlaceholderText(tr("Enter text to search..."));
    findEditor_->setClearButtonEnabled(true);
    findEditor_->installEventFilter(this);
    findLayout->addWidget(findEditor_, 1);
    findPanel_->hide();
    layout->addWidget(findPanel_);
    connect(findEditor_, &QLineEdit::textChanged, this,
            [this](const QString& text) { keepingCurrent([&] { model_->setFindText(text); }); });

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

    view_ = new TVelGridView(model_, this);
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
    view_->installEventFilter(this);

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
    // A group closed over the current record makes its group row current; opened again, the
    // record is current again.
    connect(view_, &QTreeView::collapsed, this, [this](const QModelIndex& group) {
        const QModelIndex current = view_->currentIndex();
        bool inside = false;
        for (QModelIndex p = current.parent(); p.isValid() && !inside; p = p.parent()) inside = p == group;
        if (!inside) return;
        QModelIndex record = current.siblingAtColumn(0);
        while (model_->isGroupIndex(record)) record = model_->index(0, 0, record);
        view_->setCurrentIndex(group);
        heldRecord_ = model_->sourceRowOf(record);
    });
    connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& group) {
        if (heldRecord_ < 0 || view_->currentIndex().siblingAtColumn(0) != group) return;
        const int record = heldRecord_;
        heldRecord_ = -1;
        const QModelIndex index = model_->indexOfSourceRow(record);
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            if (p == group) {
                // Only as far as the record shows: a closed group between stays closed.
                for (QModelIndex q = index.parent(); q != group; q = q.parent())
                    if (!view_->isExpanded(q)) return;
                setCurrentSourceRow(record);
                return;
            }
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        if (heldRecord_ >= 0 && !model_->isGroupIndex(now)) heldRecord_ = -1;
    });
}

// The view outlives this part of the grid while QWidget tears the children down, and hiding them
// still emits header and scroll signals; none may reach a grid that is already half destroyed.
TVelGrid::~TVelGrid() {
    view_->header()->disconnect(this);
    view_->horizontalScrollBar()->disconnect(this);
    view_->selectionModel()->disconnect(this);
    view_->disconnect(this);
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
    heldRecord_ = -1;
    syncing_ = true;
    applyColumnsToView();
    syncing_ = false;
    const bool grouped = !model_->groupFields().isEmpty();
    view_->setRootIsDecorated(grouped);
    if (grouped) view_->expandAll();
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

void TVelGrid::loadRows(const std::function<void(db::RowSink&)>& read) {
    syncing_ = true;
    try {
        model_->loadRows(read);
    } catch (...) {
        syncing_ = false;
        afterStructureChange(-1);
        throw;
    }
    syncing_ = false;
    afterStructureChange(-1);
}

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

bool TVelGrid::findPanelVisible() const { return !findPanel_->isHidden(); }

void TVelGrid::showFindPanel(const QString& text) {
    findPanel_->show();
    findEditor_->setFocus();
    findEditor_->end(false);
    if (!text.isEmpty()) findEditor_->insert(text);
}

void TVelGrid::hideFindPanel() {
    findEditor_->clear();
    findPanel_->hide();
    view_->setFocus();
}

bool TVelGrid::isGridBox(const QObject* watched) const {
    if (watched == findEditor_) return true;
    for (const QLineEdit* box : filterEditors_)
        if (watched == box) return true;
    return false;
}

void TVelGrid::leaveBox(QObject* box) {
    if (box == findEditor_)
        hideFindPanel();  // as a search bar closes first
    else
        view_->setFocus(Qt::ShortcutFocusReason);  // the filter stays as typed
}

bool TVelGrid::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key) return QWidget::eventFilter(watched, event);
    auto* press = static_cast<QKeyEvent*>(event);
    // Esc in one of the grid's boxes leaves the box for the rows; it is no shortcut of the screen
    // there, so the next Esc, in the rows, is the screen's own.
    if (press->key() == Qt::Key_Escape && press->modifiers() == Qt::NoModifier && isGridBox(watched)) {
        if (event->type() == QEvent::KeyPress) leaveBox(watched);
        event->accept();
        return true;
    }
    // The rows' keys are the grid's own only where typing opens the find panel.
    if (event->type() != QEvent::KeyPress || (watched != findEditor_ && (watched != view_ || !findOnTyping_)))
        return QWidget::eventFilter(watched, event);
    if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
        emit enterPressed();
        return true;
    }
    if (watched == findEditor_) {
        // Down goes back to the rows, keeping the panel and its text.
        if (press->key() == Qt::Key_Down) {
            view_->setFocus();
            return true;
        }
        return false;
    }
    const QString typed = press->text();
    if (!(press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !typed.isEmpty() && typed.at(0).isPrint()) {
        showFindPanel(typed);
        return true;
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
            editor = sg_NewLineBox(filterPanel_);
            editor->setObjectName(QStringLiteral("Filter") + col.FieldName);
            editor->installEventFilter(this);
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
