#include "fleet/FleetFields.h"

#include "core/CMNForm.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysLineBox.h"
#include "core/SysStatusBar.h"
#include "db/Connection.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

// A small calendar leaf, drawn here: a frame, a red top and a grid of days.
QIcon calendarIcon() {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) p.drawRect(3 + col * 3, 7 + row * 2, 1, 1);
    return QIcon::fromTheme(QStringLiteral("x-office-calendar"), QIcon(picture));
}

}  // namespace

QDate fld_ParseDate(const QString& Text) {
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString text = Text.trimmed();
    QRegularExpressionMatch m = separated.match(text);
    if (!m.hasMatch()) m = digits.match(text);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

TReadBox::TReadBox(QWidget* parent) : QLineEdit(parent) {
    sg_MakeOneLine(this);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (refusal_.isEmpty()) return;
        const QString typed = Text.trimmed();
        if (typed.isEmpty() || typed == accepted_.trimmed() || read(typed).Read) withdrawRefusal();
    });
}

QString TReadBox::valueText() {
    take();
    return accepted_;
}

void TReadBox::setValueText(const QString& Text) {
    accepted_ = Text;
    stored_.reset();
    setText(Text);
    setCursorPosition(0);  // a text longer than the box shows from its start
}

void TReadBox::setStoredText(const QString& Shown, const QString& Stored) {
    if (Shown.size() > maxLength()) setMaxLength(int(Shown.size()));
    setValueText(Shown);
    stored_ = Stored;
}

QString TReadBox::rowValue() {
    take();
    return stored_ ? *stored_ : rowText(accepted_);
}

bool TReadBox::take() {
    const QString typed = text().trimmed();
    TReading reading;
    if (typed == accepted_.trimmed()) {
        withdrawRefusal();
        return true;  // unchanged, also a given text that would not read
    }
    if (!typed.isEmpty()) {
        reading = read(typed);
        if (!reading.Read) {
            refuse(reading.Refusal);
            emit refused(typed);
            return false;
        }
    }
    withdrawRefusal();
    setValueText(reading.Value);
    return true;
}

QString TReadBox::caption() const {
    for (const QLabel* label : window()->findChildren<QLabel*>())
        if (label->buddy() == this) return label->text().remove(QLatin1Char('&'));
    return objectName();
}

TStatusBar* TReadBox::statusBar() const {
    return StatusBar ? StatusBar : window()->findChild<TStatusBar*>(QStringLiteral("StatusBar1"));
}

void TReadBox::refuse(const QString& Message) {
    refusal_ = Message;
    if (TStatusBar* bar = statusBar()) sg_StatusMessage(QStringLiteral("Error"), Message, bar, 1);
    selectAll();
}

void TReadBox::withdrawRefusal() {
    if (refusal_.isEmpty()) return;
    // Only the refusal goes: a message written since stays.
    if (TStatusBar* bar = statusBar(); bar && Session.StatusTexts[1].Text == refusal_) sg_ClearStatusMessage(bar, 1);
    refusal_.clear();
}

void TReadBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const bool taken = take();
        if (!taken || EnterMovesOn) {
            if (taken) focusNextChild();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

bool TReadBox::focusNextPrevChild(bool next) {
    if (!take()) return true;  // Tab and Shift+Tab stay on a refused text
    return QLineEdit::focusNextPrevChild(next);
}

void TReadBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Another window or a popup (the calendar, a menu) takes the keys for a while: nothing is left.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    if (take()) return;
    // The user clicked or pressed a key elsewhere: the refused text keeps the focus. A focus the
    // program moved stays where it was put.
    if (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason || reason == Qt::TabFocusReason ||
        reason == Qt::BacktabFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || !isEnabled() || refusal_.isEmpty()) return;
            cmn_FocusAndSelect(this);
        });
}

TDateBox::TDateBox(QWidget* parent) : TReadBox(parent) {
    EnterMovesOn = true;
    setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    // A whole date beside the calendar button.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 44);
    QAction* pick = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Calendar (F4)"));
    connect(pick, &QAction::triggered, this, &TDateBox::showCalendar);
    Today = [] {
        try {
            return QDate::fromString(sg_GetServerDate(0), kDateFormat);
        } catch (const std::exception&) {
            return QDate::currentDate();  // no server date: the workstation's
        }
    };
}

