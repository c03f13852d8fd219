#pragma once

// The program's run-time context: one record that every part of the program reads and a few
// routines write, each its own group of fields. It copies as a whole (its lists included), so a
// session switch can keep the old one and put it back.

#include "core/SysDataModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Connection values of one database of the machine configuration file.
struct TDBConnectValues {
    QString DBName;
    QString Host;
    QString User;
    QString Pswd;
    QString OnAzure;
};

struct TLocalDBValues : TDBConnectValues {
    QString StandAloneTill;
};

struct TTillDBValues : TDBConnectValues {
    QString AllowDBConnect;
};

// The till device keys of [Till] and [HelpDevice]; kept for the suite, read by nothing here.
struct TTillDevices {
    QString FixIP;
    QString TarnLok;
    QString ScaleAttached;
    QString ScalePort;
    QString ScaleBaudRate;
    QString ScaleDataBits;
    QString ScaleStopBits;
    QString ScaleParity;
    QString ScaleMachine;
    QString SignPad;
    QString TillLoginWH;
    QString CardDeviceType;
    QString CardDeviceID;
    QString AltPrinter1;
    QString AltPrinter2;
    QString AltPrinter3;
    QString DeviceActive;
    QString DeviceIni;
    QString DeviceUseCP;
    QString DeviceCP;
    QString DeviceUseIP;
    QString DeviceIPAddr;
    QString DeviceIPPort;
    QString RevmaxActive;
    QString RevmaxURL;
    QString BDDeviceName;
};

// What an owner-drawn status panel shows: the last message written for its number.
struct TStatusSlot {
    QString Text;
    QString Kind;
};

// The module codes of Session.ModuleParams, in the order of its 15 arrays (numbered from 1).
inline const QStringList& sg_ModuleParamCodes() {
    static const QStringList codes = {"CO",  "BRANCH", "CRD", "STK", "DEB", "POS", "PUR", "REP",
                                      "GSM", "UTL",    "GLG", "COF", "SYS", "TIL", "VIP"};
    return codes;
}

// The signed-in company's details (SysCompany and its default bank).
struct TCODetails {
    QString COBusAddress1, COBusAddress2, COBusAddress3, COBusAddress4;
    QString COPostAddress1, COPostAddress2, COPostAddress3, COPostAddress4;
    QString COPhone, COFax, COEMail, CORegNo, COVatNo, COWebSite;
    QString COBankName, COBranchName, COBranchCode, COAccNo, COAccName;
};

// The signed-in branch's details (SysBranch).
struct TBRDetails {
    QString BRBusAddress1, BRBusAddress2, BRBusAddress3, BRBusAddress4;
    QString BRPostAddress1, BRPostAddress2, BRPostAddress3, BRPostAddress4;
    QString BRTel, BREmail, BRFax, BRWebSite, BRRegNo, BRVATNo;
    QString Online, BranchType, TradingBranch;
    QString BRBankName, BRBranchName, BRBranchCode, BRAccNo, BRAccName, BRStatusBarColor;
};

// What tenders the user may take, and up to which amounts.
struct TTenderRights {
    QString AllowCash, AllowCheques, AllowCreditCards, AllowVouchers, AllowTransfers;
    QString AllowTenderType1, AllowTenderType2, AllowTenderType3, AllowTenderType4;
    QString TenderType1, TenderType2, TenderType3, TenderType4;
    QString TenderForm1, TenderForm2, TenderForm3, TenderForm4;
    double LimitCash = 0, LimitCreditCards = 0, LimitVouchers = 0, LimitTransfers = 0;
    double LimitTenderType1 = 0, LimitTenderType2 = 0, LimitTenderType3 = 0, LimitTenderType4 = 0;
};

// The alternative company that reports print in place of the session's when
// Session.RepCompanyMode is "W".
struct TRepCompany {
    QString Name;
    QString Address1, Address2, Address3, Address4;
    QString Phone, Fax, EMail;
};

struct TSession {
    // Program identity and folders.
    QString AppFolder;
    QString EXEName;
    QString EXEDesc;
    QString EXEVersion;
    QString DBVersion;
    QString TempFolder;
    QString SQLFolder;
    QString LogsFolder;
    QString PDFFolder;
    QString ImageFolder;

    // Machine identity.
    QString MacAddress;
    QString VolumeSerial;
    QString MacID;
    QString IPAddress;
    QString WinUser;

