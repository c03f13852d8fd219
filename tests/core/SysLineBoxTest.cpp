// A one-line box holds what it shows: a text that comes in from outside, by whatever way, comes in
// as one line, and the box's length limit applies to that line; what the program puts in stays.

#include "GridFixture.h"

#include "core/SysLineBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Control characters spelled out, for the messages.
std::string shown(const QString& Text) {
    QString out;
    for (const QChar c : Text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out.toStdString();
}

// A shown one-line box of the given limit (0: none) holding Text, with the focus.
std::unique_ptr<QLineEdit> oneLineBox(int Limit, const QString& Text = {}, bool Upper = false) {
    auto box = std::make_unique<QLineEdit>();
    sg_MakeOneLine(box.get(), Upper);
    if (Limit > 0) box->setMaxLength(Limit);
    box->setText(Text);
    box->show();
    box->setFocus();
    return box;
}

void pasteByKey(QLineEdit* Box, const QString& Text) {
    QApplication::clipboard()->setText(Text);
    QTest::keyClick(Box, Qt::Key_V, Qt::ControlModifier);
}

// The command of the box's menu, opened with the right button, whose text begins with Command.
void byMenu(QLineEdit* Box, const char* Command) {
    const QPoint at(4, Box->height() / 2);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, Box->mapToGlobal(at));
    QApplication::sendEvent(Box, &request);
    auto* menu = Box->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(Command)) chosen = action;
    ASSERT_NE(chosen, nullptr) << Command;
    chosen->trigger();
    menu->close();
    delete menu;
}

// The Paste of the box's menu.
void pasteByMenu(QLineEdit* Box, const QString& Text) {
    QApplication::clipboard()->setText(Text);
    byMenu(Box, "&Paste");
}

struct Way {
    const char* name;
    std::function<void(QLineEdit*, const QString&)> bring;
    bool here = true;  // false: this window system has no such way
};

// Every way a text comes into a box from outside.
std::vector<Way> ways() {
    const bool selection = QGuiApplication::clipboard()->supportsSelection();
    return {
        {"Ctrl+V", pasteByKey},
        {"Shift+Insert",
         [](QLineEdit* Box, const QString& Text) {
             QApplication::clipboard()->setText(Text);
             QTest::keyClick(Box, Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"the menu's Paste", pasteByMenu},
        {"the middle button",
         [](QLineEdit* Box, const QString& Text) {
             QApplication::clipboard()->setText(Text, QClipboard::Selection);
             QTest::mouseClick(Box, Qt::MiddleButton, {}, QPoint(Box->width() - 4, Box->height() / 2));
         },
         selection},
        {"a drop",
         [](QLineEdit* Box, const QString& Text) {
             // The drag comes over the box, which takes it, and lets go there.
             QMimeData data;
             data.setText(Text);
             const QPoint at(Box->width() - 4, Box->height() / 2);
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Box, &enter);
             ASSERT_TRUE(enter.isAccepted());
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Box, &drop);
             EXPECT_TRUE(drop.isAccepted());
         }},
        {"an input method",
         [](QLineEdit* Box, const QString& Text) {
             QInputMethodEvent commit;
             commit.setCommitString(Text);
             QApplication::sendEvent(Box, &commit);
         }},
    };
}

}  // namespace

