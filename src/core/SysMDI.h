#pragma once

// MDI child management: the running numbers of the main window's MDI children, the open-forms
// list (Session.OpenForms), the toolbar buttons that follow the active child, opening a child by
// class, bringing one forward, closing the active one as its Exit does, the cascade and closing
// them all.

#include <QMetaObject>
#include <QPoint>
#include <QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The main window hands over itself and its MDI area at start-up. The toolbar buttons are found
// below it by name: btnMainPrint, btnMainGridCustom, btnMainGridExcel, btnMainGridGroupBox,
// btnMainGridColSort, btnMainGridRestore (buttons or actions). Null detaches.
//
// From then on the toolbar follows the area's active child. A child that sets the toolbar
// declares
//     Q_INVOKABLE void FormActivate();    // sends its own mask
//     Q_INVOKABLE void FormDeactivate();  // the toolbar all off (mdi_SetToolbarOff)
// and is told in that order whenever another child becomes active: first the child left behind
// is deactivated, then the new one activated, whatever the order in which they were opened. With
// no child active (the last one closed) the toolbar is all off (mdi_SetToolbarOff).
void mdi_SetMainWindow(QWidget* MainWindow, QMdiArea* Area);
QMdiArea* mdi_Area();
// The main window handed over (nullptr when none): the owner of the program's modal tools.
QWidget* mdi_MainWindow();

// The running number a child holds (its hint); empty for a child opened without one.
void mdi_SetFormNumber(QWidget* Form, int Number);
QString mdi_FormNumber(const QWidget* Form);

// A form class: what a child must be (or derive from) to count as one, and how a new one is made.
struct TFormClass {
    const QMetaObject* meta = nullptr;
    std::function<QWidget*()> create;
};
template <class Form>
TFormClass mdi_FormClass() {
    return {&Form::staticMetaObject, [] { return static_cast<QWidget*>(new Form()); }};
}

// Mask of "Y" and "N": character 1 print, 2 the five grid buttons, 3 Excel; a missing character
// counts as "N".
void mdi_SetToolbar(const QString& Mask);
// The toolbar while no child is active (none open yet, the last one closed, the main window
// itself active, a child just left behind): every button off.
void mdi_SetToolbarOff();

// Puts Form into the area in a child window of its own, freed when it closes, at the size the
// form set itself (else the child's hint); not yet placed nor shown. The child keeps none of its
// own shortcuts: the main window owns the MDI keys (the Close of the child's system menu on
// Ctrl+F4 as well would make Qt fire neither).
QMdiSubWindow* mdi_AddForm(QWidget* Form);
// The child just added and placed, shown: numbered Session.FormCounter, registered as FormName,
// the size it shows at noted as the size it opened with (the cascade's least).
void mdi_ShowNewForm(QMdiSubWindow* Child, const QString& FormName);

// Unless ForceNew, brings the topmost open child of FormClass forward at the place Position
// ("", "1" or "2") chooses and returns True; otherwise opens a new one, numbered and registered,
// and returns False. Throws std::logic_error when no main window was handed over.
bool mdi_OpenForm(const TFormClass& FormClass, bool ForceNew, const QString& Position);
template <class Form>
bool mdi_OpenForm(bool ForceNew, const QString& Position) {
    return mdi_OpenForm(mdi_FormClass<Form>(), ForceNew, Position);
}

// An entry for the child just opened: Session.PendingTitle (then emptied), FormName and
// Session.FormCounter.
void mdi_RegisterForm(const QString& FormName);
// Removes the last entry with that number; nothing when FormNumber is no whole number.
void mdi_UnregisterForm(const QString& FormNumber);

// Brings Child forward: a minimised one restored first, then at the place Place gives for it,
// moved as far as needed to lie wholly inside the area, shown and made the active child.
// Throws as mdi_OpenForm does.
using TPlaceChild = std::function<QPoint(const QMdiSubWindow* Child)>;
void mdi_BringForward(QMdiSubWindow* Child, const TPlaceChild& Place);

// Ctrl+F4: the active child closed as its own Exit closes it. A child's Exit is its action named
// "actExit" (a button of its side bar, Esc): triggered, with whatever it checks first, and
// nothing while it is disabled; a child without one has its window closed.
void mdi_CloseActiveForm();

// Cascades the shown children that are not minimized, in their stacking order, the active one in
// front: one size for all, as large as the area allows with each next child shifted right and
// down by the height of a title bar, but never smaller than the largest size one of them opened
// with (or the whole area where that is larger; a child not shown by mdi_ShowNewForm counts at
// its present size). Where that size leaves no room for the next shift in a direction, the
// shifts in that direction start again at the area's edge, so that every child lies wholly
// inside the area.
void mdi_CascadeForms();

// Closes every child open at the call, waiting between them; a child is freed once the message
// loop runs again.
void mdi_CloseAllForms();

// The wait after each child closed by mdi_CloseAllForms (500 ms); the default keeps painting and
// timers going while user input waits. An empty function restores it.
using MdiWait = std::function<void(int Milliseconds)>;
void mdi_SetCloseWait(MdiWait Wait);
