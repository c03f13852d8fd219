#pragma once

// The input fields of the fleet editors and how they meet the row: text boxes (upper case where
// the field asks), whole-number and amount boxes, date pickers that may hold no date, and code
// combos ("code - description" items, the code stored). A field list drives reading the row and
// writing the INSERT and UPDATE texts, so every editor lists its columns once.

#include <QDate>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QCalendarWidget;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class TStatusBar;

namespace db {
class ResultSet;
}

// A date as it is typed: "yyyy/mm/dd", also with one-digit months and days and with "-" or "."
// for "/", or the eight digits "yyyymmdd"; an invalid date when the text is no date.
QDate fld_ParseDate(const QString& Text);

// A box whose typed text is read when the box is left (Tab, Shift+Tab, Enter, a click elsewhere)
// or its value is asked for. No key is filtered out: whatever is typed or pasted (on one line, as
// every one-line box takes it: sg_MakeOneLine) stands in the box until then. A text that reads is
// taken as the box's value; one that does not is refused: it stays in the box as typed, selected,
// with the focus, and the form's status bar says why (panel 1, kind "Error") until the box holds a
// text that reads or is emptied. Empty is a valid value (none). A text the box was given
// (setValueText, setStoredText) stands as it is until it is changed: the checks of what is typed do
// not apply to it.
class TReadBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TReadBox(QWidget* parent = nullptr);

    // The box's value; what is typed and not yet taken is taken first.
    QString valueText();
    void setValueText(const QString& Text);
    // A value read from the row: Shown in the box (in full, whatever its length) and taken as it
    // stands; while the box holds it, the row gets Stored back, exactly as it was read.
    void setStoredText(const QString& Shown, const QString& Stored);
    // What the row gets from the box: the stored value while the box holds what was read, else the
    // value taken in the column's text form; what is typed and not yet taken is taken first.
    QString rowValue();
    // The value last taken, without taking what is typed.
    const QString& takenText() const { return accepted_; }
    // Takes what is typed; false when it is refused (shown as above).
    bool take();

    // Where a refusal is shown (panel 1); nullptr: the status bar "StatusBar1" of the box's form.
    TStatusBar* StatusBar = nullptr;
    // The caption of the box's line (the label whose buddy it is), for the messages that name it.
    QString caption() const;

signals:
    // A typed text that did not read, refused.
    void refused(const QString& Typed);

protected:
    // What Typed (trimmed, not empty) reads as: the value in the box's own text form, or the
    // message that refuses it.
    struct TReading {
        bool Read = false;
        QString Value;
        QString Refusal;
    };
    virtual TReading read(const QString& Typed) const = 0;
    // The column's text form of a value taken (the value itself unless the box says otherwise).
    virtual QString rowText(const QString& Taken) const { return Taken; }
    // Enter moves on to the next field once the text is taken (the date boxes).
    bool EnterMovesOn = false;

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refuse(const QString& Message);
    void withdrawRefusal();
    TStatusBar* statusBar() const;

    QString accepted_;
    std::optional<QString> stored_;  // while accepted_ is the text read from the row: its value
    QString refusal_;                // the message of the refusal on show, if any
};

// The date box of every editor: a date typed as fld_ParseDate reads it, or picked from its
// calendar (the button at its end, F4 or Alt+Down), shown as "yyyy/mm/dd"; empty is a valid value
// (no date). A text that is no date is refused as TReadBox refuses, with a message that names the
// box. A stored text that is no date reads back as it was until the user changes it. Enter takes
// the date and moves to the next field.
class TDateBox : public TReadBox {
    Q_OBJECT
public:
    explicit TDateBox(QWidget* parent = nullptr);

    // The box's value, "yyyy/mm/dd" or empty; what is typed and not yet taken is taken first.
    QString dateText() { return valueText(); }
    void setDateText(const QString& Text) { setValueText(Text); }
    // A picked date; an invalid date empties the box.
    void setDate(const QDate& Date);
    // The date of the value; invalid when there is none.
    QDate date() const;

    // The date the calendar opens at when the box holds none (the server date unless set).
    std::function<QDate()> Today;

    void showCalendar();
    QFrame* calendarPopup() const { return popup_; }
    QCalendarWidget* calendar() const { return calendar_; }

protected:
    TReading read(const QString& Typed) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDate openingDate() const;

    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};

// Text boxes: one-line boxes (sg_MakeOneLine) of at most MaxLength characters, of the text as the
// box holds it once a paste is on one line; Upper forces upper case as the user types.
void fld_TextBox(QLineEdit* Box, int MaxLength, bool Upper);
// A new text box of Owner as fld_TextBox makes it, wide enough for up to 20 characters of it.
QLineEdit* fld_NewTextBox(QWidget* Owner, int MaxLength, bool Upper);

// An amount as its users write it: blanks anywhere (no-break blanks too) and a leading "R" are
// dropped; a single "," is the decimal point when there is no "." and either one or two digits
// follow it at the end or nothing but zeros stands before it ("0,500", ",5"); any other ","
// groups thousands: it follows a digit of a part that is not all zeros, exactly three digits
// follow it, and no "." stands before it. What is left must be digits with at most one "." and
// at least one digit. The number as digits with "." as written ("R 250 000,50" is "250000.50");
// nullopt when the text is no amount.
std::optional<QString> fld_ReadAmount(const QString& Text);
// A whole number as its users write it: blanks anywhere (no-break blanks too) are dropped and
// "," groups thousands as in an amount; what is left must be digits only. The digits as written
// ("125 000" is "125000"); nullopt when the text is no whole number (a sign, a decimal point, a
// currency, a letter).
std::optional<QString> fld_ReadWhole(const QString& Text);

