#include "VehicleFixture.h"

#include "fleet/SysGLG.h"
#include "fleet/VEL007.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Company 01 has accounts of every type, some numbered 12…; company 02 has one of its own.
class AccountPickerTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        companyRows(
            "INSERT INTO GLGAccMaster (CO, GLAccNo, Description, GroupDescription, GLCategory, AllowJnls, AllowVAT,"
            " VATCode, ControlAcc, AccType) VALUES"
            " ('01', 5000, 'Fuel', 'Vehicle Expenses', 'EX', 'Y', 'Y', 'S', 'N', 'E'),"
            " ('01', 1200, 'Bank current account', 'Current Assets', 'CA', 'Y', 'N', '', 'N', 'A'),"
            " ('01', 1210, 'Petty cash', 'Current Assets', 'CA', 'Y', 'N', '', 'N', 'A'),"
            " ('01', 2200, 'Creditors control', 'Current Liabilities', 'CL', 'N', 'N', '', 'Y', 'L'),"
            " ('01', 4000, 'Delivery income', 'Income', 'IN', 'Y', 'Y', 'S', 'N', 'I'),"
            " ('01', 312, 'Cash float', 'Current Assets', 'CA', 'Y', 'N', '', 'N', 'A'),"
            " ('02', 1201, 'Bank of company 02', 'Current Assets', 'CA', 'Y', 'N', '', 'N', 'A') ;");
    }

    // The account numbers the picker lists, in order.
    static QList<int> listed(const TfrmVEL007& p) {
        QList<int> out;
        for (int row : p.cxGrid1->model()->order()) out << p.cxGrid1->model()->fieldValue(row, "GLAccNo").toInt();
        return out;
    }
    static QStringList types(const TfrmVEL007& p) {
        QStringList out;
        const int column = p.cxGrid1->columnIndex("AccType");
        for (int row : p.cxGrid1->model()->order()) out << p.cxGrid1->model()->displayText(row, column);
        return out;
    }
    void nextPicker(std::function<void(TfrmVEL007&)> script) { nextForm<TfrmVEL007>(std::move(script)); }
    QStringList workTexts() const {
        QStringList out;
        for (int i = 1; i <= 8; ++i) out << Session.WorkStr[i];
        return out;
    }
};

TEST_F(AccountPickerTest, TypesAndDescriptionNarrowTheCompanysAccounts) {
    const struct {
        const char* types;
        const char* description;
        const char* clause;  // after the company
        QList<int> accounts;
    } cases[] = {
        {"", "", "", {312, 1200, 1210, 2200, 4000, 5000}},
        {"A,L", "", " AND [AccType] IN ('A','L')", {312, 1200, 1210, 2200}},
        {" A , ,L", "", " AND [AccType] IN ('A','L')", {312, 1200, 1210, 2200}},
        {"E", "", " AND [AccType] = 'E'", {5000}},
        {"I,", "", " AND [AccType] = 'I'", {4000}},
        {" , ", "", "", {312, 1200, 1210, 2200, 4000, 5000}},
        {"A", " cash ", " AND [AccType] = 'A' AND [Description] LIKE '%cash%'", {312, 1210}},
        {"x'y", "", " AND [AccType] = 'x''y'", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types);
        QString sql;
        QList<int> accounts;
        nextPicker([&](TfrmVEL007& p) {
            EXPECT_EQ(p.windowTitle(), "Select a General Ledger Account");
            // The group column is captioned by its field's name, as the other lists show Make and Model.
            EXPECT_EQ(shownCaptions(p.cxGrid1),
                      (QStringList{"Account No.", "Description", "Type", "Allow Jnls", "Category", "GroupDescription"}));
            sql = p.sMainSQL;
            accounts = listed(p);
            EXPECT_EQ(p.sMainOrdBy, " ORDER BY [GLAccNo] ");
            EXPECT_TRUE(p.cxGrid1->view()->hasFocus());
        });
        EXPECT_FALSE(glg_SelectAccount(c.types, c.description));
        EXPECT_EQ(sql, QString("SELECT * FROM GLGAccMaster WITH (NOLOCK)  WHERE [CO] = '01'") + c.clause);
        EXPECT_EQ(accounts, c.accounts);
    }
    EXPECT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 0);
}

