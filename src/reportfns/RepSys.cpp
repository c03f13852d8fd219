#include "reportfns/RepSys.h"

#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysFuncVelmora.h"
#include "core/SysGlobals.h"
#include "reportfns/SysNumWords.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace RepSys {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

template <class Self>
using Fn = TraFunctionOf<Self, TSysReps>;
template <class Self>
using FnWithoutParams = TraFunctionOf<Self, TraWithoutParams<TSysReps>>;

// The company value, or the alternative company's when reports print for it ("W").
QString companyValue(const QString& own, const QString& alternative) {
    return Session.RepCompanyMode == QLatin1String("W") ? alternative : own;
}

QString companyLine(int n) {
    const TCODetails& d = Session.CODetails;
    const TRepCompany& r = Session.RepCompany;
    switch (n) {
    case 1: return companyValue(d.COBusAddress1, r.Address1);
    case 2: return companyValue(d.COBusAddress2, r.Address2);
    case 3: return companyValue(d.COBusAddress3, r.Address3);
    default: return companyValue(d.COBusAddress4, r.Address4);
    }
}

QString branchLine(int n) {
    const TBRDetails& d = Session.BRDetails;
    switch (n) {
    case 1: return d.BRBusAddress1;
    case 2: return d.BRBusAddress2;
    case 3: return d.BRBusAddress3;
    default: return d.BRBusAddress4;
    }
}

// A read on the company database, one line of SQL a line. Throws db::Error.
db::ResultSet companyRead(const QStringList& lines) {
    return dm_Company().query(lines.join(u'\n'));
}

// A text that is a decimal number with '.' (blanks around it allowed), else 0.
double amountValue(const QString& text) {
    const QByteArray number = sg_Trim(text).toUtf8();
    const char* p = number.constData();
    const char* end = p + number.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return 0;
    double value = 0;
    const auto [stop, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return 0;
    return negative ? -value : value;
}

// Messages and names read from the company database: "ERROR : " and the database's message when
// the read fails.
QString readFirstText(const QStringList& lines, const QString& column) {
    try {
        const db::ResultSet rows = companyRead(lines);
        return rows.isEmpty() ? QString() : rows.text(0, column);
    } catch (const db::Error& e) {
        return "ERROR : " + e.message();
    }
}

}  // namespace

// Company.

class rep_GetCompanyName final : public Fn<rep_GetCompanyName> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyName :String;"); }
    void ExecuteFunction() override {
        SetParamValue(0, Session.CO + " - " + companyValue(Session.COName, Session.RepCompany.Name));
    }
};

class rep_GetCompanyNameOnly final : public Fn<rep_GetCompanyNameOnly> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyNameOnly :String;"); }
    void ExecuteFunction() override { SetParamValue(0, companyValue(Session.COName, Session.RepCompany.Name)); }
};

class rep_GetCompanyAddress final : public Fn<rep_GetCompanyAddress> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyAddress :String;"); }
    void ExecuteFunction() override {
        SetParamValue(0, QStringList{companyLine(1), companyLine(2), companyLine(3), companyLine(4)}.join(kCRLF));
    }
};

template <int N>
class TCompanyAddressLine : public TSysReps {
public:
    QString GetSignature() const override {
        return QStringLiteral("function CompanyAddress%1 :String;").arg(N, 2, 10, QChar(u'0'));
    }
    void ExecuteFunction() override { SetParamValue(0, companyLine(N)); }
};
class rep_GetCompanyAddress01 final : public TraFunctionOf<rep_GetCompanyAddress01, TCompanyAddressLine<1>> {};
class rep_GetCompanyAddress02 final : public TraFunctionOf<rep_GetCompanyAddress02, TCompanyAddressLine<2>> {};
class rep_GetCompanyAddress03 final : public TraFunctionOf<rep_GetCompanyAddress03, TCompanyAddressLine<3>> {};
class rep_GetCompanyAddress04 final : public TraFunctionOf<rep_GetCompanyAddress04, TCompanyAddressLine<4>> {};

class rep_GetCOPhone final : public Fn<rep_GetCOPhone> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyPhone :String;"); }
    void ExecuteFunction() override {
        SetParamValue(0, companyValue(Session.CODetails.COPhone, Session.RepCompany.Phone));
    }
};

