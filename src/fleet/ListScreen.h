#pragma once

// The pattern every fleet list screen follows: a read-only grid of the screen's rows, a side bar
// "Options" (Add, Update, Delete, Exit on Insert, Enter, Delete, Esc), the grid commands of the
// main tool bar taken through the key-press handler, and modal editors that follow the editor
// protocol; after an editor the rows are read again and the grid moves back to the same row.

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

// Runs a command of a fleet screen; whatever it throws is shown over Owner, never passed to the
// event loop.
void flt_Guarded(QWidget* Owner, const std::function<void()>& Command);

// The editor protocol: the list sets xFunction (1 add, 2 change, 3 delete) and xRecID (the row's
// RecID, 0 on add), shows the editor modally and frees it afterwards. When an editor is first
// shown it runs FormShow (fill the combos, read the row), then fits the screen with what it shows
// and opens in its first field unless FormShow put the focus elsewhere.
class TFleetEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFleetEditor(QWidget* parent = nullptr);
    int xFunction = 0;
    int xRecID = 0;

    virtual void FormShow() {}

protected:
    void showEvent(QShowEvent* event) override;
    // The end of every save that passed its validation: runs what the save put into batch buffer
    // 1 on the company database and closes the editor when it ran or there was nothing to run. A
    // failed batch has been rolled back and shown by the executor; the editor then stays open
    // with every value as typed, to be mended and saved again or left with Exit.
    void RunSaveAndClose();

private:
    bool shown_ = false;
};

class TListScreen : public QWidget {
    Q_OBJECT
public:
    // ScreenID: the screen's source-module name (layouts, print title, export name); Mask: what
    // the tool bar offers while the screen is active.
    TListScreen(const QString& ScreenID, const QString& Mask, QWidget* parent = nullptr);
    ~TListScreen() override;

    const QString& ScreenID() const { return screenID_; }
    const QString& Mask() const { return mask_; }

    TVelGrid* cxGrid1;
    QAction* actAdd;
    QAction* actUpdate;
    QAction* actDelete;
    QAction* actExit;
    QAction* actPrint;
    QAction* actGridCustom;
    QAction* actGridExcel;
    QAction* actGridRestore;
    // Panel 0 the screen's name, panel 1 what the last command left to say (where an export went).
    TStatusBar* StatusBar1;

    // The main tool bar's commands: 124 print, 125 customise, 126 Excel, 127 restore, 129 to 132
    // first/previous/next/last row, 133 group box, 134 column filtering; others do nothing.
    Q_INVOKABLE void FormKeyDown(QObject* Sender, int Key);
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormDeactivate();

    // Reads the screen's rows into the grid; a read error is shown and leaves the grid empty.
    virtual void BuildGrid() = 0;
    // Opens the editor in mode Function for the current row, then reads the rows again.
    void OpenEditor(int Function);
    // The grid printer with the page layout and header the print command uses.
    std::unique_ptr<TVelGridPrinter> PreparePrint();

public slots:
    void AddExecute();
    void UpdateExecute();
    void DeleteExecute();
    void ExitExecute();
    void PrintExecute();
    void GridCustomExecute();
    void GridExcelExecute();
    void GridRestoreExecute();

protected:
    virtual std::unique_ptr<TFleetEditor> CreateEditor() = 0;
    // The grid's rows from SQL; a failure shows system error "999999" for Table with Program
    // and the routine "BuildGrid", and empties the grid.
    void LoadGrid(const QString& SQL, const QString& Table, const QString& Program);
    void Guarded(const std::function<void()>& Command) { flt_Guarded(this, Command); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    QVBoxLayout* SideBarOptions;

private:
    QString screenID_;
    QString mask_;
    bool built_ = false;
    bool active_ = false;
    bool unregistered_ = false;
};
