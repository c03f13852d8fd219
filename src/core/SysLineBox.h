#pragma once

// One-line text boxes hold what they show. A text that comes into a box from outside (pasted with
// Ctrl+V, Shift+Insert, the box's menu or the middle button, dropped on it, or committed by an
// input method) is made one line before the box takes it, so that no line break, tab or other
// control character reaches the box's text, and the box's length limit applies to that line (the
// limit would otherwise cut the text as it came, breaks included). A text the program puts into a
// box (setText) is taken as it is: a value read from a row stays as it was stored.

#include <QString>

class QLineEdit;
class QWidget;

// Text as one line: each line break (CR, LF, CR LF as one, and the other breaks of Unicode), tab
// or other control character inside it is one blank; those at its end are dropped. Blanks that
// stand in the text stay.
QString sg_OneLineText(const QString& Text);

// Makes Box one that takes what comes in as one line (sg_OneLineText), and where Upper one that
// holds capitals: what is typed or comes in goes into the box in capitals, so that the box never
// puts its own text in place of what it took, and its undo knows each step as a plain box's does;
// a change of the user's that leaves small letters in the box (those of a value the program put
// in) makes it all capitals (sg_MakeCapitals), and undo and redo bring back each step's text as it
// was. A read-only box takes nothing in, and a text the box holds as it comes comes in as the box
// itself takes it. Calling it again for the same box changes nothing, but that it may then hold
// capitals.
void sg_MakeOneLine(QLineEdit* Box, bool Upper = false);

// Puts the box's text in capitals where it has small letters (a text the program put in), the
// cursor where it was; the box takes it as a text of its own, as it takes the program's.
void sg_MakeCapitals(QLineEdit* Box);

// Every one-line text box of the program: a new box of Owner, made one that takes what comes in
// as one line.
QLineEdit* sg_NewLineBox(QWidget* Owner);