TEST(SysLineBox, ATextIsOneLineWithABlankForEachBreakOrTabInsideAndNoneAtItsEnd) {
    const struct {
        QString text;
        QString line;
    } cases[] = {
        {"Pieter Zo\u00eb Johannes", "Pieter Zo\u00eb Johannes"},
        {"Pieter Zo\u00eb\r\nJohannes", "Pieter Zo\u00eb Johannes"},
        {"Pieter Zo\u00eb\nJohannes", "Pieter Zo\u00eb Johannes"},
        {"Pieter Zo\u00eb\rJohannes", "Pieter Zo\u00eb Johannes"},
        {"Pieter Zo\u00eb\tJohannes", "Pieter Zo\u00eb Johannes"},
        {"A\n\rB", "A  B"},          // a LF then a CR: two breaks
        {"A\r\n\r\nB", "A  B"},      // an empty line between
        {"A\r\n\tB", "A  B"},        // a break and a tab
        {"FLEET25\r\n", "FLEET25"},  // a line copied with its end
        {"FLEET25\n", "FLEET25"},
        {"FLEET25\r", "FLEET25"},
        {"A\t\r\n\n", "A"},
        {"A \r\n", "A "},  // the blanks of the text stay
        {"\r\nA", " A"},
        {"\r\n\t", ""},
        {QString("A\vB\fC") + QChar(0) + "D\x1b" + "E\u0085F\u2028G\u2029H\x7fI", "A B C D E F G H I"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sg_OneLineText(c.text), c.line) << shown(c.text);
}

TEST(SysLineBox, EveryWayATextComesInTakesItAsOneLineWithinTheLimit) {
    const struct {
        int limit;
        QString text;
        QString held;
    } cases[] = {
        {7, "ABC\r\nDEF", "ABC DEF"},   // whole: the limit counts the line
        {7, "ABCD\r\nEFGH", "ABCD EF"}, // a line longer than the box is cut as any text
        {10, "FLEET25\r\n", "FLEET25"},
        {0, "Pieter Zo\u00eb\nJohannes\t", "Pieter Zo\u00eb Johannes"},
    };
    for (const Way& way : ways()) {
        if (!way.here) continue;  // the window system has no selection to paste
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + shown(c.text));
            auto box = oneLineBox(c.limit);
            way.bring(box.get(), c.text);
            EXPECT_EQ(shown(box->text()), shown(c.held));
        }
    }
}

TEST(SysLineBox, APastedLineGoesWhereTheCursorOrSelectionIsAndUndoTakesItBack) {
    auto box = oneLineBox(7, "[]");
    box->setCursorPosition(1);
    pasteByKey(box.get(), "A\tB\r\n");
    EXPECT_EQ(shown(box->text()), "[A B]");
    EXPECT_EQ(box->cursorPosition(), 4);
    QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(box->text()), "[]");

    // Over a selection: the selection makes room first.
    box->setText("XXXXXXX");
    box->selectAll();
    pasteByKey(box.get(), "ABC\r\nDEF");
    EXPECT_EQ(shown(box->text()), "ABC DEF");

    // Nothing but a line's end removes a selection and adds nothing.
    box->setSelection(3, 4);
    pasteByKey(box.get(), "\r\n");
    EXPECT_EQ(shown(box->text()), "ABC");
    pasteByKey(box.get(), "\r\n");
    EXPECT_EQ(shown(box->text()), "ABC");
}

