#include "core/SysFuncVelmoraGrid.h"

#include "ExportFixture.h"
#include "GridFixture.h"
#include "TextRecorder.h"
#include "XlsxReader.h"
#include "core/CMN005.h"
#include "core/VelGridPreview.h"
#include "core/VelGridPrinter.h"
#include "platform/Launcher.h"
#include "platform/ReplacingFile.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <functional>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/stat.h>

// ---------------------------------------------------------------------------------------------
// Customise

TEST(CostColumnRule, MatchesCostProfitAndGpInTheFieldNameWithoutLetterCase) {
    for (const char* name : {"UnitCost", "GrossProfit", "GPPerc", "avgcost", "gp", "ProfitGP"})
        EXPECT_TRUE(sfvel_IsCostColumn(name)) << name;
    for (const char* name : {"Description", "RegisterNo", "Cst", "Prof", "G_P"})
        EXPECT_FALSE(sfvel_IsCostColumn(name)) << name;
}

namespace {

class CustomiseGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<TVelGridColumn> cols = {
            {"RecID", "RecID", TVelColumnKind::Integer, false, 50},
            {"Code", "Code", TVelColumnKind::Text, true, 60},
            {"UnitCost", "Unit Cost", TVelColumnKind::Amount, true, 60},
            {"Description", "Description", TVelColumnKind::Text, true, 60},
            {"GrossProfit", "Gross Profit", TVelColumnKind::Amount, false, 60},
            {"Price", "Price", TVelColumnKind::Amount, true, 60},
        };
        grid.setColumns(cols);
        grid.setRows({"RecID", "Code", "Description"}, {{7, "A", "First"}, {8, "B", "Second"}});
        grid.locateRecID(8);
        store = {[this](const QString& id, QIODevice& layout) {
                     saved << id;
                     layoutText = QString::fromUtf8(layout.readAll());
                     if (saveFails) throw std::runtime_error("save failed");
                 },
                 [this](const QString& id) { deleted << id; }};
    }

    // Runs the customisation; `drive` works the dialog once it is up.
    void customise(const QString& allowViewCost, std::function<void(TfrmCMN005&)> drive) {
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TfrmCMN005*>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "CMN005 is not showing";
                return;
            }
            QApplication::setActiveWindow(form);
            offered.clear();
            for (int i = 0; i < form->clGridColumns->count(); ++i) offered << form->lineField(i);
            drive(*form);
            if (form->isVisible()) form->close();
        });
        sfvel_CustomiseGrid(&grid, "FLT100", allowViewCost, store);
    }
    static void key(TfrmCMN005& form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(form.clGridColumns, &down);
    }
    QString viewOrder() const {
        QStringList out;
        for (const auto& c : grid.columns()) out << c.FieldName + (c.Visible ? "+" : "-");
        return out.join(' ');
    }

    TVelGrid grid;
    TGridLayoutStore store;
    QStringList offered, saved, deleted;
    QString layoutText;
    bool saveFails = false;
};

}  // namespace

