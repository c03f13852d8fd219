#include "VehicleFixture.h"

#include "core/SysStatusBar.h"
#include "fleet/FleetFields.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// A date box on a form with its status bar and a field after it; the server date is 2024/03/01.
class DateBoxTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        auto* layout = new QVBoxLayout(&form);
        box = new TDateBox(&form);
        auto* caption = new QLabel(QStringLiteral("License Renewal"), &form);
        caption->setBuddy(box);
        layout->addWidget(caption);
        next = new QLineEdit(&form);
        bar = new TStatusBar(&form);
        bar->addPanel("FLT101", 60);
        bar->addPanel(QString(), -1);
        layout->addWidget(box);
        layout->addWidget(next);
        layout->addWidget(bar);
        form.show();
        form.activateWindow();
        QApplication::processEvents();
    }
    // Types Text into the box as the user would and leaves it with Enter.
    void type(const QString& text) {
        box->setFocus();
        box->selectAll();
        box->insert(text);
        press(box, Qt::Key_Return);
    }

    QWidget form;
    TDateBox* box;
    QLineEdit* next;
    TStatusBar* bar;
};

}  // namespace

TEST(FleetFields, TypedDatesAreReadWithOrWithoutSeparators) {
    const struct {
        const char* typed;
        QDate date;
    } cases[] = {
        {"2027/03/31", {2027, 3, 31}}, {"2027/3/31", {2027, 3, 31}},  {"20270331", {2027, 3, 31}},
        {"2027-3-1", {2027, 3, 1}},    {" 2024/02/29 ", {2024, 2, 29}}, {"2027/02/30", {}},
        {"2023/02/29", {}},            {"2027/13/01", {}},            {"2027331", {}},
        {"31/03/2027", {}},            {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(fld_ParseDate(c.typed), c.date) << c.typed;
}

TEST_F(DateBoxTest, TakesATypedDateShowsItAsYyyyMmDdAndRefusesAnImpossibleOne) {
    const struct {
        const char* typed;
        const char* value;  // the box's value afterwards, from "2024/06/30"
        bool refused;
    } cases[] = {
        {"2027/3/31", "2027/03/31", false},
        {"20270331", "2027/03/31", false},
        {"2027/02/30", "2024/06/30", true},  // the value stays; the box keeps the text as typed
        {"", "", false},  // no date is a valid value
    };
    for (const auto& c : cases) {
        box->setDateText("2024/06/30");
        Session.StatusTexts[1] = {};
        type(c.typed);
        EXPECT_EQ(box->date(), fld_ParseDate(c.value)) << c.typed;
        if (c.refused) {
            EXPECT_EQ(box->text().toStdString(), c.typed);  // as typed, selected, to be mended
            EXPECT_EQ(box->selectedText().toStdString(), c.typed);
            EXPECT_EQ(Session.StatusTexts[1].Kind, "Error") << c.typed;
            EXPECT_TRUE(Session.StatusTexts[1].Text.contains(c.typed)) << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), box) << c.typed;  // to type it again
            box->setDateText(c.value);
            continue;
        }
        EXPECT_EQ(box->dateText(), c.value) << c.typed;
        EXPECT_EQ(box->text(), c.value) << c.typed;  // what the box shows
        {
            EXPECT_EQ(Session.StatusTexts[1].Text, "") << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), next) << c.typed;  // Enter moves on
        }
    }
}

