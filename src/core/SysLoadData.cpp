#include "core/SysLoadData.h"

#include "core/DataUVEL.h"
#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "core/SysQuery.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kSource = QStringLiteral("SysLoadData");

// A filter counts as given when it holds more than blanks.
bool given(const QString& filter) { return !sg_Trim(filter).isEmpty(); }

// One SELECT of a lookup. Conditions and columns are the program's own texts; values only ever
// enter through eq()/ne(), which quote them.
class LookupSelect {
public:
    LookupSelect(const QString& columns, const QString& from, bool nolock = true)
        : text_("SELECT " + columns + " FROM " + from + (nolock ? QStringLiteral(" WITH (NOLOCK)") : QString())) {}

    LookupSelect& join(const QString& joinText) {
        text_ += " " + joinText;
        return *this;
    }
    LookupSelect& where(const QString& condition) {
        text_ += (hasWhere_ ? " AND " : " WHERE ") + condition;
        hasWhere_ = true;
        return *this;
    }
    LookupSelect& eq(const QString& column, const QString& value) {
        return where(column + " = " + sg_QuotedStr(value));
    }
    LookupSelect& ne(const QString& column, const QString& value) {
        return where(column + " <> " + sg_QuotedStr(value));
    }
    LookupSelect& orderBy(const QString& columns) {
        order_ = columns.isEmpty() ? QString() : " ORDER BY " + columns;
        return *this;
    }
    // A caller's order clause in place of the object's own (checked by orderFragment()).
    LookupSelect& orderClause(const QString& clause) {
        order_ = " " + clause;
        return *this;
    }
    QString text() const { return text_ + order_; }

private:
    QString text_;
    QString order_;
    bool hasWhere_ = false;
};

// Filter3 of some objects is an ORDER BY clause. It is appended as it stands, so only the plain
// column list form is taken: anything else could change what the statement does.
QString orderFragment(const QString& fragment) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*ORDER\s+BY\s+COL(\s+(ASC|DESC))?(\s*,\s*COL(\s+(ASC|DESC))?)*\s*$)")
            .replace(QLatin1String("COL"), QLatin1String(R"((T[0-9]\.)?(\[[A-Za-z0-9_]+\]|[A-Za-z_][A-Za-z0-9_]*))")),
        QRegularExpression::CaseInsensitiveOption);
    if (!shape.match(fragment).hasMatch())
        throw std::invalid_argument(("sld_BuildComboSQL: order clause refused: " + fragment).toStdString());
    return sg_Trim(fragment);
}

LookupSelect& orderOrFilter3(LookupSelect& select, const QString& defaultOrder, const QString& filter3) {
    return given(filter3) ? select.orderClause(orderFragment(filter3)) : select.orderBy(defaultOrder);
}

// ---------------------------------------------------------------------------------------------
// The lookup objects

enum class NameMatch { AnyCase, ExactCase };
enum class ItemFormat { CodeDesc, TaxRate, DrCr, YearPeriod };
// The company and branch filter of a plain object.
enum class Scope { LookupCO, LookupCOSharedStock, SessionCO, SessionCOBranch, None };
// How a plain object's Filter1 selects: when given, always, or when not empty (blanks count).
enum class Filter1Use { Given, Always, NotEmpty };

struct Filters {
    QString F1, F2, F3;
};
using Builder = QString (*)(const Filters&);

struct LookupObject {
    const char* object;
    NameMatch match;
    ItemFormat format;
    // A plain object: its table, code and description columns (in select order), company and
    // branch filter, order (null: the code column; empty: none) and the column Filter1 selects
    // on. The others build their SELECT themselves.
    const char* table;
    const char* code;
    const char* desc;
    Scope scope;
    const char* order;
    const char* filter1;
    Filter1Use filter1Use;
    Builder build;
};

constexpr LookupObject plain(const char* object, const char* table, const char* code, const char* desc, Scope scope,
                             const char* order = nullptr, const char* filter1 = nullptr,
                             Filter1Use filter1Use = Filter1Use::Given) {
    return {object, NameMatch::AnyCase, ItemFormat::CodeDesc, table, code, desc, scope, order, filter1, filter1Use,
            nullptr};
}
constexpr LookupObject special(const char* object, Builder build, ItemFormat format = ItemFormat::CodeDesc,
                               NameMatch match = NameMatch::AnyCase) {
    return {object, match, format, nullptr, nullptr, nullptr, Scope::None, nullptr, nullptr, Filter1Use::Given, build};
}

QString col(const char* name) { return QStringLiteral("[") + QLatin1String(name) + QLatin1Char(']'); }