// The same keys and pastes on a plain box whose clipboard holds a line and on a one-line box whose
// clipboard holds that line with breaks in it leave the same text, cursor and selection after each
// of them, and the boxes tell the same of it: whatever way it comes, a paste is an undo step of its
// own as in a plain box, and the typing before and after it are steps of their own. A one-line box
// that holds capitals does the same as a plain box that is given the capitals.
TEST(SysLineBox, EveryWayATextComesInMakesTheUndoStepsAPlainBoxMakes) {
    // Capitals: whether the box is a plain one standing for a box that holds capitals.
    using Act = std::function<void(QLineEdit*, bool Capitals)>;
    const auto key = [](Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, int Times = 1) -> Act {
        return [=](QLineEdit* Box, bool) {
            for (int i = 0; i < Times; ++i) QTest::keyClick(Box, Key, Modifiers);
        };
    };
    const auto typed = [](const char* Keys) -> Act {
        return [=](QLineEdit* Box, bool Capitals) { QTest::keyClicks(Box, Capitals ? QString(Keys).toUpper() : Keys); };
    };
    const QKeyCombination redoKey = QKeySequence::keyBindings(QKeySequence::Redo).value(0)[0];
    struct Step {
        const char* name;
        Act act;
    };
    const Step typedBefore{"typed", typed(" Hilux")};
    const Step allSelected{"all selected", key(Qt::Key_A, Qt::ControlModifier)};
    const Step deleted{"deleted", key(Qt::Key_Delete)};
    const Step undo{"undo", key(Qt::Key_Z, Qt::ControlModifier)};
    const Step redo{"redo", key(redoKey.key(), redoKey.keyboardModifiers())};
    // After each paste: typing, each step undone, and each done again.
    const Step after[] = {{"typed after", typed(" 4x4")}, undo, undo, undo, redo, redo, redo};
    const struct {
        const char* name;
        std::vector<Step> before;  // what is done to the box loaded with "Toyota" before the paste
        QString text;
        QString line;                 // the text as one line, which the plain box's clipboard holds
        const char* notBy = nullptr;  // the way a plain box takes no such paste
    } cases[] = {
        {"typed, then pasted", {typedBefore}, "2.8 GD-6\n", "2.8 GD-6"},
        {"typed, then pasted over a selection made backwards",
         {typedBefore, {"selected", key(Qt::Key_Left, Qt::ShiftModifier, 5)}},
         "2.8\tGD-6\r\n",
         "2.8 GD-6"},
        {"typed, then pasted over a selection made forwards",
         {typedBefore, {"home", key(Qt::Key_Home)}, {"selected", key(Qt::Key_Right, Qt::ShiftModifier, 6)}},
         "Land\r\nCruiser",
         "Land Cruiser"},
        {"typed, all deleted, then pasted into the empty box",
         {typedBefore, allSelected, deleted},
         "Hilux\r\n",
         "Hilux"},
        {"typed into a box with a mask, all deleted, then pasted",
         {{"masked", [](QLineEdit* Box, bool) { Box->setInputMask("xxxxxxxxxx;_"); }}, typedBefore, allSelected, deleted},
         "AB\r\n",
         "AB"},
        {"pasted into the box as loaded", {}, "\tHilux\n", " Hilux"},
        {"typed, then all taken by a line that is nothing",
         {typedBefore, allSelected},
         "\r\n",
         "",
         "the menu's Paste"},  // a plain box's menu has no Paste while the clipboard is empty
    };
    // What a box holds, its text, cursor and selection, and what it told since it was last asked.
    const auto told = [](QLineEdit* Box) {
        auto heard = std::make_shared<std::string>();
        QObject::connect(Box, &QLineEdit::cursorPositionChanged, [=](int From, int To) {
            *heard += "cursor " + std::to_string(From) + ">" + std::to_string(To) + "; ";
        });
        QObject::connect(Box, &QLineEdit::selectionChanged, [=] { *heard += "selection; "; });
        QObject::connect(Box, &QLineEdit::textChanged,
                         [=](const QString& Text) { *heard += "text " + shown(Text) + "; "; });
        return [=] {
            std::string state = shown(Box->text()) + " |" + std::to_string(Box->cursorPosition()) + " [" +
                                std::to_string(Box->selectionStart()) + "+" + std::to_string(Box->selectionLength()) +
                                "] " + *heard;
            heard->clear();
            return state;
        };
    };
    for (const bool upper : {false, true})
        for (const Way& way : ways()) {
            if (!way.here) continue;  // the window system has no selection to paste
            for (const auto& c : cases) {
                if (c.notBy && std::string(c.notBy) == way.name) continue;
                SCOPED_TRACE(std::string(way.name) + ": " + c.name + (upper ? ", in capitals" : ""));
                const QString loaded = upper ? "TOYOTA" : "Toyota";
                QLineEdit plain;
                plain.setText(loaded);
                plain.show();
                plain.setFocus();
                auto box = oneLineBox(0, loaded, upper);
                const auto plainState = told(&plain);
                const auto boxState = told(box.get());
                const auto both = [&](const Step& Done) {
                    Done.act(&plain, upper);
                    Done.act(box.get(), false);
                    EXPECT_EQ(boxState(), plainState()) << "after " << Done.name;
                };
                for (const Step& step : c.before) both(step);
                both({"paste", [&](QLineEdit* Box, bool Capitals) {
                          way.bring(Box, Box == &plain ? (Capitals ? c.line.toUpper() : c.line) : c.text);
                      }});
                for (const Step& step : after) both(step);
            }
        }
}