void TDateBox::setDate(const QDate& Date) { setDateText(Date.isValid() ? Date.toString(kDateFormat) : QString()); }

QDate TDateBox::date() const { return fld_ParseDate(takenText()); }

TReadBox::TReading TDateBox::read(const QString& Typed) const {
    const QDate d = fld_ParseDate(Typed);
    if (!d.isValid()) return {false, {}, "Invalid Date Entered for " + caption() + " : " + Typed + "  (yyyy/mm/dd)"};
    return {true, d.toString(kDateFormat), {}};
}

QDate TDateBox::openingDate() const {
    const QDate shown = fld_ParseDate(text());
    if (shown.isValid()) return shown;
    const QDate today = Today ? Today() : QDate();
    return today.isValid() ? today : QDate::currentDate();
}

void TDateBox::showCalendar() {
    if (!isEnabled() || isReadOnly()) return;
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("calendarPopup"));
        popup_->setFrameShape(QFrame::StyledPanel);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setObjectName(QStringLiteral("calendar"));
        calendar_->setGridVisible(true);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(calendar_);
        const auto pick = [this](const QDate& d) {
            popup_->hide();
            setDate(d);
            setFocus(Qt::PopupFocusReason);
        };
        connect(calendar_, &QCalendarWidget::clicked, this, pick);
        connect(calendar_, &QCalendarWidget::activated, this, pick);
    }
    const QDate at = openingDate();
    calendar_->setSelectedDate(at);
    calendar_->setCurrentPage(at.year(), at.month());
    popup_->adjustSize();
    // Below the box, or above it where the screen ends, and never past the screen's sides.
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    QPoint where = mapToGlobal(QPoint(0, height()));
    if (!area.isEmpty()) {
        if (where.y() + popup_->height() > area.bottom()) where.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        where.setX(qBound(area.left(), where.x(), area.right() - popup_->width()));
        where.setY(qMax(area.top(), where.y()));
    }
    popup_->move(where);
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void TDateBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    TReadBox::keyPressEvent(event);
}

void fld_TextBox(QLineEdit* Box, int MaxLength, bool Upper) {
    // Typed and pasted text goes in as capitals; a stored value with small letters is made
    // capitals at its first change, which the box then takes as a text of its own.
    sg_MakeOneLine(Box, Upper);
    Box->setMaxLength(MaxLength);
}

QLineEdit* fld_NewTextBox(QWidget* Owner, int MaxLength, bool Upper) {
    auto* box = new QLineEdit(Owner);
    fld_TextBox(box, MaxLength, Upper);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * qMin(MaxLength, 20));
    return box;
}

namespace {

bool isDigit09(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Text without its blanks (no-break blanks, tabs and line breaks too).
QString withoutBlanks(const QString& Text) {
    QString s;
    for (const QChar c : Text)
        if (!c.isSpace()) s += c;
    return s;
}

// A number as written without its blanks, its thousands groups taken out: a "," that follows a
// digit of a part that is not all zeros, with exactly three digits after it and no "." before it.
// With Decimals, a single "," is the decimal point where nothing else reads it: no "." anywhere,
// and one or two digits after it at the end, or only zeros (or nothing) before it. nullopt when a
// "," is neither.
std::optional<QString> ungrouped(QString s, bool Decimals) {
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point >= 0 && s.indexOf(QLatin1Char(','), point) >= 0) return std::nullopt;  // "1.234,5"
    const qsizetype first = s.indexOf(QLatin1Char(','));
    if (first < 0) return s;
    const bool zerosBefore = std::all_of(s.begin(), s.begin() + first, [](QChar c) { return c == QLatin1Char('0'); });
    if (Decimals && point < 0 && s.count(QLatin1Char(',')) == 1) {
        // "12,5", "250000,50", "0,500" and ",5": the comma is the decimal point.
        const qsizetype decimals = s.size() - first - 1;
        if (zerosBefore || decimals == 1 || decimals == 2) {
            s[first] = QLatin1Char('.');
            return s;
        }
    }
    // Nobody groups the thousands of nothing: "0,500" is no five hundred.
    if (zerosBefore) return std::nullopt;
    for (qsizetype at = first; at >= 0; at = s.indexOf(QLatin1Char(','))) {
        const QStringView group = QStringView(s).mid(at + 1, 3);
        const QChar after = at + 4 < s.size() ? s[at + 4] : QChar();
        const bool grouped = at > 0 && isDigit09(s[at - 1]) && group.size() == 3 &&
                             std::all_of(group.begin(), group.end(), isDigit09) &&
                             (after.isNull() || after == QLatin1Char(',') || after == QLatin1Char('.'));
        if (!grouped) return std::nullopt;
        s.remove(at, 1);
    }
    return s;
}

}  // namespace