TEST_F(AccountPickerTest, EnterOrADoubleClickTakesTheAccountIntoTheWorkValues) {
    Session.WorkStr[12] = "left over";
    nextPicker([&](TfrmVEL007& p) {
        EXPECT_EQ(types(p), (QStringList{"Asset", "Asset", "Asset", "Liability", "Income", "Expense"}));
        p.cxGrid1->locate("GLAccNo", 2200);
        pressKey(Qt::Key_Return);
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(p.xAccNo, 2200);
    });
    EXPECT_TRUE(glg_SelectAccount("", ""));
    EXPECT_EQ(Session.WorkInt[1], 2200);
    EXPECT_EQ(workTexts(),
              (QStringList{"Creditors control", "Current Liabilities", "CL", "N", "N", "", "Y", "L"}));
    EXPECT_EQ(Session.WorkStr[12], "") << "all work values were cleared first";

    nextPicker([&](TfrmVEL007& p) {
        p.cxGrid1->locate("GLAccNo", 5000);
        doubleClickCurrentRow(p.cxGrid1);
    });
    EXPECT_TRUE(glg_SelectAccount("E,I", ""));
    EXPECT_EQ(Session.WorkInt[1], 5000);
    EXPECT_EQ(workTexts(), (QStringList{"Fuel", "Vehicle Expenses", "EX", "Y", "Y", "S", "N", "E"}));
}

TEST_F(AccountPickerTest, SearchesByNumberOrNameAndRestores) {
    nextPicker([&](TfrmVEL007& p) {
        EXPECT_TRUE(p.pnlSearch->isHidden());
        pressKey(Qt::Key_F2);
        ASSERT_TRUE(p.pnlSearch->isVisible());
        EXPECT_EQ(p.lblSearch->text(), "Account No.");
        EXPECT_TRUE(p.edtSearch->hasFocus());
        QTest::keyClicks(p.edtSearch, "1a2");  // digits only
        EXPECT_EQ(p.edtSearch->text(), "12");
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(p.pnlSearch->isHidden());
        EXPECT_EQ(listed(p), (QList<int>{1200, 1210}));  // a whole-number column by its leading digits
        EXPECT_TRUE(p.cxGrid1->view()->hasFocus());

        pressKey(Qt::Key_F3);
        EXPECT_EQ(p.lblSearch->text(), "Account Name");
        EXPECT_EQ(p.edtSearch->text(), "");
        QTest::keyClicks(p.edtSearch, " Cash ");
        p.btnSearch->click();
        EXPECT_EQ(listed(p), (QList<int>{312, 1210}));

        pressKey(Qt::Key_F3);
        QTest::keyClicks(p.edtSearch, "   ");  // nothing to search for: the panel stays
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(p.pnlSearch->isVisible());
        p.btnCancel->click();
        EXPECT_TRUE(p.pnlSearch->isHidden());
        EXPECT_EQ(listed(p), (QList<int>{312, 1210}));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(listed(p), (QList<int>{312, 1200, 1210, 2200, 4000, 5000}));
        EXPECT_FALSE(p.cxGrid1->findPanelVisible()) << "Ctrl+R is no typing";
    });
    EXPECT_FALSE(glg_SelectAccount("", ""));
}

