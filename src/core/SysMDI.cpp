#include "core/SysMDI.h"

#include "core/CMNForm.h"
#include "core/SysGlobals.h"
#include "core/SysWait.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace {

QPointer<QWidget> mainWindow;
QPointer<QMdiArea> area;
// The child whose mask the toolbar shows: the form in the subwindow activated last.
QPointer<QWidget> toolbarChild;
QMetaObject::Connection following;

// No child active: nothing of the toolbar applies.
const QString kNoFormMask = QStringLiteral("NNNNNNNNNN");

// The child's running number lives in a property of its own; it shows nowhere.
const char* const kHintProperty = "mdiFormNumber";
// The size a child window opened with, kept on the child window.
const char* const kOpenSizeProperty = "mdiOpenSize";

MdiWait& closeWait() {
    static MdiWait wait;
    return wait;
}

void enableButton(const char* name, bool enabled) {
    QObject* button = mainWindow ? mainWindow->findChild<QObject*>(QLatin1String(name)) : nullptr;
    if (auto* action = qobject_cast<QAction*>(button))
        action->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(button))
        widget->setEnabled(enabled);
}

// The children, the topmost first (the one the user last worked in leads).
QList<QMdiSubWindow*> children() {
    QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
    std::reverse(list.begin(), list.end());
    return list;
}

void requireArea() {
    if (!mainWindow || !area) throw std::logic_error("SysMDI: no main window with an MDI area");
}

// Top and left of a child: centred across the main window, at the height Position chooses.
// An open child is put back in the middle; a new one comes in near the top.
QPoint placement(const QMdiSubWindow* child, const QString& Position, bool existing) {
    const int left = (mainWindow->width() - child->width()) / 2;
    const int middle = (mainWindow->height() - child->height()) / 2;
    if (Position == QLatin1String("1")) return existing ? QPoint(left + 10, middle + 10) : QPoint(left + 20, 50);
    if (Position == QLatin1String("2")) return existing ? QPoint(left + 20, middle + 15) : QPoint(left + 20, 80);
    return QPoint(left, 5);
}

// Calls a child's activation handler (FormActivate or FormDeactivate) when it has one.
void tellChild(QWidget* Form, const char* Handler) {
    if (Form && Form->metaObject()->indexOfMethod(QByteArray(Handler) + "()") >= 0)
        QMetaObject::invokeMethod(Form, Handler, Qt::DirectConnection);
}

// The area made Now the active subwindow (null: none is): the child left behind gives up the
// toolbar before the new one sets it, so the last word is always the active child's.
void followActiveChild(QMdiSubWindow* Now) {
    QWidget* form = Now ? Now->widget() : nullptr;
    if (form && form == toolbarChild) return;
    QPointer<QWidget> left = toolbarChild;
    toolbarChild = form;
    tellChild(left, "FormDeactivate");
    if (form)
        tellChild(form, "FormActivate");
    else
        mdi_SetToolbarOff();
}

}  // namespace

void mdi_SetMainWindow(QWidget* MainWindow, QMdiArea* Area) {
    QObject::disconnect(following);
    toolbarChild = nullptr;
    mainWindow = MainWindow;
    area = Area;
    if (Area) following = QObject::connect(Area, &QMdiArea::subWindowActivated, Area, followActiveChild);
}

QMdiArea* mdi_Area() { return area; }

QWidget* mdi_MainWindow() { return mainWindow; }

void mdi_SetFormNumber(QWidget* Form, int Number) { Form->setProperty(kHintProperty, QString::number(Number)); }

QString mdi_FormNumber(const QWidget* Form) { return Form->property(kHintProperty).toString(); }

void mdi_SetToolbar(const QString& Mask) {
    static const char* const gridButtons[] = {"btnMainGridCustom", "btnMainGridExcel", "btnMainGridGroupBox",
                                              "btnMainGridColSort", "btnMainGridRestore"};
    auto on = [&](int position) { return Mask.mid(position - 1, 1) == QLatin1String("Y"); };
    enableButton("btnMainPrint", false);
    for (const char* name : gridButtons) enableButton(name, false);
    if (on(1)) enableButton("btnMainPrint", true);
    if (on(2))
        for (const char* name : gridButtons) enableButton(name, true);
    if (on(3)) enableButton("btnMainGridExcel", true);
}

void mdi_SetToolbarOff() { mdi_SetToolbar(kNoFormMask); }

QMdiSubWindow* mdi_AddForm(QWidget* Form) {
    requireArea();
    // A form that set its own size keeps it inside the child's frame.
    const bool sized = Form->testAttribute(Qt::WA_Resized);
    const QSize size = Form->size();
    QMdiSubWindow* child = area->addSubWindow(Form);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->resize(sized ? size.grownBy(child->contentsMargins()) : child->sizeHint());
    // The system menu keeps its items; its Close answers no key of its own.
    if (QMenu* menu = child->systemMenu())
        for (QAction* action : menu->actions()) action->setShortcuts({});
    return child;
}

