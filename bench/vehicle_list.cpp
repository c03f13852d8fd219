// The vehicle list (FLT100) at 100,000 and 1,000,000 vehicles, each figure against its limit
// measured in the same run:
// - first show: the company connection opened, the screen created and shown (offscreen window)
//   until its rows are painted, against raw sqlite3 opening the file and reading the same SELECT
//   into memory, each value copied into per-column buffers (target <= 1.3x); beside them, for
//   scale, sqlite3 stepping the same rows without keeping them;
// - sort by a text column, filter by a typed text and group by one column of the open list of
//   1,000,000 rows, each until the rows are painted again, against the same operation over a
//   std::vector<std::string> of the column with the grid's comparison (target <= 1.5x);
// - memory, from a fresh run of this program: the peak resident growth while the list opens
//   (target <= 2x the rows' text + 30 MB) and the heap (mmapped blocks included) the open list
//   keeps (target <= 1.7x the rows' text).
// Best of 3 each; ratios on CPU time (the machine may be loaded), real time beside them.
// Figures are printed, never asserted.

#include "BenchSupport.h"
#include "core/VelGrid.h"
#include "core/VelRowStore.h"
#include "fleet/FLT100.h"

#include <QTreeView>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

const char* kSortField = "Description";
const char* kFilterField = "Description";
const char* kFilterText = "vehicle 12";
const char* kGroupField = "Make";
const char* kLarge = "02";

// The open list of the large company, for the operations on it.
struct OpenList {
    std::unique_ptr<TfrmFLT100> list;
    std::vector<std::string> sortColumn, filterColumn, groupColumn;

    TVelGrid& grid(const QString& folder) {
        if (!list) {
            {
                const bench::RawRows raw = bench::rawRead(folder, bench::listSelect(kLarge));
                sortColumn = bench::textColumn(raw, kSortField);
                filterColumn = bench::textColumn(raw, kFilterField);
                groupColumn = bench::textColumn(raw, kGroupField);
            }
            bench::connectCompany(folder, kLarge);
            list = bench::showScreen<TfrmFLT100>();
        }
        return *list->cxGrid1;
    }
} large;

// A change of the grid, timed until the rows are painted again; undo runs after the timer.
void onGrid(benchmark::State& state, const QString& folder, const std::function<void(TVelGrid&)>& change,
            const std::function<void(TVelGrid&)>& undo) {
    TVelGrid& grid = large.grid(folder);
    for (auto _ : state) {
        change(grid);
        bench::waitPainted(grid.view()->viewport());
    }
    state.counters["records"] = grid.model()->recordCount();
    undo(grid);
    bench::waitPainted(grid.view()->viewport());
}

std::vector<int> sortedDirect(const std::vector<std::string>& column) {
    std::vector<int> order(column.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return vgrd_CompareText(column[a], column[b]) < 0; });
    return order;
}