QString plainSelect(const LookupObject& o, const Filters& f) {
    const QString code = col(o.code);
    LookupSelect s(code + ", " + col(o.desc), QLatin1String(o.table));
    switch (o.scope) {
    case Scope::LookupCO: s.eq("[CO]", Session.LookupCO); break;
    case Scope::LookupCOSharedStock: s.eq("[CO]", Session.LookupCO).eq("[Branch]", Session.SHSTK); break;
    case Scope::SessionCO: s.eq("[CO]", Session.CO); break;
    case Scope::SessionCOBranch: s.eq("[CO]", Session.CO).eq("[Branch]", Session.Branch); break;
    case Scope::None: break;
    }
    if (o.filter1) {
        const bool use = o.filter1Use == Filter1Use::Always     ? true
                         : o.filter1Use == Filter1Use::NotEmpty ? !f.F1.isEmpty()
                                                                : given(f.F1);
        if (use) s.eq(col(o.filter1), f.F1);
    }
    return s.orderBy(o.order ? QLatin1String(o.order) : code).text();
}

// The split codes of a stock item (STK reads the lookup company, GSM every company).
QString splitCodes(const Filters& f, bool lookupCompany) {
    LookupSelect s("LTRIM(RTRIM(CONVERT(nvarchar(20), [SplitCode]))) AS [SplitCode], [Description1]", "STKMstSplitCodes");
    if (lookupCompany) s.eq("[CO]", Session.LookupCO);
    return s.eq("[StockCode]", f.F1).eq("[LinkCode]", f.F2).orderBy("[SplitCode]").text();
}
QString brands(const Filters& f, const char* table, bool lookupCompany) {
    LookupSelect s("[BrandID], [BrandName]", QLatin1String(table));
    if (lookupCompany) s.eq("[CO]", Session.LookupCO);
    return s.eq("[ParentID]", given(f.F1) ? f.F1 : QString()).orderBy("[BrandID]").text();
}
QString uomConversions(const char* table, bool lookupCompany) {
    LookupSelect s("[ConversionID], CONCAT('FROM ', [FromUnitID], ' TO ', [ToUnitID]) AS [ConversionPath]",
                   QLatin1String(table));
    if (lookupCompany) s.eq("[CO]", Session.LookupCO);
    return s.orderBy("[ConversionID]").text();
}
QString vipStores(const Filters& f, const char* table, bool distinct) {
    if (!given(f.F1))
        return LookupSelect(distinct ? "DISTINCT [CO], [COName]" : "[CO], [COName]", QLatin1String(table))
            .orderBy("[CO]")
            .text();
    return LookupSelect("[Branch], [BRName]", QLatin1String(table)).eq("[CO]", f.F1).orderBy("[Branch]").text();
}
// The web-shop lists of one application (AppID = Filter1), ordered by name.
QString wooList(const Filters& f, const char* table, const char* code, const char* filter2Column) {
    LookupSelect s(col(code) + ", [Name]", QLatin1String(table));
    s.eq("[AppID]", f.F1);
    if (filter2Column && given(f.F2)) s.eq(col(filter2Column), f.F2);
    return s.orderBy("[Name]").text();
}

QString sysBranch(const Filters& f) {
    LookupSelect s("[Branch], [ShortName]", "SysBranch");
    if (sg_Trim(Session.LookupCO) == QLatin1String("*ALL*")) {
        s.where("[TradingBranch] = 'Y'");
    } else {
        s.eq("[CO]", Session.LookupCO);
        if (given(f.F1)) s.eq("[TradingBranch]", f.F1);
        if (f.F2 == QLatin1String("X"))
            s.where("[BranchCategory] <> 'H'");
        else if (given(f.F2))
            s.eq("[BranchCategory]", f.F2);
    }
    return s.orderBy("[DisplaySeq], [Branch]").text();
}

QString sysTxTp(const Filters& f) {
    LookupSelect s("[TxTp], [TxTpDesc]", "SysTxTp");
    if (given(f.F1)) s.eq("[ModCode]", f.F1);
    if (given(f.F2)) {
        // Only the four kinds are known; another value selects no kind.
        static const QStringList kinds = {"[TxTpType] = 'N'", "[TxTpType] = 'S'", "[TxTpType] = 'X'",
                                          "[AllowGL] = 'Y'"};
        const qsizetype kind = QStringList{"0", "1", "2", "3"}.indexOf(sg_Trim(f.F2));
        if (kind >= 0) s.where(kinds[kind]);
    }
    return s.orderBy("[TxTp]").text();
}

QString sysTax(const Filters& f) {
    LookupSelect s("[TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [Usage]", "SysTax");
    if (!f.F1.isEmpty()) {
        if (f.F1 == QLatin1String("I")) s.where("[Usage] IN ('B','I')");
        else if (f.F1 == QLatin1String("O")) s.where("[Usage] IN ('B','O')");
        else if (f.F1 == QLatin1String("B")) s.where("[Usage] = 'B'");
    }
    return s.orderBy("[SeqNo]").text();
}

QString sysCodeMaster(const Filters& f) {
    LookupSelect s("[Code], [Description]", "SYSCodeMaster");
    s.eq("[CO]", Session.LookupCO).eq("[CodeType]", f.F1);
    if (f.F2 == QLatin1String("N")) s.where("[UserFld3] <> 'N'");
    return orderOrFilter3(s, "[Code]", f.F3).text();
}

