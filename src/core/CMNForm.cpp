#include "core/CMNForm.h"

#include "core/SysDialogs.h"
#include "core/SysLineBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// The rules of every form

namespace {

// Sees every event of the application before its receiver. An Esc while a popup is open is the
// popup's: it must not reach the shortcuts of the form below it, which would run the form's Exit
// and throw away what was typed.
class TFormRules final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                // Taken as a plain key press: the popup gets it and closes.
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Room a title bar keeps for the window's icon and its caption buttons.
constexpr int kCaptionButtons = 120;

}  // namespace

void cmn_InstallFormRules() {
    static QObject* rules = nullptr;
    if (rules || !qApp) return;
    rules = new TFormRules(qApp);
    qApp->installEventFilter(rules);
}

QMargins cmn_FrameAllowance(const QWidget* Window) {
    QMargins frame(4, 30, 4, 4);
    if (Window && Window->isWindow()) {
        const QRect outer = Window->frameGeometry();
        const QRect inner = Window->geometry();
        frame = QMargins(qMax(frame.left(), inner.left() - outer.left()), qMax(frame.top(), inner.top() - outer.top()),
                         qMax(frame.right(), outer.right() - inner.right()),
                         qMax(frame.bottom(), outer.bottom() - inner.bottom()));
    }
    return frame;
}

QRect cmn_ScreenArea(const QWidget* Window) {
    const QScreen* screen = Window && Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int cmn_TitleWidth(const QWidget* Window) {
    if (!Window) return 0;
    QString title = Window->windowTitle();
    title.remove(QLatin1String("[*]"));
    // The window system shows the application's name after the title of a window of its own.
    const QString program = Window->isWindow() ? QGuiApplication::applicationDisplayName() : QString();
    if (title.isEmpty())
        title = program;
    else if (!program.isEmpty() && !title.endsWith(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kCaptionButtons;
}

void cmn_FitInto(QWidget* Window, const QRect& Area, const QMargins& Frame, int TitleWidth) {
    if (!Window || Area.isEmpty()) return;
    if (QLayout* layout = Window->layout()) layout->activate();
    const QRect room = Area.marginsRemoved(Frame);
    // As large as what it shows asks for (a combo as wide as its longest item), where there is room.
    QSize size = Window->size().expandedTo(Window->sizeHint());
    if (Window->minimumWidth() != Window->maximumWidth())
        size.setWidth(qMax(size.width(), qMin(TitleWidth, room.width())));
    size = size.boundedTo(room.size());
    if (size != Window->size()) Window->resize(size);

    if (!Window->isVisible() && !Window->testAttribute(Qt::WA_Moved)) return;  // placed when shown
    cmn_MoveInto(Window, Area, Frame);
}

void cmn_MoveInto(QWidget* Window, const QRect& Area, const QMargins& Frame) {
    // pos() is where the frame begins.
    const int outerWidth = Window->width() + Frame.left() + Frame.right();
    const int outerHeight = Window->height() + Frame.top() + Frame.bottom();
    QPoint at = Window->pos();
    at.setX(qMax(Area.left(), qMin(at.x(), Area.left() + Area.width() - outerWidth)));
    at.setY(qMax(Area.top(), qMin(at.y(), Area.top() + Area.height() - outerHeight)));
    if (at != Window->pos()) Window->move(at);
}

void cmn_FitToScreen(QWidget* Form) {
    if (!Form) return;
    cmn_FitInto(Form, cmn_ScreenArea(Form), cmn_FrameAllowance(Form), cmn_TitleWidth(Form));
}

namespace {

bool isField(const QWidget* w) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
    if (const auto* memo = qobject_cast<const QTextEdit*>(w)) return !memo->isReadOnly();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) return !memo->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w);
}

bool takesFocus(const QWidget* w, const QWidget* form) {
    return w->window() == form && w->isEnabled() && w->isVisibleTo(form) && (w->focusPolicy() & Qt::TabFocus);
}

}  // namespace

QWidget* cmn_FirstField(QWidget* Form) {
    if (!Form) return nullptr;
    for (QWidget* w = Form->nextInFocusChain(); w && w != Form; w = w->nextInFocusChain())
        if (takesFocus(w, Form) && isField(w)) return w;
    return nullptr;
}

void cmn_FocusFirstField(QWidget* Form) {
    if (!Form) return;
    if (QWidget* current = Form->focusWidget(); current && takesFocus(current, Form) && isField(current)) return;
    if (QWidget* first = cmn_FirstField(Form)) first->setFocus(Qt::TabFocusReason);
}

// ---------------------------------------------------------------------------------------------

TCMNForm::TCMNForm(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);  // the wrapper owns and frees the form
    cmn_InstallFormRules();
}

void TCMNForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    cmn_FocusFirstField(this);
}

void TCMNForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !escapeCloses) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QTextEdit* TCMNForm::makeMemo(const QString& name) {
    auto* memo = new QTextEdit(this);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    return memo;
}

QLabel* TCMNForm::makeLabel(const QString& name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    return label;
}

QPushButton* TCMNForm::makeButton(const QString& name, const QString& caption, bool isDefault) {
    return cmn_MakeButton(this, name, caption, isDefault);
}

