/*
 * Implements the declaration parser and the frame binding of TraSystemFunction. raParseDeclaration
 * reads the keyword, the name, an optional parameter list, a result type and an optional ";" from
 * left to right. It throws TraFunctionError through unreadable at the first part it cannot read.
 * Execute points frame_ at the caller's frame only while ExecuteFunction runs, and the parameter
 * accessors check each index against that frame.
 */
#include "reportfns/TraSystemFunction.h"

#include <QStringList>

namespace {

[[noreturn]] void unreadable(const QString& text, const QString& why) {
    throw TraFunctionError(QStringLiteral("The declaration \"%1\" cannot be read: %2").arg(text, why));
}

bool isIdentifier(const QString& word) {
    if (word.isEmpty() || !(word[0].isLetter() || word[0] == u'_')) return false;
    for (const QChar ch : word)
        if (!(ch.isLetterOrNumber() || ch == u'_') || ch.unicode() > 127) return false;
    return true;
}

TraType typeOf(const QString& text, const QString& word) {
    // The word is trimmed because the split pieces keep their blanks, as in " Integer". Matching
    // ignores case, so "string" reads as String.
    const QString name = word.trimmed();
    for (TraType type : {TraType::String, TraType::Integer, TraType::Double, TraType::Boolean})
        if (name.compare(raTypeName(type), Qt::CaseInsensitive) == 0) return type;
    unreadable(text, QStringLiteral("unknown type \"%1\"").arg(name));
}

// A word at the start of rest (letters, digits, '_'); rest keeps what follows it.
QString takeWord(QString& rest) {
    qsizetype n = 0;
    while (n < rest.size() && (rest[n].isLetterOrNumber() || rest[n] == u'_')) ++n;
    const QString word = rest.left(n);
    rest = rest.mid(n).trimmed();
    return word;
}

}  // namespace

QString raTypeName(TraType type) {
    switch (type) {
    case TraType::String: return QStringLiteral("String");
    case TraType::Integer: return QStringLiteral("Integer");
    case TraType::Double: return QStringLiteral("Double");
    case TraType::Boolean: return QStringLiteral("Boolean");
    }
    return {};
}

QVariant raEmptyValue(TraType type) {
    switch (type) {
    case TraType::String: return QString();
    case TraType::Integer: return 0;
    case TraType::Double: return 0.0;
    case TraType::Boolean: return false;
    }
    return {};
}

TraDeclaration raParseDeclaration(const QString& text) {
    TraDeclaration d;
    QString rest = text.trimmed();
    const QString keyword = takeWord(rest);
    if (keyword.compare(u"function", Qt::CaseInsensitive) == 0)
        d.IsFunction = true;
    else if (keyword.compare(u"procedure", Qt::CaseInsensitive) == 0)
        d.IsFunction = false;
    else
        unreadable(text, QStringLiteral("it is neither a function nor a procedure"));

    d.Name = takeWord(rest);
    // An empty word fails here, as in "function (a: String): String;".
    if (!isIdentifier(d.Name)) unreadable(text, QStringLiteral("no name"));

    if (rest.startsWith(u'(')) {
        // The first ')' closes the list, which works because a type is always a single word.
        const qsizetype close = rest.indexOf(u')');
        if (close < 0) unreadable(text, QStringLiteral("the parameter list is not closed"));
        const QString list = rest.mid(1, close - 1);
        rest = rest.mid(close + 1).trimmed();
        for (const QString& group : list.split(u';')) {
            // Empty groups are skipped, so a trailing ";" inside the list, as in "(a: String;)",
            // still reads.
            if (group.trimmed().isEmpty()) continue;
            const QStringList parts = group.split(u':');
            if (parts.size() != 2) unreadable(text, QStringLiteral("parameter \"%1\" has no type").arg(group.trimmed()));
            const TraType type = typeOf(text, parts[1]);
            // Names sharing a type each become a parameter, so "b, c: Integer" adds b and c as
            // Integer, in that order.
            for (const QString& name : parts[0].split(u',')) {
                if (!isIdentifier(name.trimmed()))
                    unreadable(text, QStringLiteral("bad parameter name \"%1\"").arg(name.trimmed()));
                d.Params.push_back({name.trimmed(), type});
            }
        }
    }

    if (d.IsFunction) {
        // For "function CompanyName : String;" rest is ": String;" here. Then "String" is taken
        // and ";" is left.
        if (!rest.startsWith(u':')) unreadable(text, QStringLiteral("no result type"));
        rest = rest.mid(1).trimmed();
        d.Result = typeOf(text, takeWord(rest));
    }
    if (rest.startsWith(u';')) rest = rest.mid(1).trimmed();
    // Anything after the optional ";" is refused, so "procedure P : String;" fails here with ":
    // String;" left over.
    if (!rest.isEmpty()) unreadable(text, QStringLiteral("\"%1\" follows the declaration").arg(rest));
    return d;
}

QString TraSystemFunction::Category() const {
    return {};
}

bool TraSystemFunction::IsFunction() const {
    // The signature is parsed again on every call and throws if it cannot be read.
    return raParseDeclaration(GetSignature()).IsFunction;
}

bool TraSystemFunction::HasParams() const {
    return true;
}

void TraSystemFunction::Execute(QVariantList& frame) {
    struct Bind {
        // Bind's destructor clears frame_ even when ExecuteFunction throws, so a later
        // GetParamValue outside a call throws instead of reading a frame that no longer exists.
        QVariantList*& slot;
        ~Bind() { slot = nullptr; }
    } bind{frame_};
    frame_ = &frame;
    ExecuteFunction();
}

QVariant TraSystemFunction::GetParamValue(int index) const {
    // The frame holds the parameters plus, for a function, the result slot. In a procedure, the
    // index after the last parameter is therefore out of range.
    if (!frame_ || index < 0 || index >= frame_->size())
        throw TraFunctionError(QStringLiteral("No parameter %1 in this call").arg(index));
    return (*frame_)[index];
}

void TraSystemFunction::SetParamValue(int index, const QVariant& value) {
    if (!frame_ || index < 0 || index >= frame_->size())
        throw TraFunctionError(QStringLiteral("No parameter %1 in this call").arg(index));
    (*frame_)[index] = value;
}
