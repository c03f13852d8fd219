#include "signin/VEL950.h"

#include "core/GridSearchFooter.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// The parameters that hold a password: the form-post gateway's (SYS 106) and the REST
// gateway's (SYS 241).
struct SecretParam {
    const char* ParamCode;
    int ParamNo;
};
constexpr SecretParam kSecretParams[] = {{"SYS", 106}, {"SYS", 241}};

const QString kMask = QStringLiteral("********");

struct GridColumn {
    const char* Caption;
    int Width;
    bool Centred;
};
using GridColumns = std::initializer_list<GridColumn>;

constexpr GridColumns kParamColumns = {
    {"Mod", 61, false}, {"No.", 40, true}, {"Value", 100, false}, {"Name", 234, false}, {"Default", 294, false}};
constexpr GridColumns kAccessColumns = {
    {"Mod", 61, false}, {"No.", 40, true}, {"Value", 50, true}, {"Name", 400, false}};

QTableWidget* makeGrid(QWidget* owner, const char* name, GridColumns columns) {
    auto* grid = new QTableWidget(1, int(columns.size()), owner);
    grid->setObjectName(QLatin1String(name));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Names longer than their column stay cut in it and show whole in the cell's tooltip.
    cmn_TipCutCells(grid);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    QStringList captions;
    for (const GridColumn& c : columns) captions << QLatin1String(c.Caption);
    grid->setHorizontalHeaderLabels(captions);
    int column = 0;
    for (const GridColumn& c : columns) grid->setColumnWidth(column++, c.Width);
    return grid;
}

// Empties the grid and writes one row for each of Count objects (at least one row stays, empty),
// all inside one update of the grid.
void fillGrid(QTableWidget* grid, GridColumns columns, int Count, const std::function<QStringList(int)>& Row) {
    grid->setUpdatesEnabled(false);
    sg_ResetGrid(grid, false, 0);
    grid->setRowCount(qMax(Count, 1));
    for (int row = 0; row < Count; ++row) {
        const QStringList texts = Row(row);
        int column = 0;
        for (const GridColumn& c : columns) {
            auto* cell = new QTableWidgetItem(texts.value(column));
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setTextAlignment(c.Centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            grid->setItem(row, column++, cell);
        }
    }
    grid->setUpdatesEnabled(true);
}

// A grid under its label with its search footer below it.
QWidget* gridPane(QWidget* owner, QLabel* label, QTableWidget* grid, TGridSearchFooter* footer) {
    auto* pane = new QWidget(owner);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label);
    layout->addWidget(grid, 1);
    layout->addWidget(footer);
    return pane;
}

}  // namespace

bool vel950_IsSecretParam(const QString& ParamCode, int ParamNo) {
    for (const SecretParam& secret : kSecretParams)
        if (ParamNo == secret.ParamNo && ParamCode.compare(QLatin1String(secret.ParamCode), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString vel950_ShownValue(const TParameter& Parameter) {
    if (Parameter.ParamValue.isEmpty() || !vel950_IsSecretParam(Parameter.ParamCode, Parameter.ParamNo))
        return Parameter.ParamValue;
    return kMask;
}

TfrmVEL950::TfrmVEL950(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmVEL950"));
    setWindowTitle(QStringLiteral("System Parameter & Access Codes"));

    acClose = cmn_MakeAction(this, QStringLiteral("acClose"), QStringLiteral("Close"), QKeySequence(Qt::Key_F10));
    acSearch =
        cmn_MakeAction(this, QStringLiteral("acSearch"), QStringLiteral("Search"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(acClose, &QAction::triggered, this, &TfrmVEL950::acCloseExecute);
    connect(acSearch, &QAction::triggered, this, &TfrmVEL950::acSearchExecute);

    lblParams = makeLabel(QStringLiteral("lblParams"));
    lblParams->setText(QStringLiteral("Parameters"));
    grdOTParams = makeGrid(this, "grdOTParams", kParamColumns);
    ftrOTParams = new TGridSearchFooter(grdOTParams, this);
    lblAccess = makeLabel(QStringLiteral("lblAccess"));
    lblAccess->setText(QStringLiteral("Access Codes"));
    grdOTAccess = makeGrid(this, "grdOTAccess", kAccessColumns);
    ftrOTAccess = new TGridSearchFooter(grdOTAccess, this);

    splGrids = new QSplitter(Qt::Vertical, this);
    splGrids->setObjectName(QStringLiteral("splGrids"));
    splGrids->setChildrenCollapsible(false);
    splGrids->addWidget(gridPane(splGrids, lblParams, grdOTParams, ftrOTParams));
    splGrids->addWidget(gridPane(splGrids, lblAccess, grdOTAccess, ftrOTAccess));

    auto* sideBar = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(sideBar);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(cmn_MakeSideGroup(sideBar, QStringLiteral("Options"), {acClose, acSearch}));
    sideLayout->addStretch();

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(QStringLiteral("VEL950"), 60);
    StatusBar1->addPanel(QString(), -1);

    auto* body = new QHBoxLayout;
    body->addWidget(sideBar);
    body->addWidget(splGrids, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(920, 640);
}

void TfrmVEL950::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    cmn_CentreOnOwner(this);
    LoadGrids();
    grdOTParams->setFocus();
}

void TfrmVEL950::LoadGrids() {
    fillGrid(grdOTParams, kParamColumns, Session.Parameters.count(), [](int row) {
        const TParameter& p = Session.Parameters[row];
        return QStringList{p.ParamCode, QString::number(p.ParamNo), vel950_ShownValue(p), p.ParamName, QString()};
    });
    fillGrid(grdOTAccess, kAccessColumns, Session.AccessRules.count(), [](int row) {
        const TAccessRule& r = Session.AccessRules[row];
        return QStringList{r.ModCode, QString::number(r.AccessNo), r.AccessValue, r.AccessName};
    });
}

namespace {

bool holdsFocus(const QTableWidget* grid, const TGridSearchFooter* footer) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == grid || grid->isAncestorOf(focus) || footer->isAncestorOf(focus));
}

}  // namespace

void TfrmVEL950::acSearchExecute() {
    // The grid the user works in (its footer counts as part of it); the parameters otherwise.
    TGridSearchFooter* footer = holdsFocus(grdOTAccess, ftrOTAccess) ? ftrOTAccess : ftrOTParams;
    if (!footer->isHidden())
        footer->closeSearch();
    else
        footer->openSearch();
}

void TfrmVEL950::acCloseExecute() {
    for (TGridSearchFooter* footer : {ftrOTParams, ftrOTAccess})
        if (!footer->isHidden()) {
            footer->closeSearch();
            return;
        }
    accept();
}
