#pragma once

// The input fields of the fleet editors and how they meet the row: text boxes (upper case where
// the field asks), whole-number and amount boxes, date pickers that may hold no date, and code
// combos ("code - description" items, the code stored). A field list drives reading the row and
// writing the INSERT and UPDATE texts, so every editor lists its columns once.

#include <QDate>
#include <QLineEdit>
#include <QString>

#include <functional>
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

// The date box of every editor: a date typed as fld_ParseDate reads it, or picked from its
// calendar (the button at its end, F4 or Alt+Down), shown as "yyyy/mm/dd"; empty is a valid value
// (no date). A text that is no date is refused when the box is left: the box takes its previous
// value back and the form's status bar says so. A stored text that is no date reads back as it
// was until the user changes it. Enter takes the date and moves to the next field.
class TDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateBox(QWidget* parent = nullptr);

    // The box's value, "yyyy/mm/dd" or empty; what is typed and not yet taken is taken first.
    QString dateText();
    void setDateText(const QString& Text);
    // A picked date; an invalid date empties the box.
    void setDate(const QDate& Date);
    // The date of the value; invalid when there is none.
    QDate date() const;

    // Where a refusal is shown (panel 1); nullptr: the status bar "StatusBar1" of the box's form.
    TStatusBar* StatusBar = nullptr;
    // The date the calendar opens at when the box holds none (the server date unless set).
    std::function<QDate()> Today;

    void showCalendar();
    QFrame* calendarPopup() const { return popup_; }
    QCalendarWidget* calendar() const { return calendar_; }

signals:
    // A typed text that is no date, refused.
    void refused(const QString& Typed);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Takes the typed text; false (the previous value back) when it is no date.
    bool commit();
    QDate openingDate() const;

    QString accepted_;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};

// Text boxes: at most MaxLength characters; Upper forces upper case as the user types.
void fld_TextBox(QLineEdit* Box, int MaxLength, bool Upper);
// A new text box of Owner as fld_TextBox makes it, wide enough for up to 20 characters of it.
QLineEdit* fld_NewTextBox(QWidget* Owner, int MaxLength, bool Upper);
// Whole-number boxes take digits only, amount boxes a decimal number with "."; ten characters.
void fld_WholeBox(QLineEdit* Box);
void fld_AmountBox(QLineEdit* Box);
// Shows a stored text in full: a box whose limit is shorter takes the longer text as its limit,
// so an unchanged save writes back what was read.
void fld_SetText(QLineEdit* Box, const QString& Text);

// Whole numbers as decimal text ("0" for an empty box); amounts as the shortest decimal that
// reads back as the same value, "." as separator, no exponent, no grouping.
QString fld_WholeText(const QString& Text);
QString fld_AmountText(const QString& Text);
QString fld_FloatText(double Value);
// An amount as its box shows it: with Decimals places when that loses nothing, else in full.
QString fld_AmountDisplay(double Value, int Decimals);

// A code combo: as wide as its longest item, so that "code - description" shows whole.
QComboBox* fld_CodeCombo(QWidget* Owner);
// The code of the chosen item: the text before the first "-", trimmed; empty when none is chosen.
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
// texts, codes into their combos, a flag ticks its box when it is "Y").
void fld_Load(const TFieldList& Fields, const db::ResultSet& Rows, int Row);
// "[A],[B],…" and "'a','b',…" (each value quoted and followed by ","), and "[A] = 'a',…" for
// an UPDATE (each followed by ",").
QString fld_ColumnList(const TFieldList& Fields);
QString fld_QuotedValues(const TFieldList& Fields);
QString fld_SetList(const TFieldList& Fields);
