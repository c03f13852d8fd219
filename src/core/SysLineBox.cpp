#include "core/SysLineBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>

#include <optional>

namespace {

// A character a one-line box shows as a blank: a control character (CR, LF, tab, form feed, NEL
// and the rest) or a line or paragraph separator.
bool isLineControl(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The property that marks a box that holds capitals, and the one set while its undo or redo
// brings back an earlier step's text.
constexpr char kUpper[] = "velfltUpper";
constexpr char kRestoring[] = "velfltRestoring";

// A key's text, which the key event keeps to itself.
struct TKeyText : QKeyEvent {
    static constexpr QString QKeyEvent::*text = &TKeyText::m_text;
};

// The box's undo (else redo): the text it brings back is the box's own of an earlier step and
// stays as it comes, the small letters of a value the program put in included.
void restore(QLineEdit* Box, bool Undo) {
    Box->setProperty(kRestoring, true);
    Undo ? Box->undo() : Box->redo();
    Box->setProperty(kRestoring, false);
}

// Text as the box holds it: one line, in capitals where the box holds capitals.
QString shaped(const QLineEdit* Box, const QString& Text) {
    const QString line = sg_OneLineText(Text);
    return Box->property(kUpper).toBool() ? line.toUpper() : line;
}

// The clipboard's text (Mode) as the box would take it: nullopt when the box holds it as it is, so
// that the box pastes it itself.
std::optional<QString> clipboardLine(const QLineEdit* Box, QClipboard::Mode Mode) {
    const QString pasted = QGuiApplication::clipboard()->text(Mode);
    QString line = shaped(Box, pasted);
    if (line == pasted) return std::nullopt;
    return line;
}

// Ends the undo step the box is in, so that what the box takes next is a step of its own, as the
// box's own paste does before and after it takes the clipboard. A move of the cursor ends the step:
// the cursor goes elsewhere and comes back, with the selection as it was, the same way round. In an
// empty box, where the cursor has nowhere to go, clearing it of nothing ends the step. The box ends
// as it began, so nobody hears of the moves.
void endUndoStep(QLineEdit* Box) {
    const QSignalBlocker quiet(Box);
    // A box with an input mask holds the mask's blanks, so never nothing.
    if (Box->text().isEmpty() && Box->inputMask().isEmpty()) {
        Box->clear();
        return;
    }
    const int cursor = Box->cursorPosition();
    const int start = Box->selectionStart();
    const int anchor = start < 0 ? cursor : (cursor == start ? Box->selectionEnd() : start);
    Box->setCursorPosition(cursor > 0 ? 0 : 1);
    Box->setSelection(anchor, cursor - anchor);
}

// A paste as the box makes it, of Line in place of what the clipboard holds: over the selection,
// which an empty line removes. It is one undo step, as the box's own paste is.
void pasteLine(QLineEdit* Box, const QString& Line) {
    if (Line.isEmpty() && !Box->hasSelectedText()) return;
    endUndoStep(Box);
    Box->insert(Line);
    endUndoStep(Box);
}

// Sees what comes into the boxes it watches before they take it, and hands them the text as one
// line instead where it is not one.
class TOneLineRule final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || box->isReadOnly()) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (pasteKey(box, static_cast<QKeyEvent*>(event)) || restoreKey(box, static_cast<QKeyEvent*>(event)))
                return true;
            typedKey(box, static_cast<QKeyEvent*>(event));
            return false;
        case QEvent::ContextMenu:
            return contextMenu(box, static_cast<QContextMenuEvent*>(event));
        case QEvent::MouseButtonRelease:
            return middleButton(box, static_cast<QMouseEvent*>(event));
        case QEvent::Drop:
            return drop(box, static_cast<QDropEvent*>(event));
        case QEvent::InputMethod:
            return inputMethod(box, static_cast<QInputMethodEvent*>(event));
        default:
            return false;
        }
    }