QString crdClaimRsn(const Filters& f) {
    LookupSelect s("[ClaimCode], [Description]", "CRDCLAIMRSN");
    s.eq("[CO]", Session.LookupCO);
    if (given(f.F1)) {
        static const QList<QPair<QString, QString>> kinds = {
            {"S", "[UpdateStockValue] = 'Y'"}, {"R", "[UpdateRebate] = 'Y'"}, {"P", "[PriceDifference] = 'Y'"},
            {"O", "[OtherIncome] = 'Y'"},      {"D", "[SettlementDisc] = 'Y'"}, {"T", "[TallyClaim] = 'Y'"}};
        for (const auto& [kind, condition] : kinds)
            if (f.F1 == kind) s.where(condition);
    }
    return s.orderBy("[ClaimCode]").text();
}

QString wooCategories(const Filters& f) {
    QString sql = "WITH nopC AS ("
                  " SELECT [AppID], [CategoryId], [Name], [Parent], CAST([Name] AS VARCHAR(1000)) AS [path]"
                  " FROM WooCategories WHERE [AppID] = " + sg_QuotedStr(f.F1) + " AND [Parent] = 0"
                  " UNION ALL"
                  " SELECT T0.[AppID], T0.[CategoryId], T0.[Name], T0.[Parent],"
                  " CAST(T1.[path] + ' -> ' + T0.[Name] AS VARCHAR(1000))"
                  " FROM WooCategories T0 INNER JOIN nopC T1 ON T0.[Parent] = T1.[CategoryId] )"
                  " SELECT [CategoryId], [path] AS [Path] FROM nopC WHERE [AppID] = " + sg_QuotedStr(f.F1);
    if (given(f.F2)) sql += " AND [CategoryId] = " + sg_QuotedStr(f.F2);
    return sql + " ORDER BY [path]";
}

