#include "CoreFixture.h"

#include "core/CMN001.h"
#include "core/CMN003.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "db/Connection.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

using Kind = RecordingDialogs::Kind;

class SysDialogsTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Session.EXEVersion = "14.47.00";
    }
    void TearDown() override {
        sg_SetErrorMessageSource({});
        sg_SetApplicationTerminator({});
        sg_ResetApplicationTerminating();
        CoreFixture::TearDown();
    }
};

TEST_F(SysDialogsTest, SystemErrorShowsItsValuesAndLeavesTheSessionClean) {
    Session.LastError = "old reason";
    Session.WorkStr[3] = "w";
    Session.WorkFlag[1] = true;
    Session.LogMsg = "Supervisor ANNA allowed access";

    sg_ShowSystemError("999999", "SQL Error on Table: FLTVehicles :-\rtimeout", "FLT100", "LoadList");
    sg_ShowSystemError("100001", "second", "MAIN000", "FormShow");

    ASSERT_EQ(recorder.count(Kind::SystemError), 2);
    const auto first = recorder.calls[0];
    EXPECT_EQ(first.errorNo, "999999");
    EXPECT_EQ(first.message, "\rSQL Error on Table: FLTVehicles :-\rtimeout");
    EXPECT_EQ(first.comment, "\r");
    EXPECT_EQ(first.prgName, "FLT100");
    EXPECT_EQ(first.routine, "LoadList");
    EXPECT_EQ(first.version, "14.47.00");
    EXPECT_EQ(first.logMsg, "Supervisor ANNA allowed access");
    EXPECT_EQ(recorder.calls[1].logMsg, "");  // the log line is shown once
    EXPECT_EQ(Session.LogMsg, "");
    EXPECT_EQ(Session.LastError, "");
    EXPECT_EQ(Session.LastComment, "");
    EXPECT_EQ(Session.WorkStr[3], "");
    EXPECT_FALSE(Session.WorkFlag[1]);
}

TEST_F(SysDialogsTest, AmpersandNumberTakesMessageAndCommentFromTheErrorTable) {
    std::vector<int> asked;
    sg_SetErrorMessageSource([&](int no) -> std::optional<ErrorMessageRow> {
        asked.push_back(no);
        if (no == 1204) return ErrorMessageRow{"Vehicle in use", "Close the other screen"};
        return std::nullopt;
    });
    sg_ShowSystemError("&1204", "caller text", "FLT101", "Save");
    sg_ShowSystemError("&77", "kept text", "FLT101", "Save");
    sg_ShowSystemError("&x1", "not a number", "FLT101", "Save");

    EXPECT_EQ(asked, std::vector<int>({1204, 77}));
    const auto shown = recorder.of(Kind::SystemError);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].errorNo, "&1204");
    EXPECT_EQ(shown[0].message, "\rVehicle in use");
    EXPECT_EQ(shown[0].comment, "\rClose the other screen");
    EXPECT_EQ(shown[1].message, "\rkept text");
    EXPECT_EQ(shown[1].comment, "\r");
    EXPECT_EQ(shown[2].message, "\rnot a number");
    EXPECT_EQ(Session.LastComment, "");
}

// The failed look-up shows its own error first; the caller's message is never lost.
TEST_F(SysDialogsTest, FailedLookUpShowsItsErrorThenTheCallersMessage) {
    sg_SetErrorMessageSource([](int) -> std::optional<ErrorMessageRow> { throw db::Error("connection lost"); });
    sg_ShowSystemError("&12", "caller text", "FLT101", "Save");
    const auto shown = recorder.of(Kind::SystemError);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].errorNo, "999999");
    EXPECT_EQ(shown[0].message, "\rSQL Error on Table: zcErrorMessages :-\rconnection lost");
    EXPECT_EQ(shown[0].prgName, "Uni");
    EXPECT_EQ(shown[1].errorNo, "&12");
    EXPECT_EQ(shown[1].message, "\rcaller text");

    EXPECT_THROW(sg_GetErrorMessage(12), db::Error);
}

