#include "SignInFixture.h"

#include "core/DataUTIL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysStatusBar.h"
#include "core/VelGrid.h"
#include "localdb/SysDBVod.h"
#include "localdb/SysTillDBMods.h"
#include "platform/Launcher.h"
#include "platform/FingerprintFakes.h"
#include "signin/CMN994.h"
#include "signin/CMN999.h"
#include "signin/CMN999A.h"
#include "signin/CMN999C.h"
#include "signin/CMN999D.h"
#include "signin/CMN999E.h"
#include "signin/SysLogInForms.h"
#include "support/Pictures.h"
#include "support/TempProgram.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Kind = RecordingDialogs::Kind;

void pressKey(QWidget* target, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// The workstation "WS01" before sign-in, with its local till database connected by the form;
// CLERK's password is "SECRET", as the upper-case password box types it.
class SignInForms : public LocalTillFixture {
protected:
    void SetUp() override {
        LocalTillFixture::SetUp();
        Session.EXEDesc = QStringLiteral("Velmora Fleet Management");
        Session.EXEVersion = QStringLiteral("14.47.0");
        platform::setLauncher(&launcher);
        companyRows("UPDATE SysUser SET [UserPswd] = 'SECRET' ;");
    }
    void TearDown() override {
        platform::setLauncher(nullptr);
        LocalTillFixture::TearDown();
    }

    // Shows the sign-in form through slif_PasswordLogIn and runs script on it; the form's xReturn.
    QString signInForm(std::function<void(TfrmCMN999&)> script) {
        recorder.formScripts.push_front([script](QDialog& dialog) {
            auto& form = dynamic_cast<TfrmCMN999&>(dialog);
            form.show();
            script(form);
            return form.result();
        });
        return slif_PasswordLogIn();
    }
    // Types the user code and password and presses Enter in the password box.
    static void typeAndConfirm(TfrmCMN999& form, const QString& user, const QString& password) {
        form.edUserCode->setText(user);
        form.edUserPswd->setText(password);
        form.edUserPswd->setFocus();
        pressKey(form.edUserPswd, Qt::Key_Return);
    }
    QString recordedLevel() {
        const db::ResultSet rows =
            till().query("SELECT [DBVersion], [LastUpgrade] FROM SYSTillControl WHERE [PCName] = 'WS01'");
        return rows.isEmpty() ? QStringLiteral("<none>")
                              : rows.text(0, "DBVersion") + "|" + rows.text(0, "LastUpgrade");
    }
    platform::FakeLauncher launcher;
};

// A connection that notes the text of every read it passes on.
class NotingConnection final : public db::Connection {
public:
    NotingConnection(std::unique_ptr<db::Connection> inner, std::vector<QString>& reads)
        : inner_(std::move(inner)), reads_(reads) {}
    void execBatch(const QString& text) override { inner_->execBatch(text); }
    void exec(const QString& sql, const db::Params& params) override { inner_->exec(sql, params); }
    db::ResultSet query(const QString& sql, const db::Params& params) override {
        reads_.push_back(sql);
        return inner_->query(sql, params);
    }
    void begin() override { inner_->begin(); }
    void commit() override { inner_->commit(); }
    void rollback() override { inner_->rollback(); }
    bool inTransaction() const override { return inner_->inTransaction(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void close() override { inner_->close(); }

private:
    std::unique_ptr<db::Connection> inner_;
    std::vector<QString>& reads_;
};

TEST(LocalSchemaLevel, ComparedAsTextCodeUnitByCodeUnit) {
    struct Case {
        const char* recorded;
        bool behind;
    };
    const Case cases[] = {{"", true},          {"14.47.40", true}, {"14.47.4", true},  {"14.47.41", false},
                          {"9.0", false},      {"14.47.5", false}, {"14.47.410", false}, {"14.47.41 ", false}};
    for (const auto& c : cases)
        EXPECT_EQ(slif_LevelIsBehind(c.recorded, kLocalSchemaLevel), c.behind) << c.recorded;
}

TEST(PasswordExpiry, DateOfChangePlusLifetimeBeforeToday) {
    struct Case {
        const char* exp;
        const char* date;
        int days;
        bool expired;
    };
    const Case cases[] = {
        {"Y", "2024/02/01", 28, true},    // ended yesterday
        {"Y", "2024/02/01", 29, false},   // ends today
        {"Y", "2024/2/1", 28, true},      // digits without leading zeros read as well
        {"Y", "", 30, true},              // no date of change
        {"Y", "not a date", 30, true},
        {"N", "2000/01/01", 1, false},
        {"y", "2000/01/01", 1, false},    // only "Y" switches expiry on
        {"", "", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slif_PasswordExpired(c.exp, c.date, c.days, "2024/03/01"), c.expired) << c.exp << " " << c.date;
}

TEST(DefaultPasswordSetting, MissingOrBlankGivesTheSuitesInitialPassword) {
    struct Case {
        QString value;  // null: no key
        const char* expected;
    };
    for (const Case& c : {Case{QString(), "KWT582"}, Case{"", "KWT582"}, Case{"  ", "KWT582"}, Case{"INIT77", "INIT77"}}) {
        testsupport::TempProgram::Options options;
        options.config = {{"System", "DefaultPassword", c.value}};
        testsupport::TempProgram program(options);
        Session = TSession{};
        Session.DefaultPassword.clear();
        ASSERT_TRUE(sg_ReadMachineConfig());
        EXPECT_EQ(Session.DefaultPassword, c.expected) << c.value.toStdString();
    }
    Session = TSession{};
}

TEST_F(SignInForms, SignsInThroughTheFormAndUpgradesANewLocalDatabase) {
    const QString result = signInForm([this](TfrmCMN999& form) {
        EXPECT_EQ(form.xReturn, "START");
        EXPECT_EQ(form.windowTitle(), "Velmora Fleet Management");
        EXPECT_EQ(form.StatusBar1->panel(0).Text, "CMN999");
        EXPECT_EQ(form.StatusBar1->panel(3).Text, "Version : 14.47.0");
        EXPECT_EQ(form.cmbDatabase->currentText(), "Main Company");
        EXPECT_EQ(form.focusWidget(), form.edUserCode);
        form.edUserCode->setText("clerk");
        EXPECT_EQ(form.edUserCode->text(), "CLERK");
        pressKey(form.edUserCode, Qt::Key_Return);
        EXPECT_EQ(form.focusWidget(), form.edUserPswd);
        EXPECT_EQ(form.edUserPswd->echoMode(), QLineEdit::Password);
        form.edUserPswd->setText("secret");
        pressKey(form.edUserPswd, Qt::Key_Return);
        EXPECT_EQ(form.sDBDisplayName, "Main Company");
    });
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(Session.UserCode, "CLERK");
    EXPECT_EQ(Session.CO, "01");
    EXPECT_EQ(Session.Branch, "HQ");
    EXPECT_EQ(Session.AP, 202403);
    // The gate created the local tables and recorded the level with the server date.
    EXPECT_TRUE(sdb_FindTable("SYSUser"));
    EXPECT_TRUE(sdb_FindTable("DOCHeader"));
    EXPECT_EQ(recordedLevel(), "14.47.41|2024/03/01");
    EXPECT_EQ(recorder.count(Kind::SystemError), 0);
    EXPECT_EQ(recorder.count(Kind::MessageBox), 0);
}

TEST_F(SignInForms, GateRecordsTheLevelOnlyAfterACompleteRunWithoutFailures) {
    ASSERT_TRUE(local->ConnectDB_TIL());
    till().execBatch("CREATE TABLE SYSTillControl ([RecID] int IDENTITY(1, 1) NOT NULL, [PCName] nvarchar(50) NULL,"
                     " [MacID] nvarchar(20) NULL, [Key] nvarchar(200) NULL, [DBVersion] nvarchar(20) NULL,"
                     " [LastMaint] nvarchar(10) NULL, [LastUpgrade] nvarchar(10) NULL)");
    struct Case {
        const char* name;
        const char* recorded;  // nullptr: no row for the workstation
        TillUpgradeSteps steps;
        const char* levelAfter;
        const char* statusKind;  // of panel 1 afterwards; nullptr: none shown
        const char* statusPart;
        bool exceptionShown;
    };
    TillUpgradeSteps incomplete = steps();
    incomplete.Indexes = nullptr;
    const Case cases[] = {
        {"row made on first read", nullptr, steps(), "14.47.41|2024/03/01", nullptr, "", false},
        {"behind", "14.47.40", steps(), "14.47.41|2024/03/01", nullptr, "", false},
        {"up to date", "14.47.41", steps([] { throw std::runtime_error("must not run"); }), "14.47.41|", nullptr, "",
         false},
        {"later as text", "9.0", steps([] { throw std::runtime_error("must not run"); }), "9.0|", nullptr, "", false},
        {"failed statement", "14.47.40",
         steps([] { sdb_AddColumn("NoSuchTable", "X", "nvarchar", "5", ""); }), "14.47.40|", "Warn",
         "Local DB Upgrade NOT Complete (1 Failed).  See ", false},
        {"incomplete", "", incomplete, "|", "Warn", "SQLUpgrade-TILL.log", false},
        {"exception", "14.47.40", steps([] { throw std::runtime_error("catalogue unreadable"); }), "14.47.40|",
         nullptr, "", true},
    };
    for (const auto& c : cases) {
        recorder.clear();
        till().execBatch("DELETE FROM SYSTillControl");
        if (c.recorded)
            till().execBatch(QString("INSERT INTO SYSTillControl ([PCName], [DBVersion]) VALUES ('WS01', '%1')")
                                 .arg(c.recorded));
        tb_SetUpgradeSteps(c.steps);
        Session.StatusTexts[1] = {};
        TfrmCMN999 form;
        form.sLocalLevel = kLocalSchemaLevel;
        form.LocalSchemaGate();
        EXPECT_EQ(recordedLevel(), c.levelAfter) << c.name;
        if (c.statusKind) {
            EXPECT_EQ(statusKind(), c.statusKind) << c.name;
            EXPECT_TRUE(status().contains(c.statusPart)) << c.name << ": " << status().toStdString();
        } else {
            EXPECT_NE(form.StatusBar1->panel(1).Style, TPanelStyle::OwnerDraw) << c.name;  // no message left
        }
        ASSERT_EQ(recorder.count(Kind::MessageBox), c.exceptionShown ? 1 : 0) << c.name;
        if (c.exceptionShown) {
            EXPECT_EQ(recorder.last().message, "catalogue unreadable");
        }
    }
}

TEST_F(SignInForms, GateBringsADatabaseOfEarlierBuildsToTheLevelWithTheProgramsOwnSteps) {
    // Earlier builds left the tables and no level.
    ASSERT_TRUE(local->ConnectDB_TIL());
    tb_SetUpgradeSteps({});
    ASSERT_FALSE(tb_Upgrade_TillDB().Complete);
    tb_SetUpgradeSteps(tb_DefaultUpgradeSteps());
    int statements = 0;
    const SdbStatementObserver previous = sdb_SetStatementObserver([&statements](const QString&, bool) { ++statements; });
    auto gate = [this] {
        TfrmCMN999 form;
        form.sLocalLevel = kLocalSchemaLevel;
        form.LocalSchemaGate();
        return form.StatusBar1->panel(1).Style;
    };

    // A description the width step cannot widen ends the run: nothing recorded, no index made,
    // the exception shown, and the sign-in may go on.
    till().execBatch("CREATE TABLE XLegacyCodes ([Description1] nvarchar(40) NOT NULL,"
                     " CONSTRAINT [PK_XLegacyCodes] PRIMARY KEY ([Description1]))");
    gate();
    EXPECT_EQ(recordedLevel(), "|");
    ASSERT_EQ(recorder.count(Kind::MessageBox), 1);
    EXPECT_TRUE(recorder.last().message.startsWith("[SysTillDBMods.tb_Update_STKDesc_ColLength] SQL Error reading"));
    EXPECT_FALSE(sdb_Local_Query("SELECT * FROM SysIndexes WHERE LTRIM(NAME) = 'DEBBalance_idx01'", "N"));

    // Without it the run is complete and the level recorded; the next sign-in runs nothing.
    till().execBatch("DROP TABLE XLegacyCodes");
    recorder.clear();
    statements = 0;
    EXPECT_NE(gate(), TPanelStyle::OwnerDraw);
    EXPECT_EQ(recordedLevel(), "14.47.41|2024/03/01");
    EXPECT_EQ(recorder.count(Kind::MessageBox), 0);
    EXPECT_GT(statements, 200);
    statements = 0;
    gate();
    EXPECT_EQ(statements, 0);
    sdb_SetStatementObserver(previous);
}

TEST_F(SignInForms, FailedUpgradeStillSignsIn) {
    tb_SetUpgradeSteps(steps([] { throw std::runtime_error("catalogue unreadable"); }));
    const QString result = signInForm([](TfrmCMN999& form) { typeAndConfirm(form, "CLERK", "SECRET"); });
    EXPECT_EQ(result, "OK");
    EXPECT_EQ(recorder.count(Kind::MessageBox), 1);
    EXPECT_EQ(recordedLevel(), "<none>");  // the new database had no table to read; nothing recorded
}

TEST_F(SignInForms, EachCheckOfOkStopsWithItsMessageAndFocus) {
    struct Case {
        const char* user;
        const char* password;
        const char* database;  // added to the box and chosen; nullptr keeps "Main Company"
        const char* message;
        const char* focus;
        bool selected = false;  // the focused box's text selected, so that typing replaces it
    };
    const Case cases[] = {
        {"  ", "SECRET", nullptr, "User Code Cannot be Blank", "edUserCode"},
        {"CLERK", " ", nullptr, "Please enter your Password", "edUserPswd"},
        {"CLERK", "SECRET", "", "Select the Log-In Company", "cmbDatabase"},
        {"CLERK", "SECRET", "Gone Company", "Selected Database has NOT Settings Defined", "cmbDatabase"},
        {"SYSTEMX", "SECRET", nullptr, "The SYSTEM user code is RESERVED", "edUserCode", true},
        // Refused by the sign-in (SYSTE is not reserved): the password, selected, is typed again.
        {"SYSTE", "SECRET", nullptr, "The User Code is INVALID", "edUserPswd", true},
        {"CLERK", "WRONG", nullptr, "Password INVALID", "edUserPswd", true},
    };
    for (const auto& c : cases) {
        recorder.clear();
        const QString result = signInForm([&c](TfrmCMN999& form) {
            if (c.database) {
                form.cmbDatabase->addItem(c.database);
                form.cmbDatabase->setCurrentIndex(form.cmbDatabase->count() - 1);
            }
            form.edUserCode->setText(c.user);
            form.edUserPswd->setText(c.password);
            form.btnOKClick();
            EXPECT_TRUE(form.isVisible()) << c.message;
            EXPECT_EQ(form.xReturn, "START") << c.message;
            EXPECT_EQ(Session.StatusTexts[1].Text, c.message);
            EXPECT_EQ(Session.StatusTexts[1].Kind, "Error") << c.message;
            EXPECT_EQ(form.focusWidget()->objectName(), c.focus) << c.message;
            if (c.selected) {
                auto* box = qobject_cast<QLineEdit*>(form.focusWidget());
                ASSERT_NE(box, nullptr) << c.message;
                EXPECT_EQ(box->selectedText(), box->text()) << c.message;
            }
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.message;
        });
        EXPECT_EQ(result, "START") << c.message;
    }
    // Only the wrong password had a box of its own; no password was ever shown.
    for (const auto& call : recorder.calls) EXPECT_FALSE(call.message.contains("SECRET"));
}

TEST_F(SignInForms, APasswordPastedWithItsLinesEndSignsIn) {
    const struct {
        const char* stored;  // CLERK's password
        const char* user;    // pasted into the user code box
        const char* pasted;  // pasted into the password box
        const char* shown;   // what the password box holds
    } cases[] = {
        {"SECRET", "clerk", "secret\r\n", "SECRET"},
        {"SECRET", "clerk\r\n", "secret\n", "SECRET"},
        {"SECRET", "clerk\t", "secret\r", "SECRET"},
        {"SECRET", "clerk", "SECRET\t", "SECRET"},
        {"SECRET123", "clerk", "secret123\r\n", "SECRET123"},  // the line's end at the box's limit of 10
        {"SECRET 12", "clerk", "secret\t12\r\n", "SECRET 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.pasted);
        restart();
        companyRows(QString("UPDATE SysUser SET [UserPswd] = '") + c.stored + "' ;");
        const QString result = signInForm([&c](TfrmCMN999& form) {
            form.edUserCode->setFocus();
            QApplication::clipboard()->setText(c.user);
            QTest::keyClick(form.edUserCode, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(form.edUserCode->text().toStdString(), "CLERK");
            form.edUserPswd->setFocus();
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(form.edUserPswd, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(form.edUserPswd->text().toStdString(), c.shown);
            pressKey(form.edUserPswd, Qt::Key_Return);
        });
        EXPECT_EQ(result, "OK");
        EXPECT_EQ(Session.UserCode, "CLERK");
        EXPECT_EQ(recorder.count(Kind::MessageBox), 0);
    }
}

TEST_F(SignInForms, DefaultPasswordForcesAChangeThatMustSucceed) {
    companyRows("UPDATE SysUser SET [UserPswd] = 'KWT582' ;");
    forcedChangeAnswers(false);
    EXPECT_EQ(signInForm([this](TfrmCMN999& form) {
                  typeAndConfirm(form, "CLERK", "KWT582");
                  EXPECT_TRUE(form.isVisible());
                  EXPECT_EQ(form.focusWidget(), form.edUserCode);
                  // The refused completion leaves the session filled by the sign-in.
                  EXPECT_EQ(Session.UserCode, "CLERK");
                  forcedChangeAnswers(true);
                  typeAndConfirm(form, "CLERK", "KWT582");
              }),
              "OK");
    EXPECT_EQ(formsOf("TfrmCMN999A"), 2);
    EXPECT_EQ(Session.UserPswd, "NEWPW1");
    EXPECT_EQ(databases.company->query("SELECT [UserPswd] FROM SysUser WHERE [UserCode] = 'CLERK'").text(0, "UserPswd"),
              "NEWPW1");
}

TEST_F(SignInForms, DefaultPasswordComesFromTheSessionSetting) {
    Session.DefaultPassword = QStringLiteral("START1");
    companyRows("UPDATE SysUser SET [UserPswd] = 'START1' ;");
    forcedChangeAnswers(false);
    EXPECT_EQ(signInForm([](TfrmCMN999& form) { typeAndConfirm(form, "CLERK", "START1"); }), "START");
    EXPECT_EQ(formsOf("TfrmCMN999A"), 1);
}

TEST_F(SignInForms, ExpiredPasswordIsChangedOnceEvenWhenItIsAlsoTheDefault) {
    companyRows("UPDATE SysUserGroup SET [PswdExp] = 'Y', [PswdExpDays] = 28 ;"
                "UPDATE SysUser SET [UserPswd] = 'KWT582', [PswdDate] = '2024/02/01' ;");
    forcedChangeAnswers(true);
    EXPECT_EQ(signInForm([](TfrmCMN999& form) { typeAndConfirm(form, "CLERK", "KWT582"); }), "OK");
    EXPECT_EQ(formsOf("TfrmCMN999A"), 1);
    EXPECT_EQ(Session.PswdDate, "2024/03/01");

    // Expired alone, blank date of change: forced too.
    restart();
    companyRows("UPDATE SysUserGroup SET [PswdExp] = 'Y', [PswdExpDays] = 28 ; UPDATE SysUser SET [PswdDate] = '' ;");
    forcedChangeAnswers(false);
    EXPECT_EQ(signInForm([](TfrmCMN999& form) { typeAndConfirm(form, "CLERK", "SECRET"); }), "START");
    EXPECT_EQ(formsOf("TfrmCMN999A"), 1);
}

TEST_F(SignInForms, DatabaseListFollowsSuiteCategoryOrderAndLastSignIn) {
    commonRows("INSERT INTO zcSettings ([Suite], [DisplayName], [DisplaySeq], [SvrCatCode]) VALUES"
               " ('VELMORA', 'Branch Company', 0, 'LIVE'), ('VELMORA', 'Test Company', 2, 'TEST'),"
               " ('OTHER', 'Other Suite', 0, 'LIVE') ;");
    databases.common->exec("UPDATE zcSettings SET [Img01] = :a, [Img02] = :b WHERE [DisplayName] = 'Test Company'",
                           {{"a", testsupport::pngBytes(2, 2)}, {"b", testsupport::pngBytes(3, 3)}});
    databases.common->exec("UPDATE zcSettings SET [Img01] = :a WHERE [DisplayName] = 'Main Company'",
                           {{"a", testsupport::pngBytes(5, 5)}});
    sg_WriteSession("DBDisplayName", "Test Company");
    signInForm([](TfrmCMN999& form) {
        QStringList items;
        for (int i = 0; i < form.cmbDatabase->count(); ++i) items << form.cmbDatabase->itemText(i);
        EXPECT_EQ(items, QStringList({"Branch Company", "Main Company", "Test Company"}));
        EXPECT_EQ(form.cmbDatabase->currentText(), "Test Company");
        EXPECT_EQ(form.imgBackground->pixmap().width(), 3);  // the second picture wins
        // Stretched behind the fields, which stay on top of it and take the clicks.
        form.activateWindow();
        QApplication::processEvents();
        for (QWidget* field :
             std::initializer_list<QWidget*>{form.cmbDatabase, form.edUserCode, form.edUserPswd, form.btnOK}) {
            const QPoint centre = field->mapTo(&form, field->rect().center());
            EXPECT_TRUE(form.imgBackground->geometry().contains(centre)) << field->objectName().toStdString();
            EXPECT_EQ(form.childAt(centre), field) << field->objectName().toStdString();
        }
    });

    // A category narrows the list; the picture stays that of the last database signed into.
    Session.SvrCat = QStringLiteral("LIVE");
    signInForm([](TfrmCMN999& form) {
        EXPECT_EQ(form.cmbDatabase->count(), 2);
        EXPECT_EQ(form.cmbDatabase->currentText(), "Branch Company");  // last one not listed: the first
        EXPECT_EQ(form.imgBackground->pixmap().width(), 3);
    });

    // A list of categories, quoted or not, keeps to SQL text values.
    Session.SvrCat.clear();
    Session.SvrCatList = QStringLiteral("'TEST', LIVE') OR (1=1");
    signInForm([](TfrmCMN999& form) {
        ASSERT_EQ(form.cmbDatabase->count(), 1);
        EXPECT_EQ(form.cmbDatabase->itemText(0), "Test Company");
    });
    EXPECT_EQ(recorder.count(Kind::SystemError), 0);
}

TEST_F(SignInForms, EmptyDatabaseListShowsTheErrorAndOkAsksForACompany) {
    commonRows("DELETE FROM zcSettings ;");
    signInForm([](TfrmCMN999& form) {
        EXPECT_EQ(form.cmbDatabase->count(), 0);
        EXPECT_TRUE(form.imgBackground->pixmap().isNull());
        typeAndConfirm(form, "CLERK", "SECRET");
        EXPECT_EQ(Session.StatusTexts[1].Text, "Select the Log-In Company");
    });
    ASSERT_EQ(recorder.count(Kind::SystemError), 1);
    const auto error = recorder.of(Kind::SystemError)[0];
    EXPECT_EQ(error.errorNo, "900002");
    EXPECT_TRUE(error.message.endsWith("There are NO Company/Branches Loaded on the System"));
    EXPECT_EQ(error.routine, "LoadSettings");
}

TEST_F(SignInForms, PickerFindsAndTakesADatabase) {
    commonRows("INSERT INTO zcSettings ([Suite], [DisplayName], [DisplaySeq], [SvrCatCode]) VALUES"
               " ('VELMORA', 'Branch Company', 0, 'LIVE'), ('VELMORA', 'Test Company', 2, 'TEST'),"
               " ('OTHER', 'Other Suite', 0, 'LIVE') ;");
    recorder.formScripts.push_back([](QDialog& dialog) {
        auto& picker = dynamic_cast<TfrmCMN999E&>(dialog);
        picker.show();
        EXPECT_EQ(picker.windowTitle(), "Select Log-in Database ");
        EXPECT_EQ(picker.cxGrid1->model()->recordCount(), 3);
        QWidget* grid = picker.cxGrid1->view();
        pressKey(grid, Qt::Key_T, "t");
        EXPECT_TRUE(picker.edFind->isVisible());
        EXPECT_EQ(picker.edFind->text(), "t");
        picker.edFind->setText("test");
        EXPECT_EQ(picker.cxGrid1->model()->recordCount(), 1);
        pressKey(picker.edFind, Qt::Key_Escape);  // hides the find panel, the form stays
        EXPECT_FALSE(picker.edFind->isVisible());
        EXPECT_TRUE(picker.isVisible());
        EXPECT_EQ(picker.cxGrid1->model()->recordCount(), 3);
        picker.cxGrid1->last();
        pressKey(grid, Qt::Key_Return);
        EXPECT_EQ(picker.xDBName, "Test Company");
        return picker.result();
    });
    recorder.formScripts.push_back([](QDialog& dialog) {
        auto& picker = dynamic_cast<TfrmCMN999E&>(dialog);
        picker.show();
        pressKey(picker.cxGrid1->view(), Qt::Key_Escape);
        EXPECT_EQ(picker.xDBName, "");
        EXPECT_FALSE(picker.isVisible());
        return picker.result();
    });
    signInForm([](TfrmCMN999& form) {
        pressKey(form.edUserCode, Qt::Key_F1);
        EXPECT_EQ(form.cmbDatabase->currentText(), "Test Company");
        form.cmbDatabase->setFocus();
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(form.lblDatabase, &click);  // nothing taken: focus to the user code
        EXPECT_EQ(form.cmbDatabase->currentText(), "Test Company");
        EXPECT_EQ(form.focusWidget(), form.edUserCode);
    });
    EXPECT_EQ(formsOf("TfrmCMN999E"), 2);
}

TEST_F(SignInForms, EachFormAsksForTheDatabaseListInItsOwnWords) {
    // The common connection again, its reads noted.
    std::vector<QString> reads;
    dm_SetConnectionOpener([&reads](const db::ConnectionSettings& settings) -> std::unique_ptr<db::Connection> {
        return std::make_unique<NotingConnection>(db::openConnection(settings), reads);
    });
    common->ConnectDB_Common();
    dm_SetConnectionOpener({});
    platform::FakeFingerprintDevices readers;
    platform::setFingerprintDevices(&readers);
    Session.SvrCat = QStringLiteral("LIVE");
    Session.SvrCatList = QStringLiteral("LIVE");
    const QString where = "WHERE [Suite] = 'VELMORA' AND [SvrCatCode] = 'LIVE'";
    const struct {
        const char* form;
        std::function<void()> show;
        QString sql;
    } cases[] = {
        {"TfrmCMN999",
         [] { TfrmCMN999().show(); },
         "SELECT * FROM zcSettings WITH (NOLOCK) " + where + " AND [SvrCatCode] IN ('LIVE') ORDER BY [DisplaySeq] "},
        {"TfrmCMN999C", [] { TfrmCMN999C().show(); },
         "SELECT * FROM zcSettings WITH (NOLOCK) " + where + " ORDER BY [DisplaySeq]"},
        {"TfrmCMN999D", [] { TfrmCMN999D().show(); },
         "SELECT * FROM zcSettings WITH (NOLOCK) " + where + " ORDER BY [DisplaySeq]"},
        {"TfrmCMN999E", [] { TfrmCMN999E().show(); },
         "SELECT [DisplayName] FROM zcSettings WITH (NOLOCK)  " + where + " ORDER BY [DisplaySeq] "},
        {"TfrmCMN994", [] { TfrmCMN994().show(); },
         "SELECT [DisplayName] FROM zcSettings WITH (NOLOCK)  " + where + " ORDER BY [DisplaySeq] "},
    };
    for (const auto& c : cases) {
        reads.clear();
        c.show();
        QStringList lists;
        for (const QString& sql : reads)
            if (sql.contains("FROM zcSettings")) lists << sql;
        EXPECT_EQ(lists.join("\n").toStdString(), c.sql.toStdString()) << c.form;
    }
    platform::setFingerprintDevices(nullptr);
    common->ConnectDB_Common();  // the plain connection again, before the notes go
}

TEST_F(SignInForms, BoxesTakeTheFocusColour) {
    signInForm([](TfrmCMN999& form) {
        const QColor focus(0xFF, 0xEB, 0xA8);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        for (QLineEdit* box : {form.edUserCode, form.edUserPswd}) {
            QApplication::sendEvent(box, &in);
            EXPECT_EQ(box->palette().color(QPalette::Base), focus) << box->objectName().toStdString();
            QApplication::sendEvent(box, &out);
            EXPECT_NE(box->palette().color(QPalette::Base), focus) << box->objectName().toStdString();
        }
    });
}

TEST_F(SignInForms, ChooserRunsTheDayEndCheckOnlyAfterASignIn) {
    struct Case {
        const char* active;
        const char* device;
    };
    for (const Case c : {Case{"Y", "03"}, Case{"N", "01"}, Case{"", ""}, Case{"y", "01"}}) {
        recorder.clear();
        Session.BDActive = c.active;
        Session.BDDeviceCode = c.device;
        recorder.formScripts.push_back([](QDialog& dialog) {
            auto& form = dynamic_cast<TfrmCMN999&>(dialog);
            form.show();
            form.btnCancelClick();
            EXPECT_EQ(form.xReturn, "CANCEL");
            return form.result();
        });
        EXPECT_FALSE(slif_LogIn()) << c.active;
        ASSERT_EQ(recorder.count(Kind::Form), 1);
        EXPECT_EQ(recorder.of(Kind::Form)[0].formClass, "TfrmCMN999");
    }
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_TRUE(databases.company->query("SELECT * FROM SYSEODLog").isEmpty());

    recorder.formScripts.push_back([](QDialog& dialog) {
        auto& form = dynamic_cast<TfrmCMN999&>(dialog);
        form.show();
        typeAndConfirm(form, "CLERK", "SECRET");
        return form.result();
    });
    EXPECT_TRUE(slif_LogIn());
    // Yesterday had no day-end run: it is logged and the day-end program started.
    EXPECT_EQ(databases.company->query("SELECT [RunDate] FROM SYSEODLog").text(0, "RunDate"), "2024/02/29");
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, "velEOD");
}

}  // namespace
