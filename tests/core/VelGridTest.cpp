#include "GridFixture.h"
#include "TextRecorder.h"

#include "db/Connection.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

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
        SortCase{"VehicleType", Qt::AscendingOrder, {2, 5, 1, 3, 4}}),
    [](const ::testing::TestParamInfo<SortCase>& info) {
        return std::string(info.param.field) + (info.param.order == Qt::AscendingOrder ? "Ascending" : "Descending");
    });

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

// ---------------------------------------------------------------------------------------------
// Large lists: the orders kept in ranks or compared must be those of a plain stable sort.

namespace {

QList<QVariantList> manyVehicles(int n) {
    // Few types (case variants, NULLs) and few readings: what grouping goes by.
    const QVariant types[] = {"CAR", "car", "Van", QVariant(), "TRUCK", "ÄRA", "ara"};
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{i, "01", QString("CA %1").arg((i * 37) % n, 4, 10, QChar('0')), QString("R%1").arg(i),
                             types[i % 7], "M", (i % 9 == 0 ? QVariant() : QVariant((i * 13) % 5 * 100)), i * 0.5};
    return rows;
}

// The records' RecIDs as a stable sort by the field would leave them, NULLs first.
std::vector<int> stablyBy(const QList<QVariantList>& rows, int field, bool number, bool descending) {
    std::vector<int> ids;
    for (const auto& r : rows) ids.push_back(r[0].toInt());
    std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
        const QVariant& x = rows[a - 1][field];
        const QVariant& y = rows[b - 1][field];
        int c = 0;
        if (x.isNull() || y.isNull()) c = x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
        else if (number) c = x.toLongLong() < y.toLongLong() ? -1 : (y.toLongLong() < x.toLongLong() ? 1 : 0);
        else c = QString::compare(x.toString(), y.toString(), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    return ids;
}

}  // namespace

TEST_F(VelGridTest, LargeListsSortAndGroupAsAStableSortDoes) {
    const QList<QVariantList> rows = manyVehicles(3000);
    grid.setRows(vehicleFields(), rows);
    struct Case {
        const char* field;
        int position;  // in vehicleFields()
        bool number;
        Qt::SortOrder order;
    };
    for (const Case& c : {Case{"VehicleType", 4, false, Qt::AscendingOrder}, Case{"VehicleType", 4, false, Qt::DescendingOrder},
                          Case{"LastKM", 6, true, Qt::AscendingOrder}, Case{"LastKM", 6, true, Qt::DescendingOrder},
                          Case{"LicenseNo", 2, false, Qt::AscendingOrder}}) {
        grid.sortBy(c.field, c.order);
        EXPECT_EQ(recIDs(), stablyBy(rows, c.position, c.number, c.order == Qt::DescendingOrder))
            << c.field << " " << int(c.order);
    }
    // Grouped by type, then sorted by reading inside each group; "CAR" and "car" are one group,
    // "ÄRA" and "ara" two.
    grid.sortBy("LastKM", Qt::DescendingOrder);
    grid.groupBy({"VehicleType"});
    std::vector<int> expected = stablyBy(rows, 6, true, true);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        const QVariant& x = rows[a - 1][4];
        const QVariant& y = rows[b - 1][4];
        if (x.isNull() || y.isNull()) return x.isNull() && !y.isNull();
        return QString::compare(x.toString(), y.toString(), Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(recIDs(), expected);
    QStringList groups;  // letter case left out: a group shows the value of its first record
    for (int node : grid.model()->groupNodes()) groups << grid.model()->groupRowText(node).toLower();
    EXPECT_EQ(groups, (QStringList{"type :  (429)", "type : ara (428)", "type : car (857)", "type : truck (429)",
                                   "type : van (429)", QString::fromUtf8("type : ära (428)")}));
}

TEST_F(VelGridTest, EveryLineCanBeReachedByItsNumber) {
    grid.setRows(vehicleFields(), manyVehicles(300));
    for (const QStringList& groups : {QStringList{}, QStringList{"VehicleType"}, QStringList{"VehicleType", "LastKM"}}) {
        grid.groupBy(groups);
        const std::vector<TVelDisplayRow> lines = grid.model()->displayRows();
        ASSERT_EQ(int(lines.size()), grid.model()->displayRowCount());
        for (int i = 0; i < int(lines.size()); ++i) {
            const TVelDisplayRow at = grid.model()->displayRowAt(i);
            ASSERT_TRUE(at.isGroup == lines[i].isGroup && at.level == lines[i].level &&
                        at.sourceRow == lines[i].sourceRow && at.node == lines[i].node)
                << groups.join(",").toStdString() << " line " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Group rows on screen

TEST_F(VelGridTest, GroupRowsShowTheirCaptionValueAndCountWhereTheFirstColumnIsHidden) {
    grid.show();
    grid.groupBy({"VehicleType"});
    ASSERT_TRUE(grid.view()->isColumnHidden(0));  // RecID, where a tree view draws its groups
    TextRecorder screen;
    grid.view()->viewport()->render(&screen);
    const QStringList& shown = screen.pages.front();
    for (const char* text : {"Type : CAR (2)", "Type : TRUCK (2)", "Type : van (1)", "CA 100", "R1"})
        EXPECT_TRUE(shown.contains(text)) << text << " in " << shown.join(" | ").toStdString();
    EXPECT_TRUE(grid.view()->isExpanded(grid.model()->index(1, 0)));
}

TEST_F(VelGridTest, ClosingAndOpeningAGroupKeepsTheCurrentRecord) {
    grid.show();
    grid.groupBy({"VehicleType"});
    grid.locateRecID(3);  // in TRUCK
    const QModelIndex truck = grid.model()->index(1, 0);
    QTreeView* view = grid.view();

    // The arrow of the group row closes it, as a click on it would.
    const QRect row = view->visualRect(truck.siblingAtColumn(grid.model()->firstVisibleColumn()));
    const QPointF at(view->indentation() / 2.0, row.center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &click);
    }
    EXPECT_FALSE(view->isExpanded(truck));
    EXPECT_EQ(view->currentIndex().siblingAtColumn(0), truck);  // the record went out of sight with it
    view->expand(truck);
    EXPECT_EQ(currentRecID(), 3);

    // Another group closing leaves the current record alone.
    view->collapse(grid.model()->index(0, 0));
    EXPECT_EQ(currentRecID(), 3);
    // Moving away forgets the record: opening the group again does not jump back.
    view->collapse(truck);
    view->setCurrentIndex(grid.model()->index(2, 0));
    view->setCurrentIndex(grid.model()->index(0, 0, grid.model()->index(2, 0)));
    view->expand(truck);
    EXPECT_EQ(currentRecID(), 4);
}

// ---------------------------------------------------------------------------------------------
// Loading from a streaming read

namespace {

// Hands on the rows of a list, failing after `failAfter` rows as an engine's read may.
struct ListRead {
    QStringList fields;
    QList<QVariantList> rows;
    int failAfter = -1;
    void operator()(db::RowSink& sink) const {
        sink.columns(fields);
        std::vector<QByteArray> texts(std::size_t(fields.size()));
        std::vector<db::Cell> cells(std::size_t(fields.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            if (r == failAfter) throw db::Error("Lost the rest");
            for (int c = 0; c < int(fields.size()); ++c) {
                const QVariant& v = rows[r][c];
                db::Cell& cell = cells[std::size_t(c)];
                cell = db::Cell{};
                if (v.isNull()) continue;
                if (v.typeId() == QMetaType::Int) {
                    cell.type = db::Cell::Type::Integer;
                    cell.integer = v.toInt();
                } else if (v.typeId() == QMetaType::Double) {
                    cell.type = db::Cell::Type::Real;
                    cell.real = v.toDouble();
                } else {
                    texts[std::size_t(c)] = v.toString().toUtf8();
                    cell.type = db::Cell::Type::Text;
                    cell.text = std::string_view(texts[std::size_t(c)].constData(), std::size_t(texts[std::size_t(c)].size()));
                }
            }
            sink.row(cells.data());
        }
    }
};

}  // namespace

TEST_F(VelGridTest, StreamedRowsReadAsTheListsDoAndAFailurePartWayLeavesTheGridEmpty) {
    const QList<QVariantList> rows = manyVehicles(9000);  // more than one block of the store
    ListRead read{vehicleFields(), rows};
    grid.loadRows(std::cref(read));
    ASSERT_EQ(grid.model()->sourceRowCount(), 9000);
    for (int r : {0, 4095, 4096, 8999})
        for (int f = 0; f < int(vehicleFields().size()); ++f)
            ASSERT_EQ(grid.model()->fieldValue(r, vehicleFields()[f]).toString(), rows[r][f].toString()) << r << " " << f;
    EXPECT_EQ(currentRecID(), 1);

    read.failAfter = 5000;
    EXPECT_THROW(grid.loadRows(std::cref(read)), db::Error);
    EXPECT_EQ(grid.model()->sourceRowCount(), 0);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.currentSourceRow(), -1);
}

TEST_F(VelGridTest, AValueTableGivesAColumnItsShownTexts) {
    auto columns = vehicleColumns();
    columns[4].ValueTexts = {{"TRUCK", "Truck"}, {"CAR", "Passenger car"}, {"", "None"}};
    grid.setColumns(columns);
    QVariantList untyped = vehicleRows().value(3);
    untyped[4] = QVariant();  // a NULL shows as the empty value does
    auto rows = vehicleRows();
    rows.append(untyped);
    rows.last()[0] = 6;
    grid.setRows(vehicleFields(), rows);
    const int type = grid.columnIndex("VehicleType");
    QStringList shown;
    for (int row : grid.model()->order()) shown << grid.model()->displayText(row, type);
    EXPECT_EQ(shown, (QStringList{"Truck", "Passenger car", "Truck", "van", "Passenger car", "None"}));
    EXPECT_EQ(grid.value("VehicleType").toString(), "TRUCK");  // the value stays the stored one

    grid.setFilteringEnabled(true);
    grid.setColumnFilter("VehicleType", "passenger");
    EXPECT_EQ(recIDs(), (Ids{2, 5}));
    grid.setFilteringEnabled(false);

    // The sort and the group rows go by what shows: "None" < "Passenger car" < "Truck" < "van".
    grid.sortBy("VehicleType");
    EXPECT_EQ(recIDs(), (Ids{6, 2, 5, 1, 3, 4}));
    grid.groupBy({"VehicleType"});
    QStringList groups;
    for (int node : grid.model()->groupNodes()) groups << grid.model()->groupRowText(node);
    EXPECT_EQ(groups, (QStringList{"Type : None (1)", "Type : Passenger car (2)", "Type : Truck (2)", "Type : van (1)"}));
    grid.groupBy({});

    // A stored value is listed with its trailing blanks left off, as the server compares; a
    // number stored in the column finds its text too.
    rows[0][4] = "TRUCK  ";
    rows[1][4] = 7;
    grid.setColumns([] {
        auto c = vehicleColumns();
        c[4].ValueTexts = {{"TRUCK", "Truck"}, {"7", "Seven"}};
        return c;
    }());
    grid.setRows(vehicleFields(), rows);
    std::string_view stored;
    EXPECT_FALSE(grid.model()->storedText(0, type, stored)) << "the export asks for the shown text";
    EXPECT_EQ(grid.model()->displayText(0, type), "Truck");
    EXPECT_EQ(grid.model()->displayText(1, type), "Seven");
}

TEST_F(VelGridTest, TypingInTheRowsOpensTheFindPanelThatKeepsTheRecordsShowingItsText) {
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.view()->setFocus();
    QSignalSpy enter(&grid, &TVelGrid::enterPressed);

    // Only where the grid asks for it.
    QTest::keyClick(grid.view(), Qt::Key_T);
    EXPECT_FALSE(grid.findPanelVisible());

    grid.setFindPanelOnTyping(true);
    QTest::keyClick(grid.view(), Qt::Key_Down);  // moving is no typing
    QTest::keyClick(grid.view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(grid.findPanelVisible());
    EXPECT_EQ(currentRecID(), 2);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_FALSE(grid.findPanelVisible());

    QTest::keyClick(grid.view(), Qt::Key_T);
    ASSERT_TRUE(grid.findPanelVisible());
    EXPECT_EQ(grid.findEditor()->text(), "t");
    EXPECT_TRUE(grid.findEditor()->hasFocus());
    QTest::keyClicks(grid.findEditor(), "ruck");
    EXPECT_EQ(recIDs(), (Ids{1, 3}));  // "TRUCK" in the Type column, letter case aside
    QTest::keyClick(grid.findEditor(), Qt::Key_Enter);
    EXPECT_EQ(enter.count(), 2);
    QTest::keyClick(grid.findEditor(), Qt::Key_Down);
    EXPECT_TRUE(grid.view()->hasFocus());
    QTest::keyClick(grid.view(), Qt::Key_S);  // more typing goes on at the end
    EXPECT_EQ(grid.findEditor()->text(), "trucks");
    EXPECT_EQ(recIDs(), Ids{});

    grid.findEditor()->setText("05");  // "CA 050" in either case; not the 1500.50 shown
    EXPECT_EQ(recIDs(), (Ids{2, 4}));
    grid.hideFindPanel();
    EXPECT_FALSE(grid.findPanelVisible());
    EXPECT_EQ(grid.findEditor()->text(), "");
    EXPECT_EQ(recIDs(), (Ids{1, 2, 3, 4, 5}));
    EXPECT_TRUE(grid.view()->hasFocus());
}

TEST_F(VelGridTest, EscInOneOfItsBoxesLeavesTheBoxForTheRowsBeforeTheWindowHasIt) {
    // The window's own Esc, as a list screen's Exit is.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    grid.setParent(&window);
    struct Unparent {
        TVelGrid& grid;
        ~Unparent() { grid.setParent(nullptr); }  // the fixture's grid is not the window's to delete
    } unparent{grid};
    layout->addWidget(&grid);
    QAction exit(&window);
    exit.setShortcut(QKeySequence(Qt::Key_Escape));
    exit.setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window.addAction(&exit);
    QSignalSpy closed(&exit, &QAction::triggered);
    window.show();
    QApplication::setActiveWindow(&window);
    const auto esc = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };

    grid.setFilteringEnabled(true);
    QLineEdit* filter = grid.filterEditor("VehicleType");
    filter->setFocus();
    QTest::keyClicks(filter, "truck");
    esc();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(grid.view()->hasFocus());
    EXPECT_EQ(filter->text(), "truck");  // the filter stays as typed
    EXPECT_EQ(recIDs(), (Ids{1, 3}));

    grid.setFindPanelOnTyping(true);
    QTest::keyClick(grid.view(), Qt::Key_R);
    ASSERT_TRUE(grid.findEditor()->hasFocus());
    esc();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(grid.findPanelVisible());  // closed first, as a search bar is
    EXPECT_TRUE(grid.view()->hasFocus());

    esc();  // in the rows: the window's own
    EXPECT_EQ(closed.count(), 1);
}