private:
    // Ctrl+V, Shift+Insert and the other paste keys of the platform; Ctrl+Shift+Insert pastes the
    // selection where the window system has one, as the box does.
    static bool pasteKey(QLineEdit* Box, QKeyEvent* Key) {
        if (!Key->matches(QKeySequence::Paste)) return false;
        const bool selection = QGuiApplication::clipboard()->supportsSelection() && Key->key() == Qt::Key_Insert &&
                               Key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        const std::optional<QString> line =
            clipboardLine(Box, selection ? QClipboard::Selection : QClipboard::Clipboard);
        if (!line) return false;
        pasteLine(Box, *line);
        Key->accept();
        return true;
    }

    // Undo and redo keys of a box that holds capitals.
    static bool restoreKey(QLineEdit* Box, QKeyEvent* Key) {
        if (!Box->property(kUpper).toBool()) return false;
        const bool undo = Key->matches(QKeySequence::Undo);
        if (!undo && !Key->matches(QKeySequence::Redo)) return false;
        restore(Box, undo);
        Key->accept();
        return true;
    }

    // A key typed into a box that holds capitals goes on to the box with its text in capitals, as
    // typing, each key a step the box's undo knows: the same key, so that whoever else watches the
    // box hears of it once. Keys with Ctrl, Alt or Meta are the box's commands, not typing.
    static void typedKey(QLineEdit* Box, QKeyEvent* Key) {
        if (!Box->property(kUpper).toBool() || Key->text().isEmpty() ||
            Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return;
        QString& text = Key->*TKeyText::text;
        text = text.toUpper();
    }

    // The box's own menu, as the box shows it, whose Paste takes the clipboard as one line.
    static bool contextMenu(QLineEdit* Box, QContextMenuEvent* Event) {
        if (Box->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        QMenu* menu = Box->createStandardContextMenu();
        if (!menu) return false;
        const bool upper = Box->property(kUpper).toBool();
        for (QAction* action : menu->actions()) {
            // The box's commands are the actions connected to its slots of the same names.
            const auto takes = [&](const char* Slot, void (QLineEdit::*Command)()) {
                return QObject::disconnect(action, SIGNAL(triggered()), Box, Slot) ||
                       QObject::disconnect(action, &QAction::triggered, Box, Command);
            };
            if (takes(SLOT(paste()), &QLineEdit::paste)) {
                QObject::connect(action, &QAction::triggered, Box, [Box] {
                    if (const std::optional<QString> line = clipboardLine(Box, QClipboard::Clipboard))
                        pasteLine(Box, *line);
                    else
                        Box->paste();
                });
            } else if (upper && takes(SLOT(undo()), &QLineEdit::undo)) {
                QObject::connect(action, &QAction::triggered, Box, [Box] { restore(Box, true); });
            } else if (upper && takes(SLOT(redo()), &QLineEdit::redo)) {
                QObject::connect(action, &QAction::triggered, Box, [Box] { restore(Box, false); });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(Event->globalPos());
        Event->accept();
        return true;
    }

    // The middle button pastes the window system's selection at the place it was pressed.
    static bool middleButton(QLineEdit* Box, QMouseEvent* Mouse) {
        if (Mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
        const std::optional<QString> line = clipboardLine(Box, QClipboard::Selection);
        if (!line) return false;
        Box->deselect();
        pasteLine(Box, *line);
        Mouse->accept();
        return true;
    }

    // A dropped text: the box takes the same drop of the text as one line.
    static bool drop(QLineEdit* Box, QDropEvent* Drop) {
        const QMimeData* data = Drop->mimeData();
        if (!data || !data->hasText()) return false;
        const QString text = data->text();
        const QString line = shaped(Box, text);
        if (line == text) return false;
        QMimeData oneLine;
        oneLine.setText(line);
        QDropEvent same(Drop->position(), Drop->possibleActions(), &oneLine, Drop->buttons(), Drop->modifiers());
        same.setDropAction(Drop->dropAction());
        QCoreApplication::sendEvent(Box, &same);
        Drop->setDropAction(same.dropAction());
        Drop->setAccepted(same.isAccepted());
        return true;
    }

    // An input method's committed text goes on to the box as one line, in the same event.
    static bool inputMethod(QLineEdit* Box, QInputMethodEvent* Event) {
        const QString line = shaped(Box, Event->commitString());
        if (line != Event->commitString())
            Event->setCommitString(line, Event->replacementStart(), Event->replacementLength());
        return false;
    }
};

}  // namespace

QString sg_OneLineText(const QString& Text) {
    QString line;
    line.reserve(Text.size());
    qsizetype kept = 0;  // up to the last character that is no control character
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (!isLineControl(c)) {
            line += c;
            kept = line.size();
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n')) ++i;
        line += QLatin1Char(' ');
    }
    line.truncate(kept);
    return line;
}

void sg_MakeOneLine(QLineEdit* Box, bool Upper) {
    static QPointer<TOneLineRule> rule;
    if (!rule) rule = new TOneLineRule(qApp);
    if (Upper && !Box->property(kUpper).toBool()) {
        Box->setProperty(kUpper, true);
        // What the user's change leaves with small letters (those of a value the program put in) is
        // made capitals; what undo or redo brings back stays as it was.
        QObject::connect(Box, &QLineEdit::textEdited, Box, [Box] {
            if (!Box->property(kRestoring).toBool()) sg_MakeCapitals(Box);
        });
    }
    // A filter installed again on the same box acts once.
    Box->installEventFilter(rule);
}

void sg_MakeCapitals(QLineEdit* Box) {
    const QString text = Box->text();
    const QString upper = text.toUpper();
    if (upper == text) return;
    const int at = Box->cursorPosition();
    Box->setText(upper);
    Box->setCursorPosition(at);
}

QLineEdit* sg_NewLineBox(QWidget* Owner) {
    auto* box = new QLineEdit(Owner);
    sg_MakeOneLine(box);
    return box;
}