// In a box that holds capitals, undo and redo, by their keys or the box's menu, bring back each
// step's text as it was, as in a plain box: a stored value's small letters too.
TEST(SysLineBox, UndoAndRedoInABoxOfCapitalsBringBackEachStepAsItWas) {
    const QKeyCombination redoKey = QKeySequence::keyBindings(QKeySequence::Redo).value(0)[0];
    const struct {
        const char* name;
        std::function<void(QLineEdit*)> undo, redo;
    } ways[] = {
        {"keys", [](QLineEdit* Box) { QTest::keyClick(Box, Qt::Key_Z, Qt::ControlModifier); },
         [=](QLineEdit* Box) { QTest::keyClick(Box, redoKey.key(), redoKey.keyboardModifiers()); }},
        {"menu", [](QLineEdit* Box) { byMenu(Box, "&Undo"); }, [](QLineEdit* Box) { byMenu(Box, "&Redo"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto box = oneLineBox(0, "Toyota", true);
        box->selectAll();
        QTest::keyClicks(box.get(), "b");
        ASSERT_EQ(shown(box->text()), "B");
        way.undo(box.get());
        EXPECT_EQ(shown(box->text()), "Toyota");
        EXPECT_TRUE(box->isRedoAvailable());
        way.redo(box.get());
        EXPECT_EQ(shown(box->text()), "B");
        way.undo(box.get());
        EXPECT_EQ(shown(box->text()), "Toyota");
    }
}

// A key typed into a box that holds capitals is one key press to whoever watches the box or the
// whole program, before or after the box was made one that holds capitals.
TEST(SysLineBox, AKeyTypedIntoABoxOfCapitalsIsOneKeyToWhoeverWatchesIt) {
    struct Watcher : QObject {
        QStringList seen;
        bool eventFilter(QObject* Watched, QEvent* Event) override {
            if (Event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(Watched))
                seen << static_cast<QKeyEvent*>(Event)->text();
            return false;
        }
    };
    Watcher before, after, program;
    auto box = std::make_unique<QLineEdit>();
    box->installEventFilter(&before);
    sg_MakeOneLine(box.get(), true);
    box->installEventFilter(&after);
    qApp->installEventFilter(&program);
    box->show();
    box->setFocus();
    QTest::keyClicks(box.get(), "h");
    qApp->removeEventFilter(&program);
    EXPECT_EQ(box->text(), "H");
    EXPECT_EQ(after.seen, QStringList{"h"});
    EXPECT_EQ(program.seen, QStringList{"h"});
    EXPECT_EQ(before.seen, QStringList{"H"});
}

TEST(SysLineBox, WhatTheProgramPutsInStaysAndABoxThatTakesNoTypingTakesNoPaste) {
    // A value read from a row is shown as it was stored.
    auto box = oneLineBox(0, "Pieter Zo\u00eb\nJohannes");
    EXPECT_EQ(shown(box->text()), "Pieter Zo\u00eb\\nJohannes");
    box->setReadOnly(true);
    box->setCursorPosition(0);
    pasteByKey(box.get(), "A\r\nB");
    EXPECT_EQ(shown(box->text()), "Pieter Zo\u00eb\\nJohannes");
    // A line longer than the box is cut at its limit, as every paste is.
    auto limited = oneLineBox(7);
    pasteByKey(limited.get(), "ABCDEFGHIJ");
    EXPECT_EQ(shown(limited->text()), "ABCDEFG");
    // Made one-line twice, a box takes a paste once.
    sg_MakeOneLine(limited.get());
    limited->clear();
    pasteByKey(limited.get(), "AB\r\n");
    EXPECT_EQ(shown(limited->text()), "AB");
}

TEST(SysLineBox, ANewBoxIsOneLine) {
    QWidget owner;
    QLineEdit* box = sg_NewLineBox(&owner);
    EXPECT_EQ(box->parentWidget(), &owner);
    owner.show();
    pasteByKey(box, "A\r\nB\r\n");
    EXPECT_EQ(shown(box->text()), "A B");
}

// The grid's boxes find by what a pasted line shows.
TEST_F(VelGridTest, ALinePastedIntoTheFilterOrFindBoxFindsItsRows) {
    grid.show();
    grid.setFilteringEnabled(true);
    QLineEdit* filter = grid.filterEditor("LicenseNo");
    ASSERT_NE(filter, nullptr);
    pasteByKey(filter, "CA 100\r\n");
    EXPECT_EQ(shown(filter->text()), "CA 100");
    EXPECT_EQ(recIDs(), std::vector<int>{1});
    grid.setFilteringEnabled(false);

    grid.showFindPanel();
    pasteByKey(grid.findEditor(), "ca\t050\n");
    EXPECT_EQ(shown(grid.findEditor()->text()), "ca 050");
    EXPECT_EQ(recIDs(), (std::vector<int>{2, 4}));
}