QPushButton* cmn_MakeButton(QWidget* owner, const QString& name, const QString& caption, bool isDefault) {
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(name);
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
    return button;
}

QAction* cmn_MakeAction(QWidget* owner, const QString& name, const QString& caption, const QKeySequence& key) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(action);
    return action;
}

QWidget* cmn_MakeSideGroup(QWidget* parent, const QString& title, const QList<QAction*>& actions) {
    auto* group = new QGroupBox(title, parent);
    new QVBoxLayout(group);
    for (QAction* action : actions) cmn_AddSideButton(group, action);
    return group;
}

void cmn_AddSideButton(QWidget* group, QAction* action) {
    auto* button = new QToolButton(group);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    group->layout()->addWidget(button);
}

void cmn_CentreOnOwner(QWidget* form) {
    if (const QWidget* owner = form->parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        form->move(frame.center() - form->rect().center());
    } else {
        form->move(sg_CentreLeft(form, 0), sg_CentreTop(form, 0));
    }
    // An owner near the edge of the screen must not push the form off it.
    cmn_FitToScreen(form);
}

namespace {

// The tooltips of a view's cells that their columns cut (cmn_TipCutCells).
class TCutCellTips final : public QObject {
public:
    explicit TCutCellTips(QAbstractItemView* View) : QObject(View), view_(View) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view_->indexAt(help->pos());
        if (!isCut(index)) return false;  // the view's own tooltip, none for these cells
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), view_->viewport(),
                           view_->visualRect(index));
        return true;
    }

private:
    // Whether the style elides the cell's text in the room it gives the text, as it paints it.
    bool isCut(const QModelIndex& index) const {
        if (!index.isValid()) return false;
        QStyleOptionViewItem cell;
        cell.initFrom(view_);
        cell.rect = view_->visualRect(index);
        cell.text = index.data(Qt::DisplayRole).toString();
        if (cell.text.isEmpty()) return false;
        cell.features = QStyleOptionViewItem::HasDisplay;
        const QVariant font = index.data(Qt::FontRole);
        cell.font = font.isValid() ? qvariant_cast<QFont>(font) : view_->font();
        cell.fontMetrics = QFontMetrics(cell.font);
        const QStyle* style = view_->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view_);
        return cell.fontMetrics.horizontalAdvance(cell.text) > room.width() - 2 * margin;
    }

    QAbstractItemView* view_;
};

}  // namespace

void cmn_TipCutCells(QAbstractItemView* View) { View->viewport()->installEventFilter(new TCutCellTips(View)); }

int cmn_ExecOver(QWidget* Owner, QDialog& Form) {
    const QPointer<QWidget> window = Owner->window();
    const QPointer<QWidget> had = window->focusWidget();
    const int result = dialogs().execForm(Form);
    if (window && window->isVisible()) {
        window->activateWindow();
        if (had && had->isVisible() && had->isEnabled()) had->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}

QLineEdit* cmn_MakeUpperEntry(QWidget* owner, const QString& name, bool password, int maxLength) {
    // Typed and pasted text goes in as capitals; a text the program puts in is made capitals.
    QLineEdit* edit = sg_NewLineBox(owner);
    sg_MakeOneLine(edit, true);
    edit->setObjectName(name);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    if (password) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
    }
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { sg_MakeCapitals(edit); });
    return edit;
}

void cmn_FocusAndSelect(QWidget* Field) {
    if (!Field) return;
    Field->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(Field)) box->selectAll();
}

void cmn_ShowOnly(QLineEdit* Box, QRgb Colour, bool Tabbed) {
    Box->setReadOnly(true);
    if (!Tabbed) Box->setFocusPolicy(Qt::NoFocus);
    Box->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(QColor(Colour).name()));
}

QLineEdit* cmn_MakeShownBox(QWidget* Owner, const QString& Name, QRgb Colour, bool Tabbed) {
    QLineEdit* box = sg_NewLineBox(Owner);
    box->setObjectName(Name);
    cmn_ShowOnly(box, Colour, Tabbed);
    return box;
}

void cmn_SetMemoText(QTextEdit* memo, const QString& text) {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    memo->setPlainText(lines);
    memo->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
}

TCMNTimedForm::TCMNTimedForm(QWidget* parent, const QString& caption, const QString& memoName, int linesDown)
    : TCMNForm(parent), DisplayTimer1(new QTimer(this)), linesDown_(linesDown) {
    setWindowTitle(caption);
    DisplayTimer1->setObjectName(QStringLiteral("DisplayTimer1"));
    connect(DisplayTimer1, &QTimer::timeout, this, &TCMNTimedForm::DisplayTimer1Timer);
    memo_ = makeMemo(memoName);
    btnClose = makeButton(QStringLiteral("btnClose"), QStringLiteral("Close"), true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addWidget(btnClose, 0, Qt::AlignHCenter);
    resize(450, 250);
}

void TCMNTimedForm::DisplayTimer1Timer() {
    DisplayTimer1->stop();
    accept();
}

void TCMNTimedForm::showEvent(QShowEvent* event) {
    cmn_SetMemoText(memo_, QString(linesDown_, '\r') + shownText());
    TCMNForm::showEvent(event);
    if (xTimer > 0) {
        DisplayTimer1->setInterval(xTimer);
        DisplayTimer1->start();
    }
}
