#pragma once

// CMN005: the grid customisation dialog. The caller fills clGridColumns (caption as the line's
// text, the column's field name as its data, checked when visible), shows it modally and then
// reads xApply, xSave and xDelete (0 or 1) to learn what to do.

#include <QDialog>

class QAction;
class QLabel;
class QListWidget;
class QStatusBar;

class TfrmCMN005 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCMN005(QWidget* parent = nullptr);

    int xApply = 0;
    int xSave = 0;
    int xDelete = 0;

    QListWidget* clGridColumns;
    QStatusBar* StatusBar1;
    QLabel* lblNote;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;

    QAction* actSaveSettings;
    QAction* actExit;
    QAction* actSelectAll;
    QAction* actDeselectAll;
    QAction* actRestoreDefaults;
    QAction* actMoveUp;
    QAction* actMoveDown;

    // Adds a line for a column.
    void addColumn(const QString& caption, const QString& fieldName, bool visible);
    QString lineField(int line) const;
    bool lineChecked(int line) const;

public slots:
    void SaveSettingsExecute();
    void ExitExecute();
    void SelectAllExecute();
    void DeselectAllExecute();
    void RestoreDefaultsExecute();
    void MoveUpExecute();
    void MoveDownExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setAllChecked(bool checked);
    void moveSelected(int by);
    void updateMoveCommands(int index);
};
