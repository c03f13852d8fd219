#pragma once

// The report engine's function registry: the functions report scripts can call, by name. A later
// registration of a name (letter case ignored, as in the script language) replaces the earlier
// one. Call runs a function as a script would: the arguments are converted to the parameter types
// of its declaration and the value after the parameters is the result.

#include "reportfns/TraSystemFunction.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstddef>
#include <memory>
#include <vector>

// One entry of the registry's listing.
struct TraFunctionInfo {
    QString Name;
    QString Category;
    QString Declaration;
    bool HasParams = true;
};

class TraFunctionRegistry {
public:
    // The program's registry, which report templates see.
    static TraFunctionRegistry& Instance();

    // Throws TraFunctionError when the function's declaration cannot be read.
    void RegisterFunction(const QString& Name, std::unique_ptr<TraSystemFunction> Function);
    template <class T>
    void RegisterFunction(const QString& Name) {
        RegisterFunction(Name, std::make_unique<T>());
    }

    bool Contains(const QString& Name) const;
    // Name, category, declaration and HasParams of each name, in the order the names first came.
    std::vector<TraFunctionInfo> Functions() const;

    // Runs the function on a new object of its class. Arguments: String takes a text, Integer a
    // whole number of 32 bits, Double any number, Boolean a Boolean. An unknown name, a wrong
    // number of arguments or an argument not of its type throws TraFunctionError and runs nothing.
    // A procedure gives a null value.
    QVariant Call(const QString& Name, const QVariantList& Arguments = {}) const;

    void Clear();

private:
    struct Entry {
        QString Name;
        std::unique_ptr<TraSystemFunction> Function;
        TraDeclaration Declaration;
    };
    std::ptrdiff_t indexOf(const QString& name) const;  // -1 when the name is not registered
    const Entry* find(const QString& name) const;

    std::vector<Entry> entries_;
};
