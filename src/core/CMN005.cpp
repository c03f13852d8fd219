#include "core/CMN005.h"

#include "core/CMNForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

TfrmCMN005::TfrmCMN005(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCMN005"));
    setWindowTitle(QStringLiteral("Grid Customisation Settings"));

    const auto action = [this](const char* name, const char* caption, const QKeySequence& key) {
        return cmn_MakeAction(this, QLatin1String(name), QLatin1String(caption), key);
    };
    actSaveSettings = action("actSaveSettings", "Save Settings", QKeySequence(Qt::Key_F10));
    actExit = action("actExit", "Exit", QKeySequence(Qt::Key_Escape));
    actSelectAll = action("actSelectAll", "Select ALL", QKeySequence(Qt::Key_F2));
    actDeselectAll = action("actDeselectAll", "De-Select ALL", QKeySequence(Qt::Key_F3));
    actRestoreDefaults = action("actRestoreDefaults", "Restore Defaults", QKeySequence(Qt::Key_F9));
    actMoveUp = action("actMoveUp", "Move Column UP", QKeySequence(Qt::CTRL | Qt::Key_Up));
    actMoveDown = action("actMoveDown", "Move Column DOWN", QKeySequence(Qt::CTRL | Qt::Key_Down));
    connect(actSaveSettings, &QAction::triggered, this, &TfrmCMN005::SaveSettingsExecute);
    connect(actExit, &QAction::triggered, this, &TfrmCMN005::ExitExecute);
    connect(actSelectAll, &QAction::triggered, this, &TfrmCMN005::SelectAllExecute);
    connect(actDeselectAll, &QAction::triggered, this, &TfrmCMN005::DeselectAllExecute);
    connect(actRestoreDefaults, &QAction::triggered, this, &TfrmCMN005::RestoreDefaultsExecute);
    connect(actMoveUp, &QAction::triggered, this, &TfrmCMN005::MoveUpExecute);
    connect(actMoveDown, &QAction::triggered, this, &TfrmCMN005::MoveDownExecute);

    auto* sideBar = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(sideBar);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(cmn_MakeSideGroup(sideBar, QStringLiteral("Options"), {actSaveSettings, actExit}));
    sideLayout->addWidget(
        cmn_MakeSideGroup(sideBar, QStringLiteral("Functions"), {actSelectAll, actDeselectAll, actRestoreDefaults}));
    sideLayout->addWidget(cmn_MakeSideGroup(sideBar, QStringLiteral("Order Columns"), {actMoveUp, actMoveDown}));
    sideLayout->addStretch();

    lblNote = new QLabel(
        QStringLiteral("Click on the checkbox to select or hide a column from being displayed on the grid."), this);
    lblNote->setWordWrap(true);
    clGridColumns = new QListWidget(this);
    clGridColumns->setObjectName(QStringLiteral("clGridColumns"));
    clGridColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    clGridColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The move commands follow the selected line, also when the user picks another one.
    connect(clGridColumns, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) updateMoveCommands(row);
    });

    auto* main = new QVBoxLayout;
    main->addWidget(lblNote);
    main->addWidget(clGridColumns, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(sideBar);
    body->addLayout(main, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(QStringLiteral("CMN005"), StatusBar1);
    StatusPanel1 = new QLabel(QStringLiteral("Customise Grid Display Settings"), StatusBar1);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(520, 460);
}

void TfrmCMN005::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    clGridColumns->setFocus();
}

void TfrmCMN005::addColumn(const QString& caption, const QString& fieldName, bool visible) {
    auto* item = new QListWidgetItem(caption, clGridColumns);
    item->setData(Qt::UserRole, fieldName);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
}

QString TfrmCMN005::lineField(int line) const {
    const QListWidgetItem* item = clGridColumns->item(line);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool TfrmCMN005::lineChecked(int line) const {
    const QListWidgetItem* item = clGridColumns->item(line);
    return item && item->checkState() == Qt::Checked;
}

void TfrmCMN005::SaveSettingsExecute() {
    xApply = 1;
    xSave = 1;
    xDelete = 0;
    accept();
}

void TfrmCMN005::ExitExecute() {
    xApply = 0;
    xSave = 0;
    xDelete = 0;
    reject();
}

void TfrmCMN005::RestoreDefaultsExecute() {
    xApply = 0;
    xSave = 0;
    xDelete = 1;
    accept();
}

void TfrmCMN005::SelectAllExecute() { setAllChecked(true); }
void TfrmCMN005::DeselectAllExecute() { setAllChecked(false); }

void TfrmCMN005::setAllChecked(bool checked) {
    // One update of the list: no repaint or signal per line.
    clGridColumns->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(clGridColumns);
        for (int i = 0; i < clGridColumns->count(); ++i)
            clGridColumns->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    clGridColumns->setUpdatesEnabled(true);
    clGridColumns->viewport()->update();
}

void TfrmCMN005::MoveUpExecute() { moveSelected(-1); }
void TfrmCMN005::MoveDownExecute() { moveSelected(+1); }

void TfrmCMN005::moveSelected(int by) {
    const int index = clGridColumns->currentRow();
    const int to = index + by;
    if (index < 0 || to < 0 || to >= clGridColumns->count()) return;
    QListWidgetItem* item = clGridColumns->takeItem(index);
    clGridColumns->insertItem(to, item);
    clGridColumns->setCurrentRow(to);
    updateMoveCommands(to);
}

void TfrmCMN005::updateMoveCommands(int index) {
    actMoveUp->setEnabled(index > 0);
    actMoveDown->setEnabled(index < clGridColumns->count() - 1);
}
