#include "core/CMN012.h"
#include "core/SysDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CMN012Test : public ::testing::Test {
protected:
    void SetUp() override { sg_SetApplicationTerminator([this] { ++ended; }); }
    void TearDown() override {
        sg_SetApplicationTerminator({});
        sg_ResetApplicationTerminating();
    }
    int ended = 0;
};

TEST_F(CMN012Test, CountsDownAndEndsTheApplicationAfterTenTicks) {
    TfrmCMN012 form;
    form.show();
    EXPECT_EQ(form.Timer1->interval(), 1000);
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Gauge1->value(), 10);
    for (int left = 9; left >= 1; --left) {
        form.Timer1Timer();
        EXPECT_EQ(form.Gauge1->value(), left);
        EXPECT_TRUE(form.Timer1->isActive());
    }
    EXPECT_EQ(ended, 0);
    form.Timer1Timer();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(form.xTimedOut);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(CMN012Test, EscOrReturnToApplicationStopsTheCountdown) {
    for (bool viaEsc : {true, false}) {
        TfrmCMN012 form;
        form.show();
        form.Timer1Timer();
        if (viaEsc) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&form, &down);
        } else {
            form.btnStopTimer->click();
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_FALSE(form.xTimedOut);
    }
    EXPECT_EQ(ended, 0);
}

// Shown again, the countdown starts from ten.
TEST_F(CMN012Test, ShowingRestartsTheCountdown) {
    TfrmCMN012 form;
    form.show();
    form.Timer1Timer();
    form.Timer1Timer();
    form.reject();
    form.show();
    EXPECT_EQ(form.secondsLeft(), 10);
}

}  // namespace
