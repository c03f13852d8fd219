// The list grid on 100,000 rows of 10 columns, each against its limit measured in the same run:
// - opening: the embedded engine's query plus TVelGrid::setRows (and the view's first layout)
//   against reading the same rows through raw sqlite3 into memory (target <= 2x);
// - .xlsx export of the grid against libxlsxwriter writing the same cells directly in
//   constant-memory mode (target <= 1.5x), with the peak resident memory during the export
//   (target < 50 MB);
// - the first preview page of a 10,000-row print (target < 1 s).
// Figures are printed, never asserted.

#include "BenchSupport.h"
#include "db/Connection.h"
#include "core/SysFuncVelmoraGrid.h"
#include "core/VelGrid.h"
#include "core/VelGridPrinter.h"

#include <QFile>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <xlsxwriter.h>
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kPrintRows = 10000;

QTemporaryDir* dir = nullptr;
QString dbFile() { return dir->path() + "/fleet.db"; }
const char* kSelect = "SELECT * FROM FLTVehicles WHERE CO = '01'";

void createDatabase() {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dbFile()).constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE FLTVehicles (RecID integer primary key, CO text, RegisterNo text, LicenseNo text,"
                 " Description text, VehicleType text, Make text, Model text, LastKM integer, AssetValue real)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO FLTVehicles VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 1; i <= kRows; ++i) {
        const std::string reg = "REG" + std::to_string(i), lic = "CA " + std::to_string(100000 + i),
                          desc = "Vehicle number " + std::to_string(i);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, "01", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, reg.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, lic.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, desc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, i % 3 ? "TRUCK" : "CAR", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "TOYOTA", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, "HILUX", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 9, i * 7);
        sqlite3_bind_double(st, 10, i * 1.25);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

bench::RawRows rawRead() { return bench::rawRead(dbFile(), kSelect); }

std::unique_ptr<db::Connection> connect() {
    return db::openConnection(db::embeddedSettings(dir->path(), "fleet.db"));
}

std::vector<TVelGridColumn> columns() {
    return {
        {"RecID", "RecID", TVelColumnKind::Integer, false, 50},
        {"CO", "CO", TVelColumnKind::Text, false, 40},
        {"RegisterNo", "Register No.", TVelColumnKind::Text, true, 90},
        {"LicenseNo", "License Plate", TVelColumnKind::Text, true, 90},
        {"Description", "Vehicle Description", TVelColumnKind::Text, true, 160},
        {"VehicleType", "Type", TVelColumnKind::Text, true, 60},
        {"Make", "Make", TVelColumnKind::Text, true, 80},
        {"Model", "Model", TVelColumnKind::Text, true, 80},
        {"LastKM", "Last KM", TVelColumnKind::Integer, true, 70},
        {"AssetValue", "Asset Value", TVelColumnKind::Amount, true, 80},
    };
}

// Opening the list: the screen's query, then the grid takes the rows and lays out its view.
void openGrid(TVelGrid& grid, db::Connection& connection) {
    grid.setRows(connection.query(kSelect));
    grid.view()->doItemsLayout();
}

void buildGrid(TVelGrid& grid, db::Connection& connection) {
    grid.setColumns(columns());
    openGrid(grid, connection);
}

// What QPrintPreviewDialog does before it shows the first page: its preview widget asks for
// every page at once.
int previewFirstPage(const TVelGridPrinter& printer) {
    QPrinter target(QPrinter::HighResolution);
    printer.preparePrinter(target);
    QPrintPreviewWidget preview(&target);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) { printer.print(*p); });
    preview.updatePreview();
    return preview.pageCount();
}

// The cells the export writes, already as libxlsxwriter takes them.
struct DirectSheet {
    std::vector<std::string> captions;
    std::vector<std::vector<std::string>> text;  // per row, the text columns
    std::vector<std::vector<double>> numbers;    // per row, the number columns
};

DirectSheet directCells(const TVelGrid& grid) {
    DirectSheet sheet;
    const auto& cols = grid.columns();
    for (const auto& c : cols)
        if (c.Visible) sheet.captions.push_back(c.Caption.toStdString());
    for (int row : grid.model()->order()) {
        std::vector<std::string> text;
        std::vector<double> numbers;
        for (int c = 0; c < int(cols.size()); ++c) {
            if (!cols[c].Visible) continue;
            if (cols[c].isNumber()) numbers.push_back(grid.model()->cellValue(row, c).toDouble());
            else text.push_back(grid.model()->displayText(row, c).toStdString());
        }
        sheet.text.push_back(std::move(text));
        sheet.numbers.push_back(std::move(numbers));
    }
    return sheet;
}

void writeDirect(const DirectSheet& sheet, const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "0.00");
    for (std::size_t c = 0; c < sheet.captions.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), sheet.captions[c].c_str(), bold);
    for (std::size_t r = 0; r < sheet.text.size(); ++r) {
        lxw_col_t col = 0;
        for (const auto& s : sheet.text[r]) worksheet_write_string(ws, lxw_row_t(r + 1), col++, s.c_str(), nullptr);
        for (std::size_t i = 0; i < sheet.numbers[r].size(); ++i)
            worksheet_write_number(ws, lxw_row_t(r + 1), col++, sheet.numbers[r][i], i == 1 ? amount : nullptr);
    }
    workbook_close(book);
}