// Every lookup object of the suite. Where the suite's tables do not say which columns a plain
// object lists, its table's code and name columns are taken as the suite names them elsewhere.
const LookupObject kLookupObjects[] = {
    plain("SYSCOMPANY", "SysCompany", "CO", "COName", Scope::None),
    special("SYSBRANCH", sysBranch),
    special("SYSWH", [](const Filters& f) {
        LookupSelect s("[WH], [WHName]", "SYSWH");
        s.eq("[CO]", Session.LookupCO).eq("[Branch]", given(f.F2) ? f.F2 : Session.LookupBranch);
        if (given(f.F3)) s.eq("[WHStatus]", f.F3);
        return s.orderBy("[WH]").text();
    }),
    special("SYSSALESREPS", [](const Filters& f) {
        return LookupSelect("[RepCode], [RepName]", "SYSSALESREPS")
            .eq("[CO]", Session.LookupCO)
            .eq("[Branch]", given(f.F1) ? f.F2 : Session.LookupBranch)
            .orderBy("[RepCode]")
            .text();
    }),
    plain("SYSBANK", "SYSBANK", "BankName", "BankCode", Scope::LookupCO),
    plain("SYSBUYER", "SYSBUYER", "BuyerCode", "BuyerName", Scope::LookupCO),
    special("SYSBUDGETPERIODS", [](const Filters& f) {
        // The periods are numbers: they are made text before they are joined.
        return LookupSelect("[BudYear], CAST([FromAP] AS nvarchar(6)) + ' to ' + CAST([ToAP] AS nvarchar(6)) AS [Period]",
                            "SYSBudgetPeriods")
            .eq("[CO]", Session.LookupCO)
            .eq("[ModCode]", f.F1)
            .orderBy("[BudYear]")
            .text();
    }),
    plain("SYSFORMS", "SYSForms", "FormCode", "FormName", Scope::None),
    plain("SYSPRICES", "SYSPrices", "PriceCode", "Description", Scope::LookupCO),
    plain("SYSCURRENCYMST", "SYSCurrencyMst", "CCYCode", "CCYName", Scope::None),
    special("SYSMESSAGE", [](const Filters& f) {
        LookupSelect s("[MsgCode], [MsgName]", "SYSMESSAGE");
        s.eq("[CO]", Session.LookupCO);
        if (given(f.F1)) s.eq("[Branch]", f.F1);
        if (given(f.F2)) s.eq("[ModCode]", f.F2);
        return s.orderBy("[MsgCode]").text();
    }),
    plain("SYSTENDER", "SYSTender", "TenderType", "TenderDesc", Scope::LookupCO),
    plain("SYSUSER", "SYSUser", "UserCode", "UserName", Scope::None),
    plain("SYSCSVTEMPLATEHDR", "SYSCSVTemplateHdr", "Code", "Description", Scope::None, nullptr, "TemplateCode"),
    special("SYSTXTP", sysTxTp),
    plain("SYSUSERGROUP", "SYSUserGroup", "UserGroup", "GroupDesc", Scope::LookupCO),
    special("SYSTAX", sysTax, ItemFormat::TaxRate),
    special("SYSCODEMASTER", sysCodeMaster),
    plain("SYSREPIMAGES", "SYSRepImages", "ImageCode", "ImageName", Scope::None),
    plain("SYSREPACCESSLEVEL", "SysRepAccessLevel", "AccessLevel", "Description", Scope::None),
    special("SYSTXANSMS", [](const Filters& f) {
        LookupSelect s("T0.[TxTp], T1.[TxTpDesc], T0.[MsgType]", "SysTxanSMS T0");
        s.join("INNER JOIN SysTxTp T1 WITH (NOLOCK) ON T0.[TxTp] = T1.[TxTp]");
        if (given(f.F1)) {
            if (f.F1 == QLatin1String("U")) s.where("T0.[MsgType] IN ('U','O')");
            else s.eq("T0.[MsgType]", f.F1);
        }
        return s.orderBy("T0.[TxTp]").text();
    }),
    special("SysAppSettings", [](const Filters& f) {
        LookupSelect s("[RecID], [StoreURL]", "SysAppSettings");
        s.where("[AppActive] = 'Y'");
        if (given(f.F1)) s.eq("[Platform]", f.F1);
        return s.orderBy("[RecID]").text();
    }),
    plain("SysCountryMst", "SysCountryMst", "CountryCode", "CountryName", Scope::None, "[CountryName]"),
    plain("SysLanguageMst", "SysLanguageMst", "CultureCode", "LanguageName", Scope::None, "[Code1]", "CountryCode"),
    plain("SysPaymentMethods", "SysPaymentMethods", "PayMthd", "Description", Scope::None, "[Description]"),
    plain("STKDEPT", "STKDEPT", "DeptCode", "Description", Scope::LookupCO, "[Description]"),
    plain("STKSUBDEPT", "STKSubDept", "SubDept", "Description", Scope::LookupCO, "[Description]", "DeptCode",
          Filter1Use::Always),
    plain("PACKSIZES", "STKPACK", "PackSize", "Description", Scope::LookupCO),
    plain("STKMSTGLPOSTGROUP", "STKMSTGLPOSTGROUP", "PostGroup", "Description", Scope::LookupCO),
    special("STKMSTSPLITCODES", [](const Filters& f) { return splitCodes(f, true); }),
    plain("STKPROPERTY", "STKProperty", "PropCode", "PropDescription", Scope::LookupCO, nullptr, "PropNo",
          Filter1Use::Always),
    plain("STKPRODGROWERS", "STKProdGrowers", "GrowerCode", "GrowerName", Scope::LookupCOSharedStock),
    plain("STKPRODSITES", "STKProdSites", "SiteCode", "SiteName", Scope::LookupCOSharedStock),
    plain("STKVCATVECHTYPE", "STKVCATVechType", "VCTCode", "VCTDesc", Scope::LookupCOSharedStock),
    special("STKBrands", [](const Filters& f) { return brands(f, "STKBrands", true); }),
    plain("STKUOMUnits", "STKUOMUnits", "UnitID", "Description", Scope::LookupCO),
    special("STKUOMConversion", [](const Filters&) { return uomConversions("STKUOMConversion", true); }),
    plain("STKUOMContainer", "STKUOMContainer", "ContainerID", "Description", Scope::LookupCO),
    plain("STKUOMPackage", "STKUOMPackage", "PackageID", "Description", Scope::LookupCO),
    plain("STKManufacturers", "STKManufacturers", "ManufacturerID", "ManufacturerName", Scope::LookupCO),
    plain("CRDGROUPS", "CRDGROUPS", "GroupCode", "Description", Scope::LookupCO),
    special("CRDCLAIMRSN", crdClaimRsn),
    plain("CRDREBATECODE", "CRDREBATECODE", "RebateCode", "Description", Scope::LookupCO),
    plain("CRDCATEGORY", "CRDCATEGORY", "Category", "Description", Scope::LookupCO),
    plain("CRDBUYERS", "CRDBUYERS", "BuyerCode", "BuyerName", Scope::LookupCO, nullptr, "BuyerType"),
    plain("CRDFILECATS", "CRDFILECATS", "FileCat", "Description", Scope::LookupCO),
    plain("DEBPROVINCEMST", "DEBPROVINCEMST", "ProvinceCode", "ProvinceName", Scope::SessionCO),
    plain("DEBMUNICIPALMST", "DEBMUNICIPALMST", "MunicipalCode", "MunicipalName", Scope::SessionCO),
    plain("PURCARDRULE", "PURCARDRULE", "PurCardRule", "Description", Scope::LookupCO, ""),
    plain("GLGBANKMASTER", "GLGBankMaster", "BankCode", "BankName", Scope::LookupCO),
    plain("GLGACCCATEGORY", "GLGACCCATEGORY", "GLCategory", "Description", Scope::LookupCO),
    special("GLGCBTXTP", [](const Filters&) {
        return LookupSelect("[TxTp], [Description], [DrCr]", "GLGCBTXTP").orderBy("[TxTp]").text();
    }, ItemFormat::DrCr),
    plain("GLGCOSTCENTERMASTER", "GLGCOSTCENTERMASTER", "CostCenter", "Description", Scope::LookupCO),
    special("GLGCALENDAR", [](const Filters&) {
        return LookupSelect("[GLYear], CAST([FromAP] AS nvarchar(6)) + ' - ' + CAST([ToAP] AS nvarchar(6)) AS [Period]",
                            "GLGCALENDAR")
            .eq("[CO]", Session.CO)
            .orderBy("[GLYear] DESC")
            .text();
    }, ItemFormat::YearPeriod),
    plain("DEBAREA", "DEBAREA", "Area", "Description", Scope::LookupCO),
    plain("DEBCATEGORY1", "DEBCategory1", "Category1", "Description", Scope::LookupCO, nullptr, "CustGroup"),
    plain("DEBCATEGORY2", "DEBCATEGORY2", "Category2", "Description", Scope::LookupCO, nullptr, "Category"),
    plain("DEBGROUP", "DEBGROUP", "GroupCode", "Description", Scope::LookupCO),
    plain("DEBREGION", "DEBREGION", "Region", "Description", Scope::LookupCO),
    plain("DEBROUTE", "DEBROUTE", "Route", "Description", Scope::LookupCO),
    plain("DEBCRMMASTER", "DEBCRMMASTER", "CRMCODE", "CRMNAME", Scope::LookupCO, nullptr, "DefBranch"),
    plain("DEBCITYMST", "DEBCityMst", "CityName", "CityCode", Scope::SessionCO, "[CityCode]"),
    special("POSTILLMASTER", [](const Filters& f) {
        return LookupSelect("[TillNo], [Name]", "POSTillMaster")
            .eq("[CO]", given(f.F1) ? f.F1 : Session.LookupCO)
            .eq("[Branch]", given(f.F2) ? f.F2 : Session.LookupBranch)
            .orderBy("[TillNo]")
            .text();
    }),
    special("POSCASHIERS", [](const Filters&) {
        return LookupSelect("[Name], [EmplNo]", "POSCashiers")
            .eq("[CO]", Session.CO)
            .eq("[Branch]", Session.Branch)
            .where("[Status] = 'A'")
            .orderBy("[Name]")
            .text();
    }),
    plain("POSVIPCARDTYPES", "POSVIPCARDTYPES", "CardType", "Description", Scope::SessionCO),
    plain("POSVIPCATEGORY", "POSVIPCategory", "VIPCatCode", "Description", Scope::SessionCO),
    plain("POSVIPCONTRACTS", "POSVIPCONTRACTS", "ContractCode", "Description", Scope::SessionCO),
    plain("POSVIPGRADES", "POSVIPGRADES", "GradeCode", "Description", Scope::SessionCO),
    plain("POSVIPPACKAGE", "POSVIPPACKAGE", "PackageCode", "Description", Scope::SessionCO),
    special("POSVIPSTORES", [](const Filters& f) { return vipStores(f, "POSVIPStores", false); }),
    special("POSVIPPROGRESS", [](const Filters& f) {
        return LookupSelect(sg_Trim(f.F1) == QLatin1String("Y") ? "DISTINCT [Code], [Description]" : "DISTINCT [Code]",
                            "POSVIPPROGRESS")
            .orderBy("[Code]")
            .text();
    }),
    plain("FLTVEHICLES", "FLTVehicles", "LicenseNo", "Description", Scope::SessionCO, "[Description]"),
    plain("POSCOFTILLMST", "POSCOFTillMst", "COFTillNo", "Name", Scope::SessionCOBranch),
    plain("SVMTECHMASTER", "SVMTECHMASTER", "TechCode", "TechName", Scope::SessionCOBranch, "[TechName]"),
    special("SVMPROJECTMST", [](const Filters&) {
        return LookupSelect("[ProjCode], [ProjName]", "SVMProjectMst")
            .eq("[CO]", Session.CO)
            .eq("[Branch]", Session.Branch)
            .where("[Status] = 'O'")
            .orderBy("[ProjName]")
            .text();
    }),
    plain("SVMTIMESHEETCATS", "SVMTimeSheetCats", "CatCode", "Description", Scope::SessionCO, nullptr, "BusLineCode"),
    special("SVMTECHBILLCODES", [](const Filters& f) {
        LookupSelect s("T0.[BillCode], T1.[Description]", "SVMTechBillCodes T0");
        s.join("INNER JOIN SysCodeMaster T1 WITH (NOLOCK) ON T1.[CO] = T0.[CO] AND T1.[CodeType] = 'SVMBIL'"
               " AND T1.[Code] = T0.[BillCode]");
        s.eq("T0.[CO]", Session.CO).eq("T0.[Branch]", Session.Branch).eq("T0.[TechCode]", f.F1);
        return orderOrFilter3(s, "T0.[BillCode]", f.F3).text();
    }),
    special("SVMLINEOFBUSMST", [](const Filters& f) {
        LookupSelect s("DISTINCT [BusLineCode], [Description]", "SVMLineOfBusMst", false);
        s.eq("[CO]", Session.CO);
        if (!f.F1.isEmpty()) s.eq("[BusLineCode]", f.F1);
        return orderOrFilter3(s, "[BusLineCode]", f.F3).text();
    }),
    plain("GSMCRDCATEGORY", "GSMCRDCATEGORY", "Category", "Description", Scope::None),
    plain("GSMCRDCLAIMRSN", "GSMCRDCLAIMRSN", "ClaimCode", "Description", Scope::None),
    plain("GSMCRDGROUPS", "GSMCRDGROUPS", "GroupCode", "Description", Scope::None),
    plain("GSMCRDREBATECODE", "GSMCRDREBATECODE", "RebateCode", "Description", Scope::None),
    plain("GSMVIPCARDTYPES", "GSMVIPCARDTYPES", "CardType", "Description", Scope::None),
    plain("GSMVIPCATEGORY", "GSMVIPCATEGORY", "VIPCatCode", "Description", Scope::None),
    plain("GSMVIPCONTRACTS", "GSMVIPCONTRACTS", "ContractCode", "Description", Scope::None),
    plain("GSMVIPGRADES", "GSMVIPGRADES", "GradeCode", "Description", Scope::None),
    plain("GSMVIPPACKAGE", "GSMVIPPACKAGE", "PackageCode", "Description", Scope::None),
    special("GSMMSTSPLITCODES", [](const Filters& f) { return splitCodes(f, false); }),
    plain("GSMVIPPROGRESS", "GSMVIPPROGRESS", "Code", "Description", Scope::None),
    special("GSMVIPSTORES", [](const Filters& f) { return vipStores(f, "GSMVIPStores", true); }),
    special("GSMBrands", [](const Filters& f) { return brands(f, "GSMBrands", false); }),
    plain("GSMUOMUnits", "GSMUOMUnits", "UnitID", "Description", Scope::None),
    special("GSMUOMConversion", [](const Filters&) { return uomConversions("GSMUOMConversion", false); }),
    plain("GSMUOMContainer", "GSMUOMContainer", "ContainerID", "Description", Scope::None),
    plain("GSMUOMPackage", "GSMUOMPackage", "PackageID", "Description", Scope::None),
    plain("PUROCFORMULA", "PUROCFORMULA", "FormulaCode", "Description", Scope::SessionCO),
    plain("WKSLOCATION", "WKSLOCATION", "LocnCode", "Description", Scope::SessionCOBranch),
    plain("WKSCOURIERMST", "WKSCourierMst", "CourierCode", "Name", Scope::SessionCOBranch, "[LocnCode]"),
    plain("WKSNOTESTEMPLATES", "WKSNOTESTEMPLATES", "TemplateCode", "Description", Scope::SessionCOBranch),
    plain("WKSSTATUS", "WKSSTATUS", "StatusCode", "Description", Scope::SessionCOBranch),
    plain("WKSTECHNICIAN", "WKSTechnician", "TechCode", "TechName", Scope::SessionCOBranch, nullptr, "TechType",
          Filter1Use::NotEmpty),
    plain("WKSCHECKLISTHDR", "WKSCHECKLISTHDR", "CheckListCode", "Description", Scope::SessionCOBranch),
    plain("CROCodeMaster", "CROCodeMaster", "Code", "Description", Scope::SessionCO, "[Description]", "CodeType",
          Filter1Use::NotEmpty),
    plain("CROTechMst", "CROTechMst", "TechCode", "TechName", Scope::SessionCO, "[TechName]"),
    plain("CROProcessMst", "CROProcessMst", "ProcessCode", "Description", Scope::SessionCO, "[ProcessSeq]"),
    special("SysMstMetaData", [](const Filters& f) {
        LookupSelect s("[FieldName], [Description], [TxTp]", "SysMstMetaData");
        s.eq("[AppID]", f.F1);
        if (given(f.F2)) s.eq("[TxTp]", f.F2);
        return s.orderBy("[FieldName]").text();
    }, ItemFormat::CodeDesc, NameMatch::ExactCase),
    special("WooAttributes", [](const Filters& f) { return wooList(f, "WooAttributes", "AttributeId", nullptr); },
            ItemFormat::CodeDesc, NameMatch::ExactCase),
    special("WooAttributeTerms", [](const Filters& f) { return wooList(f, "WooAttributeTerms", "TermId", "AttributeId"); },
            ItemFormat::CodeDesc, NameMatch::ExactCase),
    special("WooTags", [](const Filters& f) { return wooList(f, "WooTags", "TagId", "TagId"); }, ItemFormat::CodeDesc,
            NameMatch::ExactCase),
    special("WooCategories", wooCategories, ItemFormat::CodeDesc, NameMatch::ExactCase),
    special("WooShippingClasses", [](const Filters& f) { return wooList(f, "WooShippingClasses", "ShippingId", nullptr); },
            ItemFormat::CodeDesc, NameMatch::ExactCase),
};

