/*
 * Signs a user into a database, company and branch, filling the global Session and the in-progress
 * SignInState. sli_LogIn reads the database's zcSettings row and connects, then sli_LogInConnected
 * runs the chain in order: user and password, the user's right to the company and branch, and the
 * company, branch, period, shared branches, parameters, access and program list. A module access
 * check and the birthday messages follow. A step that refuses leaves its reason in
 * Session.LastError or a dialog, and the chain then sets LogInResult to "1". Reads made through
 * readOrRaise show the error and rethrow db::Error, so those failures end the caller's action
 * instead. TSessionCopy snapshots both globals so a failed attempt can be undone.
 */
#include "signin/SysLogIn.h"

#include "core/DataUVEL.h"
#include "core/SysDialogs.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "core/SysLoadAccess.h"
#include "core/SysLoadData.h"
#include "core/SysLoadParams.h"
#include "core/SysQuery.h"
#include "messaging/SysSendSMS.h"
#include "signin/SysLogInForms.h"

#include <QDate>

#include <initializer_list>
#include <optional>

// Holds what was typed or chosen for the sign-in in progress: user, password, database index, the
// selected company and branch and the user's own defaults; the steps read it and write Session.
TSignInState SignInState;

// Both globals are copied at construction; Restore writes them back, dropping whatever a sign-in
// attempt changed in between.
TSessionCopy::TSessionCopy() : session_(Session), state_(SignInState) {}

void TSessionCopy::Restore() const {
    Session = session_;
    SignInState = state_;
}

// On db::Error it shows the system error built from on, sets Session.LastError when
// on.lastErrorPrefix is given, then rethrows or returns nothing. A successful read may still be
// empty, so callers tell a failed read (nullopt) from no rows (empty).
std::optional<db::ResultSet> sli_ReadRows(db::Connection& (*connection)(), const QString& sql, const TReadErrors& on) {
    try {
        return connection().query(sql);
    } catch (const db::Error& e) {
        sg_ShowSystemError(QString::fromLatin1(on.errorNo), QString::fromLatin1(on.prefix) + e.message(),
                           QString::fromLatin1(on.program), QString::fromLatin1(on.routine));
        if (on.lastErrorPrefix) Session.LastError = QString::fromLatin1(on.lastErrorPrefix) + e.message();
        if (on.raise) throw;
        return std::nullopt;
    }
}

