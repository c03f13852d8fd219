#include "core/SysGlobals.h"
#include "core/SysMDI.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

static void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "x" << size.height(); }
static void PrintTo(const QPoint& point, std::ostream* out) { *out << "(" << point.x() << ", " << point.y() << ")"; }

namespace {

// A list screen as the MDI children are: it gives up its open-forms entry when it closes.
class TestList : public QWidget {
    Q_OBJECT
public:
    TestList() {
        setObjectName(QStringLiteral("frmTestList"));
        resize(400, 300);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        mdi_UnregisterForm(mdi_FormNumber(this));
        QWidget::closeEvent(event);
    }
};

class TestDerivedList : public TestList {
    Q_OBJECT
public:
    TestDerivedList() { setObjectName(QStringLiteral("frmTestDerivedList")); }
};

class TestViewer : public QWidget {
    Q_OBJECT
public:
    TestViewer() {
        setObjectName(QStringLiteral("frmTestViewer"));
        resize(600, 200);
    }
};

// A list with an Exit of its own, as the list screens have: it notes each time it runs, and
// closes its window unless it is told to refuse.
class TestExitList : public TestList {
    Q_OBJECT
public:
    TestExitList() {
        setObjectName(QStringLiteral("frmTestExitList"));
        exit = new QAction(QStringLiteral("Exit"), this);
        exit->setObjectName(QStringLiteral("actExit"));
        connect(exit, &QAction::triggered, this, [this] {
            ++exits;
            if (!refuses) parentWidget()->close();
        });
    }
    QAction* exit;
    int exits = 0;
    bool refuses = false;
};

// A form that opens at the size it is given.
class TestSized : public QWidget {
    Q_OBJECT
public:
    TestSized() { resize(nextSize); }
    static inline QSize nextSize;
};

const char* const kButtons[] = {"btnMainPrint",        "btnMainGridCustom",  "btnMainGridExcel",
                                "btnMainGridGroupBox", "btnMainGridColSort", "btnMainGridRestore"};

class MDITest : public ::testing::Test {
protected:
    void SetUp() override {
        Session = TSession{};
        main.resize(1000, 700);
        auto* layout = new QVBoxLayout(&main);
        // The print button as an action, the grid buttons as tool buttons: both kinds follow the mask.
        print = new QAction(QStringLiteral("Print"), &main);
        print->setObjectName(kButtons[0]);
        for (int i = 1; i < 6; ++i) {
            auto* button = new QToolButton(&main);
            button->setObjectName(kButtons[i]);
            layout->addWidget(button);
        }
        area = new QMdiArea(&main);
        layout->addWidget(area, 1);
        main.show();
        mdi_SetMainWindow(&main, area);
        mdi_SetCloseWait([this](int ms) {
            waits << ms;
            openAtWait << area->subWindowList().size();
        });
    }
    void TearDown() override {
        mdi_SetCloseWait({});
        mdi_SetMainWindow(nullptr, nullptr);
        Session = TSession{};
    }

    QMdiSubWindow* windowOf(int formNumber) const {
        for (QMdiSubWindow* w : area->subWindowList())
            if (mdi_FormNumber(w->widget()) == QString::number(formNumber)) return w;
        return nullptr;
    }
    QList<int> entryNumbers() const {
        QList<int> numbers;
        for (const TOpenForm& f : Session.OpenForms) numbers << f.FormNumber;
        return numbers;
    }
    QString enabledButtons() const {
        QString state;
        state += print->isEnabled() ? 'Y' : 'N';
        for (int i = 1; i < 6; ++i) state += main.findChild<QToolButton*>(kButtons[i])->isEnabled() ? 'Y' : 'N';
        return state;
    }

