/*
 * Qt Test cases for the text rules: NormaliseText, the Val and ReadsAsNumber number readers, the
 * two rounding functions and FormatNumber. NormaliseText folds full-width ASCII to ASCII and
 * full-width katakana to half-width forms, and upper-cases letters. Two tests check it character
 * by character against Qt's NFKC normalisation and case tables over the whole Basic Multilingual
 * Plane; the rest use data-driven rows.
 */
#include <QTest>
#include <cmath>
#include <limits>

#include "core/text_rules.h"

namespace {

// Builds the 300- and 400-digit texts used for the range limits of Val and ReadsAsNumber.
QString Repeat(const QString& piece, int times) { return piece.repeated(times); }

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

class TextRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void NormaliseTextCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("ascii lower to upper") << "rekitpujou 5mg"
                                          << "REKITPUJOU 5MG";
    QTest::addRow("full-width lower and upper Latin") << "ａｂｃＸｙＺ"
                                                      << "ABCXYZ";
    QTest::addRow("full-width digits and point") << "０．５"
                                                 << "0.5";
    QTest::addRow("first and last full-width signs") << "！＂＃～"
                                                     << "!\"#~";
    QTest::addRow("full-width backslash and slash") << "＼／"
                                                    << "\\/";
    QTest::addRow("ideographic space") << "　薬　"
                                       << " 薬 ";
    // A full-width katakana maps to its half-width form; a voiced one becomes two characters, base
    // plus mark, as in ガ to ｶﾞ.
    QTest::addRow("plain katakana") << "シャクヤク"
                                    << "ｼｬｸﾔｸ";
    QTest::addRow("voiced and semi-voiced") << "ガパヴ"
                                            << "ｶﾞﾊﾟｳﾞ";
    QTest::addRow("small kana") << "ァィゥェォャュョッ"
                                << "ｧｨｩｪｫｬｭｮｯ";
    QTest::addRow("punctuation and marks") << "。「」、・ー゛゜"
                                           << "｡｢｣､･ｰﾞﾟ";
    // Katakana with no half-width form stay as they are.
    QTest::addRow("katakana without half-width form") << "ヰヱヵヶヮヸ"
                                                      << "ヰヱヵヶヮヸ";
    QTest::addRow("hiragana and kanji stay") << "れきっぷ錠"
                                             << "れきっぷ錠";
    QTest::addRow("half-width katakana stay") << "ﾚｷｯﾌﾟ錠"
                                              << "ﾚｷｯﾌﾟ錠";
    // μ is lower-case Greek and becomes Μ, while the full-width ｇ folds to ASCII and is then
    // capitalised.
    QTest::addRow("Greek upper-cased too") << "25μｇ"
                                           << "25ΜG";
    QTest::addRow("accented and Cyrillic letters") << "éж"
                                                   << "ÉЖ";
    // ß has no one-character capital, so it stays.
    QTest::addRow("a letter without a one-character capital stays") << "ß"
                                                                    << "ß";
    // These full-width signs have no half-width form that can be stored, so they stay.
    QTest::addRow("signs not storable half-width stay") << "￥￠￡"
                                                        << "￥￠￡";
    QTest::addRow("catalogue name") << "シャクヤク末Ｎ"
                                    << "ｼｬｸﾔｸ末N";
    QTest::addRow("catalogue key") << "azerasuchinensanenjou０．５"
                                   << "AZERASUCHINENSANENJOU0.5";
    // A base kana followed by the combining mark U+3099 folds the same way as the precomposed ガ.
    QTest::addRow("decomposed voiced mark") << QString::fromUtf16(u"カ\u3099") << "ｶﾞ";
    // fromUtf16 with an explicit length keeps the NUL inside the text.
    QTest::addRow("NUL kept in place") << QString::fromUtf16(u"ａ\0ｂ", 3) << QString::fromUtf16(u"A\0B", 3);
    QTest::addRow("surrogate pair untouched") << "𠮷ａ"
                                              << "𠮷A";
  }
  void NormaliseTextCases() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(NormaliseText(text), expected);
    // Normalising an already normalised text must change nothing.
    QCOMPARE(NormaliseText(expected), expected);  // idempotent
  }

  // The katakana table checked against the Unicode compatibility mappings, an
  // oracle this code does not use: each half-width katakana (alone or with a
  // voicing mark) whose compatibility form is one full-width character is what
  // that character must fold to. Every other character of the block must stay,
  // except the spacing marks ゛゜ and the ideographic space.
  void NormaliseKanaBlockMatchesUnicode() {
    // Maps each full-width character to the half-width text it must fold to.
    QHash<char16_t, QString> expected;
    // FF61 to FF9F is the half-width katakana and punctuation range.
    for (char16_t h = 0xFF61; h <= 0xFF9F; ++h) {
      const QString alone(QChar{h});
      // Each half-width kana is tried alone and with each voicing mark; NFKC composes, for
      // example, ｶ plus ﾞ into the single ガ, U+30AC.
      for (const QString& candidate : {alone, alone + QChar(u'ﾞ'), alone + QChar(u'ﾟ')}) {
        const QString full = candidate.normalized(QString::NormalizationForm_KC);
        // Only results that are one character inside the full-width kana block U+3000 to U+30FF
        // become expectations.
        if (full.size() == 1 && full[0].unicode() >= 0x3000 && full[0].unicode() <= 0x30FF) {
          expected.insert(full[0].unicode(), candidate);
        }
      }
    }
    // Entries set by hand: the ideographic space folds to a plain space and the two spacing
    // voicing marks to their half-width forms.
    expected.insert(0x3000, " ");
    expected.insert(0x309B, "ﾞ");
    expected.insert(0x309C, "ﾟ");
    QCOMPARE(expected.value(0x30AC), QString("ｶﾞ"));  // the oracle found voiced kana
    for (char16_t c = 0x3000; c <= 0x30FF; ++c) {
      const QString text(QChar{c});
      // Characters with no entry must come back unchanged.
      const QString want = expected.value(c, text);
      QVERIFY2(NormaliseText(text) == want, qPrintable(QString("U+%1").arg(int(c), 4, 16, QChar('0'))));
    }
  }

  // Outside the two blocks only lower-case letters change, into their
  // one-character capitals.
  void NormaliseRestOfBmp() {
    // The kana block is covered by the test above, and lone surrogates are no characters of their
    // own, so both ranges are skipped.
    for (int c = 0; c <= 0xFFFF; ++c) {
      if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0xD800 && c <= 0xDFFF)) continue;
      const QString text(QChar{char16_t(c)});
      QString want = text;
      if (c >= 'a' && c <= 'z') want = QString(QChar(c - 0x20));
      // Other lower-case letters change only when their capital is a single character of this
      // plane.
      if (c >= 0x80 && QChar::isLower(char32_t(c)) && QChar::toUpper(char32_t(c)) <= 0xFFFF)
        want = QString(QChar(char16_t(QChar::toUpper(char32_t(c)))));
      // This rule comes last, so it overrides the case rule for full-width lower letters: ｂ folds
      // by NFKC to b and is then capitalised to B.
      if (c >= 0xFF01 && c <= 0xFF5E) {
        want = text.normalized(QString::NormalizationForm_KC);
        if (want >= "a" && want <= "z") want = want.toUpper();
      }
      QVERIFY2(NormaliseText(text) == want, qPrintable(QString::number(c, 16)));
    }
  }

  // Val reads a leading number: blanks, tabs and line feeds inside it are skipped, one sign and
  // one point are allowed, reading stops at any other character, and a text without digits or
  // outside the range of a double gives 0.
  void ValCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::addRow("suitable amount") << "適量" << 0.0;
    QTest::addRow("empty") << "" << 0.0;
    QTest::addRow("number then kanji") << "2錠" << 2.0;
    QTest::addRow("fraction") << "1.5" << 1.5;
    // Inner blanks are skipped, so " 1 2" reads as 12 and "\t7\n5" as 75.
    QTest::addRow("spaces inside") << " 1 2" << 12.0;
    QTest::addRow("tab and line feed") << "\t7\n5" << 75.0;
    QTest::addRow("space after sign") << "- 3" << -3.0;
    QTest::addRow("plus sign") << "+4" << 4.0;
    QTest::addRow("two signs") << "--3" << 0.0;
    QTest::addRow("second point ends") << "1.2.3" << 1.2;
    QTest::addRow("leading point") << ".5" << 0.5;
    QTest::addRow("trailing point") << "5." << 5.0;
    QTest::addRow("comma ends") << "1,500" << 1.0;
    // There is no exponent: "1E3" stops at E and gives 1.
    QTest::addRow("no exponent") << "1E3" << 1.0;
    QTest::addRow("full-width digit is no digit") << "２" << 0.0;
    QTest::addRow("ideographic space is no blank") << "　5" << 0.0;
    QTest::addRow("letters first") << "abc12" << 0.0;
    QTest::addRow("sign alone") << "-" << 0.0;
    QTest::addRow("point alone") << "." << 0.0;
    QTest::addRow("NUL ends") << QString::fromUtf16(
                                     u"1\0"
                                     "2",
                                     3)
                              << 1.0;
    QTest::addRow("small strength") << "0.025" << 0.025;
    QTest::addRow("five-digit field") << "99999" << 99999.0;
    // A value too large for a double gives 0, not infinity.
    QTest::addRow("beyond double range") << "1" + Repeat("0", 400) << 0.0;
    QTest::addRow("below double range") << "0." + Repeat("0", 400) + "1" << 0.0;
    // 1e308 still fits in a double and is read exactly.
    QTest::addRow("largest decimal") << "1" + Repeat("0", 308) << 1e308;
  }
  void ValCases() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = Val(text);
    QCOMPARE(value, expected);
    // The result may carry a minus sign only when the expected value is negative, so that -0 never
    // comes out.
    QVERIFY(!std::signbit(value) || expected < 0);
  }

  void NegativeZeroIsZero() {
    QVERIFY(!std::signbit(Val("-0")));
    QVERIFY(!std::signbit(RoundHalfEven(-0.4)));
    QVERIFY(!std::signbit(RoundHalfAwayFromZero(-0.001, 2)));
  }

  // ReadsAsNumber requires the whole text to be one number, with blanks only around it; when it is
  // true, Val must give the listed value.
  void ReadsAsNumberCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<double>("value");  // what Val must give when it reads
    QTest::addRow("integer") << "12" << true << 12.0;
    QTest::addRow("negative") << "-3" << true << -3.0;
    QTest::addRow("fraction") << "1.5" << true << 1.5;
    QTest::addRow("surrounded by spaces") << " 7 " << true << 7.0;
    QTest::addRow("plus and tab") << "\t+1.5\n" << true << 1.5;
    QTest::addRow("leading point") << ".5" << true << 0.5;
    QTest::addRow("trailing point") << "5." << true << 5.0;
    QTest::addRow("small strength key") << "0.025" << true << 0.025;
    QTest::addRow("empty") << "" << false << 0.0;
    QTest::addRow("blank") << "  " << false << 0.0;
    QTest::addRow("number then kanji") << "2錠" << false << 0.0;
    QTest::addRow("two points") << "1.2.3" << false << 0.0;
    QTest::addRow("space inside") << "1 2" << false << 0.0;
    QTest::addRow("space after sign") << "- 3" << false << 0.0;
    QTest::addRow("thousands separator") << "1,500" << false << 0.0;
    QTest::addRow("exponent") << "1e3" << false << 0.0;
    QTest::addRow("full-width digits") << "１２" << false << 0.0;
    QTest::addRow("ideographic spaces") << "　7　" << false << 0.0;
    QTest::addRow("sign alone") << "-" << false << 0.0;
    QTest::addRow("point alone") << "." << false << 0.0;
    QTest::addRow("NUL after") << QString::fromUtf16(u"1\0", 2) << false << 0.0;
    QTest::addRow("romaji key") << "rekitpujou" << false << 0.0;
    // 400 nines overflow a double, so the text is refused.
    QTest::addRow("beyond double range") << Repeat("9", 400) << false << 0.0;
  }
  void ReadsAsNumberCases() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QFETCH(double, value);
    QCOMPARE(ReadsAsNumber(text), expected);
    if (expected) QCOMPARE(Val(text), value);
  }

  // Each row gives the value, the number of decimal places, the half-even result and the
  // half-away-from-zero result.
  void Rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("even");
    QTest::addColumn<double>("away");
    QTest::addRow("2.5") << 2.5 << 0 << 2.0 << 3.0;
    QTest::addRow("3.5") << 3.5 << 0 << 4.0 << 4.0;
    QTest::addRow("0.5") << 0.5 << 0 << 0.0 << 1.0;
    QTest::addRow("1.5") << 1.5 << 0 << 2.0 << 2.0;
    QTest::addRow("-2.5") << -2.5 << 0 << -2.0 << -3.0;
    QTest::addRow("-0.5") << -0.5 << 0 << 0.0 << -1.0;
    QTest::addRow("below half") << 2.4999 << 0 << 2.0 << 2.0;
    QTest::addRow("above half") << 2.5001 << 0 << 3.0 << 3.0;
    QTest::addRow("0.125 at 2") << 0.125 << 2 << 0.12 << 0.13;
    // Ties are judged on the decimal number as written: 2.675 counts as an exact half, and
    // half-even picks 2.68 because 8 is even, even though the double lies just below.
    QTest::addRow("2.675 at 2, as written") << 2.675 << 2 << 2.68 << 2.68;
    // 1.005 is a tie between 1.00 and 1.01; half-even keeps 1.00 and half-away gives 1.01.
    QTest::addRow("1.005 at 2, as written") << 1.005 << 2 << 1.0 << 1.01;
    QTest::addRow("0.15 at 1, as written") << 0.15 << 1 << 0.2 << 0.2;
    QTest::addRow("carry through nines") << 9.995 << 2 << 10.0 << 10.0;
    // 0.1 + 0.2 is stored as 0.30000000000000004, and the noise rounds away to 0.3.
    QTest::addRow("sum noise") << 0.1 + 0.2 << 2 << 0.3 << 0.3;
    QTest::addRow("already short") << 1.25 << 5 << 1.25 << 1.25;
    // Negative places round to tens or hundreds: 1250 is a tie between 1200 and 1300, and
    // half-even picks 1200 because 12 is even.
    QTest::addRow("hundreds") << 1250.0 << -2 << 1200.0 << 1300.0;
    QTest::addRow("hundreds odd") << 1350.0 << -2 << 1400.0 << 1400.0;
    // 5 at the tens place is a tie between 0 and 10, and half-even picks 0.
    QTest::addRow("tens of a unit") << 5.0 << -1 << 0.0 << 10.0;
    QTest::addRow("far below the place") << 5.0 << -3 << 0.0 << 0.0;
    QTest::addRow("zero") << 0.0 << 0 << 0.0 << 0.0;
    QTest::addRow("huge") << 1e300 << 0 << 1e300 << 1e300;
    // The subnormal 1e-320 rounds to 0 at two places.
    QTest::addRow("tiny") << 1e-320 << 2 << 0.0 << 0.0;
    // A very large number of places returns the value unchanged.
    QTest::addRow("absurd digits") << 1.5 << 100000 << 1.5 << 1.5;
    QTest::addRow("infinity") << kInf << 0 << kInf << kInf;
  }
  void Rounding() {
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, even);
    QFETCH(double, away);
    QCOMPARE(RoundHalfEven(value, digits), even);
    QCOMPARE(RoundHalfAwayFromZero(value, digits), away);
  }

  void RoundingNaN() {
    QVERIFY(std::isnan(RoundHalfEven(kNaN)));
    QVERIFY(std::isnan(RoundHalfAwayFromZero(kNaN, 2)));
  }

  // Slot totals add one medicine at a time and round after each addition.
  void SlotTotalRoundsEachAddition() {
    double total = 0;
    // Each half rounds on its own: 0 + 0.5 gives 0, and adding 0.5 again gives 0 again, so the
    // total is 0 and not 1.
    for (const char* count : {"0.5", "0.5"}) total = RoundHalfEven(total + Val(count));
    QCOMPARE(total, 0.0);
    // "１．５錠" normalises to "1.5錠", which Val reads as 1.5 and half-even rounds to 2.
    QCOMPARE(RoundHalfEven(Val(NormaliseText("１．５錠"))), 2.0);
  }

  // In a picture, # is an optional digit, 0 a required one, a comma asks for groups of three, and
  // a point fixes the decimals. Values round half away from zero, so 2.5 gives 3 and -1.25 gives
  // -1.3. A negative value that rounds to zero loses its sign, an all-# picture prints "" for
  // zero, and infinity or NaN give "".
  void FormatNumberCases_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    struct Row {
      const char* picture;
      double value;
      const char* expected;
    };
    const Row rows[] = {
        {"##,###0", 0, "0"},
        {"##,###0", 14771, "14,771"},
        {"##,###0", 1234567, "1,234,567"},
        {"##,###0", -14771, "-14,771"},
        {"##,###0", 999.5, "1,000"},
        {"##,###0", -0.4, "0"},
        {"###0", 0, "0"},
        {"###0", 14771, "14771"},
        {"###0", 12345678, "12345678"},
        {"###0", 0.5, "1"},
        {"###0", 2.5, "3"},
        {"###0", -2.5, "-3"},
        {"###0", 0.49, "0"},
        {"###0", -5, "-5"},
        {"##,##0", 0, "0"},
        {"##,##0", 100, "100"},
        {"##,##0", 1000, "1,000"},
        {"##,##0", -1000, "-1,000"},
        {"##,##0", 14771, "14,771"},
        {"###,###,###,###", 0, ""},
        {"###,###,###,###", 0.4, ""},
        {"###,###,###,###", -0.4, ""},
        {"###,###,###,###", 0.5, "1"},
        {"###,###,###,###", -7, "-7"},
        {"###,###,###,###", 14771, "14,771"},
        {"###,###,###,###", 123456789012345, "123,456,789,012,345"},
        {"###,###,###,###", 1e18, "1,000,000,000,000,000,000"},
        {"###0.0", 0, "0.0"},
        {"###0.0", 1.25, "1.3"},
        {"###0.0", -1.25, "-1.3"},
        {"###0.0", 0.15, "0.2"},
        {"###0.0", -0.04, "0.0"},
        {"###0.0", 1.0 / 3, "0.3"},
        {"###0.0", 12345.67, "12345.7"},
        {"##0.0", 0, "0.0"},
        {"##0.0", 10.0 / 7, "1.4"},
        {"##0.0", -3.05, "-3.1"},
        {"##0.0", 99.95, "100.0"},
        {"##0.0", 1000, "1000.0"},
        {"#,##0.0", 0, "0.0"},
        {"#,##0.0", 25, "25.0"},
        {"#,##0.0", 1000, "1,000.0"},
        {"#,##0.0", 1234.56, "1,234.6"},
        {"#,##0.0", -0.05, "-0.1"},
        {"#,##0", 0, "0"},
        {"#,##0", 1500, "1,500"},
        {"#,##0", 1000.5, "1,001"},
        {"#,##0", -1500.5, "-1,501"},
        {"#,##0", 1e21, "1,000,000,000,000,000,000,000"},
        {"###,##0", 0, "0"},
        {"###,##0", 1500, "1,500"},
        {"###,##0", 1234567.5, "1,234,568"},
        {"###,##0.0", 25, "25.0"},
        {"###,##0.0", 123.45, "123.5"},
        {"###,##0.0", 999.95, "1,000.0"},
        {"###,##0.0", -1234.5, "-1,234.5"},
        // Pictures for record numbers and the version text.
        {"0000", 1, "0001"},
        {"0000", 12345, "12345"},
        {"00", 5, "05"},
        {"###", 1, "1"},
        {"###", 0, ""},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.256, "1.26"},
        {"G0000.jpg", 12, "G0012.jpg"},
        {"###0", kInf, ""},
        {"###0", kNaN, ""},
    };
    for (const Row& row : rows) {
      // Rows are named by their picture and value.
      QTest::addRow("%s %g", row.picture, row.value) << QString(row.picture) << row.value << QString(row.expected);
    }
  }
  void FormatNumberCases() {
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value, picture), expected);
  }

  void FormatNumberHugeKeepsEveryDigit() {
    const QString text = FormatNumber(1e300, "#,##0");
    // 1e300 prints as 301 digits, with one separator before each group of three after the first
    // digit: (301 - 1) / 3 = 100.
    QCOMPARE(text.size(), 301 + 100);  // 301 digits, 100 separators
    QVERIFY(text.startsWith("1,000,"));
  }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TextRulesTest)
#include "test_text_rules.moc"
