#pragma once

// What the common dialogs share: keys that close a dialog only where the dialog says so, centred
// read-only memos, and the auto-close timer of the information, message and warning dialogs.

#include <QDialog>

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

    QTextEdit* makeMemo(const QString& name);
    QLabel* makeLabel(const QString& name);  // an empty label of the form, for a value it shows
    QPushButton* makeButton(const QString& name, const QString& caption, bool isDefault);
};

// A push button of a form: its object name and caption, the default button (and pressed by
// Enter while it has the focus) when isDefault.
QPushButton* cmn_MakeButton(QWidget* owner, const QString& name, const QString& caption, bool isDefault);

// An entry box whose text is kept in upper case as it is typed (the cursor stays where it was);
// a password box shows "#" for each character. maxLength 0 leaves the length free.
QLineEdit* cmn_MakeUpperEntry(QWidget* owner, const QString& name, bool password, int maxLength);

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