    QWidget main;
    QMdiArea* area = nullptr;
    QAction* print = nullptr;
    QList<int> waits;
    QList<int> openAtWait;
};

TEST_F(MDITest, ForceNewOpensSuccessivelyNumberedWindowsAndClosingOneRemovesOnlyItsEntry) {
    Session.FormCounter = 4;
    Session.PendingTitle = QStringLiteral("Day-End Log");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(mdi_OpenForm<TestList>(true, QString()));

    ASSERT_EQ(area->subWindowList().size(), 3);
    EXPECT_EQ(Session.FormCounter, 7);
    EXPECT_EQ(entryNumbers(), (QList<int>{5, 6, 7}));
    EXPECT_EQ(Session.OpenForms[0].FormTitle, "Day-End Log");
    EXPECT_EQ(Session.OpenForms[1].FormTitle, "");  // no pending title: an empty one
    EXPECT_EQ(Session.OpenForms[2].FormName, "frmTestList");
    EXPECT_TRUE(Session.PendingTitle.isEmpty());
    ASSERT_NE(windowOf(5), nullptr);
    ASSERT_NE(windowOf(7), nullptr);

    // The form keeps its own size inside the child's frame.
    EXPECT_EQ(windowOf(5)->widget()->size(), QSize(400, 300));

    windowOf(6)->close();
    EXPECT_EQ(entryNumbers(), (QList<int>{5, 7}));
    EXPECT_EQ(area->subWindowList().size(), 2);

    // A number is never given twice in a session.
    EXPECT_FALSE(mdi_OpenForm<TestList>(true, QString()));
    EXPECT_EQ(entryNumbers(), (QList<int>{5, 7, 8}));
}

TEST_F(MDITest, PositionPlacesNewAndReopenedWindows) {
    struct Case {
        QString position;
        int newTop;
        int newLeftShift;
        bool reopenedMiddle;  // reopened: top from the middle of the main window, else 5
        int reopenedTopShift;
        int reopenedLeftShift;
    };
    const Case cases[] = {{"", 5, 0, false, 0, 0}, {"1", 50, 20, true, 10, 10}, {"2", 80, 20, true, 15, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.toStdString());
        EXPECT_FALSE(mdi_OpenForm<TestList>(true, c.position));
        QMdiSubWindow* child = area->subWindowList().last();
        const int left = (main.width() - child->width()) / 2;
        const int middle = (main.height() - child->height()) / 2;
        EXPECT_EQ(child->pos(), QPoint(left + c.newLeftShift, c.newTop));

        child->move(0, 0);
        const int counter = Session.FormCounter;
        const int entries = Session.OpenForms.count();
        EXPECT_TRUE(mdi_OpenForm<TestList>(false, c.position));
        EXPECT_EQ(child->pos(),
                  QPoint(left + c.reopenedLeftShift, c.reopenedMiddle ? middle + c.reopenedTopShift : 5));
        EXPECT_EQ(Session.FormCounter, counter);
        EXPECT_EQ(Session.OpenForms.count(), entries);
        child->close();
    }
}

TEST_F(MDITest, ReopeningFindsTheTopmostWindowOfTheClassOrOfADerivedClass) {
    mdi_OpenForm<TestDerivedList>(true, QString());
    mdi_OpenForm<TestList>(true, QString());
    mdi_OpenForm<TestViewer>(true, QString());
    QMdiSubWindow* derived = windowOf(1);
    QMdiSubWindow* viewer = windowOf(3);

    // The derived list was the last of the two lists the user worked in.
    area->setActiveSubWindow(derived);
    area->setActiveSubWindow(viewer);
    EXPECT_TRUE(mdi_OpenForm<TestList>(false, QString()));
    EXPECT_EQ(area->activeSubWindow(), derived);

    // A base-class window does not count for the derived class.
    derived->close();
    EXPECT_FALSE(mdi_OpenForm<TestDerivedList>(false, QString()));
    EXPECT_EQ(Session.FormCounter, 4);
    EXPECT_EQ(area->subWindowList().size(), 3);
}

TEST_F(MDITest, ToolbarFollowsTheFirstThreeCharactersOfTheMask) {
    struct Case {
        QString mask;
        QString enabled;  // print, customise, Excel, group box, column sort, restore
    };
    const Case cases[] = {
        {"YYYYNYNNNN", "YYYYYY"}, {"YYY", "YYYYYY"}, {"NNNNNNNNNN", "NNNNNN"}, {"NNN", "NNNNNN"},
        {"NYN", "NYYYYY"},        {"NNY", "NNYNNN"}, {"YNNYYYYYYY", "YNNNNN"}, {"yyy", "NNNNNN"},
        {"Y", "YNNNNN"},          {"", "NNNNNN"},
    };
    for (const Case& c : cases) {
        mdi_SetToolbar(QStringLiteral("YYY"));
        mdi_SetToolbar(c.mask);
        EXPECT_EQ(enabledButtons(), c.enabled) << c.mask.toStdString();
    }
    // No child active: all off, whatever was on.
    mdi_SetToolbar(QStringLiteral("YYY"));
    mdi_SetToolbarOff();
    EXPECT_EQ(enabledButtons(), "NNNNNN");
}

TEST_F(MDITest, UnregisterRemovesTheLastEntryWithTheNumberAndIgnoresNonNumbers) {
    for (const auto& [title, number] : {std::pair{"A", 1}, {"B", 2}, {"C", 1}}) {
        Session.PendingTitle = QString::fromLatin1(title);
        Session.FormCounter = number;
        mdi_RegisterForm(QStringLiteral("frmX"));
    }
    for (const QString& hint : {QString(), QStringLiteral("abc"), QStringLiteral("1.5"), QStringLiteral("9")})
        mdi_UnregisterForm(hint);
    EXPECT_EQ(entryNumbers(), (QList<int>{1, 2, 1}));

    mdi_UnregisterForm(QStringLiteral("1"));
    ASSERT_EQ(entryNumbers(), (QList<int>{1, 2}));
    EXPECT_EQ(Session.OpenForms[0].FormTitle, "A");
}

TEST_F(MDITest, CloseAllClosesEveryWindowOnceWaitingHalfASecondAfterEach) {
    for (int i = 0; i < 3; ++i) mdi_OpenForm<TestList>(true, QString());
    mdi_OpenForm<TestViewer>(true, QString());
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* w : area->subWindowList()) children << w;

