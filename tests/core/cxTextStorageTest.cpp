#include "core/cxTextStorage.h"

#include "GridFixture.h"

#include <QBuffer>

TEST_F(VelGridTest, TheLayoutTextHoldsTheViewAndEveryColumnInViewOrder) {
    grid.sortBy("LastKM", Qt::DescendingOrder);
    grid.groupBy({"VehicleType"});
    grid.setGroupBoxVisible(true);
    grid.setColumnVisible(grid.columnIndex("AssetValue"), false);
    grid.moveColumn(grid.columnIndex("LicenseNo"), 0);
    grid.setFilteringEnabled(true);
    grid.setColumnFilter("LicenseNo", "CA");

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("kept\r\n");
    StoreViewToTextStream(&grid, &stream, 0, "Grid", "");
    const QString text = QString::fromUtf8(stream.data());
    auto column = [](const char* field, int index, const char* caption, bool visible, int width,
                     const char* sort, int group) {
        return QString("[Grid/%1]\r\nIndex=%2\r\nCaption=%3\r\nVisible=%4\r\nWidth=%5\r\nSortOrder=%6\r\nGroupIndex=%7\r\n")
            .arg(field).arg(index).arg(caption).arg(visible ? "True" : "False").arg(width).arg(sort).arg(group);
    };
    const QString expected =
        "kept\r\n"
        "[Grid]\r\nVersion=1\r\nColumnCount=7\r\nSortField=LastKM\r\nSortOrder=Descending\r\n"
        "GroupFields=VehicleType\r\nGroupByBox=True\r\nFiltering=True\r\n\r\n" +
        column("LicenseNo", 0, "License Plate", true, 90, "None", -1) + "\r\n" +
        column("RecID", 1, "RecID", false, 50, "None", -1) + "\r\n" +
        column("CO", 2, "CO", false, 40, "None", -1) + "\r\n" +
        column("RegisterNo", 3, "Register No.", true, 90, "None", -1) + "\r\n" +
        column("VehicleType", 4, "Type", true, 60, "None", 0) + "\r\n" +
        column("LastKM", 5, "Last KM", true, 70, "Descending", -1) + "\r\n" +
        column("AssetValue", 6, "Asset Value", false, 80, "None", -1);
    EXPECT_EQ(text.toStdString(), expected.toStdString());

    // With the filter option the filters are stored too; an owner name prefixes the sections.
    QBuffer withFilters;
    withFilters.open(QIODevice::ReadWrite);
    StoreViewToTextStream(&grid, &withFilters, gsoUseFilter, "Grid", "FLT100");
    const QString second = QString::fromUtf8(withFilters.data());
    EXPECT_TRUE(second.startsWith("[FLT100.Grid]\r\n"));
    EXPECT_TRUE(second.contains("[FLT100.Grid/LicenseNo]\r\nIndex=0\r\n"));
    EXPECT_TRUE(second.contains("GroupIndex=-1\r\nFilter=CA\r\n"));
}

TEST(TextStreamWriter, KeepsEachValueOnItsOwnLine) {
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    TcxTextStreamWriter writer(&stream);
    writer.WriteSection("A");
    writer.WriteValue("Caption", "two\r\nlines\nhere");
    writer.EndWrite();
    EXPECT_EQ(stream.data(), QByteArray("[A]\r\nCaption=two lines here\r\n"));
}
