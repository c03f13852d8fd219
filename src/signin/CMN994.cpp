#include "signin/CMN994.h"

#include "core/DataUCMN.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysLineBox.h"
#include "core/SysStatusBar.h"
#include "signin/SysLogInForms.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kProgram = QStringLiteral("Uni");
const QString kRoutine = QStringLiteral("Load_DatabaseCombo");

}  // namespace

TfrmCMN994::TfrmCMN994(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN994"));
    setWindowTitle(QStringLiteral("Swop to another Database"));

    grdDatabases = new QTableWidget(1, 1, this);
    grdDatabases->setObjectName(QStringLiteral("grdDatabases"));
    grdDatabases->setHorizontalHeaderLabels({QStringLiteral("Database")});
    grdDatabases->horizontalHeader()->setStretchLastSection(true);
    grdDatabases->verticalHeader()->hide();
    grdDatabases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDatabases->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDatabases->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDatabases->installEventFilter(this);
    connect(grdDatabases, &QTableWidget::cellDoubleClicked, this, &TfrmCMN994::btnSelectClick);

    pnlSearch = new QWidget(this);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    edSearch = sg_NewLineBox(pnlSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->installEventFilter(this);
    auto* searchRow = new QHBoxLayout(pnlSearch);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), pnlSearch));
    searchRow->addWidget(edSearch, 1);
    pnlSearch->hide();
    connect(edSearch, &QLineEdit::textChanged, this, &TfrmCMN994::findRow);

    btnSelect = makeButton(QStringLiteral("btnSelect"), QStringLiteral("Select Database"), false);
    btnCancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), false);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmCMN994::btnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCMN994::btnCancelClick);

    acCancel = cmn_MakeAction(this, QStringLiteral("acCancel"), QString(), Qt::Key_Escape);
    connect(acCancel, &QAction::triggered, this, &TfrmCMN994::btnCancelClick);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(QStringLiteral("CMN994"), 60);
    StatusBar1->addPanel(QString(), -1);  // messages make it owner-drawn

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdDatabases, 1);
    layout->addWidget(pnlSearch);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    resize(420, 380);
}

void TfrmCMN994::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    if (parentWidget()) cmn_CentreOnOwner(this);
    xReturn = QStringLiteral("START");
    xDBDisplayName.clear();
    Load_DatabaseCombo();
    grdDatabases->setFocus();
}

void TfrmCMN994::Load_DatabaseCombo() {
    grdDatabases->setRowCount(1);
    grdDatabases->setItem(0, 0, new QTableWidgetItem());
    db::ResultSet rows;
    try {
        rows = dm_Common().query(slif_DatabaseListSQL(TDatabaseList::Picker));
    } catch (const std::exception& e) {
        sg_ShowSystemError(QStringLiteral("900001"), "SQL Error on Table: zcSettings\r" + dm_ErrorText(e), kProgram,
                           kRoutine);
        return;
    }
    if (rows.isEmpty()) {
        sg_ShowSystemError(QStringLiteral("900002"), QStringLiteral("There are NO Company/Branches Loaded on the System"),
                           kProgram, kRoutine);
        return;
    }
    grdDatabases->setRowCount(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i)
        grdDatabases->setItem(i, 0, new QTableWidgetItem(rows.text(i, QStringLiteral("DisplayName"))));
    grdDatabases->setCurrentCell(0, 0);
}

void TfrmCMN994::btnSelectClick() {
    const int row = grdDatabases->currentRow();
    const QTableWidgetItem* cell = row < 0 ? nullptr : grdDatabases->item(row, 0);
    if (!cell || sg_Trim(cell->text()).isEmpty()) {
        grdDatabases->setFocus();
        return;
    }
    xReturn = QStringLiteral("OK");
    xDBDisplayName = cell->text();
    accept();
}

void TfrmCMN994::btnCancelClick() {
    if (pnlSearch->isVisible()) {
        pnlSearch->hide();
        grdDatabases->setFocus();
        return;
    }
    xReturn = QStringLiteral("CANCEL");
    reject();
}

void TfrmCMN994::openSearch(const QString& Letter) {
    pnlSearch->show();
    edSearch->setText(Letter);
    edSearch->setCursorPosition(int(edSearch->text().size()));
    edSearch->setFocus();
}

// The first row whose name begins with the text, letter case aside, becomes the current one.
void TfrmCMN994::findRow(const QString& Text) {
    if (Text.isEmpty()) return;
    for (int i = 0; i < grdDatabases->rowCount(); ++i) {
        const QTableWidgetItem* cell = grdDatabases->item(i, 0);
        if (cell && cell->text().startsWith(Text, Qt::CaseInsensitive)) {
            grdDatabases->setCurrentCell(i, 0);
            return;
        }
    }
}

bool TfrmCMN994::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return TCMNForm::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        btnSelectClick();
        return true;
    }
    if (watched == grdDatabases && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString typed = key->text().toUpper();
        if (typed.size() == 1 && typed[0] >= u'A' && typed[0] <= u'Z') {
            openSearch(typed);
            return true;
        }
    }
    return TCMNForm::eventFilter(watched, event);
}
