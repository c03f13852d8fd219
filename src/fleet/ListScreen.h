#pragma once

// The pattern every fleet list follows: a read-only grid of the list's rows, a side bar "Options"
// (Add, Update, Delete, Exit on Insert, Enter, Delete, Esc), the grid commands (print, customise,
// Excel, restore, row navigation, group box, column filtering), and modal editors that follow the
// editor protocol; after an editor the rows are read again. What acts on the current row (Update,
// Delete, a view of the row) does nothing unless a record is current: never on a group row, an
// empty list or a list whose filter hides every row; Add always opens. TListPattern is the pattern itself,
// whatever window holds it; TListScreen holds it in an MDI child of the main window, which takes
// the main tool bar's commands, and TListDialog in a modal dialog.

#include "fleet/FleetEditor.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QVBoxLayout;
class TStatusBar;
class TVelGrid;
class TVelGridPrinter;

// Where a list goes after an editor closed and its rows were read again.
enum class TAfterEditor {
    EditedRow,   // to the row the editor was opened on (an add had none: the first row)
    ChangedRow,  // to that row after a change only; after an add or a delete the first row
    FirstRow,    // always the first row
};

// A list's choice for its editors.
struct TEditorRules {
    TAfterEditor After = TAfterEditor::EditedRow;
    // A list without editors has no Add, Update and Delete and none of their keys (actAdd,
    // actUpdate and actDelete are null); its side bar "Options" holds Exit and what it adds.
    bool Editors = true;
};

class TListPattern {
public:
    // Builds the pattern's layout into Form (status bar panel 0: ScreenID, the source-module name
    // that also names layouts, the print title and exports) and gives Form its actions.
    TListPattern(QWidget* Form, const QString& ScreenID, const TEditorRules& Rules);
    virtual ~TListPattern();
    TListPattern(const TListPattern&) = delete;
    TListPattern& operator=(const TListPattern&) = delete;

    const QString& ScreenID() const { return screenID_; }

    TVelGrid* cxGrid1;
    QAction* actAdd = nullptr;
    QAction* actUpdate = nullptr;
    QAction* actDelete = nullptr;
    QAction* actExit;
    QAction* actPrint;
    QAction* actGridCustom;
    QAction* actGridExcel;
    QAction* actGridRestore;
    // Panel 0 the screen's name, panel 1 what the last command left to say (where an export went:
    // only while that export's file is the last one written, never after a later export failed).
    TStatusBar* StatusBar1;

    // Reads the list's rows into the grid; a read error is shown and leaves the grid empty.
    virtual void BuildGrid() = 0;
    // Opens the editor in mode Function (1 add, 2 change, 3 delete) for the current row, reads the
    // rows again and moves as the list's rules say; a change or a delete opens nothing while no
    // record is current.
    void OpenEditor(int Function);
    // Whether the grid has a current record (not a group row, not an empty list).
    bool HasCurrentRow() const;
    // Runs Command for the current record, guarded as every command is; nothing while no record
    // is current. Every command of a list that acts on its current row goes through it.
    void OnCurrentRow(const std::function<void()>& Command);
    // The grid commands of the main tool bar: 124 print, 125 customise, 126 Excel, 127 restore,
    // 129 to 132 first/previous/next/last row, 133 group box, 134 column filtering; others do nothing.
    void GridCommand(int Key);
    // The grid printer with the page layout and header the print command uses.
    std::unique_ptr<TVelGridPrinter> PreparePrint();

    void AddExecute();
    void UpdateExecute();
    void DeleteExecute();
    virtual void ExitExecute() = 0;
    void PrintExecute();
    void GridCustomExecute();
    void GridExcelExecute();
    void GridRestoreExecute();

protected:
    // The list's editor (a list without editors is never asked).
    virtual std::unique_ptr<TFleetEditor> CreateEditor() = 0;
    // One more button at the foot of the side bar "Options".
    void AddOption(QAction* Action);
    // A group of buttons of its own (named "SideBar" + Title) below the groups already there.
    QWidget* AddSideGroup(const QString& Title, const QList<QAction*>& Actions);
    // The grid's rows from SQL; a failure shows system error ErrorNo for Table with Program and
    // the routine "BuildGrid", and empties the grid.
    void LoadGrid(const QString& SQL, const QString& Table, const QString& Program,
                  const QString& ErrorNo = QStringLiteral("999999"));
    void Guarded(const std::function<void()>& Command) { flt_Guarded(form_, Command); }
    // The grid's column, the grid last: what a list shows above its grid goes in first.
    QVBoxLayout* GridColumn;

private:
    // Status panel 1 shows Line, the file an export wrote; an empty Line gives the panel back the
    // text it had before.
    void ShowExcelLine(const QString& Line);

    QWidget* form_;
    // The side bar: the group "Options" and below it the groups a list adds.
    QVBoxLayout* sideBar_;
    QWidget* options_;
    QString screenID_;
    TEditorRules rules_;
    QString excelLine_;  // the export's line panel 1 shows, empty while it shows none
    QString panelText_;  // what panel 1 showed before it
};

class TListScreen : public QWidget, public TListPattern {
    Q_OBJECT
public:
    // Mask: what the tool bar offers while the screen is active; all off when it is not.
    TListScreen(const QString& ScreenID, const QString& Mask, const TEditorRules& Rules = {}, QWidget* parent = nullptr);
    ~TListScreen() override;

    const QString& Mask() const { return mask_; }

    // The main tool bar's commands (GridCommand).
    Q_INVOKABLE void FormKeyDown(QObject* Sender, int Key);
    // The tool bar to the screen's mask, and all off again; the main window's MDI management
    // calls them as the active child changes, the one left behind first.
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormDeactivate();

    void ExitExecute() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString mask_;
    bool built_ = false;
    bool active_ = false;
    bool unregistered_ = false;
};

// A list in a modal dialog: the rows are read when it is first shown; Exit closes it. No tool
// bar reaches it.
class TListDialog : public QDialog, public TListPattern {
    Q_OBJECT
public:
    TListDialog(const QString& ScreenID, const TEditorRules& Rules, QWidget* parent = nullptr);
    ~TListDialog() override;

    void ExitExecute() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool built_ = false;
};