std::optional<QString> fld_ReadAmount(const QString& Text) {
    QString s = withoutBlanks(Text);
    if (s.startsWith(QLatin1Char('R'), Qt::CaseInsensitive)) s.remove(0, 1);
    const std::optional<QString> number = ungrouped(s, true);
    static const QRegularExpression digits(QStringLiteral("^[0-9]*(\\.[0-9]*)?$"));
    if (!number || !digits.match(*number).hasMatch() || !std::any_of(number->begin(), number->end(), isDigit09))
        return std::nullopt;
    return number;
}

std::optional<QString> fld_ReadWhole(const QString& Text) {
    const std::optional<QString> number = ungrouped(withoutBlanks(Text), false);
    if (!number || number->isEmpty() || !std::all_of(number->begin(), number->end(), isDigit09)) return std::nullopt;
    return number;
}

TAmountBox::TAmountBox(QWidget* parent) : TReadBox(parent) { setAlignment(Qt::AlignRight); }

TReadBox::TReading TAmountBox::read(const QString& Typed) const {
    const std::optional<QString> number = fld_ReadAmount(Typed);
    if (!number) return {false, {}, "Invalid Amount Entered for " + caption() + " : " + Typed};
    if (number->size() > MaxNumberLength)
        return {false, {},
                "Amount too Long for " + caption() + " : " + *number + "  (at most " +
                    QString::number(MaxNumberLength) + " characters)"};
    return {true, *number, {}};
}

QString TAmountBox::rowText(const QString& Taken) const { return fld_AmountText(Taken); }

TWholeBox::TWholeBox(QWidget* parent) : TReadBox(parent) { setAlignment(Qt::AlignRight); }

TReadBox::TReading TWholeBox::read(const QString& Typed) const {
    const std::optional<QString> digits = fld_ReadWhole(Typed);
    if (!digits) return {false, {}, "Invalid Number Entered for " + caption() + " : " + Typed};
    QStringView significant(*digits);
    while (significant.size() > 1 && significant.front() == QLatin1Char('0')) significant = significant.mid(1);
    // More digits than the largest number has is more than it, whatever they are.
    const qint64 value = significant.size() <= 10 ? significant.toLongLong() : MaxValue + 1;
    if (value > MaxValue)
        return {false, {},
                "Number too Large for " + caption() + " : " + *digits + "  (at most " + QString::number(MaxValue) + ")"};
    return {true, QString::number(value), {}};
}

QString TWholeBox::rowText(const QString& Taken) const { return fld_WholeText(Taken); }

void fld_SetText(QLineEdit* Box, const QString& Text) {
    if (Text.size() > Box->maxLength()) Box->setMaxLength(int(Text.size()));
    Box->setText(Text);
    Box->setCursorPosition(0);  // a text longer than the box shows from its start
}

QString fld_WholeText(const QString& Text) {
    bool ok = false;
    const qlonglong value = Text.trimmed().toLongLong(&ok);
    return QString::number(ok ? value : 0);
}

QString fld_FloatText(double Value) { return db::valueText(QVariant(Value)); }

QString fld_AmountText(const QString& Text) {
    bool ok = false;
    const double value = fld_ReadAmount(Text).value_or(QString()).toDouble(&ok);  // C locale: "." is the separator
    return fld_FloatText(ok && std::isfinite(value) ? value : 0.0);
}

QString fld_AmountDisplay(double Value, int Decimals) {
    if (Decimals > 0) {
        const QString fixed = QString::number(Value, 'f', Decimals);
        if (fixed.toDouble() == Value) return fixed;
    }
    return fld_FloatText(Value);
}