TEST_F(DateBoxTest, ARefusedDateKeepsItsTextAndTheFocusUntilItIsMendedOrEmptied) {
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [this] { QTest::keyClick(box, Qt::Key_Tab); }},
        {"Shift+Tab", [this] { QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"Enter", [this] { QTest::keyClick(box, Qt::Key_Return); }},
        {"a click on the next field", [this] {
             QTest::mouseClick(next, Qt::LeftButton);
             QApplication::processEvents();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        box->setDateText("");  // no date yet
        box->setFocus();
        QTest::keyClicks(box, "2025/02/30");
        way.leave();
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text().toStdString(), "2025/02/30");
        EXPECT_EQ(box->selectedText().toStdString(), "2025/02/30");
        EXPECT_EQ(bar->shownText(1).toStdString(), "Invalid Date Entered for License Renewal : 2025/02/30  (yyyy/mm/dd)");
        // Mended, the message goes, and the box is left as usual.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "28");
        EXPECT_EQ(bar->shownText(1).toStdString(), "");
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
        EXPECT_EQ(box->dateText().toStdString(), "2025/02/28");
    }
    // Emptied, the message goes too, and the box holds no date.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "2025/13/01");
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_FALSE(bar->shownText(1).isEmpty());
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(bar->shownText(1).toStdString(), "");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(box->dateText().toStdString(), "");
}

TEST_F(DateBoxTest, WhatIsTypedOrPastedStandsAsItIsUntilTheBoxReadsIt) {
    const struct {
        const char* text;
        bool pasted;
        const char* value;  // nullptr: refused, the text kept as it came
    } cases[] = {
        {" 2027/03/31\n", true, "2027/03/31"},
        {"\u00a02027-03-31\u00a0", true, "2027/03/31"},
        {"2027/03/31x", false, nullptr},
        {"31 March 2027", true, nullptr},
        {"2027/03/31 08:00", true, nullptr},
        {"\u0662\u0660\u0662\u0667/03/31", true, nullptr},  // digits of another script
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        box->setDateText("2024/06/30");
        box->setFocus();
        box->selectAll();
        enterAndTab(box, text, c.pasted);
        if (c.value) {
            EXPECT_EQ(box->dateText().toStdString(), c.value);
            EXPECT_EQ(QApplication::focusWidget(), next);
            continue;
        }
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(bar->shownText(1), "Invalid Date Entered for License Renewal : " + text.trimmed() + "  (yyyy/mm/dd)");
        box->setDateText("2024/06/30");
    }
}

TEST_F(DateBoxTest, LeavingTheBoxTakesWhatWasTypedAndAStoredTextThatIsNoDateStays) {
    box->setFocus();
    box->insert("20250102");
    next->setFocus();
    EXPECT_EQ(box->text(), "2025/01/02");

    box->setDateText("31/12/2024");  // written back as it was read until it is changed
    EXPECT_EQ(box->dateText(), "31/12/2024");
    box->setDate(QDate(2025, 1, 3));
    EXPECT_EQ(box->dateText(), "2025/01/03");
    box->setText("2025/1/4");  // typed, not yet left: a save takes it
    EXPECT_EQ(box->dateText(), "2025/01/04");
}

TEST_F(DateBoxTest, CalendarOpensAtTheBoxsDateOrTheServerDateAndAPickFillsTheBox) {
    box->showCalendar();
    ASSERT_NE(box->calendarPopup(), nullptr);
    EXPECT_TRUE(box->calendarPopup()->isVisible());
    EXPECT_EQ(box->calendar()->selectedDate(), QDate(2024, 3, 1));  // empty: the server date
    emit box->calendar()->activated(QDate(2024, 3, 15));
    EXPECT_FALSE(box->calendarPopup()->isVisible());
    EXPECT_EQ(box->dateText(), "2024/03/15");

    box->setDateText("2027/03/31");
    box->setFocus();
    press(box, Qt::Key_F4);
    EXPECT_TRUE(box->calendarPopup()->isVisible());
    EXPECT_EQ(box->calendar()->selectedDate(), QDate(2027, 3, 31));
    EXPECT_EQ(box->calendar()->yearShown(), 2027);
    EXPECT_EQ(box->calendar()->monthShown(), 3);
}

