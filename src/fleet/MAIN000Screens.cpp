#include "fleet/MAIN000Screens.h"

#include "core/SysDialogs.h"
#include "core/SysGlobals.h"
#include "fleet/CMN009.h"
#include "fleet/FLT100.h"
#include "fleet/FLT200.h"
#include "fleet/FLT300.h"
#include "fleet/UTL924.h"
#include "fleet/VEL126.h"
#include "signin/CMN902.h"
#include "signin/CMN997.h"
#include "signin/CMN998.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace {

// The screens of the launcher: "FLT100" vehicles, "FLT200" employees, "FLT300" couriers,
// "UTL924" code tables (its SameScreen compares the code type with Session.WorkStr[1]), and
// "VEL126", the day-end log viewer of the message bar. One line each:
//     {"FLT100", mdi_FormClass<TfrmFLT100>(), {}},
QList<TScreenEntry>& screens() {
    static QList<TScreenEntry> table = {
        {QStringLiteral("FLT100"), mdi_FormClass<TfrmFLT100>(), {}},
        {QStringLiteral("FLT200"), mdi_FormClass<TfrmFLT200>(), {}},
        {QStringLiteral("FLT300"), mdi_FormClass<TfrmFLT300>(), {}},
        {QStringLiteral("VEL126"), mdi_FormClass<TfrmVEL126>(), {}},
        {QStringLiteral("UTL924"), mdi_FormClass<TfrmUTL924>(),
         [](const QWidget* Child) {
             const auto* list = qobject_cast<const TfrmUTL924*>(Child);
             return list && list->CodeType() == Session.WorkStr[1];
         }},
    };
    return table;
}

// The open-forms list, placed as the main window places it; the chosen form's number.
QString runOpenForms(QWidget* MainWindow) {
    TfrmCMN009 form(MainWindow);
    form.move(sg_CentreLeft(&form, 0), sg_CentreTop(&form, 3));
    dialogs().execForm(form);
    return form.xFormNo;
}

// The system information dialog; "REFRESHED" after it loaded the parameters and rights again.
QString runSystemInfo(QWidget* MainWindow) {
    TfrmCMN902 form(MainWindow);
    dialogs().execForm(form);
    return form.xRefreshed ? QStringLiteral("REFRESHED") : QString();
}

// The modal tools: "CMN009" open forms, "CMN902" system information, "CMN997" change branch,
// "CMN998" swop modules. One line each: {"CMN998", [](QWidget* main) { …; return QString(); }},
QHash<QString, TToolRun>& tools() {
    static QHash<QString, TToolRun> table = {
        {QStringLiteral("CMN009"), runOpenForms},
        {QStringLiteral("CMN902"), runSystemInfo},
        {QStringLiteral("CMN997"), [](QWidget* m) { return cmn997_ChangeBranch(m) ? QStringLiteral("OK") : QString(); }},
        {QStringLiteral("CMN998"), [](QWidget* m) { cmn998_SwopModules(m); return QString(); }},
    };
    return table;
}

}  // namespace

int main_CommandCode(const QString& Word) {
    static const QHash<QString, int> codes = {
        {"PRINT", cmdPrint},     {"GRIDCUSTOM", cmdGridCustom}, {"GRIDEXCEL", cmdGridExcel},
        {"GRIDRESTORE", cmdGridRestore}, {"FIND", cmdFind},     {"FIRST", cmdFirst},
        {"PREVIOUS", cmdPrevious}, {"NEXT", cmdNext},           {"LAST", cmdLast},
        {"GRIDGROUP", cmdGridGroup}, {"GRIDCOLSORT", cmdGridColSort},
    };
    return codes.value(Word, 0);
}

const TScreenEntry* main_FindScreen(const QString& Keyword) {
    const QList<TScreenEntry>& table = screens();
    const auto it = std::find_if(table.begin(), table.end(), [&](const TScreenEntry& e) { return e.Keyword == Keyword; });
    return it == table.end() ? nullptr : &*it;
}

void main_RegisterScreen(const TScreenEntry& Entry) {
    main_UnregisterScreen(Entry.Keyword);
    screens().append(Entry);
}

void main_UnregisterScreen(const QString& Keyword) {
    screens().removeIf([&](const TScreenEntry& e) { return e.Keyword == Keyword; });
}

const TToolRun* main_FindTool(const QString& Code) {
    const auto it = tools().constFind(Code);
    return it == tools().constEnd() ? nullptr : &*it;
}

void main_RegisterTool(const QString& Code, TToolRun Run) { tools().insert(Code, std::move(Run)); }

void main_UnregisterTool(const QString& Code) { tools().remove(Code); }
