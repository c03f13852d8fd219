#include "signin/CMN999E.h"

#include "core/SysLineBox.h"
#include "core/SysQuery.h"
#include "core/VelGrid.h"
#include "signin/SysLogInForms.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
const QString kDisplayName = QStringLiteral("DisplayName");
}

TfrmCMN999E::TfrmCMN999E(QWidget* parent) : TCMNForm(parent) {
    setObjectName(QStringLiteral("frmCMN999E"));
    setWindowTitle(QStringLiteral("Select Log-in Database "));
    edFind = sg_NewLineBox(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(QStringLiteral("Find"));
    edFind->hide();
    edFind->installEventFilter(this);
    cxGrid1 = new TVelGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    TVelGridColumn company;
    company.FieldName = kDisplayName;
    company.Caption = QStringLiteral("Company");
    company.Width = 320;
    cxGrid1->setColumns({company});
    cxGrid1->view()->installEventFilter(this);
    connect(cxGrid1, &TVelGrid::recordDoubleClicked, this, &TfrmCMN999E::cxGrid1DblClick);
    // The find panel searches the rows as the user types.
    connect(edFind, &QLineEdit::textChanged, this,
            [this](const QString& text) { cxGrid1->setColumnFilter(kDisplayName, text); });

    acExit = new QAction(QStringLiteral("Exit"), this);
    acExit->setObjectName(QStringLiteral("acExit"));
    acExit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(acExit, &QAction::triggered, this, &TfrmCMN999E::acExitExecute);
    addAction(acExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edFind);
    layout->addWidget(cxGrid1);
    resize(380, 420);
}

void TfrmCMN999E::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    xDBName.clear();
    try {
        cxGrid1->setRows(sg_OpenQuery(dm_Common, slif_DatabaseListSQL(TDatabaseList::Picker),
                                      QStringLiteral("zcSettings"), QStringLiteral("999999"), QStringLiteral("Uni"),
                                      QStringLiteral("FormShow")));
    } catch (const db::Error&) {
        cxGrid1->clearRows();  // shown by the read; the list stays empty
    }
    cxGrid1->view()->setFocus();
}

void TfrmCMN999E::takeCurrentRow() {
    if (cxGrid1->currentSourceRow() < 0) return;
    xDBName = cxGrid1->value(kDisplayName).toString();
    accept();
}

void TfrmCMN999E::cxGrid1DblClick() { takeCurrentRow(); }

void TfrmCMN999E::openFind(const QString& typed) {
    edFind->show();
    edFind->setFocus();
    edFind->setText(edFind->text() + typed);
}

void TfrmCMN999E::acExitExecute() {
    if (edFind->isVisible()) {
        edFind->clear();
        edFind->hide();
        cxGrid1->view()->setFocus();
        return;
    }
    xDBName.clear();
    reject();
}

bool TfrmCMN999E::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Escape) {
            acExitExecute();
            return true;
        }
        if (enter && (watched == cxGrid1->view() || watched == edFind)) {
            takeCurrentRow();
            return true;
        }
        // Typing in the grid opens the find panel with what was typed.
        if (watched == cxGrid1->view() && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            openFind(key->text());
            return true;
        }
    }
    return TCMNForm::eventFilter(watched, event);
}

void TfrmCMN999E::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        acExitExecute();
        return;
    }
    TCMNForm::keyPressEvent(event);
}