void fillPrintGrid(TVelGrid& grid, db::Connection& connection) {
    grid.setColumns(columns());
    grid.setRows(connection.query(std::string(kSelect).append(" AND RecID <= 10000").c_str()));
}

// ---- Google Benchmark entries ----

void BM_RawSqliteRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rawRead());
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenGrid(benchmark::State& state) {
    auto connection = connect();
    TVelGrid grid;
    grid.setColumns(columns());
    for (auto _ : state) openGrid(grid, *connection);
}
BENCHMARK(BM_OpenGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetRowsOnly(benchmark::State& state) {
    auto connection = connect();
    const db::ResultSet rows = connection->query(kSelect);
    TVelGrid grid;
    grid.setColumns(columns());
    for (auto _ : state) {
        grid.setRows(rows);
        grid.view()->doItemsLayout();
    }
}
BENCHMARK(BM_SetRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportGrid(benchmark::State& state) {
    auto connection = connect();
    TVelGrid grid;
    buildGrid(grid, *connection);
    const QString path = dir->path() + "/grid.xlsx";
    for (auto _ : state) sfvel_WriteGridXlsx(grid, path);
}
BENCHMARK(BM_ExportGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DirectXlsx(benchmark::State& state) {
    auto connection = connect();
    TVelGrid grid;
    buildGrid(grid, *connection);
    const DirectSheet sheet = directCells(grid);
    const std::string path = (dir->path() + "/direct.xlsx").toStdString();
    for (auto _ : state) writeDirect(sheet, path);
}
BENCHMARK(BM_DirectXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPreviewPage(benchmark::State& state) {
    auto connection = connect();
    TVelGrid grid;
    fillPrintGrid(grid, *connection);
    TVelGridPrinter printer(&grid);
    sfvel_SetPrintHeader(&printer, "FLT100 - Vehicles", "", {"01", "HQ", "14.47.0", "ADMIN", "2024/03/05", "08:09:10"});
    for (auto _ : state) benchmark::DoNotOptimize(previewFirstPage(printer));
}
BENCHMARK(BM_FirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows' text size: every cell's text in UTF-8.
double textMegabytes() {
    return bench::textMegabytes(rawRead(), [](double d) { return QByteArray::number(d).size(); });
}

// Run in a fresh process (the benchmarks above leave a large heap behind): memory of the open
// list, then the peak while exporting it.
void memoryFigures() {
    const double text = textMegabytes();
    malloc_trim(0);
    auto connection = connect();
    const double heapBefore = bench::heapBytes();
    TVelGrid grid;
    buildGrid(grid, *connection);
    const double heapOpen = bench::heapBytes();
    std::printf("open list memory: %.1f MB of heap for rows whose text is %.1f MB (ratio %.1f, target <= 2)\n",
                (heapOpen - heapBefore) / 1048576.0, text, (heapOpen - heapBefore) / 1048576.0 / text);
    const long before = bench::kilobytes("VmRSS:");
    bench::resetPeak();
    sfvel_WriteGridXlsx(grid, dir->path() + "/memory.xlsx");
    const long peak = bench::kilobytes("VmHWM:");
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("export memory: resident %.1f MB with the list open, peak during the export %.1f MB (+%.1f MB; "
                "target < 50 MB); process peak RSS (getrusage) %.1f MB\n",
                before / 1024.0, peak / 1024.0, (peak - before) / 1024.0, usage.ru_maxrss / 1024.0);
}

void summary() {
    auto connection = connect();
    TVelGrid grid;
    grid.setColumns(columns());

    const double raw = bench::seconds([] { benchmark::DoNotOptimize(rawRead()); });
    const double open = bench::seconds([&] { openGrid(grid, *connection); });
    std::printf("open 100,000 rows: grid %.3f s, raw sqlite3 %.3f s, ratio %.2f (target <= 2)\n", open, raw,
                open / raw);

    const QString path = dir->path() + "/grid.xlsx";
    const DirectSheet sheet = directCells(grid);
    const std::string direct = (dir->path() + "/direct.xlsx").toStdString();
    const double baseline = bench::seconds([&] { writeDirect(sheet, direct); });
    const double exported = bench::seconds([&] { sfvel_WriteGridXlsx(grid, path); });
    std::printf(".xlsx export: grid %.3f s, direct libxlsxwriter %.3f s, ratio %.2f (target <= 1.5)\n", exported,
                baseline, exported / baseline);

    TVelGrid printGrid;
    fillPrintGrid(printGrid, *connection);
    TVelGridPrinter printer(&printGrid);
    const double firstPage = bench::seconds([&] { previewFirstPage(printer); });
    std::printf("first preview page of %d rows: %.3f s (target < 1)\n", kPrintRows, firstPage);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runProgram(argc, argv, dir,
                             {.createDatabase = createDatabase, .memoryFigures = memoryFigures, .summary = summary});
}