class rep_GetCOFax final : public Fn<rep_GetCOFax> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyFax :String;"); }
    void ExecuteFunction() override { SetParamValue(0, companyValue(Session.CODetails.COFax, Session.RepCompany.Fax)); }
};

class rep_GetCOEMail final : public Fn<rep_GetCOEMail> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyEMail :String;"); }
    void ExecuteFunction() override {
        SetParamValue(0, companyValue(Session.CODetails.COEMail, Session.RepCompany.EMail));
    }
};

// The registration, web and bank values are the session company's always.

class rep_GetCOVATNo final : public Fn<rep_GetCOVATNo> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyVATNo :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.CODetails.COVatNo); }
};

class rep_GetCORegNo final : public Fn<rep_GetCORegNo> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyRegNo :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.CODetails.CORegNo); }
};

class rep_GetCOWebSite final : public Fn<rep_GetCOWebSite> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyWebSite :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.CODetails.COWebSite); }
};

class rep_GetCOBankDetails final : public Fn<rep_GetCOBankDetails> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyBankDetails:String;"); }
    void ExecuteFunction() override {
        const TCODetails& d = Session.CODetails;
        SetParamValue(0, "Bank Name   : " + d.COBankName + kCRLF + "Branch Code : " + d.COBranchCode + kCRLF +
                             "Account No. : " + d.COAccNo);
    }
};

class rep_GetCOBankName final : public Fn<rep_GetCOBankName> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyBankName:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.CODetails.COBankName); }
};

class rep_GetCOBranchName final : public Fn<rep_GetCOBranchName> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyBankBranchName:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.CODetails.COBranchName); }
};

class rep_GetCOBranchCode final : public Fn<rep_GetCOBranchCode> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyBankBranchCode:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.CODetails.COBranchCode); }
};

class rep_GetCOAccNo final : public Fn<rep_GetCOAccNo> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyBankAccNo:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.CODetails.COAccNo); }
};

class rep_GetCOAccName final : public Fn<rep_GetCOAccName> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyBankAccName:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.CODetails.COAccName); }
};

// Branch.

class rep_GetBranchName final : public Fn<rep_GetBranchName> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchName :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.Branch + "-" + Session.BRName); }
};

class rep_GetBranchNameOnly final : public Fn<rep_GetBranchNameOnly> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchNameOnly :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRName); }
};

class rep_GetBranchShortName final : public Fn<rep_GetBranchShortName> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchShortName :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.ShortName); }
};

class rep_GetBranchSpecificAddress final : public Fn<rep_GetBranchSpecificAddress> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchSpecificAddress :String;"); }
    void ExecuteFunction() override {
        SetParamValue(0, QStringList{branchLine(1), branchLine(2), branchLine(3), branchLine(4)}.join(kCRLF));
    }
};

template <int N>
class TBranchAddressLine : public TSysReps {
public:
    QString GetSignature() const override {
        return QStringLiteral("function BranchAddress%1 :String;").arg(N, 2, 10, QChar(u'0'));
    }
    void ExecuteFunction() override { SetParamValue(0, branchLine(N)); }
};
class rep_GetBranchAddress01 final : public TraFunctionOf<rep_GetBranchAddress01, TBranchAddressLine<1>> {};
class rep_GetBranchAddress02 final : public TraFunctionOf<rep_GetBranchAddress02, TBranchAddressLine<2>> {};
class rep_GetBranchAddress03 final : public TraFunctionOf<rep_GetBranchAddress03, TBranchAddressLine<3>> {};
class rep_GetBranchAddress04 final : public TraFunctionOf<rep_GetBranchAddress04, TBranchAddressLine<4>> {};

class rep_GetBranchTelephone final : public Fn<rep_GetBranchTelephone> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchTelephone :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRTel); }
};

class rep_GetBranchFax final : public Fn<rep_GetBranchFax> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchFax:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRFax); }
};

class rep_GetBranchEMail final : public Fn<rep_GetBranchEMail> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchEMail :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BREmail); }
};

class rep_GetBranchWebSite final : public Fn<rep_GetBranchWebSite> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchWebSite :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRWebSite); }
};

