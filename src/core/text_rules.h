// Text and number rules shared by every screen: the search/storage normaliser,
// reading the numeric value of a text, rounding and number pictures.
#pragma once

#include <QString>

// Folds a text to the one form searches and stored counts compare in:
//  1. every lower-case letter becomes upper case: Latin, half-width (a-z) and
//     full-width (ａ-ｚ), and the others too (Greek "25μg" becomes "25ΜG");
//  2. every full-width character that has a half-width form becomes it:
//     U+FF01..U+FF5E become ASCII, the ideographic space U+3000 an ASCII space,
//     katakana become half-width katakana (a voiced or semi-voiced letter becomes
//     the letter followed by ﾞ or ﾟ: ガ→ｶﾞ, パ→ﾊﾟ, ヴ→ｳﾞ), small katakana and
//     。「」、・ー゛゜ their half-width forms.
// Hiragana, kanji and katakana without a half-width form (ヰ ヱ ヵ ヶ ヮ) stay as
// they are. So do the full-width signs ￠￡￢￣￤￥: their half-width forms cannot
// be written in Shift_JIS, and a stored name must survive a save.
// Idempotent. Runs over the whole catalogue at start-up: table lookups only, and
// a text that needs no change is returned without any copy.
QString NormaliseText(const QString& text);

// The numeric value of a text, read the way the classic BASIC Val reads it: the
// leading decimal number (optional + or -, digits, optional "." and fraction),
// with spaces, tabs and line feeds ignored anywhere before or inside it; 0 when
// the text does not start with a number. "適量"→0, "2錠"→2, " 1 2"→12, "1.5"→1.5.
// Only ASCII digits count, as in Val: callers pass NormaliseText'd text when
// full-width digits may occur ("２" alone is 0). No exponent, thousands separator
// or radix prefix is read ("1,500"→1, "1E3"→1). A number too large for a double
// has no value and gives 0. Never returns -0, infinity or NaN.
double Val(const QString& text);

// True when the whole text, with spaces, tabs and line feeds at both ends
// removed, is one decimal number: optional sign, digits, optional "." and
// fraction, at least one digit ("12", "-3", "+1.5", ".5", " 7 "). Not: "",
// "2錠", "1.2.3", "1 2", "1,500", full-width digits, a number too large for a
// double. Whenever it is true, Val() of the same text is that number.
bool ReadsAsNumber(const QString& text);

// Rounding to `digits` decimal places (negative digits round to tens, hundreds,
// ...). Both work on the shortest decimal text that reads back as the same
// double, i.e. on the number as it was typed or computed to print, not on the
// binary fraction behind it: 2.675 is treated as exactly 2.675 although the
// double is 2.67499999..., so RoundHalfEven(2.675, 2) is 2.68 and
// RoundHalfAwayFromZero(2.675, 2) is 2.68; 0.125 at 2 digits is 0.12 half to
// even. Infinity and NaN come back unchanged; -0 comes back as 0.
double RoundHalfEven(double value, int digits = 0);
double RoundHalfAwayFromZero(double value, int digits = 0);

// Writes a number with a picture of the classic BASIC Format kind:
//  "#"  optional digit,  "0"  mandatory digit,  "."  decimal point,
//  ","  anywhere in the picture: group the integer part by thousands.
// Rounds half away from zero to the picture's decimal places (same decimal view
// as above). The integer part always shows all its digits, even when there are
// more than the picture has places. Trailing "#" decimals drop their zeros.
// A negative number gets a leading "-", unless it rounds to zero: -0.4 with
// "###0" is "0", not "-0". With no mandatory digit a zero gives the empty text
// ("###,###,###,###" with 0 → ""). Characters of the picture before its first or
// after its last placeholder are copied as they stand. NaN and infinity give "".
QString FormatNumber(double value, const QString& picture);
