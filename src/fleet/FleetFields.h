#pragma once

// The input fields of the fleet editors and how they meet the row: text boxes (upper case where
// the field asks), whole-number and amount boxes, date pickers that may hold no date, and code
// combos ("code - description" items, the code stored). A field list drives reading the row and
// writing the INSERT and UPDATE texts, so every editor lists its columns once.

#include <QDateEdit>
#include <QString>

#include <vector>

class QComboBox;
class QLineEdit;

namespace db {
class ResultSet;
}

// A date picker whose text is "yyyy/mm/dd", or empty while no date is chosen. A stored text that
// is no date reads back unchanged until the user picks a date. Enter moves to the next field.
class TDateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateBox(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& Text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString stored_;
    bool picked_ = false;
};

// Text boxes: at most MaxLength characters; Upper forces upper case as the user types.
void fld_TextBox(QLineEdit* Box, int MaxLength, bool Upper);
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

// The code of the chosen item: the text before the first "-", trimmed; empty when none is chosen.
QString fld_ComboCode(const QComboBox* Combo);
// Chooses the item of Code. A code that has no item is kept: it gets an item of its own, so a
// save that does not touch the combo writes it back.
void fld_SelectCode(QComboBox* Combo, const QString& Code);

enum class TFieldKind { Text, Whole, Amount, Date, Code };

struct TFieldBinding {
    QString Column;
    TFieldKind Kind;
    QWidget* Widget;   // QLineEdit, TDateBox or QComboBox by Kind
    int Decimals = 0;  // amounts: the places the box shows
};
using TFieldList = std::vector<TFieldBinding>;

// The field's value as it goes into SQL, before quoting.
QString fld_Value(const TFieldBinding& Field);
// Puts the row's values into the fields (whole numbers as integers, amounts as floats, dates as
// texts, codes into their combos).
void fld_Load(const TFieldList& Fields, const db::ResultSet& Rows, int Row);
// "[A],[B],…" and "'a','b',…" (each value quoted and followed by ","), and "[A] = 'a',…" for
// an UPDATE (each followed by ",").
QString fld_ColumnList(const TFieldList& Fields);
QString fld_QuotedValues(const TFieldList& Fields);
QString fld_SetList(const TFieldList& Fields);