const LookupObject* findObject(const QString& object) {
    for (const auto& o : kLookupObjects) {
        const Qt::CaseSensitivity cs = o.match == NameMatch::ExactCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (object.compare(QLatin1String(o.object), cs) == 0) return &o;
    }
    return nullptr;
}

QString objectSelect(const LookupObject& o, const Filters& f) { return o.build ? o.build(f) : plainSelect(o, f); }

QString rateText(double rate) { return QString::number(rate, 'f', QLocale::FloatingPointShortest); }

struct LookupItem {
    QString code;  // the first result column, the code the caller reads back
    QString text;  // what the list shows
};

// The code is kept trimmed, as the code before the separator has always been read back.
LookupItem lookupItem(ItemFormat format, const db::ResultSet& rows, int r) {
    const auto item = [](const QString& code, const QString& rest) {
        return LookupItem{sg_Trim(code), code + " - " + rest};
    };
    switch (format) {
    case ItemFormat::TaxRate:
        return item(rows.text(r, "TaxCode"), rows.text(r, "TaxDesc") + " (" + rateText(rows.number(r, "TaxRate")) + ")");
    case ItemFormat::DrCr:
        return item(rows.text(r, "TxTp"), rows.text(r, "Description") + " (" + rows.text(r, "DrCr") + ")");
    case ItemFormat::YearPeriod:
        return item(QString::number(rows.integer(r, "GLYear")), rows.text(r, "Period"));
    case ItemFormat::CodeDesc:
        break;
    }
    const auto& row = rows.rows()[r];
    // A list of codes only (one column) still shows the "code - " form.
    return item(db::valueText(row.value(0)), row.size() > 1 ? db::valueText(row.value(1)) : QString());
}

