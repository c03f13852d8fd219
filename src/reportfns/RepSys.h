#pragma once

// The suite's first family of report-script functions, category "Velmora Functions": the signed-in
// company and branch with their addresses and bank details, the user, the program version, the
// report name and logo file names, an amount in words, the selection criteria, a debtor balance, a
// stored message, a branch name, the tender names and the default cash account. Every call reads
// the session of the moment; no read raises: a failed one gives the function's empty answer.

#include "reportfns/TraFunctionRegistry.h"

#include <QString>

#include <optional>
#include <utility>

// The base of a family of the suite's report functions: every function answers its family's
// category.
class TSysRepsFamily : public TraSystemFunction {
public:
    explicit TSysRepsFamily(QString category) : category_(std::move(category)) {}
    QString Category() const override { return category_; }

private:
    QString category_;
};

// A function that a template calls without parameters.
template <class Base>
class TraWithoutParams : public Base {
public:
    bool HasParams() const override { return false; }
};

namespace RepSys {

class TSysReps : public TSysRepsFamily {
public:
    TSysReps() : TSysRepsFamily(QStringLiteral("Velmora Functions")) {}
};

// Registers the family's 58 names (CompanyAddress twice), in their order.
void RegisterFunctions(TraFunctionRegistry& Registry = TraFunctionRegistry::Instance());

// Results the second family gives too.

// "[" + user code + "] - " + user name.
QString UserNameText();
// "(" + report code + ") - " + report name.
QString ReportNameText();
// The amount text in words, in capitals; a text that is no number (blanks around it aside) is 0.
QString AmtInWordsText(const QString& aAmount);
// The criteria of the first list, one a line ending in a carriage return, their colons in a column.
QString SelectionCriteriaText();
// The description of the tender type named by branch parameter 9 + TenderNo (1 to 4); nothing
// when no row is found or the read fails.
std::optional<QString> TenderDesc(int TenderNo);

// GetTenderType1 to GetTenderType4 of a family: without a row (or when the read fails) no result is
// set, which a template reads as an empty text.
template <class Family, int N>
class TTenderType : public TraWithoutParams<Family> {
public:
    QString GetSignature() const override { return QStringLiteral("function GetTenderType%1 :String;").arg(N); }
    void ExecuteFunction() override {
        if (const std::optional<QString> desc = TenderDesc(N)) this->SetParamValue(0, *desc);
    }
};

}  // namespace RepSys
