#pragma once

// The password sign-in form: the user picks the company database, types user code and password
// and presses OK. Before signing in, the workstation's local till database is brought up to the
// program's schema level when the level recorded for this workstation is lower; after it, a user
// with the default password or an expired one must change it.

#include "core/CMNForm.h"

#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class TStatusBar;

// The local till schema level of this program.
inline constexpr const char* kLocalSchemaLevel = "14.47.41";

// True when BuiltIn sorts after Recorded, compared code unit by code unit (so "9.0" counts as
// later than "14.47.41", and an empty level as earlier than any).
bool slif_LevelIsBehind(const QString& Recorded, const QString& BuiltIn);

// The level recorded for this workstation (SYSTillControl row of Session.MacID); empty when the
// table or the row is missing or cannot be read. A missing row is added with an empty level.
QString slif_ReadTillLevel();
// Records Level with today's server date as the upgrade date, updating the workstation's row or
// adding it; False with the reason in Session.LastError.
bool slif_RecordTillLevel(const QString& Level);

// True when a password with this expiry setting must be changed on Today ("yyyy/mm/dd"): PswdExp
// "Y" and PswdDate plus Days sorting before Today, or a blank or unreadable PswdDate.
bool slif_PasswordExpired(const QString& PswdExp, const QString& PswdDate, int Days, const QString& Today);

class TfrmCMN999 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN999(QWidget* parent = nullptr);

    QString xReturn;         // "START" while shown, "OK" after a sign-in, "CANCEL"
    QString sDBDisplayName;  // the database chosen when OK was pressed
    QString sLastLogIn;      // the database last signed into on this workstation
    QString sLocalLevel;     // the schema level the local till database is brought to

    QLineEdit* edUserCode;
    QLineEdit* edUserPswd;
    QLabel* lblDatabase;
    QComboBox* cmbDatabase;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QLabel* imgBackground;
    TStatusBar* StatusBar1;
    QAction* acSelectDB;

    // The database list and the background picture.
    void LoadSettings();
    void LoadLogInImages();
    // Upgrades the local till database when its recorded level is behind; whatever happens, the
    // sign-in goes on, and a level is recorded only after a complete run without failures.
    void LocalSchemaGate();

public slots:
    void btnOKClick();
    void btnCancelClick();
    void acSelectDBExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void signIn();
    void showError(const QString& Text);
};