[[noreturn]] void raiseRead(const char* routine, const QString& object, const db::Error& e, bool bracket = true) {
    sld_RaiseReadError(kSource, QLatin1String(routine), object, e, bracket);
}

}  // namespace

void sld_RaiseReadError(const QString& Source, const QString& Routine, const QString& Object, const db::Error& E,
                        bool Bracket) {
    const QString text = (Bracket ? QStringLiteral("[") : QString()) + Source + "." + Routine +
                         "] SQL Error reading object \"" + Object + "\".\r" + E.message();
    throw std::runtime_error(text.toStdString());
}

QStringList sld_LookupObjectNames() {
    QStringList names;
    for (const auto& o : kLookupObjects) names << QLatin1String(o.object);
    return names;
}

QString sld_BuildComboSQL(const QString& Object, const QString& Filter1, const QString& Filter2, const QString& Filter3,
                          const QString&, const QString&) {
    const LookupObject* o = findObject(Object);
    return o ? objectSelect(*o, {Filter1, Filter2, Filter3}) : QString();
}

void sld_LoadCombo(const QString& Object, QComboBox& Combo, const QString& FirstItem, const QString& Filter1,
                   const QString& Filter2, const QString& Filter3) {
    if (sg_Trim(Session.LookupCO).isEmpty()) Session.LookupCO = Session.CO;
    if (sg_Trim(Session.LookupBranch).isEmpty()) Session.LookupBranch = Session.Branch;

    const LookupObject* o = findObject(Object);
    if (!o) return;
    const QString sql = objectSelect(*o, {Filter1, Filter2, Filter3});

    Combo.clear();
    const QString first = sg_Trim(FirstItem);
    if (first == QLatin1String("*BLANK*")) {
        Combo.addItem(QStringLiteral(" "));
    } else if (first == QLatin1String("*NEW*")) {
        Combo.addItem(QStringLiteral(" "));
        Combo.addItem(QStringLiteral("<Add New>"));
    } else if (first != QLatin1String("N")) {
        Combo.addItem("*ALL* - " + FirstItem);
    }

    try {
        const db::ResultSet rows = gData->Velmora().query(sql);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const LookupItem item = lookupItem(o->format, rows, r);
            sg_AddCodeItem(&Combo, item.code, item.text);
        }
    } catch (const db::Error& e) {
        Combo.setMaxVisibleItems(std::min(Combo.count(), 20));
        raiseRead("sld_LoadCombo", Object, e);
    }
    if (o->format == ItemFormat::TaxRate && (Filter1 == QLatin1String("I") || Filter1 == QLatin1String("O")))
        sg_AddCodeItem(&Combo, QStringLiteral("C"), QStringLiteral("C - Customs VAT Rate"));
    Combo.setMaxVisibleItems(std::min(Combo.count(), 20));
}