namespace {

const QString kTitle = QStringLiteral("Log-in Process");

// Reads whose failure the caller's action ends with.
db::ResultSet readOrRaise(db::Connection& (*connection)(), const QString& sql, const TReadErrors& on) {
    // Precondition: on.raise is true; a failure then never returns here, so the optional always
    // holds rows.
    return *sli_ReadRows(connection, sql, on);
}

QString where(const QString& column, const QString& value) {
    // The value goes through sg_QuotedStr; the column name is inserted as given between brackets.
    return " WHERE [" + column + "] = " + sg_QuotedStr(value);
}
QString andWhere(const QString& column, const QString& value) {
    // Joins a further condition; use only after where has opened the clause.
    return " AND [" + column + "] = " + sg_QuotedStr(value);
}

bool isModule(std::initializer_list<const char*> codes) {
    // Exact comparison with Session.ModCode: case and blanks count.
    for (const char* code : codes)
        if (Session.ModCode == QLatin1String(code)) return true;
    return false;
}

// ---- the session's detail records (company, branch, tender rights) ----
// A member named like its column.
#define SLI_TEXT(record, column) (record).column = rows.text(0, QStringLiteral(#column))
// #column turns the member's name into the column read from the first row, so renaming a member
// also renames the column looked up.
#define SLI_FLOAT(record, column) (record).column = rows.number(0, QStringLiteral(#column))

// Filled from the user's SysUser row, which sli_VerifyUser passes in.
void copyTenderRights(TSession& s, const db::ResultSet& rows) {
    auto& t = s.TenderRights;
    SLI_TEXT(t, AllowCash);
    SLI_TEXT(t, AllowCheques);
    SLI_TEXT(t, AllowCreditCards);
    SLI_TEXT(t, AllowVouchers);
    SLI_TEXT(t, AllowTransfers);
    SLI_TEXT(t, AllowTenderType1);
    SLI_TEXT(t, AllowTenderType2);
    SLI_TEXT(t, AllowTenderType3);
    SLI_TEXT(t, AllowTenderType4);
    SLI_TEXT(t, TenderType1);
    SLI_TEXT(t, TenderType2);
    SLI_TEXT(t, TenderType3);
    SLI_TEXT(t, TenderType4);
    SLI_TEXT(t, TenderForm1);
    SLI_TEXT(t, TenderForm2);
    SLI_TEXT(t, TenderForm3);
    SLI_TEXT(t, TenderForm4);
    SLI_FLOAT(t, LimitCash);
    SLI_FLOAT(t, LimitCreditCards);
    SLI_FLOAT(t, LimitVouchers);
    SLI_FLOAT(t, LimitTransfers);
    SLI_FLOAT(t, LimitTenderType1);
    SLI_FLOAT(t, LimitTenderType2);
    SLI_FLOAT(t, LimitTenderType3);
    SLI_FLOAT(t, LimitTenderType4);
}

// The bank fields may later be replaced by copyBank, and all of them by branchOverCompany, in
// sli_LoadDefaults.
void copyCompanyDetails(TSession& s, const db::ResultSet& rows) {
    auto& d = s.CODetails;
    SLI_TEXT(d, COBusAddress1);
    SLI_TEXT(d, COBusAddress2);
    SLI_TEXT(d, COBusAddress3);
    SLI_TEXT(d, COBusAddress4);
    SLI_TEXT(d, COPostAddress1);
    SLI_TEXT(d, COPostAddress2);
    SLI_TEXT(d, COPostAddress3);
    SLI_TEXT(d, COPostAddress4);
    SLI_TEXT(d, COPhone);
    SLI_TEXT(d, COFax);
    SLI_TEXT(d, COEMail);
    SLI_TEXT(d, CORegNo);
    SLI_TEXT(d, COVatNo);
    SLI_TEXT(d, COWebSite);
    SLI_TEXT(d, COBankName);
    SLI_TEXT(d, COBranchName);
    SLI_TEXT(d, COBranchCode);
    SLI_TEXT(d, COAccNo);
    SLI_TEXT(d, COAccName);
}

// Filled from the SysBranch row; these values also feed branchOverCompany.
void copyBranchDetails(TSession& s, const db::ResultSet& rows) {
    auto& d = s.BRDetails;
    SLI_TEXT(d, BRBusAddress1);
    SLI_TEXT(d, BRBusAddress2);
    SLI_TEXT(d, BRBusAddress3);
    SLI_TEXT(d, BRBusAddress4);
    SLI_TEXT(d, BRPostAddress1);
    SLI_TEXT(d, BRPostAddress2);
    SLI_TEXT(d, BRPostAddress3);
    SLI_TEXT(d, BRPostAddress4);
    SLI_TEXT(d, BRTel);
    SLI_TEXT(d, BREmail);
    SLI_TEXT(d, BRFax);
    SLI_TEXT(d, BRWebSite);
    SLI_TEXT(d, BRRegNo);
    SLI_TEXT(d, BRVATNo);
    SLI_TEXT(d, Online);
    SLI_TEXT(d, BranchType);
    SLI_TEXT(d, TradingBranch);
    SLI_TEXT(d, BRBankName);
    SLI_TEXT(d, BRBranchName);
    SLI_TEXT(d, BRBranchCode);
    SLI_TEXT(d, BRAccNo);
    SLI_TEXT(d, BRAccName);
    SLI_TEXT(d, BRStatusBarColor);
}

#undef SLI_TEXT
#undef SLI_FLOAT

// GLGBankMaster names its columns differently, so they are set by hand; COBranchName and COAccName
// keep the company's values.
void copyBank(TSession& s, const db::ResultSet& rows) {
    s.CODetails.COBankName = rows.text(0, QStringLiteral("BankName"));
    s.CODetails.COBranchCode = rows.text(0, QStringLiteral("BranchCode"));
    s.CODetails.COAccNo = rows.text(0, QStringLiteral("BankAccNo"));
}

// Everything that prints the company's details then prints the branch's.
void branchOverCompany(TSession& s) {
    // The company name follows as well, and the SysCompany values are gone for the rest of the
    // session.
    s.COName = s.BRName;
    {
        auto& c = s.CODetails;
        const auto& b = s.BRDetails;
        c.COBusAddress1 = b.BRBusAddress1;
        c.COBusAddress2 = b.BRBusAddress2;
        c.COBusAddress3 = b.BRBusAddress3;
        c.COBusAddress4 = b.BRBusAddress4;
        c.COPostAddress1 = b.BRPostAddress1;
        c.COPostAddress2 = b.BRPostAddress2;
        c.COPostAddress3 = b.BRPostAddress3;
        c.COPostAddress4 = b.BRPostAddress4;
        c.COPhone = b.BRTel;
        c.COFax = b.BRFax;
        c.COEMail = b.BREmail;
        c.COWebSite = b.BRWebSite;
        c.CORegNo = b.BRRegNo;
        c.COVatNo = b.BRVATNo;
        c.COBankName = b.BRBankName;
        c.COBranchName = b.BRBranchName;
        c.COBranchCode = b.BRBranchCode;
        c.COAccNo = b.BRAccNo;
        c.COAccName = b.BRAccName;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

bool sli_LogIn(const QString& UserCode, const QString& Password, int DBIndex, const QString& CO,
               const QString& Branch) {
    // Both results are reset so an earlier attempt's error does not linger; LogInResult stays "0"
    // unless a step refuses.
    Session.LastError.clear();
    Session.LogInResult = QStringLiteral("0");
    // SignInState is replaced whole: the selected and user-default company and branch start empty
    // until sli_GetCompanySettings fills the selected ones.
    SignInState = TSignInState{UserCode, Password, DBIndex, QString(), QString(), QString(), QString()};
    // Reads the zcSettings row for DBIndex and connects; a failed read raises out of here rather
    // than returning false.
    if (!sli_GetCompanySettings()) {
        Session.LogInResult = QStringLiteral("1");
        return false;
    }
    // Callers whose company database is already connected can call this half directly.
    return sli_LogInConnected(UserCode, Password, CO, Branch);
}

bool sli_LogInConnected(const QString& UserCode, const QString& Password, const QString& CO, const QString& Branch) {
    Session.LastError.clear();
    Session.LogInResult = QStringLiteral("0");
    SignInState.UserCode = UserCode;
    SignInState.Password = Password;
    // Cleared because sli_VerifyUser fills them again; SelectedCO and SelectedBranch keep the
    // database defaults already set.
    SignInState.UserDefCO.clear();
    SignInState.UserDefBranch.clear();

    // Every refusal goes through here, so each false return leaves LogInResult at "1"; an
    // exception from a raising read leaves it at "0".
    const auto refuse = [] {
        Session.LogInResult = QStringLiteral("1");
        return false;
    };

    Session.SPID = gData->VEL_GetSPID();
    // Runs before the caller's company is applied below, so the user's group is checked against
    // the database's default company.
    if (!sli_VerifyUser()) return refuse();

    // A company without its branch (or the reverse) cannot name a place to sign into.
    if (!sg_Trim(CO).isEmpty() && !sg_Trim(Branch).isEmpty()) {
        SignInState.SelectedCO = CO;
        SignInState.SelectedBranch = Branch;
    }
    // The selected company and branch must be applied first; this step turns them into Session.CO
    // and Session.Branch for the loads that follow.
    if (!sli_VerifyUserCompany()) return refuse();
    if (!sli_LoadCompanyBranch()) return refuse();

    // MNU, SYS and TSH skip the check; any other module needs Session.ModuleAccessNo, which
    // acc_LoadAccess has just loaded for this company, branch and user.
    if (!isModule({"MNU", "SYS", "TSH"}) &&
        !sfvel_CheckUserAccess(Session.ModCode, Session.ModuleAccessNo, QStringLiteral("N"))) {
        Session.LastError = QStringLiteral("Access DENIED to this Module");
        return refuse();
    }

    // Recorded under the session name in force before this sign-in: the file the sign-in forms
    // read at the next start to preselect the database.
    sg_WriteSession(QStringLiteral("DBDisplayName"), Session.DBDisplayName);
    // Built from the trimmed company and branch and the user code as stored, for example "01-HQ-"
    // followed by the code.
    Session.SessionName = sg_Trim(Session.CO) + "-" + sg_Trim(Session.Branch) + "-" + Session.UserCode;
    // Its result is ignored: no message failure refuses a sign-in that got this far.
    sli_Process_Birthday_SMSs();
    return true;
}

// Finds a database by its display name in the common database and sets the Session's database
// fields, without connecting; false when no row has that name.
bool VerifyDatabase(const QString& DisplayName) {
    const db::ResultSet rows =
        readOrRaise(dm_Common, "SELECT * FROM zcSettings WITH (NOLOCK) " + where("DisplayName", DisplayName),
                    {"900002", "SQL Error on Table: zcSettings\r", "CMN999", "VerifyDatabase", true});
    if (rows.isEmpty()) return false;
    Session.DBName = rows.text(0, QStringLiteral("DBDBase"));
    Session.DBDisplayName = rows.text(0, QStringLiteral("DisplayName"));
    Session.DBIndex = int(rows.integer(0, QStringLiteral("RecID")));
    Session.DBConnector = rows.text(0, QStringLiteral("DBConnector"));
    Session.ReportFolder = rows.text(0, QStringLiteral("ZReportPath"));
    Session.SvrCat = rows.text(0, QStringLiteral("SvrCatCode"));
    return true;
}

bool sli_GetCompanySettings() {
    const db::ResultSet rows = readOrRaise(
        dm_Common,
        "SELECT * FROM zcSettings WITH (NOLOCK) " + where("RecID", QString::number(SignInState.DBIndex)),
        {"500004", "SQL Error on Table: zcSettings\r", "SysLogIn", "sli_GetCompanySettings", true,
         "SQL Error read table : zcSettings\r"});
    // Message only; the raise-on-failure read means this branch runs just for a missing row.
    if (rows.isEmpty()) {
        Session.LastError = "Database Settings NOT FOUND for : " + Session.DBName;
        return false;
    }
    Session.DBIndex = int(rows.integer(0, QStringLiteral("RecID")));
    Session.DBDisplayName = rows.text(0, QStringLiteral("DisplayName"));
    Session.DBConnector = rows.text(0, QStringLiteral("DBConnector"));
    Session.DBHost = rows.text(0, QStringLiteral("DBHost"));
    Session.DBName = rows.text(0, QStringLiteral("DBDBase"));
    Session.DBUser = rows.text(0, QStringLiteral("DBUser"));
    Session.DBPswd = rows.text(0, QStringLiteral("DBPswd"));
    Session.DBOnAzure = rows.text(0, QStringLiteral("DBOnAzure"));
    Session.DefCO = rows.text(0, QStringLiteral("DefCO"));
    Session.DefBranch = rows.text(0, QStringLiteral("DefBranch"));
    Session.DefHQBranch = rows.text(0, QStringLiteral("DefHQBranch"));
    // The database's defaults become the place to sign into unless sli_LogInConnected is given
    // both a company and a branch.
    SignInState.SelectedCO = Session.DefCO;
    SignInState.SelectedBranch = Session.DefBranch;
    // Every Session field above is set even when the connection fails; the connection's result is
    // the function's result.
    return gData->ConnectDB_VEL(Session.DBConnector, Session.DBHost, Session.DBName, Session.DBUser, Session.DBPswd,
                                Session.DBOnAzure);
}

bool sli_VerifyUser() {
    // This read does not raise: a failed read is shown and refuses without any LastError text,
    // unlike an unknown user.
    const auto users = sli_ReadRows(dm_Company,
                                "SELECT * FROM SysUser WITH (NOLOCK) " + where("UserCode", SignInState.UserCode),
                                {"999999", "SQL Error reading Table: SysUser\r", "Uni", "sli_VerifyUser", false});
    if (!users) return false;
    if (users->isEmpty()) {
        Session.LastError = QStringLiteral("The User Code is INVALID");
        return false;
    }
    const db::ResultSet& rows = *users;
    Session.UserGroup = rows.text(0, QStringLiteral("UserGroup"));

    // The group of the database's default company: the caller's company is not applied yet.
    const auto groups = sli_ReadRows(dm_Company,
                                 "SELECT * FROM SysUserGroup WITH (NOLOCK) " + where("CO", SignInState.SelectedCO) +
                                     andWhere("UserGroup", Session.UserGroup),
                                 {"999999", "SQL Error reading Table: SysUserGroup\r", "Uni", "sli_VerifyUser", false});
    if (!groups) return false;
    if (groups->isEmpty()) {
        // For example "User Group : [01] SALES for User : " followed by the code and "WAS NOT
        // FOUND".
        Session.LastError = "User Group : [" + SignInState.SelectedCO + "] " + Session.UserGroup +
                            " for User : " + SignInState.UserCode + " WAS NOT FOUND";
        return false;
    }
    // The user row's values set further down replace these three; PswdExp and PswdExpDays stay as
    // the group gives them.
    Session.AllowViewCost = groups->text(0, QStringLiteral("AllowViewCost"));
    Session.AllowViewProfit = groups->text(0, QStringLiteral("AllowViewProfit"));
    Session.ProfitCalcCost = groups->text(0, QStringLiteral("ProfitCalcCost"));
    Session.PswdExp = groups->text(0, QStringLiteral("PswdExp"));
    Session.PswdExpDays = int(groups->integer(0, QStringLiteral("PswdExpDays")));

    // Blanks typed around the password do not count; the stored one is taken as it is.
    if (!sfvel_SameSecret(sg_Trim(SignInState.Password), rows.text(0, QStringLiteral("UserPswd")))) {
        Session.LastError = QStringLiteral("Password INVALID");
        // A wrong password sets LastError and shows a box; an inactive user below shows a box but
        // leaves LastError empty.
        dialogs().messageBox(MsgIcon::Error, kTitle, QStringLiteral("Password is INVALID"), MsgOk);
        return false;
    }
    // Only the exact status "A" passes.
    if (rows.text(0, QStringLiteral("Status")) != QLatin1String("A")) {
        dialogs().messageBox(MsgIcon::Error, kTitle, QStringLiteral("The User as marked as INACTIVE"), MsgOk);
        return false;
    }

    Session.UserCode = rows.text(0, QStringLiteral("UserCode"));
    Session.UserName = rows.text(0, QStringLiteral("UserName"));
    // The password is kept as typed, blanks included, although it was compared trimmed.
    Session.UserPswd = SignInState.Password;
    // The user's own company and branch are used only for the cash-office till lookup below, not
    // to choose where to sign in.
    SignInState.UserDefCO = rows.text(0, QStringLiteral("DefCO"));
    SignInState.UserDefBranch = rows.text(0, QStringLiteral("DefBranch"));
    Session.DefWH = rows.text(0, QStringLiteral("DefWH"));
    Session.DefSalesRep = rows.text(0, QStringLiteral("DefSalesRep"));
    Session.DefAccount = rows.text(0, QStringLiteral("DefAccount"));
    Session.DefTillNo = rows.text(0, QStringLiteral("DefTillNo"));
    // A blank or all-blank till number becomes "999".
    if (sg_Trim(Session.DefTillNo).isEmpty()) Session.DefTillNo = QStringLiteral("999");
    Session.UserID = int(rows.integer(0, QStringLiteral("UserID")));
    Session.Supervisor = rows.text(0, QStringLiteral("Supervisor"));
    Session.SuperCardNo = rows.text(0, QStringLiteral("SuperCardNo"));
    copyTenderRights(Session, rows);
    Session.AllowViewCost = rows.text(0, QStringLiteral("AllowViewCost"));
    Session.AllowViewProfit = rows.text(0, QStringLiteral("AllowViewProfit"));
    Session.ProfitCalcCost = rows.text(0, QStringLiteral("ProfitCalcCost"));
    Session.PswdDate = rows.text(0, QStringLiteral("PswdDate"));
    Session.DefaultPrinter = rows.text(0, QStringLiteral("DefaultPrinter"));
    // Only an empty name gets the default; a name of blanks stays as it is.
    if (Session.DefaultPrinter.isEmpty()) Session.DefaultPrinter = QStringLiteral("Generic / Text Only");

    // Cleared first so a user without a cash-office till carries none over from an earlier
    // sign-in.
    Session.COFTillNo.clear();
    Session.COFTillName.clear();
    const auto tills = sli_ReadRows(dm_Company,
                                "SELECT * FROM POSCOFTillMst WITH (NOLOCK) " + where("CO", SignInState.UserDefCO) +
                                    andWhere("Branch", SignInState.UserDefBranch) +
                                    andWhere("ZorUser", Session.UserCode),
                                {"999999", "SQL Error on Table: POSCOFTillMst :-\r", "MAIN000", "Get_CashOffice_Data",
                                 false});
    // A failed till read refuses the verified user; a user with no till row passes.
    if (!tills) return false;
    if (!tills->isEmpty()) {
        Session.COFTillNo = tills->text(0, QStringLiteral("COFTillNo"));
        Session.COFTillName = tills->text(0, QStringLiteral("Name"));
    }
    return true;
}

bool sli_VerifyUserCompany() {
    // The utilities module works on any company and branch it is given.
    if (isModule({"UTL"})) {
        Session.CO = SignInState.SelectedCO;
        Session.Branch = SignInState.SelectedBranch;
        return true;
    }
    // Only a SysUserComp row for this user, company and branch lets the sign-in go on; the
    // Session's company and branch, and their lookup copies, are then taken from that row.
    const db::ResultSet rows = readOrRaise(
        dm_Company,
        "SELECT * FROM SysUserComp WITH (NOLOCK) " + where("UserCode", Session.UserCode) +
            andWhere("CO", SignInState.SelectedCO) + andWhere("Branch", SignInState.SelectedBranch),
        {"999999", "SQL Error reading Table: SysUserComp\r", "Uni", "sli_VerifyUserCompany", true});
    if (rows.isEmpty()) {
        Session.LastError = "This User is NOT Allowed Access to :-\rCompany : " + SignInState.SelectedCO +
                            " - Branch : " + SignInState.SelectedBranch;
        return false;
    }
    Session.CO = Session.LookupCO = rows.text(0, QStringLiteral("CO"));
    Session.Branch = Session.LookupBranch = rows.text(0, QStringLiteral("Branch"));
    return true;
}

bool sli_LoadCompanyBranch() {
    // Order matters: the company and branch loads fill Session.CO and Session.Branch, which the
    // later reads use. The first false stops the chain with its LastError, while the last two
    // steps can only fail by raising.
    if (!sli_LoadCompany() || !sli_LoadBranch() || !sli_GetPeriod() || !sli_SharedBranches()) return false;
    sli_LoadDefaults();
    sli_LoadZorProgs();
    return true;
}

bool sli_LoadCompany() {
    const db::ResultSet rows =
        readOrRaise(dm_Company, "SELECT * FROM SysCompany WITH (NOLOCK) " + where("CO", Session.CO),
                    {"999999", "SQL Error on Table: SysCompany:\r", "Uni", "sli_LoadCompany", true});
    if (rows.isEmpty()) {
        Session.LastError = "Company Data NOT FOUND for Company: " + Session.CO;
        return false;
    }
    // Session.CO takes the stored spelling of the code that selected the row.
    Session.CO = rows.text(0, QStringLiteral("CO"));
    Session.COName = rows.text(0, QStringLiteral("COName"));
    copyCompanyDetails(Session, rows);
    return true;
}

bool sli_LoadBranch() {
    const db::ResultSet rows = readOrRaise(
        dm_Company,
        "SELECT * FROM SysBranch WITH (NOLOCK) " + where("CO", Session.CO) + andWhere("Branch", Session.Branch),
        {"999999", "SQL Error on Table: SysBranch:\r", "Uni", "sli_LoadBranch", true});
    if (rows.isEmpty()) {
        Session.LastError = "Branch Data NOT FOUND for Branch : [" + Session.CO + "] - " + Session.Branch;
        return false;
    }
    Session.Branch = rows.text(0, QStringLiteral("Branch"));
    Session.BRName = rows.text(0, QStringLiteral("BRName"));
    Session.ShortName = rows.text(0, QStringLiteral("ShortName"));
    Session.BranchCategory = rows.text(0, QStringLiteral("BranchCategory"));
    copyBranchDetails(Session, rows);
    return true;
}

bool sli_GetPeriod() {
    // The date is compared as text with FromDate and ToDate and parsed below as yyyy/MM/dd, so
    // those columns must hold the same format for the range to work.
    const QString today = sg_GetServerDate(0);
    const db::ResultSet rows = readOrRaise(
        dm_Company,
        "SELECT * FROM SYSAP WITH (NOLOCK) " + where("CO", Session.CO) + " AND [FromDate] <= " + sg_QuotedStr(today) +
            " AND [ToDate] >= " + sg_QuotedStr(today),
        {"500009", "SQL Error on Table: SYSAP :-\r", "SysLogIn", "sli_GetPeriod", true});
    // The utilities and the menu work without a period of the company's calendar.
    const bool anyPeriod = isModule({"UTL", "MNU"});

    if (rows.isEmpty()) {
        if (!anyPeriod) {
            Session.LastError = "Accounting Period NOT Defined for Date : " + today;
            return false;
        }
        // The fallback period takes the first six characters of sg_DateDigits(today) as its number
        // and spans the whole calendar month; daysInMonth gives the last day, 28 to 31.
        const QDate date = QDate::fromString(today, QStringLiteral("yyyy/MM/dd"));
        Session.AP = sg_DateDigits(today).left(6).toInt();
        Session.APFromDate = QDate(date.year(), date.month(), 1).toString(QStringLiteral("yyyy/MM/dd"));
        Session.APToDate = QDate(date.year(), date.month(), date.daysInMonth()).toString(QStringLiteral("yyyy/MM/dd"));
        return true;
    }

    const int ap = int(rows.integer(0, QStringLiteral("AP")));
    // For UTL and MNU a found period is taken as it is, open or active or not.
    if (!anyPeriod) {
        // Opening a period makes it active as well.
        bool active = rows.text(0, QStringLiteral("APActive")) == QLatin1String("Y");
        if (rows.text(0, QStringLiteral("APOpen")) != QLatin1String("Y")) {
            // sli_OpenPeriod shows its own message when no earlier period exists; this adds the
            // reason for the caller.
            if (!sli_OpenPeriod(ap)) {
                Session.LastError = "Accounting Period for : " + today + " is NOT OPEN";
                return false;
            }
            active = true;
        }
        if (!active) {
            Session.LastError = "Accounting Period for : " + today + " is NOT ACTIVE";
            return false;
        }
    }
    Session.AP = ap;
    Session.APFromDate = rows.text(0, QStringLiteral("FromDate"));
    Session.APToDate = rows.text(0, QStringLiteral("ToDate"));
    return true;
}

// Marks the company's period both active and open; false when no earlier period exists or the
// update fails.
bool sli_OpenPeriod(int AP) {
    // Only a company with an earlier period has a calendar that reaches this one.
    if (sld_GetPrevAP(AP, 1) == 0) {
        dialogs().messageBox(MsgIcon::Error, QString(),
                             "Accounting Periods NOT Defined for : " + QString::number(AP) + " and After", MsgOk);
        return false;
    }
    // Built with the same quoting as the reads; the update runs only when vel_ExecSQL is called,
    // and that call's result is returned.
    sg_AddSQL("UPDATE SYSAP SET [Apactive] = 'Y', [Apopen] = 'Y'" + where("CO", Session.CO) +
                  andWhere("AP", QString::number(AP)),
              QStringLiteral("NEW"));
    return gData->vel_ExecSQL(1);
}

bool sli_SharedBranches() {
    // Each shared area starts as the own branch, so no SysBRShare row means nothing is shared; a
    // row replaces all six at once.
    Session.SHSTK = Session.SHCRD = Session.SHDEB = Session.SHGLG = Session.SHPUR = Session.SHVIP = Session.Branch;
    const db::ResultSet rows = readOrRaise(
        dm_Company,
        "SELECT * FROM SysBRShare WITH (NOLOCK) " + where("CO", Session.CO) + andWhere("Branch", Session.Branch),
        {"500007", "SQL Error on Table: SysBRShare\r", "SysLogIn", "sli_SharedBranches", true});
    if (!rows.isEmpty()) {
        Session.SHSTK = rows.text(0, QStringLiteral("SHSTK"));
        Session.SHCRD = rows.text(0, QStringLiteral("SHCRD"));
        Session.SHDEB = rows.text(0, QStringLiteral("SHDEB"));
        Session.SHGLG = rows.text(0, QStringLiteral("SHGLG"));
        Session.SHPUR = rows.text(0, QStringLiteral("SHPUR"));
        Session.SHVIP = rows.text(0, QStringLiteral("SHVIP"));
    }
    // Always true: only a raised read error stops the chain here.
    return true;
}

void sli_LoadDefaults() {
    // A failed load leaves its lists short, and the module access check refuses on them.
    par_LoadParameters(Session.CO, Session.Branch);
    acc_LoadAccess(Session.CO, Session.Branch, Session.UserCode);
    // Parameter 69 of "CO" holds the bank code looked up in GLGBankMaster; a blank one leaves the
    // company's own bank details.
    if (!sg_Trim(sfvel_GetParam(QStringLiteral("CO"), 69)).isEmpty()) sli_LoadDefaultBank();
    // Runs after the bank load, so with "Y" the branch's bank fields replace the default bank's
    // too.
    if (sfvel_GetParam(QStringLiteral("BRANCH"), 149) == QLatin1String("Y")) branchOverCompany(Session);
}

void sli_LoadDefaultBank() {
    // A code with no bank row leaves the company's values untouched.
    const db::ResultSet rows = readOrRaise(
        dm_Company,
        "SELECT * FROM GLGBankMaster WITH (NOLOCK) " + where("CO", Session.CO) +
            andWhere("BankCode", sfvel_GetParam(QStringLiteral("CO"), 69)),
        {"999999", "SQL Error on Table: GLGBankMaster :-\r", "Uni", "sli_LoadDefaultBank", true});
    if (!rows.isEmpty()) copyBank(Session, rows);
}

void sli_LoadZorProgs() {
    // Cleared first, then filled with every zcMainMenu display name in PgmName order; the list
    // does not depend on the user.
    Session.ProgramList.clear();
    const db::ResultSet rows =
        readOrRaise(dm_Common, QStringLiteral("SELECT * FROM zcMainMenu WITH (NOLOCK) ORDER BY [PgmName] "),
                    {"500008", "SQL Error on Table: zcMainMenu\r", "SysLogIn", "sli_LoadZorProgs", true});
    for (int r = 0; r < rows.rowCount(); ++r) Session.ProgramList << rows.text(r, QStringLiteral("DisplayName"));
}

// ---- birthday messages ----

namespace {

// Marks birthday rows in EMPTxans; the query, the claim and the release all match on it, so they
// find the same rows.
const QString kBirthdayTxTp = QStringLiteral("POSEMP");
const QString kBirthdayRoutine = QStringLiteral("sli_Process_Birthday_SMSs");

// The employee's message row of today.
QString birthdayRowCondition(const QString& EmplNo, const QString& Today) {
    // Matches the session's company and branch, so the same employee number in another branch has
    // its own row.
    return where("CO", Session.CO) + andWhere("Branch", Session.Branch) + andWhere("EmplNo", EmplNo) +
           andWhere("TranDate", Today) + andWhere("TxTp", kBirthdayTxTp);
}

enum class Claim { Taken, AlreadySent, Failed };

// Takes the employee's message of today for this workstation: the check for today's row and its
// insert run in one short transaction under an update lock, so a workstation signing in at the
// same moment finds the row (or fails) and sends nothing. The transaction ends before the send.
Claim claimBirthday(const db::ResultSet& Employees, int Row, const QString& Today) {
    const QString emplNo = Employees.text(Row, QStringLiteral("EmplNo"));
    // Ordered as the INSERT's columns: the cell phone goes into Details, the ID number into
    // Reference, DrCr empty and Amount "0".
    const QStringList values = {Session.CO,
                                Session.Branch,
                                emplNo,
                                Today,
                                kBirthdayTxTp,
                                Employees.text(Row, QStringLiteral("CellPhone")),
                                Employees.text(Row, QStringLiteral("IDNo")),
                                QString(),
                                QStringLiteral("0")};
    QStringList quoted;
    for (const QString& value : values) quoted << sg_QuotedStr(value);
    // Set before any call that can throw, so the catch knows whether a connection was obtained at
    // all.
    db::Connection* connection = nullptr;
    try {
        connection = &dm_Company();
        connection->begin();
        const db::ResultSet found = connection->query(
            "SELECT COUNT(*) AS [SMSSent] FROM EMPTxans WITH (UPDLOCK, HOLDLOCK)" + birthdayRowCondition(emplNo, Today));
        // An empty result counts as not sent.
        const bool sent = !found.isEmpty() && found.integer(0, QStringLiteral("SMSSent")) > 0;
        if (!sent)
            connection->execBatch(
                "INSERT INTO EMPTxans ([CO], [Branch], [EmplNo], [TranDate], [TxTp], [Details], [Reference], [DrCr], "
                "[Amount]) VALUES (" +
                quoted.join(u',') + ")");
        connection->commit();
        return sent ? Claim::AlreadySent : Claim::Taken;
    } catch (const db::Error& e) {
        // Rolls back only a transaction that was begun; a failing rollback is swallowed so the
        // error shown is the original one.
        if (connection && connection->inTransaction()) {
            try {
                connection->rollback();
            } catch (const db::Error&) {
                // a connection that is gone has rolled back on the server
            }
        }
        sg_ShowSystemError(QStringLiteral("999999"), "SQL Error on Table: EMPTxans :-\r" + e.message(),
                           QStringLiteral("Uni"), kBirthdayRoutine);
        return Claim::Failed;
    }
}

// A message that did not go out gives its row back, so the next sign-in tries again.
bool releaseBirthday(const QString& EmplNo, const QString& Today) {
    // Deletes today's birthday row for that employee in the session's company and branch; the
    // result of the delete is returned.
    sg_AddSQL("DELETE FROM EMPTxans" + birthdayRowCondition(EmplNo, Today), QStringLiteral("NEW"));
    return gData->vel_ExecSQL(1);
}

bool sendBirthdayMessages() {
    const QString today = sg_GetServerDate(0);
    const std::optional<db::ResultSet> read =
        sg_TryOpenQuery(dm_Company, sli_BirthdaySQL(today), QStringLiteral("[EMPMaster]"), QStringLiteral("999999"),
                        QStringLiteral("Uni"), kBirthdayRoutine);
    // False also when nobody has a birthday today, so false here does not always mean an error.
    if (!read || read->isEmpty()) return false;  // a failed read is shown with the system error dialog
    const db::ResultSet& employees = *read;
    for (int r = 0; r < employees.rowCount(); ++r) {
        // The query's count already shows today's row for these employees; they are skipped
        // without taking a lock, and the claim checks the rest again.
        if (employees.integer(r, QStringLiteral("SMSSent")) > 0) continue;
        const Claim claim = claimBirthday(employees, r, today);
        // A failed claim stops the remaining employees for this sign-in.
        if (claim == Claim::Failed) return false;
        if (claim == Claim::AlreadySent) continue;
        // SmsRequest is shared, so it is cleared for each employee before its fields are set.
        syssms_ClearRequest();
        SmsRequest.TxTp = kBirthdayTxTp;
        SmsRequest.Account = employees.text(r, QStringLiteral("EmplNo"));
        SmsRequest.AccName = employees.text(r, QStringLiteral("EmplName"));
        SmsRequest.TranDate = employees.text(r, QStringLiteral("BirthDate"));
        // A failed send whose row is given back moves on to the next employee; only a failed
        // release ends the loop.
        if (!syssms_SendSMS_By_TxTp() && !releaseBirthday(SmsRequest.Account, today)) return false;
    }
    return true;
}

}  // namespace

// Selects employees of the session's company and branch whose BirthDate characters 6 to 10 equal
// today's, the "MM/dd" part of a yyyy/MM/dd date. The LEFT JOIN with GROUP BY counts today's
// birthday rows per employee as SMSSent, 0 when there is none.
QString sli_BirthdaySQL(const QString& Today) {
    return "SELECT T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone], "
           " COUNT(T1.EmplNo) AS [SMSSent]"
           " FROM EMPMaster T0 WITH (NOLOCK)"
           " LEFT OUTER JOIN EMPTxans T1"
           " ON T1.[CO] = T0.[CO]"
           " AND T1.[Branch] = T0.[Branch]"
           " AND T1.[EmplNo] = T0.[EmplNo]"
           " AND T1.[TranDate] = " +
           sg_QuotedStr(Today) + " AND T1.[TxTp] = " + sg_QuotedStr(kBirthdayTxTp) +
           " WHERE T0.[CO] = " + sg_QuotedStr(Session.CO) + " AND T0.[Branch] = " + sg_QuotedStr(Session.Branch) +
           " AND SUBSTRING(T0.[BirthDate], 6, 5) = SUBSTRING(" + sg_QuotedStr(Today) + ", 6, 5)" +
           " GROUP BY T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone]"
           " ORDER BY [EmplName]";
}

bool sli_Process_Birthday_SMSs() {
    // The sign-in has succeeded by now: whatever goes wrong here is shown and the user signs in.
    try {
        // Any exception, db::Error included, is caught below; the boolean result is ignored by the
        // sign-in.
        return sendBirthdayMessages();
    } catch (const std::exception& e) {
        sg_ShowSystemError(QStringLiteral("999999"), QString::fromUtf8(e.what()), QStringLiteral("SysLogIn"),
                           kBirthdayRoutine);
    } catch (...) {
        sg_ShowSystemError(QStringLiteral("999999"), QStringLiteral("Unknown error"), QStringLiteral("SysLogIn"),
                           kBirthdayRoutine);
    }
    return false;
}