class rep_GetBRBankName final : public Fn<rep_GetBRBankName> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchBankName:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRBankName); }
};

class rep_GetBRBranchName final : public Fn<rep_GetBRBranchName> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchBankBranchName:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRBranchName); }
};

class rep_GetBRBranchCode final : public Fn<rep_GetBRBranchCode> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchBankBranchCode:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRBranchCode); }
};

class rep_GetBRAccNo final : public Fn<rep_GetBRAccNo> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchBankAccNo:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRAccNo); }
};

class rep_GetBRAccName final : public Fn<rep_GetBRAccName> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchBankAccName:String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRAccName); }
};

class rep_GetBranchVATNo final : public Fn<rep_GetBranchVATNo> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchVATNo :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRVATNo); }
};

class rep_GetBranchRegNo final : public Fn<rep_GetBranchRegNo> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchRegNo :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.BRDetails.BRRegNo); }
};

// Warehouse name: a blank company, branch or warehouse is the session's company and branch and the
// branch's warehouse (branch parameter 2); when one is still empty nothing is read.
class rep_GetWHName final : public Fn<rep_GetWHName> {
public:
    QString GetSignature() const override {
        return QStringLiteral("function WHName(aCompany: String; aBranch: String; aWH: String): string;");
    }
    void ExecuteFunction() override { SetParamValue(3, warehouseName()); }

private:
    QString warehouseName() const {
        const auto given = [this](int i, const QString& fallback) {
            const QString value = GetParamValue(i).toString();
            return sg_Trim(value).isEmpty() ? fallback : value;
        };
        const QString company = given(0, Session.CO);
        const QString branch = given(1, Session.Branch);
        const QString wh = given(2, sfvel_GetParam(QStringLiteral("BRANCH"), 2));
        if (company.isEmpty() || branch.isEmpty() || wh.isEmpty()) return {};
        try {
            const db::ResultSet rows = companyRead({"SELECT WHNAME FROM SYSWH", " WHERE CO = " + sg_QuotedStr(company),
                                                    " AND BRANCH = " + sg_QuotedStr(branch),
                                                    " AND WH = " + sg_QuotedStr(wh)});
            return rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("WHNAME"));
        } catch (const db::Error&) {
            return {};
        }
    }
};

// User, version, report and images.

class rep_GetUserName final : public FnWithoutParams<rep_GetUserName> {
public:
    QString GetSignature() const override { return QStringLiteral("function UserName :String;"); }
    void ExecuteFunction() override { SetParamValue(0, UserNameText()); }
};