bool sld_CheckDuplicates(const QString& SQL, const QString& Object) {
    try {
        return !gData->Velmora().query(SQL).isEmpty();
    } catch (const db::Error& e) {
        // The suite's own text of this message has no opening bracket.
        raiseRead("sld_CheckDuplicates", Object, e, false);
    }
}

int sld_GetPrevAP(int AP, int Back) {
    const QString sql = "SELECT [AP], [FromDate], [ToDate]  FROM SysAP WITH (NOLOCK)  WHERE [CO] = " +
                        sg_QuotedStr(Session.CO) + "   AND [AP] <= " + sg_QuotedStr(QString::number(AP)) +
                        " ORDER BY [AP] DESC";
    db::ResultSet rows;
    try {
        rows = gData->Velmora().query(sql);
    } catch (const db::Error& e) {
        raiseRead("sld_GetPrevAP", QStringLiteral("SysAP"), e);
    }
    if (Back < 0 || Back >= rows.rowCount()) return 0;
    const int ap = int(rows.integer(Back, "AP"));
    Session.WorkInt[1] = ap;
    Session.WorkStr[1] = rows.text(Back, "FromDate");
    Session.WorkStr[2] = rows.text(Back, "ToDate");
    Session.WorkStr[3] = Session.WorkStr[1] + " - " + Session.WorkStr[2];
    return ap;
}

