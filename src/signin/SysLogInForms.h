#pragma once

// The sign-in chooser and the pieces the sign-in forms share.

#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "db/Connection.h"

#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
struct TillUpgradeResult;
class QPushButton;
class QWidget;
class TStatusBar;

// Signs a user in through a sign-in form and then runs the end-of-day check; False when the
// form did not sign anyone in (the program then ends).
bool slif_LogIn();

// Each shows its sign-in form centred on the screen and gives its xReturn ("OK" after a
// sign-in): the password form, and the fingerprint forms of the device "01" and "02" readers,
// which give an empty text without showing anything when the machine has no such reader.
QString slif_PasswordLogIn();
QString slif_DigitalPersonaLogIn();
QString slif_ZKTecoLogIn();

// Shows a password box's text plainly (Plain) or as "#" again.
void slif_ShowPlain(QLineEdit* Box, bool Plain);
// The "OK" and "&Cancel" buttons of a sign-in form, Enter on either pressing it, then its status
// bar "StatusBar1" with no panels yet.
void slif_MakeOKCancel(QWidget* Owner, QPushButton*& OK, QPushButton*& Cancel, TStatusBar*& StatusBar);

// The four panels of a sign-in form's status bar: the form's code, the messages (panel 1), the
// program description and its version.
void slif_AddStatusPanels(TStatusBar* StatusBar, const QString& FormCode);
// A sign-in form on show: the program description as the caption and in panel 2, the version in
// panel 3, xReturn "START", no database chosen yet (sDBDisplayName), and then its database list
// (LoadSettings; an error that ends it is shown).
void slif_StartForm(QWidget* Form, TStatusBar* StatusBar, QString& xReturn, QString& sDBDisplayName,
                    const std::function<void()>& LoadSettings);


// An error that ended a form's action, shown as the platform shows an unhandled one.
void slif_ShowFailure(const QString& Text);
// Runs a form's action with the busy cursor; an error that ends it is shown, and the cursor is
// back to normal afterwards.
void slif_RunBusy(const std::function<void()>& Action);

// After a sign-in: the forced password change for UserCode when Password is the suite's default
// password or the session's password has expired; True when the sign-in may complete.
bool slif_PasswordRulesMet(QWidget* Parent, const QString& UserCode, const QString& Password);

// The forms that list the suite's databases, each with its own wording of the query: the
// password form reads whole rows, the fingerprint forms the same without the blank after the
// order, the database pickers the display names only. The texts stay as the suite's other
// modules send them, blanks included, so that a server trace shows one statement for each form.
enum class TDatabaseList { SignIn, Fingerprint, Picker };
// The suite's databases Form lists, in their display order: those of Session.Suite, of
// Session.SvrCat when it is set, narrowed further by AndWhere (" AND …") when given.
QString slif_DatabaseListSQL(TDatabaseList Form, const QString& AndWhere = QString());

// Fills Box with the DisplayName of each row SQL gives (on the common connection) and selects
// the database last signed into on this workstation, or the first; the system error when the
// list cannot be read or is empty. The database last signed into, or nothing when none was listed.
std::optional<QString> slif_LoadDatabaseList(QComboBox* Box, const QString& SQL);
// Selects the item of Box whose whole text is DisplayName, or the first when there is none.
void slif_SelectDatabase(QComboBox* Box, const QString& DisplayName);

// Whether a local till upgrade did all it had to: a complete run without a failed statement.
bool slif_UpgradeSucceeded(const TillUpgradeResult& Run);
// How a run that did not is reported: "NOT Complete (n Failed).  See " and the run log.
QString slif_UpgradeShortfall(const TillUpgradeResult& Run);