QComboBox* fld_CodeCombo(QWidget* Owner) {
    auto* combo = new QComboBox(Owner);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QString fld_ComboCode(const QComboBox* Combo) { return sg_ComboCode(Combo); }

void fld_SelectCode(QComboBox* Combo, const QString& Code) {
    int i = sg_FindComboIndex(Code, Combo, true);
    if (i < 0 && !sg_Trim(Code).isEmpty()) {
        sg_AddCodeItem(Combo, Code, Code);
        i = Combo->count() - 1;
    }
    Combo->setCurrentIndex(i);
}

TFormGrid::TFormGrid(QWidget* Owner) : layout_(new QGridLayout(Owner)) { layout_->setColumnStretch(1, 1); }

QWidget* TFormGrid::newLabel(const QString& Text) const { return new QLabel(Text, layout_->parentWidget()); }

void TFormGrid::addLine(const QString& Caption, QWidget* Field, QWidget* Suffix) {
    auto* label = new QLabel(Caption, layout_->parentWidget());
    label->setBuddy(Field);
    layout_->addWidget(label, row_, 0);
    layout_->addWidget(Field, row_, 1);
    if (Suffix) layout_->addWidget(Suffix, row_, 2);
    ++row_;
}

int TFormGrid::rowOf(const QWidget* Field) const {
    const int at = layout_->indexOf(Field);
    if (at < 0) return -1;
    int row = 0, column = 0, rows = 0, columns = 0;
    layout_->getItemPosition(at, &row, &column, &rows, &columns);
    return row;
}

QLabel* TFormGrid::caption(const QWidget* Field) const {
    const int row = rowOf(Field);
    QLayoutItem* item = row < 0 ? nullptr : layout_->itemAtPosition(row, 0);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

void TFormGrid::setLineVisible(const QWidget* Field, bool Visible) {
    const int row = rowOf(Field);
    if (row < 0) return;
    for (int column = 0; column < layout_->columnCount(); ++column)
        if (QLayoutItem* item = layout_->itemAtPosition(row, column))
            if (QWidget* w = item->widget()) w->setVisible(Visible);
}

void TFormGrid::finish() { layout_->setRowStretch(row_, 1); }

namespace {

// The box of a whole-number, amount or date field: every such field reads what is typed.
TReadBox* fld_ReadBoxOf(const TFieldBinding& Field) {
    auto* box = qobject_cast<TReadBox*>(Field.Widget);
    if (!box) throw std::logic_error("The field " + Field.Column.toStdString() + " has no box that reads its value");
    return box;
}

}  // namespace

QString fld_Value(const TFieldBinding& Field) {
    switch (Field.Kind) {
    case TFieldKind::Text:
        return static_cast<QLineEdit*>(Field.Widget)->text();
    case TFieldKind::Whole:
    case TFieldKind::Amount:
    case TFieldKind::Date:
        return fld_ReadBoxOf(Field)->rowValue();
    case TFieldKind::Code:
        return fld_ComboCode(static_cast<QComboBox*>(Field.Widget));
    case TFieldKind::Flag:
        return static_cast<QCheckBox*>(Field.Widget)->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    }
    return {};
}

void fld_Load(const TFieldList& Fields, const db::ResultSet& Rows, int Row) {
    for (const TFieldBinding& f : Fields) {
        switch (f.Kind) {
        case TFieldKind::Text:
            fld_SetText(static_cast<QLineEdit*>(f.Widget), Rows.text(Row, f.Column));
            break;
        case TFieldKind::Whole: {
            const QString number = QString::number(Rows.integer(Row, f.Column));
            fld_ReadBoxOf(f)->setStoredText(number, number);
            break;
        }
        case TFieldKind::Amount: {
            const double value = Rows.number(Row, f.Column);
            fld_ReadBoxOf(f)->setStoredText(fld_AmountDisplay(value, f.Decimals), fld_FloatText(value));
            break;
        }
        case TFieldKind::Date: {
            const QString date = Rows.text(Row, f.Column);
            fld_ReadBoxOf(f)->setStoredText(date, date);
            break;
        }
        case TFieldKind::Code:
            fld_SelectCode(static_cast<QComboBox*>(f.Widget), Rows.text(Row, f.Column));
            break;
        case TFieldKind::Flag:
            static_cast<QCheckBox*>(f.Widget)->setChecked(Rows.text(Row, f.Column) == QLatin1String("Y"));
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
