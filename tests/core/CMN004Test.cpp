#include "core/CMN004.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(CMN004, YAndNKeysAnswerAndOtherClosingMeansNo) {
    struct Case {
        int key;
        bool closes;
        bool result;
    };
    const Case cases[] = {{Qt::Key_Y, true, true}, {Qt::Key_N, true, false}, {Qt::Key_Escape, false, false},
                          {Qt::Key_X, false, false}};
    for (const auto& c : cases) {
        TfrmCMN004 form;
        form.xResult = !c.result;
        form.show();
        QKeyEvent down(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(&form, &down);
        EXPECT_EQ(!form.isVisible(), c.closes) << c.key;
        if (c.closes) {
            EXPECT_EQ(form.xResult, c.result) << c.key;
        }
    }
    TfrmCMN004 closed;
    closed.show();
    closed.close();
    EXPECT_FALSE(closed.xResult);
}

TEST(CMN004, ShowsTitleAndMessageWithTheirButtons) {
    TfrmCMN004 form;
    form.xTitle = "Delete";
    form.xMessage = "\rSure?";
    form.show();
    EXPECT_EQ(form.windowTitle(), "System Prompt");
    EXPECT_EQ(form.memTitle->toPlainText(), "Delete");
    EXPECT_EQ(form.memMessage->toPlainText(), "\n\nSure?");
    EXPECT_EQ(form.btnYes->text(), " Yes");
    EXPECT_EQ(form.btnNO->text(), " No");
    form.btnYes->click();
    EXPECT_TRUE(form.xResult);
}

}  // namespace