TEST(FleetFields, ACommaIsTheDecimalPointOrAThousandsGroupAsUsersMeanIt) {
    const struct {
        const char* text;
        const char* read;  // nullptr: no amount
    } cases[] = {
        // Nobody groups thousands after a lone 0: the comma is the decimal point.
        {"0,500", "0.500"},
        {"0,125", "0.125"},
        {",5", ".5"},
        {",500", ".500"},
        {"R 0,500", "0.500"},
        {"00,5", "00.5"},
        {"0,500,000", nullptr},
        {",500,000", nullptr},
        // A comma after a point is neither.
        {"1,234,567,890.1,234", nullptr},
        {"1.5,000", nullptr},
        {"1.234,56", nullptr},
        // As before: one or two decimals, else groups of three before any point.
        {"12,5", "12.5"},
        {"250000,50", "250000.50"},
        {"1,234", "1234"},
        {"10,500", "10500"},
        {"1,234,567.89", "1234567.89"},
        {"12,3456", nullptr},
        {"1,23,4", nullptr},
        {"1,2345.6", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> read = fld_ReadAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(read.has_value(), c.read != nullptr) << c.text << " read " << read.value_or("-").toStdString();
        if (read && c.read) {
            EXPECT_EQ(read->toStdString(), c.read) << c.text;
        }
    }
}

TEST(FleetFields, WholeNumbersAreDigitsWithBlanksOrThousandsGroupsOnly) {
    const struct {
        const char* text;
        const char* read;  // nullptr: no whole number
    } cases[] = {
        {"125 000", "125000"},
        {"\u00a0125\u00a0000\n", "125000"},
        {" 45 ", "45"},
        {"0070", "0070"},
        {"1,234,567", "1234567"},
        {"0", "0"},
        {"62.5", nullptr},
        {"62,5", nullptr},
        {"0,500", nullptr},
        {"12a", nullptr},
        {"-5", nullptr},
        {"+5", nullptr},
        {"2023/01/15", nullptr},
        {"R 100", nullptr},
        {"1e6", nullptr},
        {"\u0663\u0664", nullptr},  // digits of another script
        {"\uff11\uff12", nullptr},  // full-width digits
        {"", nullptr},
        {" ", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> read = fld_ReadWhole(QString::fromUtf8(c.text));
        EXPECT_EQ(read.has_value(), c.read != nullptr) << c.text << " read " << read.value_or("-").toStdString();
        if (read && c.read) {
            EXPECT_EQ(read->toStdString(), c.read) << c.text;
        }
    }
}

// A box that holds capitals takes typing and pastes in capitals, each a step its undo takes back
// and its redo brings again as in any box; a stored value with small letters is made capitals at
// its first change, and comes back as it was by undo.
TEST(FleetFields, ABoxOfCapitalsUndoesEachTypedOrPastedStep) {
    QWidget form;
    QLineEdit* box = fld_NewTextBox(&form, 30, true);
    form.show();
    box->setFocus();
    box->setText("TOYOTA");
    const QKeyCombination redo = QKeySequence::keyBindings(QKeySequence::Redo).value(0)[0];
    QStringList seen;
    const auto step = [&](const std::function<void()>& Do) {
        Do();
        seen << box->text();
    };
    step([&] { QTest::keyClicks(box, " hilux"); });
    step([&] {
        QApplication::clipboard()->setText("2.8 gd-6\r\n");
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    });
    for (int i = 0; i < 2; ++i) step([&] { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); });
    for (int i = 0; i < 2; ++i) step([&] { QTest::keyClick(box, redo.key(), redo.keyboardModifiers()); });
    EXPECT_EQ(seen, (QStringList{"TOYOTA HILUX", "TOYOTA HILUX2.8 GD-6", "TOYOTA HILUX", "TOYOTA", "TOYOTA HILUX",
                                 "TOYOTA HILUX2.8 GD-6"}));

    box->setText("Toyota");
    box->setCursorPosition(6);
    QTest::keyClicks(box, "x");
    EXPECT_EQ(box->text(), "TOYOTAX");

    // Undo brings back the stored value as it was, and redo what took its place.
    box->setText("Toyota");
    box->selectAll();
    QTest::keyClicks(box, "b");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "Toyota");
    QTest::keyClick(box, redo.key(), redo.keyboardModifiers());
    EXPECT_EQ(box->text(), "B");
}