    mdi_CloseAllForms();

    EXPECT_EQ(waits, (QList<int>{500, 500, 500, 500}));  // two seconds in all
    EXPECT_EQ(openAtWait, (QList<int>{3, 2, 1, 0}));
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // The viewer keeps no entry of its own to give up; the lists gave up theirs.
    EXPECT_EQ(entryNumbers(), (QList<int>{4}));
    // Freed once the message loop runs again.
    for (const auto& child : children) EXPECT_FALSE(child.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& child : children) EXPECT_TRUE(child.isNull());
}

TEST_F(MDITest, AChildWindowAnswersNoKeyOfItsOwn) {
    // The main window owns the MDI keys; a second owner of Ctrl+F4 would make Qt fire neither.
    mdi_OpenForm<TestList>(true, QString());
    mdi_OpenForm<TestViewer>(true, QString());
    for (QMdiSubWindow* child : area->subWindowList()) {
        ASSERT_NE(child->systemMenu(), nullptr);
        QStringList items;
        for (QAction* action : child->systemMenu()->actions()) {
            items << action->text();
            EXPECT_TRUE(action->shortcuts().isEmpty())
                << action->text().toStdString() << ": "
                << QKeySequence::listToString(action->shortcuts()).toStdString();
        }
        EXPECT_TRUE(items.contains(QStringLiteral("&Close"))) << "the menu keeps its items";
    }
}

TEST_F(MDITest, CloseActiveFormRunsTheActiveChildsExitOrClosesItsWindow) {
    mdi_CloseActiveForm();  // nothing open: nothing happens
    mdi_OpenForm<TestExitList>(true, QString());
    mdi_OpenForm<TestList>(true, QString());
    mdi_OpenForm<TestExitList>(true, QString());
    auto* first = qobject_cast<TestExitList*>(windowOf(1)->widget());
    auto* last = qobject_cast<TestExitList*>(windowOf(3)->widget());

    // The Exit decides: one that refuses keeps its screen, a disabled one is not run.
    area->setActiveSubWindow(windowOf(3));
    last->refuses = true;
    mdi_CloseActiveForm();
    EXPECT_EQ(last->exits, 1);
    last->exit->setEnabled(false);
    mdi_CloseActiveForm();
    EXPECT_EQ(last->exits, 1);
    EXPECT_EQ(entryNumbers(), (QList<int>{1, 2, 3}));

    last->exit->setEnabled(true);
    last->refuses = false;
    mdi_CloseActiveForm();
    EXPECT_EQ(last->exits, 2);
    EXPECT_EQ(entryNumbers(), (QList<int>{1, 2}));
    EXPECT_EQ(first->exits, 0) << "only the active child's Exit runs";

    // A child without an Exit has its window closed, which runs its close handler.
    area->setActiveSubWindow(windowOf(2));
    mdi_CloseActiveForm();
    EXPECT_EQ(entryNumbers(), (QList<int>{1}));
    EXPECT_EQ(area->subWindowList().size(), 1);
}

// Children opened at sizes taken from the area's room and its title-bar shift, cascaded: the
// size they all get and where each lies, in shifts from the area's top left, the lowest first.
struct CascadeCase {
    const char* name;
    // Each child's opening size: the room less this many shifts (a negative count: this many
    // pixels larger than the room).
    std::vector<std::pair<int, int>> opened;
    std::pair<int, int> size;  // the common size, in the same terms
    std::vector<std::pair<int, int>> places;
};
void PrintTo(const CascadeCase& c, std::ostream* out) { *out << c.name; }

