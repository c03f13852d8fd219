#include "CoreFixture.h"

#include "core/SysStatusBar.h"

#include <QGuiApplication>
#include <QImage>

namespace {

class SysStatusBarTest : public CoreFixture {
protected:
    // A bar of the usual shape: panel 0 text, 1..3 message panels (or panel 1 a button).
    std::unique_ptr<TStatusBar> makeBar(bool buttonPanel) {
        auto bar = std::make_unique<TStatusBar>();
        bar->resize(800, 22);
        bar->addPanel("Ready", 100);
        if (buttonPanel) bar->addPanel("...", 40, TPanelStyle::Button);
        bar->addPanel("own text", 250, TPanelStyle::Html);
        bar->addPanel("two", 250, TPanelStyle::Html);
        return bar;
    }
    // The colour at the right end of a panel, where neither icon nor short text reaches.
    static QColor backgroundOf(TStatusBar& bar, int panel) {
        QImage image(bar.size(), QImage::Format_ARGB32);
        bar.render(&image);
        const QRect r = bar.panelRect(panel);
        return image.pixelColor(r.right() - 4, r.center().y());
    }
};

TEST_F(SysStatusBarTest, EachKindPaintsItsColoursAndIcon) {
    struct Case {
        const char* kind;
        QColor background;
        QColor text;
        int icon;
    };
    const Case cases[] = {
        {"Msg", QColor(213, 255, 213), Qt::black, 29},  {"Info", QColor(255, 243, 159), Qt::black, 28},
        {"Error", QColor(255, 0, 0), Qt::white, 72},    {"Warn", QColor(255, 255, 0), Qt::black, 50},
        {"Alert", QColor(255, 166, 166), Qt::black, 101},
    };
    auto bar = makeBar(false);
    for (const auto& c : cases) {
        sg_StatusMessage(c.kind, "Enter the Code", bar.get(), 1);
        EXPECT_EQ(bar->panel(1).Style, TPanelStyle::OwnerDraw);
        EXPECT_EQ(backgroundOf(*bar, 1), c.background) << c.kind;
        EXPECT_EQ(bar->CanvasFont, c.text) << c.kind;
        EXPECT_EQ(bar->iconShown(1), c.icon) << c.kind;
        EXPECT_FALSE(sg_StatusIcon(c.icon).isNull());
    }
    EXPECT_EQ(Session.StatusTexts[1].Text, "Enter the Code");
    EXPECT_EQ(Session.StatusTexts[1].Kind, "Alert");
}

TEST_F(SysStatusBarTest, UnknownKindKeepsTheColoursLastUsed) {
    auto bar = makeBar(false);
    sg_StatusMessage("Error", "first", bar.get(), 1);
    backgroundOf(*bar, 1);
    sg_StatusMessage("error", "second", bar.get(), 1);  // kinds keep their letter case
    EXPECT_EQ(backgroundOf(*bar, 1), QColor(255, 0, 0));
    EXPECT_EQ(bar->iconShown(1), 49);
}

TEST_F(SysStatusBarTest, ButtonPanelShiftsTheMessageOnePanelRight) {
    auto bar = makeBar(true);
    sg_StatusMessage("Error", "Duplicate Code Entered", bar.get(), 1);
    EXPECT_EQ(bar->panel(1).Style, TPanelStyle::Button);
    EXPECT_EQ(bar->panel(2).Style, TPanelStyle::OwnerDraw);
    EXPECT_EQ(backgroundOf(*bar, 2), QColor(255, 0, 0));
    EXPECT_EQ(bar->iconShown(2), 72);

    sg_ClearStatusMessage(bar.get(), 1);
    EXPECT_EQ(bar->panel(2).Style, TPanelStyle::Html);
    EXPECT_EQ(Session.StatusTexts[1].Text, "Duplicate Code Entered");  // the slot stays
}

// Slot N is shared: another bar's owner-drawn panel N shows the last message for N.
TEST_F(SysStatusBarTest, MessageSlotsAreSharedByEveryBar) {
    auto editor = makeBar(false);
    auto main = makeBar(true);
    sg_StatusMessage("Msg", "main message", main.get(), 1);
    sg_StatusMessage("Error", "editor message", editor.get(), 1);
    EXPECT_EQ(backgroundOf(*main, 2), QColor(255, 0, 0));
    EXPECT_EQ(Session.StatusTexts[1].Text, "editor message");

    sg_ClearStatusMessage(editor.get(), 1);
    EXPECT_NE(backgroundOf(*editor, 1), QColor(255, 0, 0));
    sg_StatusMessage("Msg", "again", editor.get(), 1);
    EXPECT_EQ(backgroundOf(*editor, 1), QColor(213, 255, 213));
}

TEST_F(SysStatusBarTest, PanelOutsideTheBarOnlyFillsTheSlot) {
    auto bar = makeBar(false);
    sg_StatusMessage("Warn", "far", bar.get(), 6);
    EXPECT_EQ(Session.StatusTexts[6].Text, "far");
    sg_StatusMessage("Warn", "none", bar.get(), 9);  // no slot, no panel: nothing happens
}

// A panel of its own text is as wide as the text; a message longer than its panel, or a panel
// past the end of a short bar, shows whole in the panel's tooltip.
TEST_F(SysStatusBarTest, PanelsWidenToTheirTextsAndALongTextShowsWholeInTheTooltip) {
    TStatusBar bar;
    bar.resize(400, 22);
    bar.addPanel("Company", 20);
    bar.addPanel(QString(), -1);
    bar.addPanel("Velmora Fleet Management", 60);
    EXPECT_GE(bar.panelRect(0).width(), bar.fontMetrics().horizontalAdvance("Company"));
    EXPECT_EQ(bar.panelToolTip(0), "");
    EXPECT_EQ(bar.panelToolTip(2), "");
    EXPECT_GE(bar.minimumSizeHint().width(), bar.panelRect(0).width() + bar.panelRect(2).width());

    sg_StatusMessage("Warn", "Saved", &bar, 1);
    EXPECT_EQ(bar.panelToolTip(1), "");
    const QString upgrade = "Local DB Upgrade NOT Complete (3 Failed).  See /home/user/velmora/Upgrades/TillDB.log";
    sg_StatusMessage("Warn", upgrade, &bar, 1);
    EXPECT_EQ(bar.panelToolTip(1), upgrade);

    bar.resize(bar.panelRect(0).width() + 10, 22);  // the last panel lies past the bar's end
    EXPECT_EQ(bar.panelToolTip(2), "Velmora Fleet Management");
}

TEST_F(SysStatusBarTest, CursorWordsInAnyLetterCase) {
    sg_SetCursor("busy");
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    sg_SetCursor("Hand");
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    sg_SetCursor("nothing");
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    sg_SetCursor("SQL");
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    sg_SetCursor("RESET");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
