#include "core/VelGridPrinter.h"

#include "TextRecorder.h"
#include "core/SysFuncVelmoraGrid.h"
#include "core/VelGrid.h"

#include <QFontMetricsF>
#include <QPainter>

#include <numeric>

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------------------------
// Column widths from the widths the columns need

namespace {

struct FitCase {
    const char* name;
    std::vector<double> needs;
    double room;
    double least;
    std::vector<double> widths;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitColumnWidths : public ::testing::TestWithParam<FitCase> {};

}  // namespace

TEST_P(FitColumnWidths, GivesEachItsNeedWhileTheyFitAndNarrowsTheWidestFirstWhenNot) {
    const FitCase& c = GetParam();
    const std::vector<double> widths = vgrd_FitColumnWidths(c.needs, c.room, c.least);
    ASSERT_EQ(widths.size(), c.widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << "column " << i;

    // Whenever the room is too narrow for the needs: the columns fill it, none is wider than it
    // needs, and a column is narrower than its need only where no column is wider than it.
    double needed = 0;
    for (const double need : c.needs) needed += std::max(0.0, need);
    if (widths.empty() || needed <= std::max(0.0, c.room)) return;
    EXPECT_DOUBLE_EQ(std::accumulate(widths.begin(), widths.end(), 0.0), std::max(0.0, c.room));
    const double widest = *std::max_element(widths.begin(), widths.end());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        EXPECT_LE(widths[i], std::max(0.0, c.needs[i]) + 1e-9) << "column " << i;
        if (widths[i] < c.needs[i] - 1e-9) {
            EXPECT_NEAR(widths[i], widest, 1e-9) << "column " << i << " is cut";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitColumnWidths,
    ::testing::Values(
        // The room left over stays at the right of the table.
        FitCase{"AllFit", {20, 35, 10}, 100, 0, {20, 35, 10}},
        FitCase{"FitExactly", {60, 40}, 100, 0, {60, 40}},
        // Too narrow: the widest give way first, all to one width; the others keep their needs.
        FitCase{"TooNarrow", {30, 60, 10}, 50, 0, {20, 20, 10}},
        FitCase{"OneWiderThanThePage", {10, 300, 10}, 160, 0, {10, 140, 10}},
        FitCase{"OneLongTextAmongShortColumns", {12, 30, 4, 140, 6, 9}, 150, 0, {12, 30, 4, 89, 6, 9}},
        FitCase{"TheWidestTwoShareTheirCut", {90, 10, 60, 20}, 120, 0, {45, 10, 45, 20}},
        FitCase{"NarrowedJustToTheNextWidest", {50, 30, 20}, 90, 0, {40, 30, 20}},
        FitCase{"TiedAtTheTop", {40, 40, 40, 5}, 95, 0, {30, 30, 30, 5}},
        FitCase{"AllTied", {25, 25, 25}, 60, 0, {20, 20, 20}},
        FitCase{"AWidthOfThirds", {10, 10, 10, 1}, 21, 0, {20.0 / 3, 20.0 / 3, 20.0 / 3, 1}},
        FitCase{"NarrowerThanAnyColumnNeeds", {30, 12, 50}, 9, 0, {3, 3, 3}},
        FitCase{"ARowAcrossCountsForNothingWhenTooNarrow", {30, 60, 10}, 50, 200, {20, 20, 10}},
        FitCase{"NoColumns", {}, 100, 0, {}},
        FitCase{"NothingNeeded", {0, 0}, 100, 0, {0, 0}},
        FitCase{"OneNeedsNothing", {0, 40}, 20, 0, {0, 20}},
        FitCase{"ANegativeNeedIsNothing", {-15, 40, 10}, 30, 0, {0, 20, 10}},
        FitCase{"NoRoom", {10, 30}, 0, 0, {0, 0}},
        FitCase{"NegativeRoom", {10, 30}, -5, 0, {0, 0}},
        // A row across the columns (a group row) that needs more than the columns: they are widened
        // to it in proportion, within the room.
        FitCase{"WidenedToARowAcross", {20, 20}, 100, 60, {30, 30}},
        FitCase{"WidenedToTheRoomOnly", {20, 20}, 50, 80, {25, 25}},
        FitCase{"ARowAcrossThatNeedsLess", {20, 20}, 100, 30, {20, 20}},
        FitCase{"SharedWhenNoneNeedsAnything", {0, 0}, 100, 30, {15, 15}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Widths in fractions of a pixel, many of them tied at the cut: added up left to right, as the
// layout places them, they end at the room's edge, neither short of it nor past it.
TEST(FitColumnWidthsSum, FillsTheRoomWhateverTheFractions) {
    for (const double room : {1000.0, 999.7, 1234.5678, 0.1 + 0.2, 2480.0 - 2 * 118.11023622047244}) {
        std::vector<double> needs;
        for (int i = 0; i < 37; ++i) needs.push_back(room / 10 + i * 0.1 + (i % 3) / 7.0);
        const std::vector<double> widths = vgrd_FitColumnWidths(needs, room);
        double x = 0;
        for (const double w : widths) x += w;  // as the layout places them, left to right
        EXPECT_EQ(x, room) << room;
        EXPECT_EQ(widths.front(), widths[35]) << room;  // all at the cut
        EXPECT_NEAR(widths.front(), widths.back(), 1e-9) << room;  // but for the rounding of the sum
    }
}

// ---------------------------------------------------------------------------------------------
// The printed page

namespace {

// The vehicle list's columns with their widths on screen, and its rows.
std::vector<TVelGridColumn> listColumns() {
    return {
        {"RecID", "RecID", TVelColumnKind::Integer, false, 50},
        {"RegisterNo", "Register No.", TVelColumnKind::Text, true, 110},
        {"LicenseNo", "License Plate", TVelColumnKind::Text, true, 110},
        {"Description", "Vehicle Description", TVelColumnKind::Text, true, 220},
        {"VehicleType", "Type", TVelColumnKind::Text, true, 70},
        {"Make", "Make", TVelColumnKind::Text, true, 100},
        {"Model", "Model", TVelColumnKind::Text, true, 100},
        {"Year", "Year", TVelColumnKind::Text, true, 60, Qt::AlignHCenter},
    };
}

const QStringList kFields = {"RecID", "RegisterNo", "LicenseNo", "Description", "VehicleType", "Make", "Model", "Year"};

QList<QVariantList> listRows() {
    return {
        {1, "REG1001", "NF 101-201", "Delivery bakkie 1", "LDV", "TOYOTA", "HILUX 2.4GD", "2021"},
        {2, "REG1002", "NF 102-202", "8 ton delivery truck", "TRUCK", "ISUZU", "FTR 850", "2019"},
        {3, "REG1003", "NF 103-203", "Parts van", "VAN", "FORD", "TRANSIT CUSTOM", "2022"},
        {4, "REG1004", "NF 104-204", "Manager's pool car", "SEDAN", "VOLKSWAGEN", "POLO 1.0 TSI", "2020"},
    };
}

class PrintedPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setColumns(listColumns());
        grid.setRows(kFields, listRows());
        // The list screens' page: A4 upright, 10 mm margins left and right.
        sfvel_SetPrintHeader(&printer, "FLT100 - Vehicles", "", {"01", "HQ", "1.2", "ADMIN", "2024/03/05", "08:09:10"});
    }

    // The texts of the pages printed on the device, on paper of that rectangle (the device's
    // whole page when empty).
    static std::vector<QStringList> printed(const TVelGridPrinter& printer, TextRecorder& device, QRectF paper = {}) {
        QPainter painter(&device);
        printer.paint(painter, paper.isEmpty() ? device.paper() : paper, 1, 0, [&] {
            device.pages.emplace_back();
            return true;
        });
        painter.end();
        return device.pages;
    }
    static bool anyCut(const QStringList& texts) {
        return std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.endsWith(QChar(0x2026)); });
    }
    const TVelGridPrinter::Layout::Column& column(const TVelGridPrinter::Layout& layout, const QString& field) const {
        const int c = grid.columnIndex(field);
        for (const auto& col : layout.columns)
            if (col.column == c) return col;
        throw std::runtime_error("column not printed");
    }

    TVelGrid grid;
    TVelGridPrinter printer{&grid};
};

}  // namespace

// The Model's longest text whole, though its column is narrow on screen, at the resolution of
// each device: the widths are measured with the fonts on the device that is painted.
TEST_F(PrintedPageTest, AColumnGetsTheWidthOfItsWidestTextWhereThePageHasRoom) {
    for (int dpi : {72, 96, 120, 150, 300, 600, 1200}) {
        TextRecorder device(dpi);
        const QStringList page = printed(printer, device).front();
        for (const char* text : {"TRANSIT CUSTOM", "8 ton delivery truck", "Manager's pool car", "VOLKSWAGEN",
                                 "Register No.", "License Plate", "Vehicle Description", "Year"})
            EXPECT_TRUE(page.contains(text)) << text << " at " << dpi << " dpi";
        EXPECT_FALSE(anyCut(page)) << page.join(" | ").toStdString() << " at " << dpi << " dpi";
    }
}

// Texts beyond ASCII (added up from their letters up to U+02FF, measured whole past that),
// numbers and the texts of a value table: each the widest of its column, each printed whole.
TEST_F(PrintedPageTest, EveryKindOfTextIsMeasuredAsItIsDrawn) {
    std::vector<TVelGridColumn> cols = {
        {"Latin", "L", TVelColumnKind::Text, true, 20},   {"Greek", "G", TVelColumnKind::Text, true, 20},
        {"Marks", "M", TVelColumnKind::Text, true, 20},   {"Amount", "A", TVelColumnKind::Amount, true, 20},
        {"Count", "C", TVelColumnKind::Integer, true, 20}, {"Status", "S", TVelColumnKind::Text, true, 20},
    };
    cols.back().ValueTexts = {{"A", "Active vehicle"}, {"S", "Sold"}};
    grid.setColumns(cols);
    grid.setRows({"Latin", "Greek", "Marks", "Amount", "Count", "Status"},
                 {{"\u0160KODA CITRO\u00cbN \u00c6\u00d8\u00c5", "\u03a6\u039f\u03a1\u039d\u03a4 \u0398\u0395\u03a9",
                   "Cafe\u0301 ru\u0308de", 1234567.891, 987654321, "A"},
                  {"A", "B", "C", 1.0, 1, "S"}});
    for (int dpi : {96, 150, 300}) {
        TextRecorder device(dpi);
        const QStringList page = printed(printer, device).front();
        for (const char* text : {"\u0160KODA CITRO\u00cbN \u00c6\u00d8\u00c5", "\u03a6\u039f\u03a1\u039d\u03a4 \u0398\u0395\u03a9",
                                 "Cafe\u0301 ru\u0308de", "1234567.89", "987654321", "Active vehicle"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << " at " << dpi << " dpi";
        EXPECT_FALSE(anyCut(page)) << page.join(" | ").toStdString() << " at " << dpi << " dpi";
    }
}

// Each column as wide as its widest text (caption included) needs, not as on screen: the wide
// Vehicle Description of the screen gives its room to the others, and what is left over stays
// at the right of the table.
TEST_F(PrintedPageTest, AColumnIsNoWiderThanItsWidestTextNeeds) {
    TextRecorder device;
    const TVelGridPrinter::Layout layout = printer.layout(device, device.paper());
    const QFontMetricsF body(layout.bodyFont, &device), caption(layout.captionFont, &device);
    const double slack = 2 * body.averageCharWidth() + 2;  // the cell's padding and a pixel either side
    const auto widest = [&](const QString& field) {
        double w = caption.horizontalAdvance(grid.columns()[grid.columnIndex(field)].Caption);
        for (int r = 0; r < grid.model()->sourceRowCount(); ++r)
            w = std::max(w, body.horizontalAdvance(grid.model()->displayText(r, grid.columnIndex(field))));
        return w;
    };
    for (const char* field : {"RegisterNo", "LicenseNo", "Description", "VehicleType", "Make", "Model", "Year"}) {
        const double width = column(layout, field).width;
        EXPECT_GT(width, widest(field)) << field;
        EXPECT_LT(width, widest(field) + slack) << field;
    }
    const auto& last = layout.columns.back();
    EXPECT_LT(last.x + last.width, layout.body.right() - layout.mm(10));
}

// On paper too narrow for every column's need, the widest columns are narrowed first, all to one
// width: a column that needs less keeps the width it has on the whole page and prints whole, the
// table fills the width inside the margins, and only the columns at that width are cut.
TEST_F(PrintedPageTest, OnANarrowPageTheWidestColumnsGiveWayFirstAllToOneWidth) {
    TextRecorder device;
    const TVelGridPrinter::Layout wide = printer.layout(device, device.paper());
    double needs = 0;
    for (const auto& c : wide.columns) needs += c.width;
    // On the whole page each column has what it needs, with room left over: those are the needs.
    ASSERT_LT(needs, wide.body.width());
    bool someWholeSomeCut = false;
    for (const double part : {0.3, 0.45, 0.5, 0.6}) {
        const QRectF narrow(0, 0, device.paper().width() * part, device.paper().height());
        const TVelGridPrinter::Layout layout = printer.layout(device, narrow);
        ASSERT_EQ(layout.columns.size(), wide.columns.size());
        ASSERT_GT(needs, layout.body.width()) << part;
        double widths = 0, cut = 0;
        for (const auto& c : layout.columns) {
            widths += c.width;
            cut = std::max(cut, c.width);
        }
        EXPECT_NEAR(widths, layout.body.width(), 0.01) << part;
        EXPECT_NEAR(layout.columns.front().x, layout.body.left(), 0.01) << part;

        const QStringList page = printed(printer, device, narrow).front();
        int whole = 0;
        for (std::size_t i = 0; i < wide.columns.size(); ++i) {
            const auto& c = layout.columns[i];
            if (wide.columns[i].width <= cut) {
                ++whole;
                EXPECT_NEAR(c.width, wide.columns[i].width, 1e-6) << part << " column " << i;
                EXPECT_TRUE(page.contains(grid.columns()[c.column].Caption)) << part << " column " << i;
                for (int r = 0; r < grid.model()->sourceRowCount(); ++r)
                    EXPECT_TRUE(page.contains(grid.model()->displayText(r, c.column))) << part << " column " << i;
            } else {
                EXPECT_NEAR(c.width, cut, 1e-6) << part << " column " << i;
            }
        }
        const int narrowed = int(wide.columns.size()) - whole;
        EXPECT_GT(narrowed, 0) << part;
        EXPECT_TRUE(anyCut(page)) << part;
        someWholeSomeCut = someWholeSomeCut || (whole > 0 && narrowed > 1);
    }
    EXPECT_TRUE(someWholeSomeCut);
}

// Every printed line counts, on whichever page it falls, and the same widths serve every page.
TEST_F(PrintedPageTest, TheWidestTextOfAnyPageWidensItsColumnOnEveryPage) {
    QList<QVariantList> rows;
    for (int i = 1; i <= 200; ++i)
        rows << QVariantList{i, QString("REG%1").arg(i), "NF", "Van", "VAN", "FORD", i == 200 ? "TRANSIT CUSTOM LWB" : "M", "2022"};
    grid.setRows(kFields, rows);
    TextRecorder device;
    const std::vector<QStringList> pages = printed(printer, device);
    ASSERT_GT(pages.size(), 1u);
    EXPECT_TRUE(pages.back().contains("TRANSIT CUSTOM LWB"));
    const TVelGridPrinter::Layout layout = printer.layout(device, device.paper());
    const QFontMetricsF body(layout.bodyFont, &device);
    EXPECT_GT(column(layout, "Model").width, body.horizontalAdvance("TRANSIT CUSTOM LWB"));
}

// A group row runs across the columns from its indent: when it needs more than the columns, the
// columns are widened to it (in proportion, within the page) so that it shows whole.
TEST_F(PrintedPageTest, TheColumnsAreWidenedToTheirWidestGroupRow) {
    grid.setColumns({{"Code", "Code", TVelColumnKind::Text, true, 40}, {"Description", "Description", TVelColumnKind::Text, true, 40}});
    grid.setRows({"Code", "Description"}, {{"P1", "PANEL VAN WITH HIGH ROOF"}, {"P2", "PANEL VAN WITH HIGH ROOF"}, {"S", "SEDAN"}});
    TextRecorder device;
    const TVelGridPrinter::Layout ungrouped = printer.layout(device, device.paper());
    grid.groupBy({"Description"});
    const QStringList page = printed(printer, device).front();
    const QString row = "Description : PANEL VAN WITH HIGH ROOF (2)";
    EXPECT_TRUE(page.contains(row)) << page.join(" | ").toStdString();
    EXPECT_FALSE(anyCut(page)) << page.join(" | ").toStdString();

    const TVelGridPrinter::Layout layout = printer.layout(device, device.paper());
    const auto& last = layout.columns.back();
    EXPECT_GT(last.x + last.width - layout.body.left(), QFontMetricsF(layout.groupFont, &device).horizontalAdvance(row));
    EXPECT_GT(layout.columns[0].width, ungrouped.columns[0].width);
    EXPECT_NEAR(layout.columns[0].width / layout.columns[1].width, ungrouped.columns[0].width / ungrouped.columns[1].width,
                1e-9);
}
