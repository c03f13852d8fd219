#include "core/VelGridPreview.h"

#include "GridFixture.h"
#include "core/VelGridPrinter.h"

// The lines are measured for the widths of the columns once for a size of page: paging through
// the preview lays nothing out again, a new zoom does once.
TEST_F(VelGridTest, ThePreviewLaysThePagesOutOnceForEachSizeOfPage) {
    QList<QVariantList> rows;
    for (int i = 1; i <= 250; ++i) rows << QVariantList{i, "01", QString("PL %1").arg(i), "R", "CAR", "M", i, 1.5};
    grid.setRows(vehicleFields(), rows);
    TVelGridPrinter printer(&grid);
    TVelPrintPreview preview(printer);
    ASSERT_GE(preview.pageCount(), 3);
    EXPECT_EQ(preview.layoutsMade(), 0);
    preview.show();
    preview.setCurrentPage(2);
    preview.setCurrentPage(3);
    EXPECT_EQ(preview.pagesPainted(), 3);
    EXPECT_EQ(preview.layoutsMade(), 1);
    preview.setZoom(TVelPrintPreview::Zoom::WholePage);
    EXPECT_EQ(preview.pagesPainted(), 4);
    EXPECT_EQ(preview.layoutsMade(), 2);
}
