#pragma once

// The sign-in chooser and the pieces the sign-in forms share.

#include "core/DataUCMN.h"
#include "core/DataUVEL.h"
#include "db/Connection.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;
class TStatusBar;

// Signs a user in through a sign-in form and then runs the end-of-day check; False when the
// form did not sign anyone in (the program then ends).
bool slif_LogIn();

// Shows the password sign-in form centred on the screen; its xReturn ("OK" after a sign-in).
QString slif_PasswordLogIn();

// Shows a password box's text plainly (Plain) or as "#" again.
void slif_ShowPlain(QLineEdit* Box, bool Plain);
// The "OK" and "&Cancel" buttons of a sign-in form, Enter on either pressing it, then its status
// bar "StatusBar1" with no panels yet.
void slif_MakeOKCancel(QWidget* Owner, QPushButton*& OK, QPushButton*& Cancel, TStatusBar*& StatusBar);

// An error that ended a form's action, shown as the platform shows an unhandled one.
void slif_ShowFailure(const QString& Text);

// The suite's databases a sign-in form lists, in their display order: those of Session.Suite, of
// Session.SvrCat when it is set, narrowed further by AndWhere (" AND …") when given.
QString slif_DatabaseListSQL(const QString& Columns, const QString& AndWhere = QString());