TEST_F(AccountPickerTest, EscClosesTheFindPanelThenTheSearchPanelThenThePicker) {
    bool open = true;
    nextPicker([&](TfrmVEL007& p) {
        pressKey(Qt::Key_P);
        ASSERT_TRUE(p.cxGrid1->findPanelVisible());
        EXPECT_EQ(p.cxGrid1->findEditor()->text(), "p");
        EXPECT_EQ(listed(p), (QList<int>{1210, 5000}));  // "Petty cash", "Expense"
        pressKey(Qt::Key_F2);
        ASSERT_TRUE(p.pnlSearch->isVisible());

        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(p.cxGrid1->findPanelVisible());
        EXPECT_EQ(listed(p).size(), 6);
        EXPECT_TRUE(p.pnlSearch->isVisible());
        pressKey(Qt::Key_Escape);
        EXPECT_TRUE(p.pnlSearch->isHidden());
        EXPECT_TRUE(p.cxGrid1->view()->hasFocus());
        EXPECT_TRUE(p.isVisible());
        pressKey(Qt::Key_Escape);
        open = p.isVisible();
        EXPECT_EQ(p.xAccNo, 0);
    });
    EXPECT_FALSE(glg_SelectAccount("", ""));
    EXPECT_FALSE(open);
    EXPECT_EQ(Session.WorkInt[1], 0);
    EXPECT_EQ(workTexts(), QStringList(8, QString()));
}

TEST_F(AccountPickerTest, ReadErrorsAreReportedAndClosePickerWithNoAccount) {
    // On show.
    companyRows("DROP TABLE GLGAccMaster ;");
    bool open = true;
    nextPicker([&](TfrmVEL007& p) { open = p.isVisible(); });
    EXPECT_FALSE(glg_SelectAccount("", ""));
    EXPECT_FALSE(open);
    ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
    EXPECT_EQ(recorder.last().errorNo, "007-001");
    EXPECT_TRUE(recorder.last().message.trimmed().startsWith(
        "ERROR Loading General Ledger Accounts.\r[Uni.BuildGrid] SQL Error reading object \"GLACMASTER\".\r"))
        << recorder.last().message.toStdString();
    EXPECT_EQ(recorder.last().prgName, "VEL007");
    EXPECT_EQ(recorder.last().routine, "FormShow");

    // On restore and on search, once the table went after the picker read it.
    const struct {
        Qt::Key key;
        const char* errorNo;
        const char* text;
        const char* routine;
    } cases[] = {
        {Qt::Key_R, "007-002", "ERROR Restoring General Ledger Accounts.\r", "dxGridRestoreClick"},
        {Qt::Key_F3, "007-003", "ERROR Searching General Ledger Accounts.\r", "btnSearchClick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorNo);
        restart();
        nextPicker([&](TfrmVEL007& p) {
            p.cxGrid1->locate("GLAccNo", 1200);
            companyRows("DROP TABLE GLGAccMaster ;");
            if (c.key == Qt::Key_R) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
            } else {
                pressKey(Qt::Key_F3);
                QTest::keyClicks(p.edtSearch, "bank");
                pressKey(Qt::Key_Return);
            }
            QApplication::processEvents();
            open = p.isVisible();
            EXPECT_EQ(p.xAccNo, 0);
        });
        EXPECT_FALSE(glg_SelectAccount("", ""));
        EXPECT_FALSE(open);
        ASSERT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 1);
        EXPECT_EQ(recorder.last().errorNo, c.errorNo);
        EXPECT_TRUE(recorder.last().message.trimmed().startsWith(c.text)) << recorder.last().message.toStdString();
        EXPECT_EQ(recorder.last().routine, c.routine);
    }
}

TEST_F(AccountPickerTest, AccountNameByNumberOfTheCompany) {
    Session.WorkStr[3] = "left over";
    EXPECT_FALSE(glg_GetAccName(0));
    EXPECT_EQ(Session.WorkStr[3], "");
    EXPECT_FALSE(glg_GetAccName(1201)) << "company 02's account";
    EXPECT_TRUE(glg_GetAccName(1210));
    EXPECT_EQ(Session.WorkInt[1], 1210);
    EXPECT_EQ(workTexts(), (QStringList{"Petty cash", "Current Assets", "CA", "Y", "N", "", "N", "A"}));

    companyRows("DROP TABLE GLGAccMaster ;");
    try {
        glg_GetAccName(1210);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            "[SysGLG.glg_GetAccName] SQL Error reading object \"GLGAccMaster\".\r"))
            << e.what();
    }
    EXPECT_EQ(recorder.count(RecordingDialogs::Kind::SystemError), 0);
}

}  // namespace
