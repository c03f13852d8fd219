/*
 * Tests the number-to-words helpers directly. Words are upper case and each is followed by one
 * blank. TEN and the teens carry a blank in front as well, which gives the doubled and leading
 * blanks in the expectations. snw_NumberInWords gives "" for negative numbers and for numbers of
 * 1e15 or more. snw_AmountInWords builds "<rands> RANDS ONLY " for a whole amount, or "<rands>
 * RANDS AND <cents>  CENTS " for an amount with cents, and gives "" when the amount cannot be
 * worded.
 */
#include "reportfns/SysNumWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The expected texts write each blank as '_', so doubled and leading blanks show.
QString blanks(const char* text) {
    // Expectations written with '_' keep each blank visible in the source, so an unnoticed doubled
    // blank cannot slip past.
    return QString::fromLatin1(text).replace(u'_', u' ');
}

// 110 shows the doubled blank that comes from " TEN " following "HUNDRED ". Negative numbers give
// no words. The upper limit is 999 999 999 999 999, and 1e15 and qint64's maximum give "".
TEST(SysNumWords, NumberInWords) {
    const struct {
        qint64 n;
        const char* words;
    } cases[] = {
        {0, "ZERO_"},
        {5, "FIVE_"},
        {21, "TWENTY_ONE_"},
        {10, "_TEN_"},
        {15, "_FIFTEEN_"},
        {110, "ONE_HUNDRED__TEN_"},
        {120, "ONE_HUNDRED_TWENTY_"},
        {1000, "ONE_THOUSAND_"},
        {1001, "ONE_THOUSAND_ONE_"},
        {12000, "_TWELVE_THOUSAND_"},
        {120000, "ONE_HUNDRED_TWENTY_THOUSAND_"},
        {1000000, "ONE_MILLION_"},
        {2000010, "TWO_MILLION__TEN_"},
        {2147483647, "TWO_BILLION_ONE_HUNDRED_FORTY_SEVEN_MILLION_FOUR_HUNDRED_EIGHTY_THREE_THOUSAND_SIX_HUNDRED_"
                     "FORTY_SEVEN_"},
        {-1, ""},
        {-2147483648LL, ""},
        // Beyond 32 bits the words go on to TRILLION instead of taking the low bits.
        {2147483648LL, "TWO_BILLION_ONE_HUNDRED_FORTY_SEVEN_MILLION_FOUR_HUNDRED_EIGHTY_THREE_THOUSAND_SIX_HUNDRED_"
                       "FORTY_EIGHT_"},
        {1000000000000LL, "ONE_TRILLION_"},
        {5000000001000LL, "FIVE_TRILLION_ONE_THOUSAND_"},
        {999999999999999LL, "NINE_HUNDRED_NINETY_NINE_TRILLION_NINE_HUNDRED_NINETY_NINE_BILLION_NINE_HUNDRED_NINETY_"
                            "NINE_MILLION_NINE_HUNDRED_NINETY_NINE_THOUSAND_NINE_HUNDRED_NINETY_NINE_"},
        {1000000000000000LL, ""},
        {std::numeric_limits<qint64>::max(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(snw_NumberInWords(c.n), blanks(c.words)) << c.n;
}

// A negative amount gives no rand words, as with -5, except when the rounded whole part is zero:
// -0.07 words its seven cents with ZERO RANDS.
TEST(SysNumWords, AmountInWords) {
    const struct {
        double amount;
        const char* words;
    } cases[] = {
        {12.50, "_TWELVE_RANDS_AND_FIFTY__CENTS_"},
        {100, "ONE_HUNDRED_RANDS_ONLY_"},
        {0, "ZERO_RANDS_ONLY_"},
        {1, "ONE_RANDS_ONLY_"},
        {1.05, "ONE_RANDS_AND_FIVE__CENTS_"},
        {0.07, "ZERO_RANDS_AND_SEVEN__CENTS_"},
        {-5, "RANDS_ONLY_"},
        {-5.25, "RANDS_AND_TWENTY_FIVE__CENTS_"},
        {0.10, "ZERO_RANDS_AND__TEN__CENTS_"},
        {2147483647.99, "TWO_BILLION_ONE_HUNDRED_FORTY_SEVEN_MILLION_FOUR_HUNDRED_EIGHTY_THREE_THOUSAND_SIX_HUNDRED_"
                        "FORTY_SEVEN_RANDS_AND_NINETY_NINE__CENTS_"},
        // More than two decimals: rounded half away from zero, rands and cents from the rounded amount.
        {12.999, "_THIRTEEN_RANDS_ONLY_"},
        {1.005, "ONE_RANDS_AND_ONE__CENTS_"},
        {0.994, "ZERO_RANDS_AND_NINETY_NINE__CENTS_"},
        {-0.07, "ZERO_RANDS_AND_SEVEN__CENTS_"},
        {3000000000.5, "THREE_BILLION_RANDS_AND_FIFTY__CENTS_"},
        {1e-300, "ZERO_RANDS_ONLY_"},
        {999999999999999.0, "NINE_HUNDRED_NINETY_NINE_TRILLION_NINE_HUNDRED_NINETY_NINE_BILLION_NINE_HUNDRED_NINETY_"
                            "NINE_MILLION_NINE_HUNDRED_NINETY_NINE_THOUSAND_NINE_HUNDRED_NINETY_NINE_RANDS_ONLY_"},
        // No words rather than wrong ones.
        {1e15, ""},
        {-1e15, ""},
        {1e300, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
    };
    // 0.10 shows the blank around TEN in the cents, and 1e-300 rounds to zero cents and reads
    // ONLY.
    for (const auto& c : cases) EXPECT_EQ(snw_AmountInWords(c.amount), blanks(c.words)) << c.amount;
}

}  // namespace