// The amount box of every editor (a number with decimals): whatever is typed or pasted stands in
// the box until it is left or saved, and is then read by fld_ReadAmount; the number read, of at
// most ten characters, takes the place of the text, and anything else is refused as TReadBox
// refuses, with a message that names the box.
class TAmountBox : public TReadBox {
    Q_OBJECT
public:
    explicit TAmountBox(QWidget* parent = nullptr);
    // The longest number the box takes, in characters of the number read.
    static constexpr int MaxNumberLength = 10;

protected:
    TReading read(const QString& Typed) const override;
    QString rowText(const QString& Taken) const override;
};

// The whole-number box of every editor, for an int column: read as the amount box reads, by
// fld_ReadWhole; the number read takes the place of the text ("0070" shows as "70"), and anything
// else is refused as TReadBox refuses, with a message that names the box, as is a number the
// column cannot hold (above MaxValue), before any SQL runs.
class TWholeBox : public TReadBox {
    Q_OBJECT
public:
    explicit TWholeBox(QWidget* parent = nullptr);
    // The largest number an int column holds.
    static constexpr qint64 MaxValue = 2147483647;

protected:
    TReading read(const QString& Typed) const override;
    QString rowText(const QString& Taken) const override;
};
// Shows a stored text in full: a box whose limit is shorter takes the longer text as its limit,
// so an unchanged save writes back what was read.
void fld_SetText(QLineEdit* Box, const QString& Text);

// Whole numbers as decimal text ("0" for an empty box); amounts (read by fld_ReadAmount, "0" for
// a text that is none) as the shortest decimal that reads back as the same value, "." as
// separator, no exponent, no grouping.
QString fld_WholeText(const QString& Text);
QString fld_AmountText(const QString& Text);
QString fld_FloatText(double Value);
// An amount as its box shows it: with Decimals places when that loses nothing, else in full.
QString fld_AmountDisplay(double Value, int Decimals);

// A code combo: as wide as its longest item, so that "code - description" shows whole.
QComboBox* fld_CodeCombo(QWidget* Owner);
// The code of the chosen item (sg_ComboCode): its own code, whole; empty when none is chosen.
QString fld_ComboCode(const QComboBox* Combo);
// Chooses the item of Code. A code that has no item is kept: it gets an item of its own, so a
// save that does not touch the combo writes it back.
void fld_SelectCode(QComboBox* Combo, const QString& Code);

// A form of captioned fields: a caption, the field and an optional suffix per line.
class TFormGrid {
public:
    explicit TFormGrid(QWidget* Owner);
    template <class W>
    W* add(const QString& Caption, W* Field, const QString& Suffix = {}) {
        addLine(Caption, Field, Suffix.isEmpty() ? nullptr : newLabel(Suffix));
        return Field;
    }
    // A line whose suffix is a widget of its own (a button, an explanation set later).
    template <class W>
    W* add(const QString& Caption, W* Field, QWidget* Suffix) {
        addLine(Caption, Field, Suffix);
        return Field;
    }
    // Keeps the lines together at the top when the column is taller than they are.
    void finish();
    QGridLayout* layout() const { return layout_; }
    // The caption of Field's line; nullptr for a field that is not on a line.
    QLabel* caption(const QWidget* Field) const;
    // Shows or hides Field's line, caption and suffix included; a hidden line takes no room.
    void setLineVisible(const QWidget* Field, bool Visible);

private:
    void addLine(const QString& Caption, QWidget* Field, QWidget* Suffix);
    QWidget* newLabel(const QString& Text) const;  // a QLabel
    int rowOf(const QWidget* Field) const;
    QGridLayout* layout_;
    int row_ = 0;
};

// Flag: a check box, "Y" when ticked, else "N".
enum class TFieldKind { Text, Whole, Amount, Date, Code, Flag };

struct TFieldBinding {
    QString Column;
    TFieldKind Kind;
    QWidget* Widget;   // QLineEdit, TDateBox, QComboBox or QCheckBox by Kind
    int Decimals = 0;  // amounts: the places the box shows
};
using TFieldList = std::vector<TFieldBinding>;

// The field's value as it goes into SQL, before quoting.
QString fld_Value(const TFieldBinding& Field);
// Puts the row's values into the fields (whole numbers as integers, amounts as floats, dates as
// texts, codes into their combos, a flag ticks its box when it is "Y"). A box that reads what is
// typed holds the value as stored (setStoredText): untouched, it goes back to the row as it was.
void fld_Load(const TFieldList& Fields, const db::ResultSet& Rows, int Row);
// "[A],[B],…" and "'a','b',…" (each value quoted and followed by ","), and "[A] = 'a',…" for
// an UPDATE (each followed by ",").
QString fld_ColumnList(const TFieldList& Fields);
QString fld_QuotedValues(const TFieldList& Fields);
QString fld_SetList(const TFieldList& Fields);
