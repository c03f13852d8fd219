#include "core/DataSYS.h"

#include <QAction>

TsData* sData = nullptr;

namespace {

QAction* makeAction(QObject* owner, const char* name) {
    auto* action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

TsData::TsData(QObject* parent)
    : QObject(parent),
      acAdd(makeAction(this, "acAdd")),
      acUpdate(makeAction(this, "acUpdate")),
      acDelete(makeAction(this, "acDelete")),
      acExit(makeAction(this, "acExit")),
      acGridCustom(makeAction(this, "acGridCustom")),
      acGridPrint(makeAction(this, "acGridPrint")),
      acGridExcel(makeAction(this, "acGridExcel")),
      acGridRestore(makeAction(this, "acGridRestore")) {
    setObjectName(QStringLiteral("sData"));
    if (!sData) sData = this;
}

TsData::~TsData() {
    if (sData == this) sData = nullptr;
}