class MDICascade : public MDITest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(MDICascade, GivesEveryChildOneSizeNoSmallerThanItOpenedWithAndTheShifts) {
    const CascadeCase& c = GetParam();
    const QSize room = area->viewport()->size();
    // A probe child tells the frame of a child and the shift (its title bar).
    TestSized::nextSize = QSize(100, 100);
    QMdiSubWindow* probe = mdi_AddForm(new TestSized);
    probe->show();
    const QMargins frame = probe->contentsMargins();
    const int shift = frame.top();
    ASSERT_GT(shift, 10);
    delete probe;
    const auto fromRoom = [&](std::pair<int, int> by) {
        const auto less = [&](int length, int n) { return n >= 0 ? length - n * shift : length - n; };
        return QSize(less(room.width(), by.first), less(room.height(), by.second));
    };

    QList<QMdiSubWindow*> children;
    for (const auto& opened : c.opened) {
        TestSized::nextSize = fromRoom(opened).shrunkBy(frame);
        children << mdi_AddForm(new TestSized);
        mdi_ShowNewForm(children.last(), QStringLiteral("frmTestSized"));
    }
    // Minimised, a child keeps its place among the icons and counts for nothing.
    TestSized::nextSize = QSize(300, 200);
    QMdiSubWindow* minimised = mdi_AddForm(new TestSized);
    minimised->showMinimized();
    area->setActiveSubWindow(children.last());
    const QRect icon = minimised->geometry();

    mdi_CascadeForms();

    const QSize size = fromRoom(c.size);
    for (int i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->size(), size);
        EXPECT_EQ(children[i]->pos(), QPoint(c.places[i].first * shift, c.places[i].second * shift));
        EXPECT_TRUE(QRect(QPoint(), room).contains(children[i]->geometry())) << "wholly inside the area";
        EXPECT_TRUE(size.expandedTo(fromRoom(c.opened[i]).boundedTo(room)) == size) << "never smaller than it opened";
    }
    EXPECT_EQ(area->activeSubWindow(), children.last());
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), children.last()) << "the active one in front";
    EXPECT_TRUE(minimised->isMinimized());
    EXPECT_EQ(minimised->geometry(), icon);

    // Brought forward again, a child keeps the size and lies wholly inside the area; a
    // minimised one is restored.
    const QPoint middle(room.width() / 2, room.height() / 2);
    mdi_BringForward(children.first(), [&](const QMdiSubWindow*) { return middle; });
    EXPECT_EQ(children.first()->size(), size);
    EXPECT_TRUE(QRect(QPoint(), room).contains(children.first()->geometry()));
    EXPECT_EQ(area->activeSubWindow(), children.first());
    QSize placedAt;
    mdi_BringForward(minimised, [&](const QMdiSubWindow* c) {
        placedAt = c->size();
        return QPoint(10, 10);
    });
    EXPECT_FALSE(minimised->isMinimized());
    EXPECT_EQ(placedAt, QSize(300, 200).grownBy(frame)) << "placed at its own size, not its icon's";
    EXPECT_EQ(minimised->geometry(), QRect(QPoint(10, 10), QSize(300, 200).grownBy(frame))) << "as it opened";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MDICascade,
    ::testing::Values(
        // Small screens: as large as the room less the shifts of the children in front.
        CascadeCase{"SmallScreens", {{20, 12}, {15, 14}, {22, 13}}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        // One as tall as the room: no room to shift down, the shifts go across only.
        CascadeCase{"OneAsTallAsTheArea", {{20, 12}, {15, 0}, {22, 13}}, {2, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        // Taller than the room less the shifts: its own height; the shifts down start again
        // where the next one would leave the area.
        CascadeCase{"OneTallerThanTheRoomLeaves", {{20, 1}, {15, 12}, {22, 13}}, {2, 1}, {{0, 0}, {1, 1}, {2, 0}}},
        // Larger than the area: the whole area.
        CascadeCase{"OneLargerThanTheArea", {{20, 12}, {-40, -40}}, {0, 0}, {{0, 0}, {0, 0}}}),
    testsupport::NamedCase());

TEST(MDIWithoutMainWindow, OpeningIsRefusedAndTheOtherRoutinesDoNothing) {
    mdi_SetMainWindow(nullptr, nullptr);
    EXPECT_THROW(mdi_OpenForm<TestList>(true, QString()), std::logic_error);
    mdi_SetToolbar(QStringLiteral("YYY"));
    mdi_CloseAllForms();
}

}  // namespace

#include "MDITest.moc"
