/*
 * Checks the RTF reader by passing small RTF byte strings and two stored files through ReadRtf and
 * LoadRtfFile into a QTextDocument, then comparing the text and formats that come out. The
 * anonymous-namespace helpers flatten a document to newline-joined paragraph text, fetch the
 * character or block format at the first match of a probe string, and wrap a body in a minimal RTF
 * header. Each *_data table feeds its slot one row at a time through QFETCH, while the remaining
 * slots check line spacing, tabs, whole files and load errors. Lengths are compared in the
 * reader's output units, so twip values appear divided by 15 and half-point font sizes halved.
 */
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "report/rtf_reader.h"
#include "support/files.h"

namespace {

// The paragraphs of the document, one line each, characters as they are
// (tabs, line separators and non-breaking spaces included).
QString Paragraphs(const QTextDocument& doc) {
  // Blocks are joined with '\n', so an expected "a\n\nb" means an empty paragraph between two
  // others, while a \line inside a block stays as U+2028 and never becomes '\n'.
  QStringList lines;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) lines << b.text();
  return lines.join(u'\n');
}

// The character format of the first character of `probe` in the document.
QTextCharFormat FormatAt(QTextDocument& doc, const QString& probe) {
  const QTextCursor found = doc.find(probe);
  if (found.isNull()) return QTextCharFormat();
  // charFormat() reports the format of the character before the cursor, so the cursor is placed
  // one past the match start to get the first matched character's format; a missing probe returns
  // a default, invalid format, which callers reject with isValid().
  QTextCursor c(&doc);
  c.setPosition(found.selectionStart() + 1);
  return c.charFormat();
}

// The block format of the paragraph holding the first match of probe, or a default format when the
// probe is absent.
QTextBlockFormat BlockAt(QTextDocument& doc, const QString& probe) {
  const QTextCursor found = doc.find(probe);
  return found.isNull() ? QTextBlockFormat() : found.block().blockFormat();
}

// The space after \ansi is eaten as that control word's delimiter, so Rtf("Hello") reads as
// "Hello" with no leading space.
QByteArray Rtf(const QByteArray& body) { return "{\\rtf1\\ansi " + body + "}"; }

}  // namespace

class RtfReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void Text_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Structure.
    QTest::addRow("plain") << Rtf("Hello") << "Hello";
    QTest::addRow("paragraphs") << Rtf("one\\par two\\par") << "one\ntwo";
    QTest::addRow("empty paragraph kept") << Rtf("one\\par\\par two") << "one\n\ntwo";
    QTest::addRow("groups") << Rtf("a{\\b b}c") << "abc";
    // Only the first space after \b0 is its delimiter, and the second space is text.
    QTest::addRow("delimiter space") << Rtf("\\b bold\\b0  x") << "bold x";
    QTest::addRow("line ends ignored") << Rtf("a\r\nb\nc") << "abc";
    QTest::addRow("escaped") << Rtf("\\{x\\}\\\\") << "{x}\\";
    // A backslash before a raw newline acts as a paragraph break, while bare line ends, as in the
    // previous row, are dropped.
    QTest::addRow("backslash newline") << Rtf("a\\\nb") << "a\nb";
    QTest::addRow("page and section") << Rtf("a\\page b\\sect c") << "a\nb\nc";
    // Each \cell appends a tab and \row closes the paragraph, so the row reads "a\tb\t" and c
    // starts a new paragraph.
    QTest::addRow("table") << Rtf("\\trowd a\\cell b\\cell\\row c") << "a\tb\t\nc";
    // Characters.
    QTest::addRow("specials")
        << Rtf("a\\tab b\\line c\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~d\\_e\\-f")
        << QString::fromUtf8("a\tb\u2028c—–•‘’“”\u00a0d\u2011ef");
    QTest::addRow("western bytes") << Rtf("\\'e9\\'80") << QString::fromUtf8("é€");
    QTest::addRow("shift_jis") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}") << "日本";
    // Raw CR LF between a lead byte and its trail byte is skipped, so the two bytes still join
    // into one character.
    QTest::addRow("pair across a line end") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93\r\n\\'fa}") << "日";
    // The trail byte may be a plain character or, in the next rows, an escaped backslash or brace,
    // and it must be joined to the pending lead byte instead of being taken as RTF syntax.
    QTest::addRow("literal second byte") << QByteArray("{\\rtf1\\ansicpg932 \\'83A}") << "ア";
    QTest::addRow("escaped backslash as second byte") << QByteArray("{\\rtf1\\ansicpg932 \\'95\\\\}") << "表";
    QTest::addRow("escaped brace as second byte") << QByteArray("{\\rtf1\\ansicpg932 \\'83\\{\\'83\\}}") << "ボマ";
    QTest::addRow("ascii in shift_jis") << QByteArray("{\\rtf1\\ansicpg932 a\\\\b~}") << "a\\b~";
    // A lead byte with no trail byte before the end becomes U+FFFD.
    QTest::addRow("cut pair") << QByteArray("{\\rtf1\\ansicpg932 a\\'88}") << QString::fromUtf8("a\uFFFD");
    // \fcharset128 on font f1 switches decoding for text in that font even though the document is
    // \ansi, and returning to \f0 decodes the next byte as western again.
    QTest::addRow("japanese font in western document")
        << Rtf("{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 Gothic;}}\\f1 \\'82\\'a0\\f0 \\'e9")
        << QString::fromUtf8("あé");
    QTest::addRow("double-byte font") << Rtf("{\\fonttbl{\\f0\\fcharset0 Century;}{\\f9\\fcharset128 Mincho;}}"
                                             "\\f0\\loch\\af0\\dbch\\af9 \\'93\\'fa\\loch a")
                                      << "日a";
    QTest::addRow("unicode") << Rtf("\\u26085?\\u26412?") << "日本";
    QTest::addRow("fallback of two") << Rtf("\\uc2\\u12354\\'82\\'a0x") << "あx";
    QTest::addRow("no fallback") << Rtf("\\uc0\\u26085 x") << "日x";
    // Negative parameters are UTF-16 halves: -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00,
    // which combine into one character.
    QTest::addRow("character pair") << Rtf("\\u-10179?\\u-8704?") << QString::fromUtf8("😀");
    QTest::addRow("fallback count per group") << Rtf("{\\uc2\\u26085 ab}\\u26412 cd") << "日本d";
    // Closing the group ends a pending skip before two fallback characters were seen, so the x
    // outside is kept.
    QTest::addRow("fallback ends with the group") << Rtf("\\uc2{\\u26085}x") << "日x";
    // A control word counts as one fallback character, so \tab is swallowed and gives no tab.
    QTest::addRow("control word in fallback") << Rtf("\\u26085\\tab x") << "日x";
    // Skipped parts.
    QTest::addRow("unknown destination") << Rtf("a{\\*\\unknown secret}b") << "ab";
    // The escaped brace inside does not close anything, so skipping follows the nested braces to
    // the matching close.
    QTest::addRow("nested unknown destination") << Rtf("a{\\*\\x{\\y z}w\\}}b") << "ab";
    QTest::addRow("header tables") << Rtf("{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                                          "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}body")
                                   << "body";
    // \bin4 takes the four bytes "}}{{" after its delimiter as raw data, so they neither open nor
    // close groups. The next "}" closes \pict and b is text.
    QTest::addRow("picture with binary data") << Rtf("a{\\pict\\bin4 }}{{}b") << "ab";
    QTest::addRow("binary data") << Rtf("a\\bin2 xyb") << "ab";
    QTest::addRow("header and footer") << Rtf("{\\header head}{\\footer foot}body") << "body";
    QTest::addRow("hidden text") << Rtf("a{\\v hidden}b") << "ab";
    // Plain-text helpers for readers without lists or fields.
    QTest::addRow("list text") << Rtf("{\\listtext\\'95\\tab}item\\par") << QString::fromUtf8("•\titem");
    QTest::addRow("numbering text") << Rtf("{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}{\\pntext\\'b7\\tab}item")
                                    << QString::fromUtf8("·\titem");
    // Only the field result is shown, and the instruction is dropped whether or not it is marked
    // with \*.
    QTest::addRow("field") << Rtf("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}") << "link";
    QTest::addRow("field without star") << Rtf("{\\field{\\fldinst PAGE}{\\fldrslt 3}}") << "3";
    // Damage.
    QTest::addRow("not closed") << QByteArray("{\\rtf1 a{\\b b") << "ab";
    // Surplus closing braces are ignored, and text after them is still read.
    QTest::addRow("closed too often") << QByteArray("{\\rtf1 a}}}b") << "ab";
    QTest::addRow("cut escape") << QByteArray("{\\rtf1 a\\'8") << "a";
    // With invalid hex digits the \' is dropped, and the characters after it are read as text.
    QTest::addRow("bad escape") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
    QTest::addRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::addRow("huge parameter") << Rtf("\\fs99999999999999999999 x\\u99999999999 ?y") << "xy";
    QTest::addRow("deep nesting") << Rtf(QByteArray(5000, '{') + "x" + QByteArray(5000, '}') + "y") << "xy";
    // A UTF-8 byte order mark and whitespace before the opening brace are accepted.
    QTest::addRow("byte order mark") << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}") << "a";
  }
  void Text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    QString error;
    // When reading fails, the reader's error message becomes the failure text.
    QVERIFY2(ReadRtf(rtf, &doc, &error), qPrintable(error));
    QCOMPARE(Paragraphs(doc), text);
  }

  void NotRtf_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("text") << QByteArray("Hello");
    QTest::addRow("other braces") << QByteArray("{\\rtx1 a}");
    QTest::addRow("html") << QByteArray("<html><body>a</body></html>");
  }
  void NotRtf() {
    QFETCH(QByteArray, bytes);
    QTextDocument doc;
    // Starting text lets the test show that a rejected input still leaves the document empty and
    // not holding old content.
    doc.setPlainText(QStringLiteral("old"));
    QString error;
    QVERIFY(!ReadRtf(bytes, &doc, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(doc.isEmpty());
  }

  void CharacterFormats_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("colour");  // "" for the automatic colour
    const QByteArray colours = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    // The 12.0 in each row is the size the reader gives when no \fs appears.
    QTest::addRow("bold in a group") << Rtf("a{\\b bold}c") << "bold" << true << false << false << 12.0 << "";
    QTest::addRow("group ends bold") << Rtf("a{\\b bold}c") << "c" << false << false << false << 12.0 << "";
    QTest::addRow("bold off") << Rtf("\\b x\\b0 plain") << "plain" << false << false << false << 12.0 << "";
    QTest::addRow("italic") << Rtf("\\i slanted") << "slanted" << false << true << false << 12.0 << "";
    QTest::addRow("underline") << Rtf("\\ul under\\ulnone  not") << "under" << false << false << true << 12.0 << "";
    QTest::addRow("underline off") << Rtf("\\ul under\\ulnone  not") << "not" << false << false << false << 12.0 << "";
    // \fs counts half-points, so 40 gives 20 points.
    QTest::addRow("size") << Rtf("\\fs40 big") << "big" << false << false << false << 20.0 << "";
    // The table's first entry is empty (automatic), so \cf2 picks the second real entry, blue, and
    // \cf0 returns to automatic.
    QTest::addRow("colour") << Rtf(colours + "\\cf2 blue\\cf0  auto") << "blue" << false << false << false << 12.0
                            << "#0000ff";
    QTest::addRow("automatic colour") << Rtf(colours + "\\cf2 blue\\cf0  auto") << "auto" << false << false << false
                                      << 12.0 << "";
    // Index 9 lies past the table's three entries and sets no colour at all.
    QTest::addRow("colour beyond the table")
        << Rtf(colours + "\\cf9 x") << "x" << false << false << false << 12.0 << "";
    QTest::addRow("plain resets") << Rtf("\\b\\i\\ul\\fs40 a\\plain b") << "b" << false << false << false << 12.0 << "";
    // The associated property \ab after \dbch makes double-byte text bold.
    QTest::addRow("double-byte bold") << Rtf("{\\dbch\\ab\\dbch \\u26397?}") << QString::fromUtf8("朝") << true << false
                                      << false << 12.0 << "";
    // \ab after \rtlch applies only to right-to-left text, so the left-to-right x stays regular.
    QTest::addRow("right-to-left bold ignored")
        << Rtf("{\\rtlch\\ab \\ltrch x}") << "x" << false << false << false << 12.0 << "";
    QTest::addRow("bold of double-byte text")
        << Rtf("{\\b\\dbch \\u26397?}") << QString::fromUtf8("朝") << true << false << false << 12.0 << "";
  }
  void CharacterFormats() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(double, points);
    QFETCH(QString, colour);
    QTextDocument doc;
    QVERIFY(ReadRtf(rtf, &doc));
    const QTextCharFormat f = FormatAt(doc, probe);
    QVERIFY(f.isValid());
    QCOMPARE(f.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(f.fontItalic(), italic);
    QCOMPARE(f.fontUnderline(), underline);
    QCOMPARE(f.fontPointSize(), points);
    // A colour name is taken only when a foreground brush is set, so automatic colour must leave
    // the property unset and not set it to black.
    QCOMPARE(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString(), colour);
  }

  void ParagraphFormats_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("align");  // Qt::Alignment
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("indent");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    // Margins and indents are twips divided by 15: the hanging indent's 480 gives 32 and -320
    // about -21.33, and the spacing row's 150 and 60 give 10 before and 4 after.
    QTest::addRow("left") << Rtf("x") << "x" << int(Qt::AlignLeft) << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::addRow("centred") << Rtf("\\qc x\\par") << "x" << int(Qt::AlignHCenter) << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::addRow("right") << Rtf("\\qr x") << "x" << int(Qt::AlignRight) << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::addRow("justified") << Rtf("\\qj x") << "x" << int(Qt::AlignJustify) << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::addRow("pard resets") << Rtf("\\qc\\li300 a\\par\\pard b") << "b" << int(Qt::AlignLeft) << 0.0 << 0.0 << 0.0
                                 << 0.0;
    // Without \pard the \qc set for a carries over \par into b.
    QTest::addRow("properties carry to the next paragraph")
        << Rtf("\\qc a\\par b") << "b" << int(Qt::AlignHCenter) << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::addRow("hanging indent") << Rtf("\\li480\\fi-320 x") << "x" << int(Qt::AlignLeft) << 32.0 << -320 / 15.0
                                    << 0.0 << 0.0;
    QTest::addRow("spacing") << Rtf("\\sb150\\sa60 x") << "x" << int(Qt::AlignLeft) << 0.0 << 0.0 << 10.0 << 4.0;
  }
  void ParagraphFormats() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);
    QFETCH(int, align);
    QFETCH(double, left);
    QFETCH(double, indent);
    QFETCH(double, before);
    QFETCH(double, after);
    QTextDocument doc;
    QVERIFY(ReadRtf(rtf, &doc));
    const QTextBlockFormat f = BlockAt(doc, probe);
    // The vertical alignment flags are masked off so that only the horizontal alignment is
    // compared.
    QCOMPARE(int(f.alignment() & Qt::AlignHorizontal_Mask), align);
    QCOMPARE(f.leftMargin(), left);
    QCOMPARE(f.textIndent(), indent);
    QCOMPARE(f.topMargin(), before);
    QCOMPARE(f.bottomMargin(), after);
  }

  void LineSpacingAndTabs() {
    QTextDocument doc;
    // Three paragraphs separated by \pard check each line-spacing mode in turn.
    QVERIFY(ReadRtf(Rtf("\\sl-360\\slmult0\\tx480 exact\\par\\pard\\sl276\\slmult1 multiple\\par\\pard\\sl300 least"),
                    &doc));
    const QTextBlockFormat exact = BlockAt(doc, "exact");
    // A negative \sl with \slmult0 means exact spacing, 360 / 15 = 24 as a fixed height, and
    // \tx480 gives one tab stop at 32.
    QCOMPARE(exact.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(exact.lineHeight(), 24.0);
    QCOMPARE(exact.tabPositions().size(), 1);
    QCOMPARE(exact.tabPositions().first().position, 32.0);
    const QTextBlockFormat multiple = BlockAt(doc, "multiple");
    // \sl276 with \slmult1 is a multiple of single spacing (240): 276 / 240 = 1.15, so 115
    // percent.
    QCOMPARE(multiple.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(multiple.lineHeight(), 115.0);
    QVERIFY(multiple.tabPositions().isEmpty());
    // A positive \sl without \slmult gives a minimum height.
    QCOMPARE(BlockAt(doc, "least").lineHeightType(), int(QTextBlockFormat::MinimumHeight));
  }

  // A memo saved by a word processor (made once from word_processor_memo.html
  // with: soffice --headless --infilter="HTML (StarWriter)" --convert-to rtf).
  // Its Japanese comes as \uN characters with "?" fallbacks, its looks from
  // styles, associated double-byte properties and list texts.
  void WordProcessorDocument() {
    QTextDocument doc;
    // LoadRtfFile returns a FileError that tests false when loading succeeded, hence the negation.
    QVERIFY(!LoadRtfFile(QFINDTESTDATA("word_processor_memo.rtf"), &doc));
    const QStringList paragraphs = Paragraphs(doc).split(u'\n');
    QCOMPARE(paragraphs.value(0), QStringLiteral("お薬の飲み方メモ"));
    QCOMPARE(paragraphs.value(1), QStringLiteral("毎日朝食後に一錠ずつ、水またはぬるま湯で飲みます。"));
    QCOMPARE(paragraphs.value(2), QStringLiteral("表示・ソフト・能力・ボタン・予定表：飲み忘れに注意！"));
    // Trimming allows for whitespace around list paragraphs, and the bullet and tab come from the
    // list text.
    QCOMPARE(paragraphs.value(3).trimmed(), QStringLiteral("•\t①　髙橋医院（内科）で処方"));
    QCOMPARE(paragraphs.value(4).trimmed(), QStringLiteral("•\tｱｲｳ 半角カナと～波ダッシュ"));
    // A \line inside the paragraph stays as U+2028 within the same block.
    QCOMPARE(paragraphs.value(5), QStringLiteral("二〇二四年五月十五日\u2028薬剤師 山田"));
    QVERIFY(!Paragraphs(doc).contains(u'?'));

    QCOMPARE(BlockAt(doc, "お薬の飲み方メモ").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(FormatAt(doc, "お薬の飲み方メモ").fontWeight() >= QFont::Bold);
    QCOMPARE(FormatAt(doc, "お薬の飲み方メモ").fontPointSize(), 24.0);
    QVERIFY(FormatAt(doc, "朝食後").fontWeight() >= QFont::Bold);
    QVERIFY(FormatAt(doc, "毎日").fontWeight() < QFont::Bold);
    QVERIFY(FormatAt(doc, "一錠").fontItalic());
    QVERIFY(FormatAt(doc, "水またはぬるま湯").fontUnderline());
    QCOMPARE(FormatAt(doc, "飲み忘れに注意").foreground().color(), QColor(255, 0, 0));
    QCOMPARE(BlockAt(doc, "薬剤師").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  }

  // The advice document the weekly screen shows, as the program carries it.
  void AdviceDocument() {
    QTextDocument doc;
    QVERIFY(!LoadRtfFile(QFINDTESTDATA("../../data/beside/飲みわすれ防止.rtf"), &doc));
    const QString text = Paragraphs(doc);
    QVERIFY(text.startsWith(QStringLiteral("飲みわすれを防ぐ　ワンポイントアドバイス\n")));
    for (const QString& line :
         {QStringLiteral("１．毎日の習慣と結びつける"), QStringLiteral("・\t朝ごはん・昼ごはん・夕ごはんの後、"),
          QStringLiteral("６．飲みわすれに気づいたら"),
          QStringLiteral("・\t自分の判断で、二回分をまとめて飲むことは絶対にしないでください。"),
          QStringLiteral("わからないことは、遠慮なく医師・薬剤師にたずねましょう。")}) {
      QVERIFY2(text.contains(line), qPrintable(line));
    }
    // Neither undecodable bytes nor backslashes from unread control words may be left in the text.
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QVERIFY(!text.contains(u'\\'));
    // The block count pins the paragraph structure, so merged or split paragraphs fail here.
    QCOMPARE(doc.blockCount(), 23);
    QCOMPARE(BlockAt(doc, "飲みわすれを防ぐ").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(FormatAt(doc, "飲みわすれを防ぐ").fontPointSize(), 19.0);
    const QTextCharFormat warning = FormatAt(doc, "二回分をまとめて");
    QVERIFY(warning.fontUnderline());
    QVERIFY(warning.fontWeight() >= QFont::Bold);
    QCOMPARE(warning.foreground().color(), QColor(0x8A, 0x2B, 0x1A));
    QVERIFY(FormatAt(doc, "わからないことは").fontItalic());
    QCOMPARE(BlockAt(doc, "朝ごはん").leftMargin(), 32.0);
  }

  void LoadFailures() {
    QTemporaryDir dir;
    QTextDocument doc;
    // Separate codes are pinned for a missing file, a missing folder and a path that names a
    // folder; a file that exists but is not RTF reports kErrorBadFileFormat with a message.
    QCOMPARE(LoadRtfFile(dir.filePath(QStringLiteral("none.rtf")), &doc).code, 53);
    QCOMPARE(LoadRtfFile(dir.filePath(QStringLiteral("no folder/none.rtf")), &doc).code, 76);
    QCOMPARE(LoadRtfFile(dir.path(), &doc).code, 75);
    QVERIFY(WriteRaw(dir.filePath(QStringLiteral("text.rtf")), "just text"));
    const FileError e = LoadRtfFile(dir.filePath(QStringLiteral("text.rtf")), &doc);
    QCOMPARE(e.code, kErrorBadFileFormat);
    QVERIFY(!e.description.isEmpty());
  }
};

QTEST_MAIN(RtfReaderTest)
#include "test_rtf_reader.moc"
