#include "core/GridSearchFooter.h"

#include "core/CMNForm.h"
#include "core/SysLineBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

const QColor kHighlight(0xFF, 0xFF, 0x80);

// Paints the cells the footer's search matches with the highlight colour.
class HighlightDelegate : public QStyledItemDelegate {
public:
    HighlightDelegate(const TGridSearchFooter* Footer, QObject* parent)
        : QStyledItemDelegate(parent), footer_(Footer) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (footer_->highlighting() && footer_->matchesText(index.data(Qt::DisplayRole).toString()))
            option->backgroundBrush = kHighlight;
    }

private:
    const TGridSearchFooter* footer_;
};

}  // namespace

TGridSearchFooter::TGridSearchFooter(QTableWidget* Grid, QWidget* parent) : QWidget(parent), grid_(Grid) {
    setObjectName(Grid->objectName() + QStringLiteral("SearchFooter"));
    edSearch = sg_NewLineBox(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    btnFindNext = cmn_MakeButton(this, QStringLiteral("btnFindNext"), QStringLiteral("Find &next"), false);
    btnFindPrevious = cmn_MakeButton(this, QStringLiteral("btnFindPrevious"), QStringLiteral("Find &previous"), false);
    chkHighlight = new QCheckBox(QStringLiteral("Highlight"), this);
    chkHighlight->setObjectName(QStringLiteral("chkHighlight"));
    chkMatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    // Room for the widest result, so that the row does not move as the count changes.
    lblResult->setMinimumWidth(lblResult->fontMetrics().horizontalAdvance(QStringLiteral("(00000 of 00000)")));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(edSearch, 1);
    row->addWidget(btnFindNext);
    row->addWidget(btnFindPrevious);
    row->addWidget(chkHighlight);
    row->addWidget(chkMatchCase);
    row->addWidget(lblResult);

    grid_->setItemDelegate(new HighlightDelegate(this, grid_));
    connect(edSearch, &QLineEdit::textChanged, this, [this] {
        find(+1, true);
        repaintGrid();
    });
    connect(edSearch, &QLineEdit::returnPressed, this, &TGridSearchFooter::findNext);
    connect(btnFindNext, &QPushButton::clicked, this, &TGridSearchFooter::findNext);
    connect(btnFindPrevious, &QPushButton::clicked, this, &TGridSearchFooter::findPrevious);
    connect(chkHighlight, &QCheckBox::toggled, this, &TGridSearchFooter::repaintGrid);
    connect(chkMatchCase, &QCheckBox::toggled, this, [this] {
        find(+1, true);
        repaintGrid();
    });
    hide();
}

void TGridSearchFooter::openSearch() {
    show();
    showResult(matchList());
    repaintGrid();
    edSearch->setFocus();
    edSearch->selectAll();
}

void TGridSearchFooter::closeSearch() {
    hide();
    grid_->setFocus();
}

void TGridSearchFooter::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    repaintGrid();
}

bool TGridSearchFooter::matchesText(const QString& Text) const {
    const QString wanted = edSearch->text();
    if (wanted.isEmpty()) return false;
    return Text.contains(wanted, chkMatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool TGridSearchFooter::highlighting() const {
    return chkHighlight->isChecked() && !isHidden() && !edSearch->text().isEmpty();
}

QList<QPoint> TGridSearchFooter::matchList() const {
    QList<QPoint> found;
    if (edSearch->text().isEmpty()) return found;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        if (grid_->isRowHidden(row)) continue;
        for (int column = 0; column < grid_->columnCount(); ++column) {
            if (grid_->isColumnHidden(column)) continue;
            const QTableWidgetItem* cell = grid_->item(row, column);
            if (cell && matchesText(cell->text())) found.append(QPoint(column, row));
        }
    }
    return found;
}

void TGridSearchFooter::find(int Direction, bool FromCurrent) {
    const QList<QPoint> found = matchList();
    if (!found.isEmpty()) {
        // Cells in search order: row by row, and in a row column by column.
        const auto order = [](const QPoint& cell) { return qint64(cell.y()) << 32 | quint32(cell.x()); };
        const QPoint current(qMax(grid_->currentColumn(), 0), qMax(grid_->currentRow(), 0));
        const bool hasCurrent = grid_->currentRow() >= 0;
        const qint64 here = order(current);
        QPoint target = Direction > 0 ? found.first() : found.last();
        if (hasCurrent) {
            if (Direction > 0) {
                for (const QPoint& cell : found)
                    if (order(cell) > here || (FromCurrent && order(cell) == here)) {
                        target = cell;
                        break;
                    }
            } else {
                for (auto it = found.crbegin(); it != found.crend(); ++it)
                    if (order(*it) < here || (FromCurrent && order(*it) == here)) {
                        target = *it;
                        break;
                    }
            }
        }
        grid_->setCurrentCell(target.y(), target.x());
        if (QTableWidgetItem* cell = grid_->item(target.y(), target.x())) grid_->scrollToItem(cell);
    }
    showResult(found);
}

void TGridSearchFooter::findNext() { find(+1, false); }

void TGridSearchFooter::findPrevious() { find(-1, false); }

void TGridSearchFooter::showResult(const QList<QPoint>& found) {
    if (edSearch->text().isEmpty()) {
        lblResult->clear();
        return;
    }
    const int place = int(found.indexOf(QPoint(grid_->currentColumn(), grid_->currentRow())));
    lblResult->setText(QString::asprintf("(%d of %d)", place + 1, int(found.size())));
}

void TGridSearchFooter::repaintGrid() { grid_->viewport()->update(); }
