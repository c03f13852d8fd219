#include "core/GridSearchFooter.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A grid of three columns, the last one hidden:
//   row 0: "Alpha"  "beta"   "ab hidden"
//   row 1: "Gamma"  "AB"     ""
//   row 2: "cab"    "Delta"  "ab"
class GridSearch : public ::testing::Test {
protected:
    void SetUp() override {
        grid = new QTableWidget(3, 3, &form);
        grid->setObjectName("grdTest");
        const char* texts[3][3] = {{"Alpha", "beta", "ab hidden"}, {"Gamma", "AB", ""}, {"cab", "Delta", "ab"}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                grid->setItem(row, column, new QTableWidgetItem(texts[row][column]));
        grid->setColumnHidden(2, true);
        footer = new TGridSearchFooter(grid, &form);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(grid);
        layout->addWidget(footer);
        form.resize(400, 300);
        form.show();
    }

    QString current() const { return grid->currentItem() ? grid->currentItem()->text() : QString("<none>"); }

    QWidget form;
    QTableWidget* grid;
    TGridSearchFooter* footer;
};

}  // namespace

TEST_F(GridSearch, StartsHiddenAndOpensWithTheFocusInItsBox) {
    EXPECT_TRUE(footer->isHidden());
    EXPECT_EQ(footer->btnFindNext->text(), "Find &next");
    EXPECT_EQ(footer->btnFindPrevious->text(), "Find &previous");
    EXPECT_EQ(footer->chkHighlight->text(), "Highlight");
    EXPECT_EQ(footer->chkMatchCase->text(), "Match case");
    footer->openSearch();
    EXPECT_FALSE(footer->isHidden());
    EXPECT_EQ(form.focusWidget(), footer->edSearch);
    EXPECT_EQ(footer->lblResult->text(), "");
    footer->closeSearch();
    EXPECT_TRUE(footer->isHidden());
    EXPECT_EQ(form.focusWidget(), grid);
}

TEST_F(GridSearch, FindsShownCellsInRowOrderAndWrapsRound) {
    footer->openSearch();
    QTest::keyClicks(footer->edSearch, "a");
    // Letter case aside, hidden column skipped: every cell but none of column 2.
    EXPECT_EQ(footer->matchList().size(), 6);
    QTest::keyClicks(footer->edSearch, "b");
    EXPECT_EQ(footer->matchList(), QList<QPoint>({QPoint(1, 1), QPoint(0, 2)}));
    EXPECT_EQ(current(), "AB");
    EXPECT_EQ(footer->lblResult->text(), "(1 of 2)");

    struct Step {
        QPushButton* button;
        const char* cell;
        const char* result;
    };
    const Step steps[] = {
        {footer->btnFindNext, "cab", "(2 of 2)"},
        {footer->btnFindNext, "AB", "(1 of 2)"},  // wraps to the top
        {footer->btnFindPrevious, "cab", "(2 of 2)"},  // and to the bottom
        {footer->btnFindPrevious, "AB", "(1 of 2)"},
    };
    for (const Step& step : steps) {
        step.button->click();
        EXPECT_EQ(current(), step.cell);
        EXPECT_EQ(footer->lblResult->text(), step.result);
    }

    // Enter in the box finds the next one.
    QTest::keyClick(footer->edSearch, Qt::Key_Return);
    EXPECT_EQ(current(), "cab");
}

TEST_F(GridSearch, TypingStaysOnACellThatStillMatchesAndMatchCaseNarrows) {
    footer->openSearch();
    grid->setCurrentCell(2, 0);
    QTest::keyClicks(footer->edSearch, "ca");
    EXPECT_EQ(current(), "cab");
    QTest::keyClicks(footer->edSearch, "b");
    EXPECT_EQ(current(), "cab");
    footer->edSearch->setText("AB");
    EXPECT_EQ(current(), "cab");  // "cab" holds "ab" when the letter case does not count
    footer->chkMatchCase->click();
    EXPECT_EQ(footer->matchList(), QList<QPoint>({QPoint(1, 1)}));
    EXPECT_EQ(current(), "AB");
    EXPECT_EQ(footer->lblResult->text(), "(1 of 1)");

    footer->edSearch->setText("zz");
    EXPECT_EQ(current(), "AB");  // no match: the current cell stays
    EXPECT_EQ(footer->lblResult->text(), "(0 of 0)");
    footer->edSearch->clear();
    EXPECT_TRUE(footer->matchList().isEmpty());
    EXPECT_EQ(footer->lblResult->text(), "");
}

TEST_F(GridSearch, HighlightPaintsTheMatchingCellsWhileTheFooterIsOpen) {
    const auto colourAt = [this](int row, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        return grid->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.top() + 2);
    };
    const QColor plain = colourAt(1, 1);
    footer->openSearch();
    footer->edSearch->setText("ab");
    grid->setCurrentCell(0, 0);
    EXPECT_EQ(colourAt(1, 1), plain);
    footer->chkHighlight->click();
    EXPECT_TRUE(footer->highlighting());
    const QColor highlighted = colourAt(1, 1);
    EXPECT_NE(highlighted, plain);
    EXPECT_EQ(colourAt(2, 0), highlighted);
    EXPECT_EQ(colourAt(1, 0), plain);  // "Gamma"
    footer->closeSearch();
    EXPECT_FALSE(footer->highlighting());
    EXPECT_EQ(colourAt(1, 1), plain);
}
