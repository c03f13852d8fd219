#include "core/CMN005.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

class CMN005Test : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"A", "B", "C", "D"}) form.addColumn(QString("Caption ") + name, name, true);
        form.clGridColumns->item(1)->setCheckState(Qt::Unchecked);
        form.clGridColumns->setCurrentRow(0);
        form.show();
        QApplication::setActiveWindow(&form);
        form.activateWindow();
        QCoreApplication::processEvents();
    }

    // A key pressed where the user types: in the column list.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(form.clGridColumns, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(form.clGridColumns, &up);
    }
    QString order() const {
        QString out;
        for (int i = 0; i < form.clGridColumns->count(); ++i) out += form.lineField(i);
        return out;
    }
    QString checks() const {
        QString out;
        for (int i = 0; i < form.clGridColumns->count(); ++i) out += form.lineChecked(i) ? 'Y' : 'N';
        return out;
    }

    TfrmCMN005 form;
};

}  // namespace

TEST_F(CMN005Test, ShowsItsCaptionNoteAndStatusPanels) {
    EXPECT_EQ(form.windowTitle(), "Grid Customisation Settings");
    EXPECT_EQ(form.lblNote->text(),
              "Click on the checkbox to select or hide a column from being displayed on the grid.");
    EXPECT_EQ(form.StatusPanel0->text(), "CMN005");
    EXPECT_EQ(form.StatusPanel1->text(), "Customise Grid Display Settings");
    // The first line is selected: it cannot move up.
    EXPECT_FALSE(form.actMoveUp->isEnabled());
    EXPECT_TRUE(form.actMoveDown->isEnabled());
}

TEST_F(CMN005Test, SelectAndDeselectAllCheckEveryLine) {
    press(Qt::Key_F2);
    EXPECT_EQ(checks(), "YYYY");
    press(Qt::Key_F3);
    EXPECT_EQ(checks(), "NNNN");
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(CMN005Test, MovesKeepTheLineSelectedAndStopAtTheEnds) {
    press(Qt::Key_Up, Qt::ControlModifier);  // first line up: nothing
    EXPECT_EQ(order(), "ABCD");
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(order(), "BACD");
    EXPECT_EQ(form.clGridColumns->currentRow(), 1);
    EXPECT_TRUE(form.actMoveUp->isEnabled());
    press(Qt::Key_Down, Qt::ControlModifier);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(order(), "BCDA");
    EXPECT_EQ(form.clGridColumns->currentRow(), 3);
    EXPECT_FALSE(form.actMoveDown->isEnabled());
    press(Qt::Key_Down, Qt::ControlModifier);  // last line down: nothing
    EXPECT_EQ(order(), "BCDA");
    EXPECT_EQ(checks(), "NYYY");  // the check states travel with their lines
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(order(), "BCAD");
    EXPECT_TRUE(form.actMoveDown->isEnabled());
}

TEST_F(CMN005Test, ChoosingAnotherLineUpdatesTheMoveCommands) {
    form.clGridColumns->setCurrentRow(3);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(form.actMoveDown->isEnabled());
    form.clGridColumns->setCurrentRow(1);
    EXPECT_TRUE(form.actMoveDown->isEnabled());
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(order(), "ACBD");
}

struct CloseCase {
    int key;
    int apply, save, remove;
    int result;
};

class CMN005CloseTest : public CMN005Test, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CMN005CloseTest, KeysCloseWithWhatTheCallerIsToDo) {
    press(GetParam().key);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), GetParam().result);
    EXPECT_EQ(form.xApply, GetParam().apply);
    EXPECT_EQ(form.xSave, GetParam().save);
    EXPECT_EQ(form.xDelete, GetParam().remove);
}

INSTANTIATE_TEST_SUITE_P(Keys, CMN005CloseTest,
                         ::testing::Values(CloseCase{Qt::Key_F10, 1, 1, 0, QDialog::Accepted},
                                           CloseCase{Qt::Key_Escape, 0, 0, 0, QDialog::Rejected},
                                           CloseCase{Qt::Key_F9, 0, 0, 1, QDialog::Accepted}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             const CloseCase& c = info.param;
                             return QKeySequence(c.key).toString().toStdString() +
                                    (c.remove ? "Deletes" : c.save ? "AppliesAndSaves" : "ClosesWithNothingToDo");
                         });

TEST_F(CMN005Test, TheWindowsCloseButtonLeavesAllAtZero) {
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.xApply + form.xSave + form.xDelete, 0);
}
