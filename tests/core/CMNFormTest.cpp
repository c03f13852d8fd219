#include "core/CMN001.h"
#include "core/CMN002.h"
#include "core/CMN003.h"
#include "core/CMN006.h"
#include "core/CMN008.h"
#include "core/CMNForm.h"
#include "core/SysStatusBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &down);
}

struct FormCase {
    const char* caption;
    std::function<std::unique_ptr<QDialog>()> make;
};

// Enter closes each of these dialogs; Esc closes none (they have no button for it).
TEST(CMNForms, EnterClosesAndEscDoesNot) {
    const FormCase cases[] = {
        {"System Error", [] { return std::make_unique<TfrmCMN001>(); }},
        {"System  Information Message", [] { return std::make_unique<TfrmCMN002>(); }},
        {"System Message", [] { return std::make_unique<TfrmCMN003>(); }},
        {"System Warning", [] { return std::make_unique<TfrmCMN006>(); }},
        {"Security Access", [] { return std::make_unique<TfrmCMN008>(); }},
    };
    for (const auto& c : cases) {
        auto form = c.make();
        EXPECT_EQ(form->windowTitle(), c.caption);
        form->show();
        press(form.get(), Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible()) << c.caption;
        press(form.get(), Qt::Key_Return);
        EXPECT_FALSE(form->isVisible()) << c.caption;
        EXPECT_EQ(form->result(), QDialog::Accepted) << c.caption;
    }
}

TEST(CMNForms, MessageTextsArePushedDownByTheirCarriageReturns) {
    TfrmCMN002 info;
    info.xMessage = "Saved";
    info.show();
    EXPECT_EQ(info.edMessage->toPlainText(), "\n\nSaved");
    TfrmCMN006 warning;
    warning.xWarning = "Careful";
    warning.show();
    EXPECT_EQ(warning.memMessage->toPlainText(), "\nCareful");
    EXPECT_EQ(warning.palette().color(QPalette::Window), QColor(255, 255, 168));
}

TEST(CMNForms, AutoCloseTimerIsArmedOnlyAboveZero) {
    TfrmCMN003 stays;
    stays.show();
    EXPECT_FALSE(stays.DisplayTimer1->isActive());

    TfrmCMN003 closes;
    closes.xTimer = 2000;
    closes.show();
    ASSERT_TRUE(closes.DisplayTimer1->isActive());
    EXPECT_EQ(closes.DisplayTimer1->interval(), 2000);
    closes.DisplayTimer1Timer();
    EXPECT_FALSE(closes.isVisible());
    EXPECT_FALSE(closes.DisplayTimer1->isActive());
}

TEST(CMNForms, SystemErrorShowsItsFieldsOnShow) {
    TfrmCMN001 form;
    form.xErrorNo = "SFVEL-11";
    form.xMessage = "\rNo access";
    form.xComment = "\rAsk";
    form.xPrgName = "FLT100";
    form.xRoutine = "Delete";
    form.xVersion = "14.47.00";
    form.xLogMsg = "log";
    form.show();
    EXPECT_EQ(form.size(), QSize(559, 411));
    EXPECT_EQ(form.lblErrorNo->text(), "SFVEL-11");
    EXPECT_EQ(form.lblPrgName->text(), "FLT100");
    EXPECT_EQ(form.lblRoutine->text(), "Delete");
    EXPECT_EQ(form.lblLogMsg->text(), "log");
    EXPECT_EQ(form.edMessage->toPlainText(), "\nNo access");
    EXPECT_EQ(form.memComment->toPlainText(), "\nAsk");
    EXPECT_EQ(form.StatusBar1->panel(1).Text, "Version : 14.47.00");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
}

// Typed text turns upper case where the cursor stands; a password box echoes "#"; 0 leaves the
// length free.
TEST(CMNForms, UpperEntryKeepsItsTextInUpperCase) {
    QWidget owner;
    QLineEdit* code = cmn_MakeUpperEntry(&owner, "edCode", false, 10);
    QLineEdit* free = cmn_MakeUpperEntry(&owner, "edFree", true, 0);
    EXPECT_EQ(code->objectName(), "edCode");
    EXPECT_EQ(code->parent(), &owner);
    EXPECT_EQ(code->maxLength(), 10);
    EXPECT_EQ(code->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(free->maxLength(), QLineEdit().maxLength());
    EXPECT_EQ(free->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(free->styleSheet().contains("lineedit-password-character: 35"));

    code->setText("ab");
    code->setCursorPosition(1);
    code->insert("x");
    EXPECT_EQ(code->text(), "AXB");
    EXPECT_EQ(code->cursorPosition(), 2);
    code->setText("abcdefghijklmn");
    EXPECT_EQ(code->text(), "ABCDEFGHIJ");
}

}  // namespace
