#pragma once

// What every fleet form shares: commands run under a guard, actions with the form's own keys,
// side-bar groups of buttons, and the modal editors that follow the editor protocol.

#include <QColor>
#include <QDialog>
#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QLineEdit;
class QToolButton;
class TStatusBar;

namespace db {
class ResultSet;
}

// The background of the stored courier code, which the courier editor shows but does not let
// change; every other stored key has that of every box that takes no typing (cmn_ShowOnly).
inline constexpr QRgb flt_CourierKeyColour = 0xEAF4EA;

// Runs a command of a fleet screen; whatever it throws is shown over Owner, never passed to the
// event loop.
void flt_Guarded(QWidget* Owner, const std::function<void()>& Command);

// An action of Owner (cmn_MakeAction) whose key works only while the focus is inside Owner: the
// MDI children of the main window share its window, each with keys of its own.
QAction* flt_MakeAction(QWidget* Owner, const QString& Name, const QString& Text, const QKeySequence& Key = {});

// The row a form shows: SQL (by RecID) on the company database; a failure shows system error
// ErrorNo for Table with Program and the routine "ExtractData", and gives no row.
db::ResultSet flt_ReadRow(const QString& SQL, const QString& Table, const QString& Program,
                          const QString& ErrorNo = QStringLiteral("999999"));

// The editor protocol: the list sets xFunction (1 add, 2 change, 3 delete) and xRecID (the row's
// RecID, 0 on add), shows the editor modally and frees it afterwards. When an editor is first
// shown it runs FormShow (fill the combos, read the row), shows the delete mode when deleting,
// then fits the screen with what it shows and opens in its first field unless FormShow put the
// focus elsewhere.
//
// Every editor has the side bar "Options" with Save (F10) and Exit (Esc), the input panel
// pnlInput that holds its fields, and a status bar whose panel 1 carries the messages. The delete
// mode disables the input panel, captions Save "DELETE" and says "Press [F10] to Delete" on the
// status bar. Save
// validates (in delete mode only where the editor says so), empties batch buffer 1, adds the
// statement of the mode and runs it.
class TFleetEditor : public QDialog {
    Q_OBJECT
public:
    // ScreenID: the editor's source-module name, shown in status panel 0.
    explicit TFleetEditor(const QString& ScreenID, QWidget* parent = nullptr);
    int xFunction = 0;
    int xRecID = 0;

    QWidget* pnlInput;
    QAction* actSave;
    QAction* actExit;
    QToolButton* btnSave;
    TStatusBar* StatusBar1;

    virtual void FormShow() {}
    // The checks of a save, run with status panel 1 emptied; false (with the message shown) stops it.
    virtual bool ValidateData() = 0;

public slots:
    void SaveExecute();
    void ExitExecute();

protected:
    // The statements of a save, added to batch buffer 1; a step that adds nothing runs nothing.
    virtual void InsertData() = 0;
    virtual void UpdateData() = 0;
    virtual void DeleteData() = 0;
    // Whether a delete is validated first (the vehicle editor's is).
    bool ValidatesDelete = false;

    // Takes what is typed in the boxes that read it (dates, amounts): false, with the first
    // refusal shown and the focus on its box, when one does not read; nothing is saved then.
    bool TakeTypedValues();
    // A failed check: Message on status panel 1 with kind "Error", the focus on Focus with its text
    // selected (cmn_FocusAndSelect); false.
    bool Refuse(const QString& Message, QWidget* Focus);

    void showEvent(QShowEvent* event) override;
    // The end of every save that passed its validation: runs what the save put into batch buffer
    // 1 on the company database and closes the editor when it ran or there was nothing to run. A
    // failed batch has been rolled back and shown by the executor; the editor then stays open
    // with every value as typed, to be mended and saved again or left with Exit. So it does when
    // a change found no row to store (another workstation deleted it after the editor read it),
    // saying so on status panel 1 with kind "Error".
    void RunSaveAndClose();

private:
    void ShowDeleteMode();

    bool shown_ = false;
};
