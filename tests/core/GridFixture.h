#pragma once

// A small vehicle grid: RecID and CO hidden, then text, integer and amount columns, with rows
// whose order, letter case, equal keys and NULLs show what sorting, filtering and grouping do.

#include "core/VelGrid.h"

#include <QStringList>
#include <QVariant>

#include <vector>

#include <gtest/gtest.h>

inline std::vector<TVelGridColumn> vehicleColumns() {
    return {
        {"RecID", "RecID", TVelColumnKind::Integer, false, 50},
        {"CO", "CO", TVelColumnKind::Text, false, 40},
        {"RegisterNo", "Register No.", TVelColumnKind::Text, true, 90},
        {"LicenseNo", "License Plate", TVelColumnKind::Text, true, 90},
        {"VehicleType", "Type", TVelColumnKind::Text, true, 60},
        {"LastKM", "Last KM", TVelColumnKind::Integer, true, 70},
        {"AssetValue", "Asset Value", TVelColumnKind::Amount, true, 80},
    };
}

inline QStringList vehicleFields() {
    // As the query returns them: more fields than the grid shows, in another order.
    return {"RecID", "CO", "LicenseNo", "RegisterNo", "VehicleType", "Model", "LastKM", "AssetValue"};
}

inline QList<QVariantList> vehicleRows() {
    return {
        {1, "01", "CA 100", "R1", "TRUCK", "M1", 900, 1500.5},
        {2, "01", "ca 050", "R2", "CAR", "M2", 10000, QVariant()},
        {3, "01", "CA 200", "R3", "TRUCK", "M3", QVariant(), 200.0},
        {4, "01", "CA 050", "R4", "van", "M4", 90, 75.25},
        {5, "01", "CA 300", "R5", "CAR", "M5", 9, 10.0},
    };
}

class VelGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(600, 400);
        grid.setColumns(vehicleColumns());
        grid.setRows(vehicleFields(), vehicleRows());
    }

    // RecIDs of the records in display order.
    std::vector<int> recIDs() const {
        std::vector<int> out;
        for (int row : grid.model()->order()) out.push_back(grid.model()->fieldValue(row, "RecID").toInt());
        return out;
    }
    int currentRecID() const { return grid.value("RecID").toInt(); }

    TVelGrid grid;
};
