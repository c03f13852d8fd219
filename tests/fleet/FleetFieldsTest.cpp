#include "VehicleFixture.h"

#include "core/SysStatusBar.h"
#include "fleet/FleetFields.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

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
        {"2027/02/30", "2024/06/30", true},
        {"", "", false},  // no date is a valid value
    };
    for (const auto& c : cases) {
        box->setDateText("2024/06/30");
        Session.StatusTexts[1] = {};
        type(c.typed);
        EXPECT_EQ(box->dateText(), c.value) << c.typed;
        EXPECT_EQ(box->text(), c.value) << c.typed;  // what the box shows
        if (c.refused) {
            EXPECT_EQ(Session.StatusTexts[1].Kind, "Error") << c.typed;
            EXPECT_TRUE(Session.StatusTexts[1].Text.contains(c.typed)) << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), box) << c.typed;  // to type it again
        } else {
            EXPECT_EQ(Session.StatusTexts[1].Text, "") << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), next) << c.typed;  // Enter moves on
        }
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
