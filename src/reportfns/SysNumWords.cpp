#include "reportfns/SysNumWords.h"

#include <charconv>
#include <cmath>

namespace {

const char* const kUnits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const char* const kTeens[] = {"TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                              "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char* const kTens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
const char* const kScale[] = {"", "THOUSAND", "MILLION", "BILLION", "TRILLION"};

constexpr qint64 kLargestInWords = 999'999'999'999'999;

}  // namespace

QString snw_NumberInWords(qint64 N) {
    if (N < 0 || N > kLargestInWords) return {};
    const QByteArray s = QByteArray::number(N);
    const qsizetype length = s.size();
    QString words;
    // From the last digit to the first; p counts positions from the right, from 1.
    for (qsizetype i = length - 1; i >= 0; --i) {
        const int d = s[i] - '0';
        const qsizetype p = length - i;
        if (p % 3 == 0) {
            if (d > 0) words.prepend(QLatin1String(kUnits[d]) + QLatin1String(" HUNDRED "));
        } else if (p % 3 == 2) {
            // The tens word of 1 is empty: the teen word was written at the units digit.
            if (d > 0) words.prepend(QLatin1String(kTens[d]) + u' ');
        } else {
            QString part;
            bool scale = p > 1;
            if (i == 0)
                part = QLatin1String(kUnits[d]) + u' ';
            else if (s[i - 1] == '1')
                part = QLatin1String(kTeens[d]) + u' ';
            else if (d > 0)
                part = QLatin1String(kUnits[d]) + u' ';
            else if (s[i - 1] == '0' && (i < 2 || s[i - 2] == '0'))
                scale = false;  // the whole group is zero
            if (scale) part += QLatin1String(kScale[p / 3]) + u' ';
            words.prepend(part);
        }
    }
    return words;
}

QString snw_AmountInWords(double Amount) {
    if (!std::isfinite(Amount)) return {};

    // The amount with 15 significant digits, as d.dddddddddddddde±x: the digits as a whole number
    // and the power of ten of the first one.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(Amount), std::chars_format::scientific, 14);
    if (written.ec != std::errc()) return {};
    qint64 digits = 0;
    const char* c = text;
    for (; c < written.ptr && *c != 'e'; ++c)
        if (*c != '.') digits = digits * 10 + (*c - '0');
    if (c == written.ptr) return {};
    ++c;
    if (*c == '+') ++c;
    int exponent = 0;
    std::from_chars(c, written.ptr, exponent);
    if (exponent >= 15) return {};

    // Thousandths of the amount (cut), then cents rounded half away from zero.
    qint64 thousandths = digits;
    for (int shift = exponent - 11; shift > 0; --shift) thousandths *= 10;
    for (int shift = exponent - 11; shift < 0 && thousandths > 0; ++shift) thousandths /= 10;
    const qint64 allCents = (thousandths + 5) / 10;
    const qint64 rands = allCents / 100;
    const qint64 cents = allCents % 100;
    if (rands > kLargestInWords) return {};

    const QString randsWords = snw_NumberInWords(Amount < 0 ? -rands : rands);
    if (cents == 0) return randsWords + QLatin1String("RANDS ONLY ");
    return randsWords + QLatin1String("RANDS AND ") + snw_NumberInWords(cents) + QLatin1String(" CENTS ");
}
