#include "core/CMN005.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QAction* makeAction(QWidget* owner, const QString& caption, const QKeySequence& key) {
    auto* action = new QAction(caption, owner);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(action);
    return action;
}

QGroupBox* makeGroup(QWidget* parent, const QString& title, const QList<QAction*>& actions) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    for (QAction* action : actions) {
        auto* button = new QToolButton(group);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    return group;
}

}  // namespace

TfrmCMN005::TfrmCMN005(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCMN005"));
    setWindowTitle(QStringLiteral("Grid Customisation Settings"));

    actSaveSettings = makeAction(this, QStringLiteral("Save Settings"), QKeySequence(Qt::Key_F10));
    actExit = makeAction(this, QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    actSelectAll = makeAction(this, QStringLiteral("Select ALL"), QKeySequence(Qt::Key_F2));
    actDeselectAll = makeAction(this, QStringLiteral("De-Select ALL"), QKeySequence(Qt::Key_F3));
    actRestoreDefaults = makeAction(this, QStringLiteral("Restore Defaults"), QKeySequence(Qt::Key_F9));
    actMoveUp = makeAction(this, QStringLiteral("Move Column UP"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    actMoveDown = makeAction(this, QStringLiteral("Move Column DOWN"), QKeySequence(Qt::CTRL | Qt::Key_Down));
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
    sideLayout->addWidget(makeGroup(sideBar, QStringLiteral("Options"), {actSaveSettings, actExit}));
    sideLayout->addWidget(
        makeGroup(sideBar, QStringLiteral("Functions"), {actSelectAll, actDeselectAll, actRestoreDefaults}));
    sideLayout->addWidget(makeGroup(sideBar, QStringLiteral("Order Columns"), {actMoveUp, actMoveDown}));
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
