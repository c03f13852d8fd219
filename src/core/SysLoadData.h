#pragma once

// The lookup loaders: drop-down lists filled from the suite's code tables of the company
// database, and the small readers that go with them (duplicate check, previous period, branch
// name, company logo, the hidden work grids).

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QTableWidget;
class QWidget;
namespace db {
class Error;
}

// The SELECT of a lookup object, empty for an unknown object. Filter1 to Filter3 mean what the
// object makes of them; the two spare texts are accepted and not used. The order fragment that
// some objects take in Filter3 must be a plain "ORDER BY column [ASC|DESC], …" clause; anything
// else throws std::invalid_argument.
QString sld_BuildComboSQL(const QString& Object, const QString& Filter1 = {}, const QString& Filter2 = {},
                          const QString& Filter3 = {}, const QString& Spare1 = {}, const QString& Spare2 = {});

// The names of every known lookup object, in the suite's order.
QStringList sld_LookupObjectNames();

// Fills Combo with the object's items ("code - description", each keeping its code whole for
// sg_ComboCode and sg_FindComboIndex) after the first item FirstItem asks for. An unknown object
// leaves the combo untouched. A database error throws
// std::runtime_error; the combo keeps the items added so far.
void sld_LoadCombo(const QString& Object, QComboBox& Combo, const QString& FirstItem, const QString& Filter1 = {},
                   const QString& Filter2 = {}, const QString& Filter3 = {});

// True when the SELECT returns a row; throws std::runtime_error on a database error.
bool sld_CheckDuplicates(const QString& SQL, const QString& Object);

// Throws the suite's text of a failed read: "[Source.Routine] SQL Error reading object "Object"."
// with the database's message on the next line (without the opening bracket when Bracket is false).
[[noreturn]] void sld_RaiseReadError(const QString& Source, const QString& Routine, const QString& Object,
                                     const db::Error& E, bool Bracket = true);

// The period Back periods before AP (0: AP itself, or the latest earlier one); 0 when there is
// none. On success work integer 1 and work texts 1 to 3 hold the period and its dates.
int sld_GetPrevAP(int AP, int Back);

// A branch's name, with its details in work texts 1 to 12; all work values are cleared first.
void sld_GetBranchName(const QString& CO, const QString& Branch, QString& Name);

// Reads a picture of the company into Session.ImageStream; false when there is none.
bool sld_LoadSmallImage(const QString& ImageCode);

// The seven hidden work grids of the suite, children of Owner (the main window).
QList<QTableWidget*> sld_CreateWorkGrids(QWidget* Owner);