TEST_F(SysDialogsTest, WrappersPassTheirValues) {
    recorder.yesNoAnswers = {true};
    EXPECT_TRUE(sg_AskYesNo("Delete", "Delete the vehicle?"));
    EXPECT_FALSE(sg_AskYesNo("Delete", "Again?"));  // closed without a choice
    sg_ShowInformation("Saved", 0);
    sg_ShowWarning("Careful", 2000);
    sg_ShowSecurityAccess("SFVEL-11", "FLT100", "Delete", 2);

    const auto& c = recorder.calls;
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].title, "Delete");
    EXPECT_EQ(c[0].message, "\rDelete the vehicle?");
    EXPECT_EQ(c[2].kind, Kind::Information);
    EXPECT_EQ(c[2].version, "14.47.00");
    EXPECT_EQ(c[3].timer, 2000);
    EXPECT_EQ(c[4].errorNo, "SFVEL-11");
    EXPECT_EQ(c[4].offset, 2);
}

TEST(CentreOffset, CentresAndMovesByTenPixelsPerPositiveStep) {
    EXPECT_EQ(sg_CentreOffset(1080, 411, 0), 334);  // remainder dropped
    EXPECT_EQ(sg_CentreOffset(1920, 400, 2), 780);
    EXPECT_EQ(sg_CentreOffset(1920, 400, -3), 760);
}

// The Qt dialogs, end to end: the form shows modally and is driven from the event loop.
class QtDialogsTest : public SysDialogsTest {
protected:
    void SetUp() override {
        SysDialogsTest::SetUp();
        setDialogs(nullptr);
    }
    void TearDown() override {
        setDialogs(&recorder);
        SysDialogsTest::TearDown();
    }
    template <class Form, class F>
    void whenShown(F check) {
        QTimer::singleShot(0, [check] {
            QWidget* shown = QApplication::activeModalWidget();
            auto* form = qobject_cast<Form*>(shown);
            if (!form) {
                ADD_FAILURE() << "the expected form is not shown";
                if (auto* other = qobject_cast<QDialog*>(shown)) other->reject();
                return;
            }
            check(form);
        });
    }
};

TEST_F(QtDialogsTest, SystemErrorWithoutCommentHidesTheCommentPanel) {
    QString version;
    bool commentsHidden = false;
    int height = 0;
    whenShown<TfrmCMN001>([&](TfrmCMN001* f) {
        commentsHidden = f->pnlComments->isHidden();
        height = f->height();
        version = f->xVersion;
        f->btnClose->click();
    });
    sg_ShowSystemError("100001", "no config", "MAIN000", "FormShow");
    EXPECT_TRUE(commentsHidden);
    EXPECT_EQ(height, 320);
    EXPECT_EQ(version, "14.47.00");

    sg_SetErrorMessageSource([](int) { return std::optional<ErrorMessageRow>({"m", "a suggestion"}); });
    whenShown<TfrmCMN001>([&](TfrmCMN001* f) {
        commentsHidden = f->pnlComments->isHidden();
        height = f->height();
        f->btnClose->click();
    });
    sg_ShowSystemError("&5", "x", "MAIN000", "FormShow");
    EXPECT_FALSE(commentsHidden);
    EXPECT_EQ(height, 411);
}

TEST_F(QtDialogsTest, MessageClosesItselfWhenItsTimerFires) {
    int interval = -1;
    whenShown<TfrmCMN003>([&](TfrmCMN003* f) {
        interval = f->DisplayTimer1->isActive() ? f->DisplayTimer1->interval() : 0;
        f->DisplayTimer1Timer();
    });
    sg_ShowMessage("Done", 2000);
    EXPECT_EQ(interval, 2000);
}

// After the terminate button no further dialog is shown.
TEST_F(QtDialogsTest, TerminateButtonEndsTheApplication) {
    int ended = 0;
    sg_SetApplicationTerminator([&] { ++ended; });
    whenShown<TfrmCMN001>([](TfrmCMN001* f) { f->btnAppTerminate->click(); });
    sg_ShowSystemError("999999", "fatal", "X", "Y");
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(sg_ApplicationTerminating());
    sg_ShowMessage("not shown", 0);  // returns at once instead of waiting for a click
    EXPECT_EQ(dialogs().askYesNo("t", "m"), false);
}

}  // namespace