TEST_F(CustomiseGridTest, WithoutCostRightsCostColumnsAreLeftOutAndMoveBehind) {
    customise("N", [](TfrmCMN005& form) {
        EXPECT_EQ(form.clGridColumns->currentRow(), 0);
        form.clGridColumns->setCurrentRow(3);                 // Price
        key(form, Qt::Key_Up, Qt::ControlModifier);           // before Description
        form.clGridColumns->item(0)->setCheckState(Qt::Unchecked);  // RecID stays hidden
        form.clGridColumns->item(1)->setCheckState(Qt::Unchecked);  // Code hidden
        key(form, Qt::Key_F10);
    });
    EXPECT_EQ(offered, (QStringList{"RecID", "Code", "Description", "Price"}));
    // Cost columns keep their visibility and follow the offered ones.
    EXPECT_EQ(viewOrder(), "RecID- Code- Price+ Description+ UnitCost+ GrossProfit-");
    EXPECT_EQ(grid.value("RecID").toInt(), 8);
    EXPECT_EQ(saved, QStringList{"FLT100"});
    EXPECT_TRUE(layoutText.startsWith("[Grid]\r\n")) << layoutText.toStdString();
    EXPECT_TRUE(layoutText.contains("[Grid/Price]\r\nIndex=2\r\n"));
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(CustomiseGridTest, WithCostRightsEveryColumnIsOffered) {
    customise("Y", [](TfrmCMN005& form) { key(form, Qt::Key_Escape); });
    EXPECT_EQ(offered, (QStringList{"RecID", "Code", "UnitCost", "Description", "GrossProfit", "Price"}));
    EXPECT_EQ(viewOrder(), "RecID- Code+ UnitCost+ Description+ GrossProfit- Price+");
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(CustomiseGridTest, RestoreDefaultsOnlyDeletesTheStoredLayout) {
    customise("N", [](TfrmCMN005& form) {
        key(form, Qt::Key_F3);
        key(form, Qt::Key_Down, Qt::ControlModifier);
        key(form, Qt::Key_F9);
    });
    EXPECT_EQ(viewOrder(), "RecID- Code+ UnitCost+ Description+ GrossProfit- Price+");
    EXPECT_EQ(deleted, QStringList{"FLT100"});
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(CustomiseGridTest, AFailedSaveThrowsAfterTheChoiceWasApplied) {
    saveFails = true;
    EXPECT_THROW(customise("N", [](TfrmCMN005& form) {
                     key(form, Qt::Key_F2);
                     key(form, Qt::Key_F10);
                 }),
                 std::runtime_error);
    EXPECT_EQ(viewOrder(), "RecID+ Code+ Description+ Price+ UnitCost+ GrossProfit-");
}

// ---------------------------------------------------------------------------------------------
// Print


TEST(PrintHeader, SetsThePageLayoutAndBothHeaderBlocks) {
    TVelGridPrinter printer(nullptr);
    sfvel_SetPrintHeader(&printer, "FLT100 - Fleet Management : Vehicle e Master File ", "",
                         {" 01 ", " Main Branch ", " 14.47.0 ", " ADMIN ", "2024/03/05", "08:09:10"});
    const TVelPageSettings& s = printer.PageSettings;
    EXPECT_EQ((std::vector<int>{s.Header, s.MarginLeft, s.MarginTop, s.MarginRight, s.MarginBottom}),
              (std::vector<int>{5000, 10000, 20000, 10000, 10000}));
    EXPECT_EQ(s.HeaderFontName, "Lucida Console");
    EXPECT_EQ(s.HeaderFontSize, 8);
    EXPECT_EQ(s.LeftHeader,
              " Company : [01]  Main Branch\r Program : [Version: 14.47.0] FLT100 - Fleet Management : Vehicle e "
              "Master File\r User    : ADMIN\r ");
    EXPECT_EQ(s.RightHeader, "Date : 2024/03/05   \rTime : 08:09:10     \rPage : [Page #]           \r ");
    EXPECT_EQ(TVelGridPrinter::headerText(s.RightHeader, 12),
              "Date : 2024/03/05   \rTime : 08:09:10     \rPage : 12           \r ");
}

class GridPrintTest : public VelGridTest {
protected:
    void SetUp() override {
        VelGridTest::SetUp();
        QList<QVariantList> rows;
        for (int i = 1; i <= 250; ++i)
            rows << QVariantList{i, "01", QString("PL %1").arg(i, 3, 10, QChar('0')), QString("R%1").arg(i),
                                 i % 2 ? "CAR" : "TRUCK", "M", i * 10, i * 1.5};
        grid.setRows(vehicleFields(), rows);
        sfvel_SetPrintHeader(&printer, "FLT100 - Vehicles", "Extra line", {"01", "HQ", "1.2", "ADMIN", "2024/03/05", "08:09:10"});
    }
    TVelGridPrinter printer{&grid};
};

TEST_F(GridPrintTest, PagesCarryTheHeaderAndTheVisibleColumnsInViewOrder) {
    grid.groupBy({"VehicleType"});
    TextRecorder device;
    QPainter painter(&device);
    const int pages = printer.paint(painter, QRectF(0, 0, 2480, 3508), 1, 0, [&] {
        device.pages.emplace_back();
        return true;
    });
    painter.end();
    ASSERT_GE(pages, 3);
    ASSERT_EQ(int(device.pages.size()), pages);
    const QStringList& first = device.pages[0];
    for (const char* text : {" Company : [01]  HQ", " Program : [Version: 1.2] FLT100 - Vehicles", " User    : ADMIN",
                             " Extra line", "Date : 2024/03/05   ", "Page : 1           ", "Register No.",
                             "License Plate", "Type : CAR (125)", "PL 001", "1.50"})
        EXPECT_TRUE(first.contains(text)) << text;
    EXPECT_FALSE(first.contains("RecID"));  // hidden columns are not printed
    EXPECT_TRUE(device.pages[1].contains("Page : 2           "));
    EXPECT_TRUE(device.pages[1].contains("Register No."));  // captions on every page
    // Register No. comes before License Plate, as in the view; the grouped lines follow the groups.
    EXPECT_LT(first.indexOf("Register No."), first.indexOf("License Plate"));
    int truckPage = -1;
    for (int p = 0; p < pages && truckPage < 0; ++p)
        if (device.pages[p].contains("Type : TRUCK (125)")) truckPage = p;
    EXPECT_GT(truckPage, 0);
    EXPECT_TRUE(device.pages.back().contains("PL 250"));
}

TEST_F(GridPrintTest, PrintsToAPdfWithOnePageObjectPerPage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    ASSERT_TRUE(printer.printToPdf(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const int pageObjects = int(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
    EXPECT_EQ(pageObjects, printer.pageCount());
    EXPECT_GT(pageObjects, 1);
}

TEST_F(GridPrintTest, ThePreviewPaintsOnlyThePagesItShows) {
    grid.groupBy({"VehicleType"});
    TVelPrintPreview preview(printer);
    EXPECT_EQ(preview.pageCount(), printer.pageCount());
    EXPECT_GE(preview.pageCount(), 3);
    EXPECT_EQ(preview.pagesPainted(), 0);  // counted, none painted
    preview.show();
    EXPECT_EQ(preview.pagesPainted(), 1);
    EXPECT_EQ(preview.currentPage(), 1);
    const QImage first = preview.pageImage();
    EXPECT_FALSE(first.isNull());
    preview.setCurrentPage(preview.pageCount() + 5);  // kept within the pages
    EXPECT_EQ(preview.currentPage(), preview.pageCount());
    EXPECT_EQ(preview.pagesPainted(), 2);
    EXPECT_NE(preview.pageImage(), first);
    preview.setCurrentPage(preview.pageCount());
    EXPECT_EQ(preview.pagesPainted(), 2);  // the page shown already is not painted again
}

// ---------------------------------------------------------------------------------------------
// Excel

TEST_F(ExportTest, WritesVisibleColumnsInViewOrderWithGroupsExpandedAndOpensTheFile) {
    auto rows = vehicleRows();
    rows[0][2] = "=1+2";  // text that looks like a formula stays text
    grid.setRows(vehicleFields(), rows);
    grid.moveColumn(grid.columnIndex("LicenseNo"), 2);
    grid.groupBy({"VehicleType"});

    const QString file = sfvel_ExportToExcel(&grid, "FLT100", appFolder, "20240305-080910");
    EXPECT_EQ(file, appFolder + "Temp/FLT100-20240305-080910.xlsx");
    EXPECT_EQ(opener.opened, QStringList{file});
    EXPECT_EQ(tempEntries(), QStringList{"FLT100-20240305-080910.xlsx"});

    bool ok = false;
    const XlsxSheet sheet = readXlsx(file, &ok);
    ASSERT_TRUE(ok);
    const std::vector<QStringList> expected = {
        {"License Plate", "Register No.", "Type", "Last KM", "Asset Value"},
        {"Type : CAR (2)"},
        {"ca 050", "R2", "CAR", "#10000"},
        {"CA 300", "R5", "CAR", "#9", "#10"},
        {"Type : TRUCK (2)"},
        {"=1+2", "R1", "TRUCK", "#900", "#1500.5"},
        {"CA 200", "R3", "TRUCK", "", "#200"},
        {"Type : van (1)"},
        {"CA 050", "R4", "van", "#90", "#75.25"},
    };
    EXPECT_EQ(texts(sheet), expected);
    for (const auto& row : sheet)
        for (const auto& cell : row) EXPECT_FALSE(cell.formula);
}

TEST_F(ExportTest, AColumnWithAValueTableIsExportedAsItShows) {
    auto columns = vehicleColumns();
    columns[4].ValueTexts = {{"TRUCK", "Truck"}, {"CAR", "Passenger car"}};
    grid.setColumns(columns);
    grid.setRows(vehicleFields(), vehicleRows());
    bool ok = false;
    const XlsxSheet sheet = readXlsx(sfvel_ExportToExcel(&grid, "FLT100", appFolder, "20240305-080910"), &ok);
    ASSERT_TRUE(ok);
    QStringList types;
    for (std::size_t r = 1; r < sheet.size(); ++r) types << sheet[r][2].text;
    EXPECT_EQ(types, (QStringList{"Truck", "Passenger car", "Truck", "van", "Passenger car"}));
}

// An export is its user's alone, in a Temp folder that other users share: a new file, and one
// written again over a file others could read.
TEST_F(ExportTest, TheSameStampWritesTheSameFileAgain) {
    const mode_t umask = ::umask(022);
    const QString first = sfvel_ExportToExcel(&grid, "FLT100", appFolder, "20240305-080910");
    const auto mode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(first).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
    };
    EXPECT_EQ(mode(), 0600u);
    ::chmod(QFile::encodeName(first).constData(), 0644);
    grid.setColumnFilter("VehicleType", "van");
    const QString second = sfvel_ExportToExcel(&grid, "FLT100", appFolder, "20240305-080910");
    ::umask(umask);
    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(tempEntries().size(), 1);
    EXPECT_EQ(readXlsx(second).size(), 2u);  // the newer contents: captions and the one van
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST_F(ExportTest, AFailedExportLeavesNoFileAndOpensNothing) {
    // The target name is taken by a folder: the finished file cannot be put in place.
    ASSERT_TRUE(QDir().mkpath(appFolder + "Temp/FLT100-20240305-080910.xlsx"));
    EXPECT_EQ(sfvel_ExportToExcel(&grid, "FLT100", appFolder, "20240305-080910"), "");
    EXPECT_EQ(tempEntries(), QStringList{"FLT100-20240305-080910.xlsx"});
    EXPECT_TRUE(QFileInfo(appFolder + "Temp/FLT100-20240305-080910.xlsx").isDir());

    // No Temp folder can be made: a file stands in its place.
    QTemporaryDir other;
    QFile blocker(other.path() + "/Temp");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(sfvel_ExportToExcel(&grid, "FLT100", other.path() + "/", "20240305-080910"), "");
    EXPECT_TRUE(opener.opened.isEmpty());
}

// Each way an export can fail tells the user the file it meant to write and the system's reason,
// opens nothing and leaves nothing behind.
TEST_F(ExportTest, AFailedExportNamesItsFileAndTheSystemsReason) {
    const QString stamp = "20240305-080910";
    // A folder whose Temp folder path is as long as the system takes, so that no file name fits in it.
    QString longFolder = appFolder;
    while (longFolder.size() < 4080 - 5 - 200) longFolder += QString(200, 'f') + "/";
    longFolder += QString(4080 - 5 - longFolder.size(), 'g') + "/";
    // Rows that take the library's row store past 200 000 bytes, in a file of less.
    QList<QVariantList> manyRows;
    for (int i = 0; i < 3000; ++i)
        manyRows.push_back({i, "01", QString("CA %1").arg(i), QString("R%1").arg(i), "TRUCK", "M", i, 1.5});
    const auto plainFile = [](const QString& path) {
        QFile blocker(path);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    };
    const struct {
        const char* what;
        QString app;                    // the program folder exported to
        std::function<void()> prepare;  // what stands in the way
        rlim_t fileSizeLimit;           // 0: none
        QString verb;
        int error;
    } cases[] = {
        {"a plain file where the Temp folder should be", appFolder, [&] { plainFile(appFolder + "Temp"); }, 0,
         "Cannot create ", ENOTDIR},
        {"a plain file where the program folder should be", appFolder + "app/", [&] { plainFile(appFolder + "app"); },
         0, "Cannot create ", ENOTDIR},
        {"a Temp folder too deep for the new file's name", longFolder,
         [&] { ASSERT_TRUE(QDir().mkpath(longFolder + "Temp")); }, 0, "Cannot create ", ENAMETOOLONG},
        {"the disk refusing the file part way", appFolder, {}, 1024, "Cannot write ", EFBIG},
        {"the disk refusing the rows waiting to go into the file", appFolder,
         [&] { grid.setRows(vehicleFields(), manyRows); }, 200000, "Cannot write ", EFBIG},
        {"a folder at the file's name", appFolder,
         [&] { ASSERT_TRUE(QDir().mkpath(appFolder + "Temp/FLT100-" + stamp + ".xlsx")); }, 0, "Cannot create ",
         EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(appFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(appFolder));
        grid.setRows(vehicleFields(), vehicleRows());
        if (c.prepare) c.prepare();
        const QStringList before = tempEntries();
        recorder.clear();
        opener.opened.clear();
        QStringList whileShown;  // the Temp folder while the user reads the error
        recorder.onCall = [&](const RecordingDialogs::Call&) { whileShown = tempEntries(); };

        QString file;
        if (c.fileSizeLimit > 0) {
            const FileSizeLimit limit(c.fileSizeLimit);
            file = sfvel_ExportToExcel(&grid, "FLT100", c.app, stamp);
        } else {
            file = sfvel_ExportToExcel(&grid, "FLT100", c.app, stamp);
        }

        EXPECT_EQ(file, "");
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_EQ(tempEntries(), before);
        EXPECT_EQ(whileShown, before);
        if (recorder.count(RecordingDialogs::Kind::SystemError) != 1) {
            ADD_FAILURE() << recorder.count(RecordingDialogs::Kind::SystemError) << " errors shown";
            continue;
        }
        const RecordingDialogs::Call& shown = recorder.last();
        EXPECT_EQ(shown.errorNo, "999999");
        EXPECT_EQ(shown.prgName, "SysFuncVelmora");
        EXPECT_EQ(shown.routine, "sfvel_ExportToExcel");
        EXPECT_EQ(shown.message.toStdString(), ("\r" + c.verb + c.app + "Temp/FLT100-" + stamp + ".xlsx: " +
                                                platform::fileErrorText(c.error))
                                                   .toStdString());
    }
}

TEST_F(ExportTest, ACellLongerThanExcelTakesIsCutNotFailed) {
    auto rows = vehicleRows();
    rows[0][2] = QString(40000, 'x');
    grid.setRows(vehicleFields(), rows);
    const QString file = sfvel_ExportToExcel(&grid, "FLT100", appFolder, "1");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(readXlsx(file)[1][1].text.size(), 32767);
}
