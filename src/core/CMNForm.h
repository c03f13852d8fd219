#pragma once

// What the common dialogs share: keys that close a dialog only where the dialog says so, centred
// read-only memos, and the auto-close timer of the information, message and warning dialogs.
//
// And the rules every form of the program follows, whatever its class:
// - Esc: while a drop-down list, a calendar or a menu is open, Esc closes that and nothing else;
//   only an Esc that reaches the form itself runs the form's Exit.
// - Fit: a form is never larger than the working area of its screen (less the frame a window
//   manager puts around it), is wide enough for its title where the area allows, and is never
//   placed partly off the area.
// - Focus: a form opens with the focus in its first field, not on a button, unless the form puts
//   it elsewhere itself.

#include <QColor>
#include <QDialog>
#include <QList>
#include <QMargins>
#include <QRect>

class QAbstractItemView;
class QAction;
class QKeySequence;
class QLabel;
class QLineEdit;
class QTextEdit;
class QTimer;
class QPushButton;

class TCMNForm : public QDialog {
    Q_OBJECT
public:
    explicit TCMNForm(QWidget* parent = nullptr);

protected:
    // Esc closes a dialog only when it has a button for it.
    bool escapeCloses = false;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QTextEdit* makeMemo(const QString& name);
    QLabel* makeLabel(const QString& name);  // an empty label of the form, for a value it shows
    QPushButton* makeButton(const QString& name, const QString& caption, bool isDefault);
};

// Installs the Esc rule for the whole application (once; later calls do nothing). Every form base
// of the program calls it when a form is made.
void cmn_InstallFormRules();

// What a window manager adds around a window at least: a title bar and thin borders. A window whose
// frame is known takes the larger of the two.
QMargins cmn_FrameAllowance(const QWidget* Window);
// The working area of the window's screen (the primary screen when it has none yet).
QRect cmn_ScreenArea(const QWidget* Window);
// The width a title bar needs to show the window's title whole, as the window system shows it
// (with the application's name after it) beside its caption buttons.
int cmn_TitleWidth(const QWidget* Window);
// Shrinks Window to Area (its frame included) and widens it to its title where Area allows; a
// placed window (shown, or moved by its code) is moved wholly inside Area. Window is a top-level
// window (Frame: its frame allowance) or a child frame inside an area (Frame empty).
void cmn_FitInto(QWidget* Window, const QRect& Area, const QMargins& Frame, int TitleWidth);
// Moves Window (its frame included, Frame as in cmn_FitInto) as little as needed to lie wholly
// inside Area, as far as its size allows: a window larger than Area keeps its top left corner
// inside.
void cmn_MoveInto(QWidget* Window, const QRect& Area, const QMargins& Frame);
// The fit rule for a top-level form on its screen.
void cmn_FitToScreen(QWidget* Form);

// The first field of the form in its tab order: an entry box, combo, date or number box, list
// or grid that is enabled and shown; nullptr when it has none.
QWidget* cmn_FirstField(QWidget* Form);
// The focus rule: unless a field of the form already has the focus, the first field takes it.
void cmn_FocusFirstField(QWidget* Form);

// A push button of a form: its object name and caption, the default button (and pressed by
// Enter while it has the focus) when isDefault.
QPushButton* cmn_MakeButton(QWidget* owner, const QString& name, const QString& caption, bool isDefault);

// An action of a form with its shortcut, working wherever the focus is in the form's window.
QAction* cmn_MakeAction(QWidget* owner, const QString& name, const QString& caption, const QKeySequence& key);

// A titled group of side-bar buttons, one for each action (its caption), that take no focus.
QWidget* cmn_MakeSideGroup(QWidget* parent, const QString& title, const QList<QAction*>& actions);
// One more such button at the foot of a group made by cmn_MakeSideGroup.
void cmn_AddSideButton(QWidget* group, QAction* action);

// Centres a form over its owner's window, or on the screen when it has no owner; either way the
// form stays wholly on the screen.
void cmn_CentreOnOwner(QWidget* form);

// A cell of View whose text its column cuts shows the whole text as its tooltip while the mouse
// rests on it; the columns keep their widths.
void cmn_TipCutCells(QAbstractItemView* View);

// Shows Form modally through the dialogs object; when it closes, the window of Owner is the active
// one again with the focus on the control of it that had the focus, so that the next key goes on
// where the user was. What the form's showing returned.
int cmn_ExecOver(QWidget* Owner, QDialog& Form);

// An entry box whose text is kept in upper case as it is typed (the cursor stays where it was);
// a password box shows "#" for each character. maxLength 0 leaves the length free. A one-line box
// (sg_NewLineBox): a pasted password signs in without its line's end.
QLineEdit* cmn_MakeUpperEntry(QWidget* owner, const QString& name, bool password, int maxLength);

// A box a check sends the user back to: it takes the focus with its whole text selected, so that
// what the user types next replaces the text that was refused rather than being added to it. A
// field that is no text box only takes the focus.
void cmn_FocusAndSelect(QWidget* Field);

// The background of a box that shows a value and takes no typing (a stored key, a time stamp, a
// name looked up for a code).
inline constexpr QRgb cmn_ShowOnlyColour = 0xFFFAE6;
// Makes Box one that shows a value and takes no typing, and looks so: read-only, on Colour. Out of
// the tab order unless Tabbed; a click on a box out of the tab order leaves the focus where it is.
void cmn_ShowOnly(QLineEdit* Box, QRgb Colour = cmn_ShowOnlyColour, bool Tabbed = false);
// A new one-line box of Owner (sg_NewLineBox) named Name, made one that shows a value as
// cmn_ShowOnly makes it.
QLineEdit* cmn_MakeShownBox(QWidget* Owner, const QString& Name, QRgb Colour = cmn_ShowOnlyColour,
                            bool Tabbed = false);

// A memo shows a text whose carriage returns push it down by lines.
void cmn_SetMemoText(QTextEdit* memo, const QString& text);

// Information, message and warning dialogs: one memo that shows the text pushed down by a number
// of lines, "Close" (also Enter), and DisplayTimer1, which closes the dialog when a caller armed
// it with xTimer above 0.
class TCMNTimedForm : public TCMNForm {
    Q_OBJECT
public:
    TCMNTimedForm(QWidget* parent, const QString& caption, const QString& memoName, int linesDown);

    int xTimer = 0;
    QTimer* DisplayTimer1;
    QPushButton* btnClose;

public slots:
    void DisplayTimer1Timer();

protected:
    virtual QString shownText() const = 0;
    void showEvent(QShowEvent* event) override;
    QTextEdit* memo_;

private:
    int linesDown_;
};