void registerBenchmarks(const QString& folder) {
    for (const char* co : {"01", kLarge})
        bench::inTurn({{"first show/" + bench::sizeName(co) + "/raw sqlite3",
                        [=](benchmark::State& s) { bench::rawFirstShow(s, folder, bench::listSelect(co)); }},
                       {"first show/" + bench::sizeName(co) + "/sqlite3 stepping only",
                        [=](benchmark::State& s) { bench::rawFirstShow(s, folder, bench::listSelect(co), false); }},
                       {"first show/" + bench::sizeName(co) + "/vehicle list",
                        [=](benchmark::State& s) { bench::firstShow<TfrmFLT100>(s, folder, co); }}});
    const std::string n = bench::sizeName(kLarge);
    bench::inTurn({{"sort/" + n + "/std::vector<std::string>", [=](benchmark::State& s) {
        large.grid(folder);
        std::vector<int> order;
        for (auto _ : s) order = sortedDirect(large.sortColumn);
        benchmark::DoNotOptimize(order.data());
    }}, {"sort/" + n + "/vehicle list", [=](benchmark::State& s) {
        onGrid(s, folder, [](TVelGrid& g) { g.sortBy(kSortField); }, [](TVelGrid& g) { g.sortBy(QString()); });
    }}});
    bench::inTurn({{"filter/" + n + "/std::vector<std::string>", [=](benchmark::State& s) {
        large.grid(folder);
        std::vector<int> passed;
        for (auto _ : s) {
            passed.clear();
            const TVelTextMatch match(kFilterText);
            for (int r = 0; r < int(large.filterColumn.size()); ++r)
                if (match.matches(large.filterColumn[r])) passed.push_back(r);
        }
        s.counters["records"] = double(passed.size());
    }}, {"filter/" + n + "/vehicle list", [=](benchmark::State& s) {
        onGrid(s, folder, [](TVelGrid& g) { g.setColumnFilter(kFilterField, kFilterText); },
               [](TVelGrid& g) { g.setColumnFilter(kFilterField, QString()); });
    }}});
    bench::inTurn({{"group/" + n + "/std::vector<std::string>", [=](benchmark::State& s) {
        large.grid(folder);
        std::vector<std::pair<int, int>> groups;  // first position and count of each group
        for (auto _ : s) {
            const std::vector<int> order = sortedDirect(large.groupColumn);
            groups.clear();
            for (int p = 0; p < int(order.size()); ++p)
                if (p == 0 || vgrd_CompareText(large.groupColumn[order[p - 1]], large.groupColumn[order[p]]) != 0)
                    groups.emplace_back(p, 1);
                else
                    ++groups.back().second;
        }
        s.counters["groups"] = double(groups.size());
    }}, {"group/" + n + "/vehicle list", [=](benchmark::State& s) {
        onGrid(s, folder, [](TVelGrid& g) { g.groupBy({kGroupField}); }, [](TVelGrid& g) { g.groupBy({}); });
    }}});
}

void summary(const QString&, const bench::Figures& f) {
    large.list.reset();
    bench::closeCompany();
    for (const char* co : {"01", kLarge}) {
        const std::string n = bench::sizeName(co);
        f.ratio(("first show of " + n + " vehicles").c_str(), "first show/" + n + "/vehicle list",
                "first show/" + n + "/raw sqlite3", 1.3);
        // For scale: the engine's own part, the rows stepped and their values fetched, nothing kept.
        const bench::Figures::Best step = f["first show/" + n + "/sqlite3 stepping only"];
        std::printf("  (sqlite3 stepping the same SELECT without keeping the rows: %.3f s, CPU %.3f s)\n", step.real,
                    step.cpu);
    }
    const std::string n = bench::sizeName(kLarge);
    for (const char* op : {"sort", "filter", "group"})
        f.ratio((std::string(op) + " of " + n + " vehicles").c_str(), std::string(op) + "/" + n + "/vehicle list",
                std::string(op) + "/" + n + "/std::vector<std::string>", 1.5);
    std::fflush(stdout);
}

void memoryFigures(const QString& folder) {
    for (const char* co : {"01", kLarge}) {
        double text = 0;
        {
            const bench::RawRows raw = bench::rawRead(folder, bench::listSelect(co));
            text = bench::textMegabytes(raw);
        }
        bench::connectCompany(folder, co);
        std::unique_ptr<TfrmFLT100> list;
        const bench::MemoryUse use = bench::measureMemory([&] { list = bench::showScreen<TfrmFLT100>(); });
        std::printf("opening the vehicle list of %d rows, whose text is %.1f MB: peak resident growth %.1f MB "
                    "(target <= %.1f MB = 2 x text + 30 MB)\n",
                    list->cxGrid1->model()->sourceRowCount(), text, use.peakMB, 2 * text + 30);
        std::printf("the open list of %d rows: %.1f MB of heap (mmapped blocks included), ratio %.2f to its text "
                    "(target <= 1.7); resident growth %.1f MB\n",
                    list->cxGrid1->model()->sourceRowCount(), use.heapMB, use.heapMB / text, use.residentMB);
        std::fflush(stdout);
        list.reset();
        bench::closeCompany();
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runProgram(argc, argv, {bench::createVehicleDatabase, registerBenchmarks, summary, memoryFigures});
}