    // Suite, module and configuration.
    QString Suite;
    QString ModCode;
    int ModuleAccessNo = 0;
    QString Format;
    QString SessionName;
    QString SvrCat;
    QString SvrCatList;
    QString DBConnector;
    QString TillConnector;
    QString CommonConnector;
    QString LocalConnector;
    TDBConnectValues CommonDB;
    TLocalDBValues LocalDB;
    TTillDBValues TillDB;
    TTillDevices TillDevices;
    QString BDActive;
    QString BDDeviceCode;
    // [System] SuperUsers: user codes (comma-separated, compared exactly) that the access loader
    // grants every UTL access point.
    QString SuperUsers;
    // [System] DefaultPassword: the suite's initial password, which a user must change at sign-in
    // and no change accepts.
    QString DefaultPassword = QStringLiteral("KWT582");
    // [System] CopyDiagnosticCard: the supervisor card number for which each server copy shows
    // its source and target; empty shows nothing.
    QString CopyDiagnosticCard;

    // Company database, user, company, branch and period (filled by the sign-in).
    int DBIndex = 0;
    QString DBDisplayName;
    QString DBHost;
    QString DBName;
    QString DBUser;
    QString DBPswd;
    QString DBOnAzure;
    QString DefCO;
    QString DefBranch;
    QString DefHQBranch;
    QString ReportFolder;
    QString SPID;
    QString LogInResult;
    QString UserCode;
    QString UserPswd;
    QString UserName;
    QString UserGroup;
    int UserID = 0;
    QString Supervisor;
    QString SuperCardNo;
    QString DefWH;
    QString DefSalesRep;
    QString DefAccount;
    QString DefTillNo;
    QString DefaultPrinter;
    TTenderRights TenderRights;
    QString AllowViewCost;
    QString AllowViewProfit;
    QString ProfitCalcCost;
    QString PswdExp;
    int PswdExpDays = 0;
    QString PswdDate;
    QString COFTillNo;
    QString COFTillName;
    QString CO;
    QString COName;
    TCODetails CODetails;
    QString Branch;
    QString BRName;
    QString ShortName;
    QString BranchCategory;
    TBRDetails BRDetails;
    QString SHSTK;
    QString SHCRD;
    QString SHDEB;
    QString SHGLG;
    QString SHPUR;
    QString SHVIP;
    int AP = 0;
    QString APFromDate;
    QString APToDate;
    QString LookupCO;
    QString LookupBranch;
    // 15 arrays (in the order of sg_ModuleParamCodes) of 300 values, indexed by ParamNo.
    NumberedValues<NumberedValues<QString, 300>, 15> ModuleParams;

    // Report values, read by the report functions.
    QString ReportCode;
    QString ReportName;
    QString RepCompanyMode;
    TRepCompany RepCompany;

    // Run-time values.
    QString LastError;
    QString LastComment;
    QString LogMsg;
    NumberedValues<QString, 15> WorkStr;
    NumberedValues<int, 12> WorkInt;
    NumberedValues<double, 12> WorkFloat;
    NumberedValues<bool, 6> WorkFlag;
    NumberedValues<TStatusSlot, 6> StatusTexts;
    QString PendingTitle;
    int FormCounter = 0;
    QString DayEndRunning;

    // Program-wide lists, owned by the session.
    OwningList<TOpenForm> OpenForms;
    NumberedValues<OwningList<TReportCriterion>, 2> ReportCriteria;
    OwningList<TSelectionList> SelectionList;
    OwningList<TVatRate> VatRates;
    OwningList<TParameter> Parameters;
    OwningList<TAccessRule> AccessRules;
    OwningList<TRepAccessRule> RepAccessRules;
    QStringList RunningPrograms;  // the running-program list of the machine identity routines
    QStringList ProgramList;
    QStringList SpareList;
    QByteArray ImageStream;       // bytes of the last picture read, read from the start
    NumberedValues<QStringList, 2> SQLBatch;
    // The values each batch holds that its error file must not show (sg_AddSQLSecret).
    NumberedValues<QStringList, 2> SQLBatchSecrets;
};

extern TSession Session;

// Start-up initialisation: folders, machine identity, connectors and the empty lists.
void sg_InitGlobals();

// "S" empties the work texts, "I" the integers, "D" the floats, "B" the flags; "" all four;
// anything else (lower case too) nothing.
void sg_ClearWorkValues(const QString& Kind);
