#include "localdb/SysTillUpgrades.h"

#include <initializer_list>
#include <vector>

namespace localdb {
namespace {

constexpr ColumnOpDef add(std::string_view column, std::string_view type, std::string_view length = {},
                          std::string_view defaultValue = {}) {
    return {ColumnChange::Add, column, type, length, defaultValue};
}
constexpr ColumnOpDef alter(std::string_view column, std::string_view length) {
    return {ColumnChange::Alter, column, "nvarchar", length, {}};
}
constexpr ColumnOpDef drop(std::string_view column) {
    return {ColumnChange::Drop, column, {}, {}, {}};
}

// The initialiser form of a step: its lists live as long as the static table that holds them.
struct StepData {
    int step;
    std::initializer_list<std::string_view> tables;
    std::initializer_list<ColumnOpDef> operations;
};

#include "localdb/SysTillUpgradesWidths.inc"
#include "localdb/SysTillUpgradesIndexes.inc"

constexpr std::string_view kDescriptionColumns[] = {"DESCRIPTION1", "DESCRIPTION2", "DESCRIPTION3"};

}  // namespace

std::span<const ColumnStepDef> tb_ColumnSteps() {
    // A static of this function, built on first use, so that callers may use it from their own
    // static initialisation.
#include "localdb/SysTillUpgradesColumns.inc"
    static const std::vector<ColumnStepDef> steps = [] {
        std::vector<ColumnStepDef> out;
        for (const StepData& s : kColumnSteps)
            out.push_back({s.step, {s.tables.begin(), s.tables.size()}, {s.operations.begin(), s.operations.size()}});
        return out;
    }();
    return steps;
}

std::span<const TableColumnDef> tb_CompanyColumns() {
    return kCompanyColumns;
}

std::span<const TableColumnDef> tb_BranchColumns() {
    return kBranchColumns;
}

std::span<const std::string_view> tb_DescriptionColumns() {
    return kDescriptionColumns;
}

std::span<const LocalIndexDef> tb_LocalIndexes() {
    return kIndexes;
}

}  // namespace localdb
