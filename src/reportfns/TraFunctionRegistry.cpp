/*
 * Keeps the registered functions in a vector, found by a case-insensitive linear search.
 * RegisterFunction parses the declaration once and stores it beside the object, replacing a
 * repeated name in its slot. Call checks the argument count, converts each argument strictly by
 * the declared parameter type into a frame, and appends the result type's empty value for a
 * function. It then runs a fresh object from CreateFunction on that frame and returns the last
 * slot. No text is parsed as a number and no number is formatted as text.
 */
#include "reportfns/TraFunctionRegistry.h"

#include <QMetaType>

#include <limits>
#include <optional>

namespace {

// Bool and plain Char are not in this list, so true or a char never passes as a number.
bool isWholeNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloat(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// The argument as a value of the type, or nothing when it is not of that type.
std::optional<QVariant> converted(const QVariant& v, TraType type) {
    switch (type) {
    case TraType::String:
        // Only a real QString passes for String. The number 5 is refused rather than turned into
        // "5".
        if (v.metaType().id() == QMetaType::QString) return v;
        break;
    case TraType::Integer:
        if (isWholeNumber(v)) {
            const int id = v.metaType().id();
            // Unsigned 64-bit values are compared as unsigned because toLongLong would turn
            // 18446744073709551615 into -1 and pass the signed check. UInt takes the signed path,
            // where 4294967295 is simply over the limit.
            if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
                if (v.toULongLong() <= qulonglong(std::numeric_limits<qint32>::max())) return QVariant(v.toInt());
            } else {
                const qlonglong n = v.toLongLong();
                if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
                    return QVariant(qint32(n));
            }
        }
        break;
    case TraType::Double:
        // Whole numbers widen to double, so 7 arrives as 7.0. The text "1.5" is still refused.
        if (isWholeNumber(v) || isFloat(v)) return QVariant(v.toDouble());
        break;
    case TraType::Boolean:
        if (v.metaType().id() == QMetaType::Bool) return v;
        break;
    }
    return std::nullopt;
}

QString describe(const QVariant& v) {
    // This only feeds error messages. Invalid and null values read as "no value".
    if (!v.isValid() || v.isNull()) return QStringLiteral("no value");
    if (v.metaType().id() == QMetaType::QString) return QStringLiteral("the text \"%1\"").arg(v.toString());
    if (isWholeNumber(v) || isFloat(v)) return QStringLiteral("the number %1").arg(v.toString());
    if (v.metaType().id() == QMetaType::Bool) return QStringLiteral("the Boolean %1").arg(v.toString());
    return QStringLiteral("a value of type %1").arg(QString::fromLatin1(v.typeName()));
}

QString typeDescription(TraType type) {
    // Integer is spelled out with its width, so a refused 3000000000 explains itself.
    return type == TraType::Integer ? QStringLiteral("Integer (a whole number of 32 bits)") : raTypeName(type);
}

}  // namespace

TraFunctionRegistry& TraFunctionRegistry::Instance() {
    // The local static is built on first use, so registration may happen from any startup code
    // that calls Instance.
    static TraFunctionRegistry registry;
    return registry;
}

std::ptrdiff_t TraFunctionRegistry::indexOf(const QString& name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return std::ptrdiff_t(i);
    return -1;
}

const TraFunctionRegistry::Entry* TraFunctionRegistry::find(const QString& name) const {
    const std::ptrdiff_t i = indexOf(name);
    return i < 0 ? nullptr : &entries_[std::size_t(i)];
}

void TraFunctionRegistry::RegisterFunction(const QString& Name, std::unique_ptr<TraSystemFunction> Function) {
    // The declaration is parsed before the vector is touched. A declaration that throws leaves any
    // earlier entry of that name in place.
    Entry entry{Name, std::move(Function), {}};
    entry.Declaration = raParseDeclaration(entry.Function->GetSignature());
    // Replacing in the same slot keeps Functions in first-registration order. The stored Name
    // takes the new spelling.
    if (const std::ptrdiff_t i = indexOf(Name); i >= 0)
        entries_[std::size_t(i)] = std::move(entry);
    else
        entries_.push_back(std::move(entry));
}

bool TraFunctionRegistry::Contains(const QString& Name) const {
    return find(Name) != nullptr;
}

std::vector<TraFunctionInfo> TraFunctionRegistry::Functions() const {
    std::vector<TraFunctionInfo> list;
    list.reserve(entries_.size());
    // HasParams comes from the object's override, not from the parsed parameter count.
    for (const Entry& e : entries_)
        list.push_back({e.Name, e.Function->Category(), e.Function->GetSignature(), e.Function->HasParams()});
    return list;
}

QVariant TraFunctionRegistry::Call(const QString& Name, const QVariantList& Arguments) const {
    const Entry* entry = find(Name);
    if (!entry) throw TraFunctionError(QStringLiteral("There is no report function \"%1\"").arg(Name));
    const TraDeclaration& d = entry->Declaration;
    // The count must match exactly, because declarations have no optional parameters.
    if (Arguments.size() != qsizetype(d.Params.size()))
        throw TraFunctionError(QStringLiteral("The report function \"%1\" takes %2 argument(s), not %3")
                                   .arg(entry->Name)
                                   .arg(d.Params.size())
                                   .arg(Arguments.size()));

    QVariantList frame;
    frame.reserve(Arguments.size() + 1);
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const TraParam& p = d.Params[std::size_t(i)];
        // Conversion stops at the first argument that does not fit, before any object is made or
        // run.
        const std::optional<QVariant> value = converted(Arguments[i], p.Type);
        if (!value)
            throw TraFunctionError(QStringLiteral("The report function \"%1\" wants %2 for its parameter %3, not %4")
                                       .arg(entry->Name, typeDescription(p.Type), p.Name, describe(Arguments[i])));
        frame << *value;
    }
    // The pre-filled empty value is what Call returns when a function sets nothing, for example a
    // GetTenderType with no row gives an empty QString.
    if (d.IsFunction) frame << raEmptyValue(d.Result);

    // The stored object only supplies the declaration, category and new instances. Each call binds
    // a frame to its own object.
    const std::unique_ptr<TraSystemFunction> function = entry->Function->CreateFunction();
    function->Execute(frame);
    // back() is the result slot because it was appended after the last argument. A procedure
    // returns an invalid QVariant.
    return d.IsFunction ? frame.back() : QVariant();
}

void TraFunctionRegistry::Clear() {
    // After Clear, names register anew and the listing order starts over.
    entries_.clear();
}
