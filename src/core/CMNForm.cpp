#include "core/CMNForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

TCMNForm::TCMNForm(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);  // the wrapper owns and frees the form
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

QLineEdit* cmn_MakeUpperEntry(QWidget* owner, const QString& name, bool password, int maxLength) {
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(name);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    if (password) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
    }
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
    return edit;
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
