#include "core/CMN001.h"
#include "core/CMN002.h"
#include "core/CMN003.h"
#include "core/CMN006.h"
#include "core/CMN008.h"
#include "core/CMNForm.h"
#include "core/SysStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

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

// Esc as the window system hands it on: to the open popup, which holds the keyboard, else to the
// window with the focus; shortcuts are looked up first.
void pressEscape(QWidget* form) {
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* target = popup ? popup->windowHandle() : QGuiApplication::focusWindow();
    QTest::keyClick(target ? target : form->windowHandle(), Qt::Key_Escape);
}

// A form with an editor's keys: Esc runs its Exit.
struct ExitForm {
    ExitForm() {
        cmn_InstallFormRules();
        auto* layout = new QVBoxLayout(&form);
        button = new QPushButton("Save", &form);
        readOnly = new QLineEdit(&form);
        readOnly->setReadOnly(true);
        disabled = new QLineEdit(&form);
        disabled->setEnabled(false);
        combo = new QComboBox(&form);
        combo->addItems({"A - ONE", "B - TWO"});
        edit = new QLineEdit(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{button, readOnly, disabled, combo, edit}) layout->addWidget(w);
        auto* exit = new QAction(&form);
        exit->setShortcut(Qt::Key_Escape);
        form.addAction(exit);
        QObject::connect(exit, &QAction::triggered, [this] { ++exits; });
    }
    void show() {
        form.show();
        form.activateWindow();
        QApplication::processEvents();
    }
    QDialog form;
    QPushButton* button;
    QLineEdit* readOnly;
    QLineEdit* disabled;
    QComboBox* combo;
    QLineEdit* edit;
    int exits = 0;
};

TEST(FormRules, EscClosesAnOpenDropDownFirstAndOnlyThenReachesTheForm) {
    ExitForm f;
    f.show();
    f.combo->setFocus();
    f.combo->showPopup();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    pressEscape(&f.form);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // the list closed
    EXPECT_EQ(f.exits, 0);                                   // and nothing else happened

    f.show();  // the window system gives the form its focus back
    pressEscape(&f.form);  // the closed combo has it: the form's Exit
    EXPECT_EQ(f.exits, 1);
    f.edit->setFocus();
    pressEscape(&f.form);
    EXPECT_EQ(f.exits, 2);
}

TEST(FormRules, FocusStartsInTheFirstFieldUnlessTheFormPutItOnAField) {
    ExitForm f;
    EXPECT_EQ(cmn_FirstField(&f.form), f.combo);  // not the button, the read-only or the disabled box
    cmn_FocusFirstField(&f.form);
    f.show();
    EXPECT_EQ(QApplication::focusWidget(), f.combo);

    ExitForm placed;
    placed.edit->setFocus();
    cmn_FocusFirstField(&placed.form);
    placed.show();
    EXPECT_EQ(QApplication::focusWidget(), placed.edit);

    QDialog buttonsOnly;
    new QPushButton("Close", &buttonsOnly);
    EXPECT_EQ(cmn_FirstField(&buttonsOnly), nullptr);
}

TEST(FormRules, AFormFitsTheWorkingAreaWithItsFrameAndTitle) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1366, 768));
    const QMargins frame = cmn_FrameAllowance(nullptr);
    const QString longTitle = "Fleet Management : a caption far longer than the dialog is wide";
    struct Case {
        const char* name;
        QSize size;
        QPoint at;  // (-1, -1): not placed by its code
        bool fixed;
        QString title;
    };
    const Case cases[] = {
        {"larger than the screen", {2000, 1200}, {-1, -1}, false, "Big"},
        {"placed past the bottom right", {400, 300}, {1200, 700}, false, "Placed"},
        {"placed above the top left", {400, 300}, {-50, -20}, false, "Placed"},
        {"narrower than its title", {200, 100}, {-1, -1}, false, longTitle},
        {"of a fixed size", {200, 100}, {-1, -1}, true, longTitle},
    };
    for (const Case& c : cases) {
        QDialog form;
        form.setWindowTitle(c.title);
        if (c.fixed)
            form.setFixedSize(c.size);
        else
            form.resize(c.size);
        if (c.at.x() != -1) form.move(c.at);
        cmn_FitToScreen(&form);
        EXPECT_LE(form.width() + frame.left() + frame.right(), area.width()) << c.name;
        EXPECT_LE(form.height() + frame.top() + frame.bottom(), area.height()) << c.name;
        if (c.fixed)
            EXPECT_EQ(form.size(), c.size) << c.name;
        else
            EXPECT_GE(form.width(), qMin(cmn_TitleWidth(&form), area.width() - frame.left() - frame.right())) << c.name;
        if (c.at.x() != -1) {
            EXPECT_TRUE(area.contains(QRect(form.pos(), form.size().grownBy(frame)))) << c.name;
        } else {
            EXPECT_FALSE(form.testAttribute(Qt::WA_Moved)) << c.name;  // the window system still centres it
        }
    }
}

TEST(FormRules, AFormCentredOverItsOwnerStaysOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins frame = cmn_FrameAllowance(nullptr);
    QWidget owner;
    owner.setGeometry(300, 200, 600, 400);
    QDialog over(&owner);
    over.resize(200, 100);
    cmn_CentreOnOwner(&over);
    EXPECT_EQ(QRect(over.pos(), over.size()).center(), owner.frameGeometry().center());

    // An owner hanging over the bottom right corner: the form is pulled back onto the screen.
    owner.setGeometry(area.right() - 150, area.bottom() - 80, 600, 400);
    cmn_CentreOnOwner(&over);
    EXPECT_TRUE(area.contains(QRect(over.pos(), over.size().grownBy(frame))));
}

}  // namespace