void sld_GetBranchName(const QString& CO, const QString& Branch, QString& Name) {
    Name.clear();
    sg_ClearWorkValues(QString());
    const QString sql = "SELECT * FROM SYSBranch WITH (NOLOCK)  WHERE [CO] = " + sg_QuotedStr(CO) +
                        "   AND [Branch] = " + sg_QuotedStr(Branch);
    db::ResultSet rows;
    try {
        rows = gData->Velmora().query(sql);
    } catch (const db::Error& e) {
        raiseRead("sld_GetBranchName", QStringLiteral("SYSBranch"), e);
    }
    if (rows.isEmpty()) return;
    Name = rows.text(0, "BRName");
    const QString branch = rows.text(0, "Branch");
    Session.WorkStr[1] = branch + " - " + Name;
    Session.WorkStr[2] = branch + " - " + rows.text(0, "ShortName");
    static const char* const details[] = {"ShortName",     "BranchCategory", "Online", "BRBusAddress1",
                                          "BRBusAddress2", "BRBusAddress3",  "BRBusAddress4", "BRTel",
                                          "BRFax",         "BREmail"};
    int slot = 3;
    for (const char* column : details) Session.WorkStr[slot++] = rows.text(0, QLatin1String(column));
}

bool sld_LoadSmallImage(const QString& ImageCode) {
    const QString sql = "SELECT [ImageData] FROM SysRepImages WITH (NOLOCK)  WHERE [CO] = " +
                        sg_QuotedStr(Session.CO) + "   AND [ImageCode] = " + sg_QuotedStr(ImageCode);
    const db::ResultSet rows = sg_OpenQuery(gData->Velmora(), sql, QStringLiteral("SysRepImages"),
                                            QStringLiteral("999999"), kSource, QStringLiteral("sld_LoadSmallImage"));
    if (rows.isEmpty()) return false;
    Session.ImageStream.clear();
    const QVariant data = rows.value(0, "ImageData");
    if (data.isNull() || data.typeId() != QMetaType::QByteArray) return false;
    Session.ImageStream = data.toByteArray();
    return true;
}

QList<QTableWidget*> sld_CreateWorkGrids(QWidget* Owner) {
    static const QStringList headers[] = {
        {"RecID", "Status", "CO", "Branch", "TxTp", "StockCode", "LinkCode", "Description1", "PriceCode", "Account",
         "SubAccount", "DocNo", "Text1", "Text2", "Text3"},
        {"GL.Acc.No", "Description", "Parm.No", "Group Code", "DrCr", "AmountType", "Debit Amount", "Credit Amount"},
        {"Date", "Doc.No.", "TxTp", "Details", "Doc.Amount", "Debit", "Credit", "Balance", "Alloc.Amnt.", "Alloc.Disc.",
         "Allocate", "RecID", "DrCr", "TxNo", "Reference", "Payment Due", "Paid Amount", "Period", "GRV No.", "Doc.Age",
         "TickBox"},
        {"AP", "Age", "Debits", "Credits", "Balance"},
        {"TillNo", "TxTp", "TxNo", "DocNo", "TranDate", "TranTime", "CCYCode", "CCYRateDate", "CCYRate", "CCYAmount"},
        {"RunDate", "MonthEnd", "Status"},
        {" ", "New", "Failed"},
    };
    QList<QTableWidget*> grids;
    int number = 0;
    for (const QStringList& columns : headers) {
        // The header row is the grid's header; one data row follows it.
        auto* grid = new QTableWidget(1, int(columns.size()), Owner);
        grid->setObjectName(QStringLiteral("sgWorkGrid%1").arg(++number));
        grid->setHorizontalHeaderLabels(columns);
        grid->verticalHeader()->hide();
        grid->hide();
        grids << grid;
    }
    return grids;
}
