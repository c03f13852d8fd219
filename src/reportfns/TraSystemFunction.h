#pragma once

// The report engine's script-function base: a function class names its category, gives its
// declaration text in the script language ("function WHName(aCompany: String): String;"), and
// computes its result from the parameters of one call. Parameters are read by position (0 is the
// first) and the result is set at the position after the last parameter.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdexcept>
#include <vector>

// A call that cannot run: unknown function, wrong arguments, or a declaration that does not read.
class TraFunctionError : public std::runtime_error {
public:
    explicit TraFunctionError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The script types a declaration can name.
enum class TraType { String, Integer, Double, Boolean };

QString raTypeName(TraType type);

struct TraParam {
    QString Name;
    TraType Type = TraType::String;
};

// A declaration as the script language reads it.
struct TraDeclaration {
    bool IsFunction = true;    // "function" (a result) or "procedure" (none)
    QString Name;              // the declared name
    std::vector<TraParam> Params;
    TraType Result = TraType::String;  // functions only
};

// Reads "function Name(a: String; b, c: Integer): Double;" (keywords and types without letter
// case; the parameter list may be missing). Throws TraFunctionError naming the text.
TraDeclaration raParseDeclaration(const QString& text);

// The empty value of a type: "" , 0, 0.0, False.
QVariant raEmptyValue(TraType type);

class TraSystemFunction {
public:
    virtual ~TraSystemFunction() = default;

    // The operations a function class may replace, in this order.
    virtual std::unique_ptr<TraSystemFunction> CreateFunction() const = 0;
    virtual QString Category() const;
    virtual QString GetSignature() const = 0;
    virtual bool IsFunction() const;   // whether the declaration is a function's
    virtual bool HasParams() const;    // True
    virtual void ExecuteFunction() = 0;

    // Runs ExecuteFunction over a call frame: the converted arguments, then the result slot.
    void Execute(QVariantList& frame);

protected:
    // Throw TraFunctionError for a position outside the frame of the call.
    QVariant GetParamValue(int index) const;
    void SetParamValue(int index, const QVariant& value);

private:
    QVariantList* frame_ = nullptr;
};

// A function class whose CreateFunction makes another object of its own class.
template <class Self, class Base>
class TraFunctionOf : public Base {
public:
    std::unique_ptr<TraSystemFunction> CreateFunction() const override { return std::make_unique<Self>(); }
};