class rep_GetVersion final : public FnWithoutParams<rep_GetVersion> {
public:
    QString GetSignature() const override { return QStringLiteral("function Version :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.EXEVersion); }
};

class rep_GetReportName final : public FnWithoutParams<rep_GetReportName> {
public:
    QString GetSignature() const override { return QStringLiteral("function ReportName : String;"); }
    void ExecuteFunction() override { SetParamValue(0, ReportNameText()); }
};

class rep_GetSmallImage final : public FnWithoutParams<rep_GetSmallImage> {
public:
    QString GetSignature() const override { return QStringLiteral("function GetSmallImage : String;"); }
    void ExecuteFunction() override {
        SetParamValue(0, Session.ImageFolder + Session.CO + Session.Branch + "-LOGO-SMALL-1.jpg");
    }
};

class rep_GetLargeImage final : public FnWithoutParams<rep_GetLargeImage> {
public:
    QString GetSignature() const override { return QStringLiteral("function GetLargeImage : String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.ImageFolder + "LOGO-FULL-" + Session.CO + ".jpg"); }
};

// Amounts, labels, balances and criteria.

class rep_GetAmtWords final : public Fn<rep_GetAmtWords> {
public:
    QString GetSignature() const override { return QStringLiteral("function AmtInWords(aAmount :String) :String;"); }
    void ExecuteFunction() override { SetParamValue(1, AmtInWordsText(GetParamValue(0).toString())); }
};

class rep_GetLblType final : public Fn<rep_GetLblType> {
public:
    QString GetSignature() const override { return QStringLiteral("function GetLblType :String;"); }
    void ExecuteFunction() override { SetParamValue(0, QStringLiteral("NORMAL")); }
};

// The account's balance for the period at the debtors' branch: its eight age columns summed; 0
// without a row or when the read fails.
class rep_GetDebBalance final : public Fn<rep_GetDebBalance> {
public:
    QString GetSignature() const override {
        return QStringLiteral("function GetDebtorBalance(aDebAcc: String; aAP: Integer): Double;");
    }
    void ExecuteFunction() override { SetParamValue(2, balance(GetParamValue(0).toString(), GetParamValue(1).toInt())); }

private:
    static double balance(const QString& account, int period) {
        try {
            const db::ResultSet rows = companyRead({" SELECT * FROM DEBBALANCE WITH (NOLOCK)",
                                                    " WHERE [CO]    = " + sg_QuotedStr(Session.CO),
                                                    " AND [BRANCH]  = " + sg_QuotedStr(Session.SHDEB),
                                                    " AND [ACCOUNT] = " + sg_QuotedStr(account),
                                                    " AND [AP]      = " + sg_QuotedStr(QString::number(period))});
            if (rows.isEmpty()) return 0;
            double sum = 0;
            for (const char* column : {"DCURR", "D030", "D060", "D090", "D120", "D150", "D180", "DOver"})
                sum += rows.number(0, QLatin1String(column));
            return sum;
        } catch (const db::Error&) {
            return 0;
        }
    }
};

class rep_RePrint final : public Fn<rep_RePrint> {
public:
    QString GetSignature() const override { return QStringLiteral("function RePrint : Boolean;"); }
    void ExecuteFunction() override { SetParamValue(0, false); }
};

class rep_SelectionCriteria final : public Fn<rep_SelectionCriteria> {
public:
    QString GetSignature() const override { return QStringLiteral("function SelectionCriteria : String;"); }
    void ExecuteFunction() override { SetParamValue(0, SelectionCriteriaText()); }
};

class rep_SelectionCriteriaLines final : public Fn<rep_SelectionCriteriaLines> {
public:
    QString GetSignature() const override { return QStringLiteral("function SelectionCriteriaLines : Integer;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.ReportCriteria[1].count()); }
};

class rep_GetMessage final : public Fn<rep_GetMessage> {
public:
    QString GetSignature() const override {
        return QStringLiteral("function GetMessage(aModCode: String; aMsgCode: String): String;");
    }
    void ExecuteFunction() override {
        const QString modCode = GetParamValue(0).toString();
        const QString msgCode = GetParamValue(1).toString();
        if (modCode.isEmpty() || msgCode.isEmpty()) return;  // the result stays empty
        SetParamValue(2, readFirstText({"SELECT MSGTEXT FROM SYSMESSAGE", " WHERE CO = " + sg_QuotedStr(Session.CO),
                                        " AND BRANCH = " + sg_QuotedStr(Session.Branch),
                                        " AND MODCODE = " + sg_QuotedStr(modCode),
                                        " AND MSGCODE = " + sg_QuotedStr(msgCode)},
                                       QStringLiteral("MSGTEXT")));
    }
};

class rep_GetDBBranchName final : public Fn<rep_GetDBBranchName> {
public:
    QString GetSignature() const override {
        return QStringLiteral("function GetDBBranchName(aCompany: String; aBranch: String): String;");
    }
    void ExecuteFunction() override {
        QString company = GetParamValue(0).toString();
        QString branch = GetParamValue(1).toString();
        if (company.isEmpty()) company = Session.CO;
        if (branch.isEmpty()) branch = Session.Branch;
        SetParamValue(2, readFirstText({"SELECT BRName FROM SYSBranch", " WHERE CO = " + sg_QuotedStr(company),
                                        " AND Branch = " + sg_QuotedStr(branch)},
                                       QStringLiteral("BRName")));
    }
};

class rep_GetTenderType1 final : public TraFunctionOf<rep_GetTenderType1, TTenderType<TSysReps, 1>> {};
class rep_GetTenderType2 final : public TraFunctionOf<rep_GetTenderType2, TTenderType<TSysReps, 2>> {};
class rep_GetTenderType3 final : public TraFunctionOf<rep_GetTenderType3, TTenderType<TSysReps, 3>> {};
class rep_GetTenderType4 final : public TraFunctionOf<rep_GetTenderType4, TTenderType<TSysReps, 4>> {};

class rep_DefaultCashAccount final : public Fn<rep_DefaultCashAccount> {
public:
    QString GetSignature() const override { return QStringLiteral("function DefaultCashAccount :String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.DefAccount); }
};

QString UserNameText() {
    return "[" + Session.UserCode + "] - " + Session.UserName;
}

QString ReportNameText() {
    return "(" + Session.ReportCode + ") - " + Session.ReportName;
}

QString AmtInWordsText(const QString& aAmount) {
    return snw_AmountInWords(amountValue(aAmount)).toUpper();
}

QString SelectionCriteriaText() {
    const OwningList<TReportCriterion>& criteria = Session.ReportCriteria[1];
    qsizetype width = 0;
    for (const TReportCriterion& c : criteria) width = std::max(width, sg_Trim(c.Criterion).size());
    width += 1;
    QString text;
    for (const TReportCriterion& c : criteria) {
        const QString name = sg_Trim(c.Criterion);
        text += name + QString(width - name.size() + 2, u'.') + ": " + c.Value + u'\r';
    }
    return text;
}

std::optional<QString> TenderDesc(int TenderNo) {
    const QString tenderType = sfvel_GetParam(QStringLiteral("BRANCH"), 9 + TenderNo);
    try {
        const db::ResultSet rows = companyRead({"SELECT * FROM SYSTender WITH (NOLOCK)",
                                                " WHERE [CO] = " + sg_QuotedStr(Session.CO),
                                                " AND [TenderType] = " + sg_QuotedStr(tenderType)});
        if (rows.isEmpty()) return std::nullopt;
        return rows.text(0, QStringLiteral("TenderDesc"));
    } catch (const db::Error&) {
        return std::nullopt;
    }
}

void RegisterFunctions(TraFunctionRegistry& Registry) {
    Registry.RegisterFunction<rep_GetCompanyName>(QStringLiteral("CompanyName"));
    Registry.RegisterFunction<rep_GetCompanyNameOnly>(QStringLiteral("CompanyNameOnly"));
    Registry.RegisterFunction<rep_GetCompanyAddress>(QStringLiteral("CompanyAddress"));
    Registry.RegisterFunction<rep_GetCompanyAddress01>(QStringLiteral("CompanyAddress01"));
    Registry.RegisterFunction<rep_GetCompanyAddress02>(QStringLiteral("CompanyAddress02"));
    Registry.RegisterFunction<rep_GetCompanyAddress03>(QStringLiteral("CompanyAddress03"));
    Registry.RegisterFunction<rep_GetCompanyAddress04>(QStringLiteral("CompanyAddress04"));
    Registry.RegisterFunction<rep_GetCOPhone>(QStringLiteral("CompanyPhone"));
    Registry.RegisterFunction<rep_GetCOFax>(QStringLiteral("CompanyFax"));
    Registry.RegisterFunction<rep_GetCOEMail>(QStringLiteral("CompanyEMail"));
    Registry.RegisterFunction<rep_GetCOVATNo>(QStringLiteral("CompanyVATNo"));
    Registry.RegisterFunction<rep_GetCORegNo>(QStringLiteral("CompanyRegNo"));
    Registry.RegisterFunction<rep_GetCOWebSite>(QStringLiteral("CompanyWebSite"));
    Registry.RegisterFunction<rep_GetCOBankDetails>(QStringLiteral("CompanyBankDetails"));
    Registry.RegisterFunction<rep_GetCOBankName>(QStringLiteral("CompanyBankName"));
    Registry.RegisterFunction<rep_GetCOBranchName>(QStringLiteral("CompanyBankBranchName"));
    Registry.RegisterFunction<rep_GetCOBranchCode>(QStringLiteral("CompanyBankBranchCode"));
    Registry.RegisterFunction<rep_GetCOAccNo>(QStringLiteral("CompanyBankAccNo"));
    Registry.RegisterFunction<rep_GetCOAccName>(QStringLiteral("CompanyBankAccName"));
    Registry.RegisterFunction<rep_GetBranchName>(QStringLiteral("BranchName"));
    Registry.RegisterFunction<rep_GetBranchNameOnly>(QStringLiteral("BranchNameOnly"));
    Registry.RegisterFunction<rep_GetBranchShortName>(QStringLiteral("BranchShortName"));
    Registry.RegisterFunction<rep_GetBranchSpecificAddress>(QStringLiteral("BranchSpecificAddress"));
    Registry.RegisterFunction<rep_GetBranchAddress01>(QStringLiteral("BranchAddress01"));
    Registry.RegisterFunction<rep_GetBranchAddress02>(QStringLiteral("BranchAddress02"));
    Registry.RegisterFunction<rep_GetBranchAddress03>(QStringLiteral("BranchAddress03"));
    Registry.RegisterFunction<rep_GetBranchAddress04>(QStringLiteral("BranchAddress04"));
    Registry.RegisterFunction<rep_GetBranchTelephone>(QStringLiteral("BranchTelephone"));
    Registry.RegisterFunction<rep_GetBranchFax>(QStringLiteral("BranchFax"));
    Registry.RegisterFunction<rep_GetBranchEMail>(QStringLiteral("BranchEMail"));
    Registry.RegisterFunction<rep_GetBranchWebSite>(QStringLiteral("BranchWebSite"));
    Registry.RegisterFunction<rep_GetBRBankName>(QStringLiteral("BranchBankName"));
    Registry.RegisterFunction<rep_GetBRBranchName>(QStringLiteral("BranchBankBranchName"));
    Registry.RegisterFunction<rep_GetBRBranchCode>(QStringLiteral("BranchBankBranchCode"));
    Registry.RegisterFunction<rep_GetBRAccNo>(QStringLiteral("BranchBankAccNo"));
    Registry.RegisterFunction<rep_GetBRAccName>(QStringLiteral("BranchBankAccName"));
    Registry.RegisterFunction<rep_GetBranchVATNo>(QStringLiteral("BranchVATNo"));
    Registry.RegisterFunction<rep_GetBranchRegNo>(QStringLiteral("BranchRegNo"));
    Registry.RegisterFunction<rep_GetWHName>(QStringLiteral("WHName"));
    Registry.RegisterFunction<rep_GetUserName>(QStringLiteral("UserName"));
    Registry.RegisterFunction<rep_GetVersion>(QStringLiteral("Version"));
    Registry.RegisterFunction<rep_GetReportName>(QStringLiteral("ReportName"));
    Registry.RegisterFunction<rep_GetSmallImage>(QStringLiteral("GetSmallImage"));
    Registry.RegisterFunction<rep_GetLargeImage>(QStringLiteral("GetLargeImage"));
    Registry.RegisterFunction<rep_GetCompanyAddress>(QStringLiteral("CompanyAddress"));
    Registry.RegisterFunction<rep_GetAmtWords>(QStringLiteral("AmtInWords"));
    Registry.RegisterFunction<rep_GetLblType>(QStringLiteral("GetLblType"));
    Registry.RegisterFunction<rep_GetDebBalance>(QStringLiteral("GetDebtorBalance"));
    Registry.RegisterFunction<rep_RePrint>(QStringLiteral("RePrint"));
    Registry.RegisterFunction<rep_SelectionCriteria>(QStringLiteral("SelectionCriteria"));
    Registry.RegisterFunction<rep_SelectionCriteriaLines>(QStringLiteral("SelectionCriteriaLines"));
    Registry.RegisterFunction<rep_GetMessage>(QStringLiteral("GetMessage"));
    Registry.RegisterFunction<rep_GetDBBranchName>(QStringLiteral("GetDBBranchName"));
    Registry.RegisterFunction<rep_GetTenderType1>(QStringLiteral("GetTenderType1"));
    Registry.RegisterFunction<rep_GetTenderType2>(QStringLiteral("GetTenderType2"));
    Registry.RegisterFunction<rep_GetTenderType3>(QStringLiteral("GetTenderType3"));
    Registry.RegisterFunction<rep_GetTenderType4>(QStringLiteral("GetTenderType4"));
    Registry.RegisterFunction<rep_DefaultCashAccount>(QStringLiteral("DefaultCashAccount"));
}

}  // namespace RepSys
