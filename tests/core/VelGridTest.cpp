#include "GridFixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

using Ids = std::vector<int>;

TEST_F(VelGridTest, OpensWithTheRowsOwnOrderAndTheFirstRecordCurrent) {
    EXPECT_EQ(recIDs(), (Ids{1, 2, 3, 4, 5}));
    EXPECT_EQ(currentRecID(), 1);
    // Fields outside the grid's columns are still readable, hidden columns too.
    EXPECT_EQ(grid.value("model").toString(), "M1");
    EXPECT_EQ(grid.value("CO").toString(), "01");
    EXPECT_TRUE(grid.view()->isColumnHidden(0));
    EXPECT_FALSE(grid.view()->isColumnHidden(2));
    // Display texts by kind: amounts with their decimals, NULL as empty.
    EXPECT_EQ(grid.model()->displayText(0, grid.columnIndex("AssetValue")), "1500.50");
    EXPECT_EQ(grid.model()->displayText(1, grid.columnIndex("AssetValue")), "");
    EXPECT_EQ(grid.model()->displayText(0, grid.columnIndex("LicenseNo")), "CA 100");
}

struct SortCase {
    const char* field;
    Qt::SortOrder order;
    Ids expected;
};

class VelGridSortTest : public VelGridTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(VelGridSortTest, SortsStablyByKind) {
    grid.sortBy(GetParam().field, GetParam().order);
    EXPECT_EQ(recIDs(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VelGridSortTest,
    ::testing::Values(
        // Text without letter case; equal keys keep their order (2 before 4 both ways).
        SortCase{"LicenseNo", Qt::AscendingOrder, {2, 4, 1, 3, 5}},
        SortCase{"LicenseNo", Qt::DescendingOrder, {5, 3, 1, 2, 4}},
        // Whole numbers by value, not as text; NULL first.
        SortCase{"LastKM", Qt::AscendingOrder, {3, 5, 4, 1, 2}},
        SortCase{"AssetValue", Qt::DescendingOrder, {1, 3, 4, 5, 2}},
        SortCase{"VehicleType", Qt::AscendingOrder, {2, 5, 1, 3, 4}}));

TEST_F(VelGridTest, HeaderClickSortsThenReversesAndKeepsTheCurrentRecord) {
    grid.locateRecID(3);
    const int section = grid.columnIndex("LastKM");
    emit grid.view()->header()->sectionClicked(section);
    EXPECT_EQ(recIDs(), (Ids{3, 5, 4, 1, 2}));
    emit grid.view()->header()->sectionClicked(section);
    EXPECT_EQ(recIDs(), (Ids{2, 1, 4, 5, 3}));
    EXPECT_EQ(grid.model()->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(currentRecID(), 3);
}

TEST_F(VelGridTest, FilteringOffClearsTheFiltersAndKeepsTheCurrentRecord) {
    EXPECT_TRUE(grid.handleCommand(TVelGrid::cmdFiltering));
    ASSERT_TRUE(grid.filteringEnabled());
    // Typing in the filter row filters; text without letter case, anywhere in the cell.
    QLineEdit* editor = grid.filterEditor("LicenseNo");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(grid.filterEditor("RecID"), nullptr);  // hidden columns have no filter
    editor->setText("ca 0");
    EXPECT_EQ(recIDs(), (Ids{2, 4}));
    grid.setColumnFilter("VehicleType", "VAN");
    EXPECT_EQ(recIDs(), (Ids{4}));
    EXPECT_EQ(currentRecID(), 4);

    EXPECT_TRUE(grid.handleCommand(TVelGrid::cmdFiltering));
    EXPECT_FALSE(grid.filteringEnabled());
    EXPECT_TRUE(grid.model()->filters().isEmpty());
    EXPECT_EQ(recIDs(), (Ids{1, 2, 3, 4, 5}));
    EXPECT_EQ(currentRecID(), 4);

    // On again: the filter row starts empty.
    grid.setFilteringEnabled(true);
    EXPECT_EQ(grid.filterEditor("LicenseNo")->text(), "");
}

TEST_F(VelGridTest, GroupingBuildsATreeWithCountsAndKeepsTheCurrentRecord) {
    grid.locateRecID(3);
    EXPECT_TRUE(grid.handleCommand(TVelGrid::cmdGroupBox));
    EXPECT_TRUE(grid.groupBoxVisible());
    EXPECT_EQ(currentRecID(), 3);

    grid.groupBy({"VehicleType"});
    EXPECT_EQ(currentRecID(), 3);
    const TVelGridModel* m = grid.model();
    ASSERT_EQ(m->rowCount(), 3);  // CAR, TRUCK, van
    const QModelIndex truck = m->index(1, 0);
    EXPECT_TRUE(m->isGroupIndex(truck));
    EXPECT_EQ(m->rowCount(truck), 2);
    EXPECT_EQ(m->data(truck, Qt::DisplayRole).toString(), "Type : TRUCK (2)");
    EXPECT_EQ(grid.view()->currentIndex().parent(), truck);
    EXPECT_EQ(recIDs(), (Ids{2, 5, 1, 3, 4}));

    // The box goes; the grouping and the current record stay.
    grid.handleCommand(TVelGrid::cmdGroupBox);
    EXPECT_FALSE(grid.groupBoxVisible());
    EXPECT_EQ(grid.model()->groupFields(), QStringList{"VehicleType"});
    EXPECT_EQ(currentRecID(), 3);

    grid.groupBy({});
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(currentRecID(), 3);
}

TEST_F(VelGridTest, NestedGroupsListEveryLineExpandedInDisplayOrder) {
    grid.sortBy("LastKM", Qt::DescendingOrder);
    grid.groupBy({"VehicleType", "LicenseNo"});
    std::vector<std::pair<QString, int>> lines;  // group text or RecID, with the level
    for (const auto& row : grid.model()->displayRows())
        lines.emplace_back(row.isGroup ? grid.model()->groupRowText(row.node)
                                       : grid.model()->fieldValue(row.sourceRow, "RecID").toString(),
                           row.level);
    const std::vector<std::pair<QString, int>> expected = {
        {"Type : CAR (2)", 0},          {"License Plate : ca 050 (1)", 1}, {"2", 2},
        {"License Plate : CA 300 (1)", 1}, {"5", 2},
        {"Type : TRUCK (2)", 0},        {"License Plate : CA 100 (1)", 1}, {"1", 2},
        {"License Plate : CA 200 (1)", 1}, {"3", 2},
        {"Type : van (1)", 0},          {"License Plate : CA 050 (1)", 1}, {"4", 2},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(VelGridTest, NavigationFollowsTheDisplayOrder) {
    grid.groupBy({"VehicleType"});  // records 2, 5, 1, 3, 4
    grid.first();
    std::vector<int> seen{currentRecID()};
    for (int i = 0; i < 5; ++i) {
        grid.handleCommand(TVelGrid::cmdNext);
        seen.push_back(currentRecID());
    }
    EXPECT_EQ(seen, (Ids{2, 5, 1, 3, 4, 4}));  // next at the last record stays
    grid.handleCommand(TVelGrid::cmdPrior);
    EXPECT_EQ(currentRecID(), 3);
    grid.handleCommand(TVelGrid::cmdFirst);
    grid.handleCommand(TVelGrid::cmdPrior);
    EXPECT_EQ(currentRecID(), 2);
    grid.handleCommand(TVelGrid::cmdLast);
    EXPECT_EQ(currentRecID(), 4);
    for (int code : {124, 125, 126, 127, 128, 135}) EXPECT_FALSE(grid.handleCommand(code)) << code;
}

TEST_F(VelGridTest, ReReadMovesToTheSameRecID) {
    grid.sortBy("LicenseNo");
    auto rows = vehicleRows();
    std::swap(rows[0], rows[4]);
    rows.removeAt(1);  // RecID 2 is gone
    grid.setRows(vehicleFields(), rows);
    EXPECT_TRUE(grid.locateRecID(1));
    EXPECT_EQ(currentRecID(), 1);
    EXPECT_EQ(grid.value("LicenseNo").toString(), "CA 100");
    EXPECT_FALSE(grid.locateRecID(2));
    EXPECT_EQ(currentRecID(), 1);
    // RecIDs that arrive as text (or a double) match by value.
    EXPECT_TRUE(grid.locate("RecID", 5.0));
    EXPECT_EQ(currentRecID(), 5);
    EXPECT_TRUE(grid.locate("LicenseNo", "ca 200"));
    EXPECT_EQ(currentRecID(), 3);
}

TEST_F(VelGridTest, FindMovesToTheNextRecordShowingTheTextAndWraps) {
    EXPECT_TRUE(grid.findText("ca 05"));
    EXPECT_EQ(currentRecID(), 2);
    EXPECT_TRUE(grid.findText("ca 05"));
    EXPECT_EQ(currentRecID(), 4);
    EXPECT_TRUE(grid.findText("ca 05"));
    EXPECT_EQ(currentRecID(), 2);
    EXPECT_FALSE(grid.findText("M3"));  // only visible columns count
}

TEST_F(VelGridTest, AnEmptyGridHasNoCurrentRecord) {
    grid.clearRows();
    EXPECT_EQ(grid.currentSourceRow(), -1);
    EXPECT_FALSE(grid.value("RecID").isValid());
    EXPECT_FALSE(grid.next());
    grid.groupBy({"VehicleType"});
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_TRUE(grid.model()->displayRows().empty());
}
