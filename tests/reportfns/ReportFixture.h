/*
 * Builds the shared setup for the report-function tests. SetUp runs CompanyFixture's setup first,
 * then registers the families, then fills the Session fields with the fixed values the tests
 * compare against. SysRepUtils is registered into `registry` after RepSys, so its same-named
 * functions replace the first family's in place. The helpers insert rows into the company
 * database, add branch parameters, and call functions by name through `registry`.
 */
#pragma once

// A signed-in session on the embedded company database (company "01", branch "001") with both
// report-function families registered in a registry of the test's own, first then second, as the
// program does; first holds the first family alone.

#include "core/CompanyFixture.h"

#include "core/SysGlobals.h"
#include "reportfns/RepSys.h"
#include "reportfns/SysRepUtils.h"
#include "support/SuiteDatabases.h"

class ReportFixture : public CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // `first` gets RepSys alone, so tests can still reach the first family's answers for names
        // the second family replaces.
        RepSys::RegisterFunctions(first);
        RepSys::RegisterFunctions(registry);
        SysRepUtils::RegisterFunctions(registry);

        Session.COName = "Velmora Trading";
        Session.BRName = "Head Office";
        Session.ShortName = "HO";
        // The items are positional. Items 0–3 are the address lines behind CompanyAddress01–04.
        // Items 8 onward supply phone, fax, e-mail, registration no., VAT no., web site and the
        // five bank fields, in the order RepSysTest expects them.
        Session.CODetails = {"1 Main Road", "Newtown", "Cape Town", "8001", "PO Box 1", "", "", "",
                             "021 555 0100", "021 555 0101", "info@velmora.test", "2001/123456/07",
                             "4123456789", "www.velmora.test", "First Bank", "Newtown", "250655",
                             "62000000001", "Velmora Trading Acc"};
        // These are the name, four address lines, phone, fax and e-mail that RepSysTest expects
        // from the first family when RepCompanyMode is "W".
        Session.RepCompany = {"Alt Holdings", "9 Side St", "Oldtown", "Durban", "4001",
                              "031 555 0200", "031 555 0201", "alt@holdings.test"};
        TBRDetails& br = Session.BRDetails;
        br.BRBusAddress1 = "5 Shop Lane";
        br.BRBusAddress2 = "Mall";
        br.BRBusAddress3 = "Paarl";
        br.BRBusAddress4 = "7646";
        br.BRTel = "021 555 0300";
        br.BRFax = "021 555 0301";
        br.BREmail = "shop@velmora.test";
        br.BRWebSite = "shop.velmora.test";
        br.BRRegNo = "2005/1/07";
        br.BRVATNo = "4999999999";
        br.BRBankName = "Second Bank";
        br.BRBranchName = "Paarl";
        br.BRBranchCode = "632005";
        br.BRAccNo = "4050000001";
        br.BRAccName = "Velmora Paarl";
        Session.UserCode = "ANNA";
        Session.UserName = "Anna Smith";
        Session.EXEVersion = "14.47.00";
        Session.ReportCode = "DEB101";
        Session.ReportName = "Statements";
        Session.ImageFolder = "C:\\Velmora\\Images\\";
        Session.DefAccount = "CASH01";
        // This is the debtor branch that GetDebtorBalance sums balances for, which differs from
        // the session branch "001".
        Session.SHDEB = "D01";
    }

    void companyRows(const QString& sql) { testsupport::runFixture(*company, sql); }
    // Adds a BRANCH-group parameter by number; the tests use number 2 for the default warehouse
    // and numbers 10–13 for the tender types.
    void branchParam(int number, const QString& value) { Session.Parameters.add({"BRANCH", number, "", value}); }

    // Goes through `registry`, so a name replaced by the second family gives the second family's
    // answer.
    QVariant call(const QString& name, const QVariantList& args = {}) { return registry.Call(name, args); }
    QString text(const QString& name, const QVariantList& args = {}) { return call(name, args).toString(); }

    TraFunctionRegistry first;
    TraFunctionRegistry registry;
};