void mdi_ShowNewForm(QMdiSubWindow* Child, const QString& FormName) {
    mdi_SetFormNumber(Child->widget(), Session.FormCounter);
    Child->show();
    Child->setProperty(kOpenSizeProperty, Child->size());
    mdi_RegisterForm(FormName);
}

void mdi_BringForward(QMdiSubWindow* Child, const TPlaceChild& Place) {
    requireArea();
    if (!Child) return;
    // Placed at its own size, not its icon's.
    if (Child->isMinimized()) Child->showNormal();
    const QRect room = area->viewport()->rect();
    const QSize size = Child->size().boundedTo(room.size());
    if (size != Child->size()) Child->resize(size);
    Child->move(Place(Child));
    cmn_MoveInto(Child, room, QMargins());
    Child->show();
    area->setActiveSubWindow(Child);
}

bool mdi_OpenForm(const TFormClass& FormClass, bool ForceNew, const QString& Position) {
    requireArea();
    if (!ForceNew) {
        for (QMdiSubWindow* child : children()) {
            if (!child->widget() || !child->widget()->metaObject()->inherits(FormClass.meta)) continue;
            mdi_BringForward(child, [&](const QMdiSubWindow* c) { return placement(c, Position, true); });
            return true;
        }
    }

    Session.FormCounter += 1;
    QWidget* form = FormClass.create();
    QMdiSubWindow* child = mdi_AddForm(form);
    child->move(placement(child, Position, false));
    mdi_ShowNewForm(child, form->objectName());
    return false;
}

void mdi_RegisterForm(const QString& FormName) {
    TOpenForm entry;
    entry.FormTitle = Session.PendingTitle;
    entry.FormName = FormName;
    entry.FormNumber = Session.FormCounter;
    Session.OpenForms.add(entry);
    Session.PendingTitle.clear();
}

void mdi_UnregisterForm(const QString& FormNumber) {
    bool isNumber = false;
    const int number = FormNumber.toInt(&isNumber);
    if (!isNumber) return;
    for (int i = Session.OpenForms.count() - 1; i >= 0; --i) {
        if (Session.OpenForms[i].FormNumber == number) {
            Session.OpenForms.removeAt(i);
            return;
        }
    }
}

void mdi_CloseActiveForm() {
    QMdiSubWindow* child = area ? area->activeSubWindow() : nullptr;
    if (!child) return;
    QWidget* form = child->widget();
    auto* exit = form ? form->findChild<QAction*>(QStringLiteral("actExit"), Qt::FindDirectChildrenOnly) : nullptr;
    if (exit) {
        if (exit->isEnabled()) exit->trigger();
        return;
    }
    child->close();
}

void mdi_CascadeForms() {
    if (!area) return;
    QList<QMdiSubWindow*> stack;  // the lowest first, the active one last
    for (QMdiSubWindow* child : area->subWindowList(QMdiArea::StackingOrder))
        if (child->isVisible() && !child->isMinimized()) stack << child;
    if (stack.isEmpty()) return;
    for (QMdiSubWindow* child : stack)
        if (child->isMaximized() || child->isShaded()) child->showNormal();

    const QRect room = area->viewport()->rect();
    // Each next child shifted by a title bar (the frame's top included), so that every title shows.
    int shift = 0;
    QSize opened(0, 0);
    for (const QMdiSubWindow* child : stack) {
        shift = qMax(shift, child->contentsMargins().top());
        const QSize open = child->property(kOpenSizeProperty).toSize();
        opened = opened.expandedTo(open.isValid() ? open : child->size());
    }
    const int shifts = int(stack.size()) - 1;
    const QSize size = QSize(room.width() - shifts * shift, room.height() - shifts * shift)
                           .expandedTo(opened.boundedTo(room.size()));
    // How many places one after the other the room leaves in each direction.
    const auto places = [&](int free) { return shift > 0 ? qMax(1, free / shift + 1) : 1; };
    const int across = places(room.width() - size.width());
    const int down = places(room.height() - size.height());
    for (int i = 0; i < stack.size(); ++i)
        stack[i]->setGeometry(QRect(room.topLeft() + QPoint(i % across * shift, i % down * shift), size));
}

void mdi_CloseAllForms() {
    if (!area) return;
    // The children counted now, each closed once; one that is already gone is passed over.
    QList<QPointer<QMdiSubWindow>> counted;
    for (QMdiSubWindow* child : children()) counted << child;
    const MdiWait wait = closeWait() ? closeWait() : MdiWait(sg_Wait);
    for (const QPointer<QMdiSubWindow>& child : counted) {
        if (child) child->close();
        wait(500);
    }
}

void mdi_SetCloseWait(MdiWait Wait) { closeWait() = std::move(Wait); }
