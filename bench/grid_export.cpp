// The vehicle list's print preview and Excel export, each figure against its limit measured in
// the same run:
// - the first preview page: the print command's preview opened until its first page is painted,
//   for a list of 1,000 and one of 1,000,000 vehicles (target: the same time within 2x);
// - the .xlsx export of the list at 100,000 and 1,000,000 rows, against libxlsxwriter writing
//   the same cells directly in constant-memory mode from the rows as raw sqlite3 read them, the
//   conversion of each cell into what libxlsxwriter takes timed on both sides (target <= 1.2x);
// - from a fresh run of this program, the peak resident memory the export of 1,000,000 rows adds
//   (target <= 20 MB).
// Best of 3 each; ratios on CPU time (the machine may be loaded), real time beside them.
// Figures are printed, never asserted.

#include "BenchSupport.h"
#include "core/SysFuncVelmoraGrid.h"
#include "core/VelGrid.h"
#include "core/VelGridPreview.h"
#include "core/VelGridPrinter.h"
#include "fleet/FLT100.h"

#include <QLabel>
#include <QTreeView>

#include <xlsxwriter.h>

#include <map>
#include <memory>

namespace {

const char* kSmallPrint = "03";
const char* kLarge = "02";

// The open vehicle lists, by company.
struct OpenLists {
    std::map<std::string, std::unique_ptr<TfrmFLT100>> lists;
    TfrmFLT100& of(const QString& folder, const char* company) {
        std::unique_ptr<TfrmFLT100>& list = lists[company];
        if (!list) {
            bench::connectCompany(folder, company);
            list = bench::showScreen<TfrmFLT100>();
            bench::closeCompany();
        }
        return *list;
    }
} open;

void firstPreviewPage(benchmark::State& state, const QString& folder, const char* co) {
    TfrmFLT100& list = open.of(folder, co);
    for (auto _ : state) {
        // The print command's printer (its page header with fixed session values, where the
        // screen asks the server for the date).
        TVelGridPrinter printer(list.cxGrid1);
        sfvel_SetPrintHeader(&printer, "FLT100 - " + list.windowTitle(), "",
                             {"01", "HEAD OFFICE", "14.47.0", "ADMIN", "2024/03/05", "08:09:10"});
        TVelPrintPreview preview(printer, &list);
        preview.show();
        bench::waitPainted(preview.findChild<QLabel*>("PreviewPage"));
        state.counters["pages"] = preview.pageCount();
        state.counters["painted"] = preview.pagesPainted();
    }
}

// The visible columns of the list as raw sqlite3 read them, in the list's column order.
struct DirectSheet {
    std::vector<std::string> captions;
    std::vector<const bench::RawColumn*> columns;
    bench::RawRows rows;
};

DirectSheet directSheet(const QString& folder, const char* co, const TVelGrid& grid) {
    DirectSheet sheet;
    sheet.rows = bench::rawRead(folder, bench::listSelect(co));
    for (const TVelGridColumn& c : grid.columns()) {
        if (!c.Visible) continue;
        sheet.captions.push_back(c.Caption.toStdString());
        for (std::size_t f = 0; f < sheet.rows.names.size(); ++f)
            if (QString::fromStdString(sheet.rows.names[f]).compare(c.FieldName, Qt::CaseInsensitive) == 0)
                sheet.columns.push_back(&sheet.rows.columns[f]);
    }
    return sheet;
}

// libxlsxwriter in constant-memory mode with the same cells: captions in bold, then each row's
// cells, text made into the NUL-ended string libxlsxwriter takes, numbers as numbers.
void writeDirect(const DirectSheet& sheet, const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (std::size_t c = 0; c < sheet.captions.size(); ++c) {
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 15, nullptr);
        worksheet_write_string(ws, 0, lxw_col_t(c), sheet.captions[c].c_str(), bold);
    }
    std::vector<std::size_t> text(sheet.columns.size()), ints(sheet.columns.size()), reals(sheet.columns.size());
    std::string cell;
    for (std::size_t r = 0; r < sheet.rows.rows; ++r)
        for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
            const bench::RawColumn& col = *sheet.columns[c];
            switch (col.kinds[r]) {
            case SQLITE_TEXT:
                cell.assign(col.at(text[c]++));
                if (!cell.empty()) worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cell.c_str(), nullptr);
                break;
            case SQLITE_INTEGER:
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), double(col.ints[ints[c]++]), nullptr);
                break;
            case SQLITE_FLOAT:
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), col.reals[reals[c]++], nullptr);
                break;
            default:
                break;
            }
        }
    workbook_close(book);
}

void registerBenchmarks(const QString& folder) {
    bench::inTurn({{"first preview page/" + bench::sizeName(kSmallPrint),
                    [=](benchmark::State& s) { firstPreviewPage(s, folder, kSmallPrint); }},
                   {"first preview page/" + bench::sizeName(kLarge),
                    [=](benchmark::State& s) { firstPreviewPage(s, folder, kLarge); }}});
    for (const char* co : {"01", kLarge}) {
        bench::inTurn({{"export/" + bench::sizeName(co) + "/direct libxlsxwriter", [=](benchmark::State& s) {
            static std::unique_ptr<DirectSheet> sheet;  // read once for the repetitions
            static std::string sheetCo;
            if (!sheet || sheetCo != co) {
                sheet.reset();
                sheet = std::make_unique<DirectSheet>(directSheet(folder, co, *open.of(folder, co).cxGrid1));
                sheetCo = co;
            }
            const std::string path = (folder + "/direct.xlsx").toStdString();
            for (auto _ : s) writeDirect(*sheet, path);
        }}, {"export/" + bench::sizeName(co) + "/vehicle list", [=](benchmark::State& s) {
            const TVelGrid& grid = *open.of(folder, co).cxGrid1;
            const QString path = folder + "/grid.xlsx";
            for (auto _ : s) sfvel_WriteExportFile(grid, path);
        }}});
    }
}

void summary(const QString&, const bench::Figures& f) {
    open.lists.clear();
    const bench::Figures::Best small = f["first preview page/" + bench::sizeName(kSmallPrint)];
    const bench::Figures::Best large = f["first preview page/" + bench::sizeName(kLarge)];
    std::printf("first preview page: %s rows %.3f s (CPU %.3f s), %s rows %.3f s (CPU %.3f s): ratio %.2f CPU, "
                "%.2f real (target: within 2)\n",
                bench::sizeName(kSmallPrint).c_str(), small.real, small.cpu, bench::sizeName(kLarge).c_str(), large.real, large.cpu,
                large.cpu / small.cpu, large.real / small.real);
    for (const char* co : {"01", kLarge}) {
        const std::string n = bench::sizeName(co);
        f.ratio((".xlsx export of " + n + " rows").c_str(), "export/" + n + "/vehicle list",
                "export/" + n + "/direct libxlsxwriter", 1.2);
    }
    std::fflush(stdout);
}

void memoryFigures(const QString& folder) {
    TfrmFLT100& list = open.of(folder, kLarge);
    const bench::MemoryUse use = bench::measureMemory([&] { sfvel_WriteExportFile(*list.cxGrid1, folder + "/memory.xlsx"); });
    std::printf("export of %d rows: peak resident growth %.1f MB (target <= 20 MB)\n",
                list.cxGrid1->model()->recordCount(), use.peakMB);
    std::fflush(stdout);
    open.lists.clear();
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runProgram(argc, argv, {bench::createVehicleDatabase, registerBenchmarks, summary, memoryFigures});
}
