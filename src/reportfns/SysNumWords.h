#pragma once

// Amounts in English words, in capitals, for printed cheques, receipts and statements. The
// blanks are part of the output (templates are laid out around them): every word is followed by a
// blank, so 10 is " TEN " (the empty tens word of 1 leaves its blank) and 110 "ONE HUNDRED  TEN ".

#include <QString>

// The whole number in words, each followed by a blank. Empty for a negative number and for one
// above 999,999,999,999,999 (the words reach TRILLION).
QString snw_NumberInWords(qint64 N);

// The amount as rands and cents: "... RANDS AND ... CENTS " or "... RANDS ONLY ". The amount is
// read with 15 significant digits and rounded half away from zero to whole cents; a negative
// amount has no rands words (-5 gives "RANDS ONLY "). Empty for an amount of 1,000,000,000,000,000
// or more either way, NaN and infinities.
QString snw_AmountInWords(double Amount);
