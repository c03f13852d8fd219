#include "fleet/FleetFields.h"

#include "core/SysFuncGlobal.h"
#include "db/Connection.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>

namespace {

const QDate kNoDate(1752, 9, 14);  // the picker's minimum stands for "no date"
constexpr int kNumberBoxLength = 10;

}  // namespace

TDateBox::TDateBox(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    setMinimumDate(kNoDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
    connect(this, &QDateEdit::dateChanged, this, [this] { picked_ = true; });
}

QString TDateBox::text() const {
    if (!picked_) return stored_;
    return date() == kNoDate ? QString() : date().toString(QStringLiteral("yyyy/MM/dd"));
}

void TDateBox::setText(const QString& Text) {
    const QSignalBlocker block(this);
    stored_ = Text;
    const QDate d = QDate::fromString(Text.trimmed(), QStringLiteral("yyyy/M/d"));
    setDate(d.isValid() && d > kNoDate ? d : kNoDate);
    picked_ = false;
}

void TDateBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void fld_TextBox(QLineEdit* Box, int MaxLength, bool Upper) {
    Box->setMaxLength(MaxLength);
    if (!Upper) return;
    QObject::connect(Box, &QLineEdit::textEdited, Box, [Box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int at = Box->cursorPosition();
        Box->setText(upper);
        Box->setCursorPosition(at);
    });
}

void fld_WholeBox(QLineEdit* Box) {
    Box->setMaxLength(kNumberBoxLength);
    Box->setAlignment(Qt::AlignRight);
    Box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Box));
}

void fld_AmountBox(QLineEdit* Box) {
    Box->setMaxLength(kNumberBoxLength);
    Box->setAlignment(Qt::AlignRight);
    Box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]*)?")), Box));
}

void fld_SetText(QLineEdit* Box, const QString& Text) {
    if (Text.size() > Box->maxLength()) Box->setMaxLength(int(Text.size()));
    Box->setText(Text);
}

QString fld_WholeText(const QString& Text) {
    bool ok = false;
    const qlonglong value = Text.trimmed().toLongLong(&ok);
    return QString::number(ok ? value : 0);
}

QString fld_FloatText(double Value) { return db::valueText(QVariant(Value)); }

QString fld_AmountText(const QString& Text) {
    bool ok = false;
    const double value = Text.trimmed().toDouble(&ok);  // C locale: "." is the separator
    return fld_FloatText(ok && std::isfinite(value) ? value : 0.0);
}

QString fld_AmountDisplay(double Value, int Decimals) {
    if (Decimals > 0) {
        const QString fixed = QString::number(Value, 'f', Decimals);
        if (fixed.toDouble() == Value) return fixed;
    }
    return fld_FloatText(Value);
}

QString fld_ComboCode(const QComboBox* Combo) {
    const int i = Combo->currentIndex();
    if (i < 0) return {};
    const QVariant kept = Combo->itemData(i);
    if (kept.isValid()) return kept.toString();
    return sg_ExtractCode(Combo->itemText(i), QStringLiteral("-"), QStringLiteral("Y"));
}

void fld_SelectCode(QComboBox* Combo, const QString& Code) {
    int i = sg_FindComboIndex(Code, Combo, true);
    if (i < 0 && !sg_Trim(Code).isEmpty()) {
        Combo->addItem(Code, Code);
        i = Combo->count() - 1;
    }
    Combo->setCurrentIndex(i);
}

QString fld_Value(const TFieldBinding& Field) {
    switch (Field.Kind) {
    case TFieldKind::Text:
        return static_cast<QLineEdit*>(Field.Widget)->text();
    case TFieldKind::Whole:
        return fld_WholeText(static_cast<QLineEdit*>(Field.Widget)->text());
    case TFieldKind::Amount:
        return fld_AmountText(static_cast<QLineEdit*>(Field.Widget)->text());
    case TFieldKind::Date:
        return static_cast<TDateBox*>(Field.Widget)->text();
    case TFieldKind::Code:
        return fld_ComboCode(static_cast<QComboBox*>(Field.Widget));
    }
    return {};
}

void fld_Load(const TFieldList& Fields, const db::ResultSet& Rows, int Row) {
    for (const TFieldBinding& f : Fields) {
        switch (f.Kind) {
        case TFieldKind::Text:
            fld_SetText(static_cast<QLineEdit*>(f.Widget), Rows.text(Row, f.Column));
            break;
        case TFieldKind::Whole:
            fld_SetText(static_cast<QLineEdit*>(f.Widget), QString::number(Rows.integer(Row, f.Column)));
            break;
        case TFieldKind::Amount:
            fld_SetText(static_cast<QLineEdit*>(f.Widget), fld_AmountDisplay(Rows.number(Row, f.Column), f.Decimals));
            break;
        case TFieldKind::Date:
            static_cast<TDateBox*>(f.Widget)->setText(Rows.text(Row, f.Column));
            break;
        case TFieldKind::Code:
            fld_SelectCode(static_cast<QComboBox*>(f.Widget), Rows.text(Row, f.Column));
            break;
        }
    }
}

QString fld_ColumnList(const TFieldList& Fields) {
    QStringList names;
    for (const TFieldBinding& f : Fields) names << QLatin1Char('[') + f.Column + QLatin1Char(']');
    return names.join(QLatin1Char(','));
}

QString fld_QuotedValues(const TFieldList& Fields) {
    QString out;
    for (const TFieldBinding& f : Fields) out += sg_QuotedStr(fld_Value(f)) + QLatin1Char(',');
    return out;
}

QString fld_SetList(const TFieldList& Fields) {
    QString out;
    for (const TFieldBinding& f : Fields)
        out += QLatin1Char('[') + f.Column + QStringLiteral("] = ") + sg_QuotedStr(fld_Value(f)) + QLatin1Char(',');
    return out;
}
