// smsgw_GetJSONValue (declared in SysSMSGateway.h): a member of the form-post gateway's JSON reply,
// read by a scan of our own. A general parser keeps one member of a name (the last) and a number
// as a double; the gateway's answer is the first member of the name, with a number as written.

#include "messaging/SysSMSGateway.h"

#include <QByteArray>

namespace {

// Deeper nesting than this is no reply of the gateway's: the reply reads as no object.
constexpr int kMaxDepth = 512;

// A strict scan of one JSON text that keeps the text of the first top-level member of a name.
class MemberScan {
public:
    MemberScan(const QByteArray& Text, const QString& Name)
        : at_(Text.constData()), end_(Text.constData() + Text.size()), name_(Name) {}

    // True when the whole text is one JSON object; Value is then its first member Name as text
    // (empty when there is none, or when it is null, an object or an array).
    bool run(QString& Value) {
        blanks();
        if (!object(0, true)) return false;
        blanks();
        if (at_ != end_) return false;
        Value = value_;
        return true;
    }

private:
    bool more() const { return at_ != end_; }
    char peek() const { return more() ? *at_ : '\0'; }
    bool take(char Ch) {
        if (peek() != Ch) return false;
        ++at_;
        return true;
    }
    void blanks() {
        while (more() && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
    }

    // Top: the members are the reply's, and the first one of the name is kept.
    bool object(int Depth, bool Top) {
        if (!take('{')) return false;
        blanks();
        if (take('}')) return true;
        for (;;) {
            QString name;
            blanks();
            if (!string(&name)) return false;
            blanks();
            if (!take(':')) return false;
            blanks();
            const bool keep = Top && !found_ && name == name_;
            if (!value(Depth + 1, keep ? &value_ : nullptr)) return false;
            found_ = found_ || keep;
            blanks();
            if (take('}')) return true;
            if (!take(',')) return false;
        }
    }

    bool array(int Depth) {
        if (!take('[')) return false;
        blanks();
        if (take(']')) return true;
        for (;;) {
            blanks();
            if (!value(Depth + 1, nullptr)) return false;
            blanks();
            if (take(']')) return true;
            if (!take(',')) return false;
        }
    }

    // A value; its text goes to Text when one is given ("True"/"False", a string's characters,
    // a number as written, nothing for the rest).
    bool value(int Depth, QString* Text) {
        if (Depth > kMaxDepth) return false;
        switch (peek()) {
        case '{': return object(Depth, false);
        case '[': return array(Depth);
        case '"': return string(Text);
        case 't': return word("true", Text, QStringLiteral("True"));
        case 'f': return word("false", Text, QStringLiteral("False"));
        case 'n': return word("null", Text, QString());
        default: return number(Text);
        }
    }

    bool word(const char* Word, QString* Text, const QString& Shown) {
        for (const char* ch = Word; *ch; ++ch)
            if (!take(*ch)) return false;
        if (Text) *Text = Shown;
        return true;
    }

    bool digits() {
        const char* start = at_;
        while (more() && *at_ >= '0' && *at_ <= '9') ++at_;
        return at_ != start;
    }

    bool number(QString* Text) {
        const char* start = at_;
        take('-');
        if (take('0')) {
            if (peek() >= '0' && peek() <= '9') return false;
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits()) return false;
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        if (Text) *Text = QString::fromLatin1(start, at_ - start);
        return true;
    }

    bool hex(char16_t& Unit) {
        Unit = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            if (!more()) return false;
            const char ch = *at_;
            const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                       : -1;
            if (digit < 0) return false;
            Unit = char16_t(Unit * 16 + digit);
        }
        return true;
    }

    bool string(QString* Text) {
        if (!take('"')) return false;
        QString out;
        for (;;) {
            if (!more()) return false;
            const char ch = *at_++;
            if (ch == '"') break;
            // A control character written as it is stays in the text, as general readers take it.
            if (ch != '\\') {
                if (Text) out += QLatin1Char(ch);
                continue;
            }
            if (!more()) return false;
            const char escape = *at_++;
            char16_t unit = 0;
            switch (escape) {
            case '"': case '\\': case '/': unit = char16_t(escape); break;
            case 'b': unit = u'\b'; break;
            case 'f': unit = u'\f'; break;
            case 'n': unit = u'\n'; break;
            case 'r': unit = u'\r'; break;
            case 't': unit = u'\t'; break;
            case 'u':
                if (!hex(unit)) return false;
                break;
            default: return false;
            }
            if (Text) out += QChar(unit);
        }
        if (Text) *Text = out;
        return true;
    }

    const char* at_;
    const char* end_;
    const QString& name_;
    bool found_ = false;
    QString value_;
};

}  // namespace

QString smsgw_GetJSONValue(const QString& Reply, const QString& Name) {
    // Read as ASCII: each character beyond it is a "?".
    QByteArray ascii;
    ascii.reserve(Reply.size());
    for (const QChar ch : Reply) ascii.append(ch.unicode() < 128 ? char(ch.unicode()) : '?');
    QString value;
    return MemberScan(ascii, Name).run(value) ? value : QString();
}
