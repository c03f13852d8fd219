/*
 * Checks that sgrd_SaveGrids keeps one SYSSaveGrids row per company, user and screen, replacing
 * the older layout, and that sfvel_DeleteGrid removes the FLT100 row for company 01 only. The save
 * helper hands each layout over in a read-only QBuffer, and rows reads back the committed rows in
 * key order. The second test drops the table so the save must fail, then checks the error text and
 * that no transaction is left open.
 */
#include "SuiteFixture.h"

#include "core/SysGridStore.h"

#include <QBuffer>

#include <stdexcept>

namespace {

class GridStoreTest : public SuiteFixture {
protected:
    void save(const QString& screen, const QByteArray& layout) {
        QBuffer buffer;
        buffer.setData(layout);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(buffer.size());  // the whole stream counts, wherever it stands
        sgrd_SaveGrids(screen, buffer);
    }
    // What another connection sees: only committed rows.
    QStringList rows() {
        const db::ResultSet r = databases.company->query(
            "SELECT CO, UserCode, ScreenID, GridSettings FROM SYSSaveGrids ORDER BY CO, UserCode, ScreenID");
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.text(i, "CO") + "|" + r.text(i, "UserCode") + "|" + r.text(i, "ScreenID") + "|" +
                       r.text(i, "GridSettings");
        return out;
    }
};

}  // namespace

TEST_F(GridStoreTest, SavingTwiceKeepsOneCommittedRowWithTheNewerLayout) {
    // A row of company 02 for the same user and screen, which neither the saves nor the delete may
    // touch.
    companyRows("INSERT INTO SYSSaveGrids (CO, UserCode, ScreenID, GridSettings) VALUES ('02','CLERK','FLT100','other') ;");
    save("FLT100", "[Grid]\r\nColumns=9\r\n");
    save("FLT100", "[Grid]\r\nColumns=7 'quoted'\r\n");
    save("FLT200", "[Grid]");
    // The second save replaced the first, and its quotes and line breaks are stored as given.
    EXPECT_EQ(rows(), (QStringList{"01|CLERK|FLT100|[Grid]\r\nColumns=7 'quoted'\r\n", "01|CLERK|FLT200|[Grid]",
                                   "02|CLERK|FLT100|other"}));
    EXPECT_FALSE(gData->Velmora().inTransaction());

    sfvel_DeleteGrid("FLT100");
    EXPECT_EQ(rows(), (QStringList{"01|CLERK|FLT200|[Grid]", "02|CLERK|FLT100|other"}));
}

TEST_F(GridStoreTest, AFailedSaveRollsBackAndThrowsTheSuitesText) {
    // With the table gone, the save fails inside its transaction.
    companyRows("DROP TABLE SYSSaveGrids ;");
    try {
        save("FLT100", "[Grid]");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            "Uni.sgrd_SaveGrids - Failed to save grid layout for \"FLT100\". Reason: "))
            << e.what();
    }
    // The rollback must end the transaction before the exception leaves.
    EXPECT_FALSE(gData->Velmora().inTransaction());
}
