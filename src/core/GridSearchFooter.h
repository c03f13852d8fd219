#pragma once

// The search footer of a string grid: a search box, "Find &next", "Find &previous", "Highlight",
// "Match case" and where the current match stands among all, "(%d of %d)". It searches the texts
// the grid shows, cell by cell (rows from the top, in each row the columns from the left; hidden
// rows and columns are not searched), for the box's text anywhere in a cell. The match found
// becomes the grid's current cell; the search wraps round at either end. Typing in the box looks
// from the current cell on, so a longer text stays on a cell that still matches.
//
// The form lays the footer out below its grid; it starts hidden. While it is shown with
// "Highlight" ticked, every matching cell is painted highlighted (the footer paints the grid's
// cells through its own item delegate).

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TGridSearchFooter : public QWidget {
    Q_OBJECT
public:
    explicit TGridSearchFooter(QTableWidget* Grid, QWidget* parent = nullptr);

    QLineEdit* edSearch;
    QPushButton* btnFindNext;
    QPushButton* btnFindPrevious;
    QCheckBox* chkHighlight;
    QCheckBox* chkMatchCase;
    QLabel* lblResult;

    QTableWidget* grid() const { return grid_; }

    // Shows the footer with the focus in its search box; hides it and gives the focus back to
    // the grid.
    void openSearch();
    void closeSearch();

    // Whether a shown text holds the search text, with the footer's letter-case setting; an
    // empty search text matches nothing.
    bool matchesText(const QString& Text) const;
    // The matching cells in search order, as (column, row).
    QList<QPoint> matchList() const;
    // Whether matching cells are painted highlighted now.
    bool highlighting() const;

public slots:
    void findNext();
    void findPrevious();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // Moves to the next match in Direction (+1 or -1) from the current cell, the current cell
    // itself first when FromCurrent; no match leaves the current cell where it is.
    void find(int Direction, bool FromCurrent);
    // Where the current cell stands among the matches found.
    void showResult(const QList<QPoint>& found);
    void repaintGrid();

    QTableWidget* grid_;
};
