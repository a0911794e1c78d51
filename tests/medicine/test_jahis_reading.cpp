// Reading a pharmacy's medicine-notebook data: from its text in either
// encoding, from one QR code, from a set of four codes in any order (also all
// in one picture), from a document split into two parts; the older layout;
// what cannot be imported and why; and the usage texts turned into units per
// dose slot.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include "core/sjis.h"
#include "medicine/jahis_reading.h"
#include "medicine/qr_symbols.h"
#include "medicine_logic/jahis_document.h"
#include "medicine_logic/jahis_usage.h"
#include "support/files.h"

Q_DECLARE_METATYPE(NotebookReadStep::State)

namespace {

// QFINDTESTDATA looks for the file beside the test's source and binary and gives an empty path
// when none is found, so a missing fixture shows up as an empty read or a null image and a failing
// comparison.
QString Fixture(const char* name) { return QFINDTESTDATA(QStringLiteral("jahis/") + QString::fromUtf8(name)); }
QByteArray FixtureBytes(const char* name) { return ReadAll(Fixture(name)); }
QImage FixtureImage(const char* name) { return QImage(Fixture(name)); }

// The medicines of a document in one comparable list.
QStringList Summary(const JahisDocument& doc) {
  QStringList out;
  // Each dispensing gives one header line of date, pharmacy and hospital, then one line per drug
  // of each Rp in stored order, so the order of drugs and Rps is part of every comparison made
  // with this list.
  for (const JahisDispensing& d : doc.dispensings) {
    out << QStringLiteral("%1|%2|%3").arg(d.date.toString(Qt::ISODate), d.pharmacy, d.hospital);
    for (const JahisRp& rp : d.rps) {
      for (const JahisDrug& drug : rp.drugs) {
        // Chained arg calls fill the lowest remaining placeholder each time: rp.number takes %1;
        // name, amount and unit take %2 to %4, with amount and unit run together as in "3錠";
        // code_kind and code become "4:2329021F1021"; %10 is the form. Cautions and supplements
        // are joined with '/', so a drug with neither gives the empty fields "||".
        out << QStringLiteral("RP%1 %2|%3%4|%5:%6|%7 %8%9 form%10|%11|%12|%13")
                   .arg(rp.number)
                   .arg(drug.name, drug.amount_text, drug.unit)
                   .arg(drug.code_kind)
                   .arg(drug.code, rp.usage)
                   .arg(rp.quantity)
                   .arg(rp.quantity_unit)
                   .arg(rp.form)
                   .arg(drug.cautions.join(u'/'), rp.usage_supplements.join(u'/'), rp.doctor);
      }
    }
  }
  return out;
}

// Fixture A's expected summary is compared whole by several tests: a header line, then Rp1 with no
// cautions or supplements, then Rp2 with form 3, a count of 10回分, one caution and one usage
// supplement.
const QStringList kFixtureA{
    QStringLiteral("2025-01-15|みどり調剤薬局 本町店|医療法人社団青空会 さくら整形外科クリニック"),
    QStringLiteral("RP1 ムコスタ錠１００ｍｇ|3錠|4:2329021F1021|１日３回毎食後 7日分 form1|||佐藤 次郎"),
    QStringLiteral(
        "RP2 ロキソニン錠６０ｍｇ|1錠|4:1149019F1560|疼痛時 10回分 form3|胃の不快感が続くときは薬剤師にご相談ください。|"
        "服用間隔は６時間以上あけてください。|佐藤 次郎"),
};

// Feeds pictures one after another; the last step is returned, every
// earlier one must be collecting.
NotebookReadStep FeedPictures(NotebookReader& reader, const QList<QImage>& pictures) {
  // When the list is empty, the default-constructed step is returned as it is.
  NotebookReadStep step;
  for (qsizetype i = 0; i < pictures.size(); ++i) {
    // All symbols found in one picture are handed over in a single call, so a sheet holding
    // several codes counts as one step.
    step = reader.AddSymbols(ReadQrSymbols(pictures[i]));
    // A state other than collecting before the last picture is only logged, not failed, which
    // leaves the verdict to the caller's comparison of the final step.
    if (i + 1 < pictures.size() && step.state != NotebookReadStep::State::kCollecting) {
      qWarning("picture %d gave state %d: %s", int(i), int(step.state), qPrintable(step.message));
    }
  }
  return step;
}

}  // namespace

// Each _data slot supplies rows to the slot of the same name without the suffix, which reads them
// back with QFETCH.
class JahisReadingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every way fixture A can arrive gives the same two drugs.
  void FixtureAFromEverySource_data() {
    // source picks how fixture A is delivered; order lists the piece or part numbers in the order
    // they arrive and is empty for single-input sources.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<int>>("order");
    QTest::addRow("code page 932 text file") << "cp932" << QList<int>{};
    QTest::addRow("UTF-8 text file") << "utf8" << QList<int>{};
    QTest::addRow("pasted text") << "pasted" << QList<int>{};
    QTest::addRow("one QR code") << "single" << QList<int>{};
    // Three arrival orders of the same four pieces show that assembly does not depend on the order
    // of arrival.
    QTest::addRow("four codes in order") << "set" << QList<int>{1, 2, 3, 4};
    QTest::addRow("four codes backwards") << "set" << QList<int>{4, 3, 2, 1};
    QTest::addRow("four codes mixed") << "set" << QList<int>{3, 1, 4, 2};
    QTest::addRow("four codes close together in one picture") << "grid" << QList<int>{};
    // Fixture B is a two-part split whose parts, joined in either order, must give exactly fixture
    // A's summary.
    QTest::addRow("split text, parts in order") << "split" << QList<int>{1, 2};
    QTest::addRow("split text, parts reversed") << "split" << QList<int>{2, 1};
    QTest::addRow("split as two QR codes") << "split-qr" << QList<int>{2, 1};
  }
  void FixtureAFromEverySource() {
    QFETCH(QString, source);
    QFETCH(QList<int>, order);
    NotebookReader reader;
    NotebookReadStep step;
    // Both text files go through AddBytes, so the reader has to tell code page 932 from UTF-8
    // using the bytes alone.
    if (source == u"cp932") {
      step = reader.AddBytes(FixtureBytes("fixture-A.cp932.txt"));
    } else if (source == u"utf8") {
      step = reader.AddBytes(FixtureBytes("fixture-A.utf8.txt"));
    } else if (source == u"pasted") {
      // Pasted text is already decoded, so AddText skips byte decoding entirely.
      step = reader.AddText(QString::fromUtf8(FixtureBytes("fixture-A.utf8.txt")));
    } else if (source == u"single") {
      step = FeedPictures(reader, {FixtureImage("fixture-A.single.png")});
    } else if (source == u"set") {
      QList<QImage> pictures;
      // The fixed "0" in the name pattern makes piece n map to a name like "fixture-A.sa-03.png",
      // which only holds for single-digit n.
      for (int n : order) pictures << FixtureImage(QStringLiteral("fixture-A.sa-0%1.png").arg(n).toUtf8().constData());
      step = FeedPictures(reader, pictures);
    } else if (source == u"grid") {
      // Four codes touching each other, two by two, as a sheet prints them:
      // the reader gives up on some of them unless the ones found are taken away.
      const QImage one = FixtureImage("fixture-A.sa-01.png");
      // The sheet is two codes wide and two high and sized from the first piece, so all four
      // pieces are expected to share its size; the white fill keeps a light margin around the
      // codes.
      QImage sheet(one.width() * 2, one.height() * 2, QImage::Format_RGB32);
      sheet.fill(Qt::white);
      {
        // The painter lives in its own block so painting has ended before the sheet is decoded.
        QPainter painter(&sheet);
        for (int n = 0; n < 4; ++n) {
          // Piece n+1 goes to column n % 2 and row n / 2: for example n = 3 draws piece 4 at
          // (one.width(), one.height()), bottom right.
          painter.drawImage((n % 2) * one.width(), (n / 2) * one.height(),
                            FixtureImage(QStringLiteral("fixture-A.sa-0%1.png").arg(n + 1).toUtf8().constData()));
        }
      }
      step = FeedPictures(reader, {sheet});
    } else if (source == u"split") {
      for (int part : order) {
        // Only the last step is kept; the first part should leave the reader collecting and the
        // second should complete it.
        step = reader.AddBytes(FixtureBytes(part == 1 ? "fixture-B-part1.cp932.txt" : "fixture-B-part2.cp932.txt"));
      }
    } else {
      // Part 2's code is read before part 1's.
      step = FeedPictures(reader, {FixtureImage("fixture-B-part2.png"), FixtureImage("fixture-B-part1.png")});
    }
    // However the data arrived, the result must be the same document, down to its header's version
    // and output kind.
    QCOMPARE(step.state, NotebookReadStep::State::kComplete);
    QCOMPARE(Summary(reader.Document()), kFixtureA);
    QCOMPARE(reader.Document().version, 8);
    QCOMPARE(reader.Document().output_kind, 1);
  }

  // A set of codes read piece by piece says how far it has got.
  void SetOfCodesCountsItsPieces() {
    NotebookReader reader;
    // Piece 2 alone yields a message giving 1 of 4 read and naming pieces 1, 3 and 4 as still
    // missing.
    const NotebookReadStep first = reader.AddSymbols(ReadQrSymbols(FixtureImage("fixture-A.sa-02.png")));
    QCOMPARE(first.state, NotebookReadStep::State::kCollecting);
    QVERIFY2(first.message.contains(QStringLiteral("QRコード 4 個のうち 1 個")), qPrintable(first.message));
    QVERIFY(first.message.contains(QStringLiteral("1・3・4 番目")));
    // The same code again is nothing new.
    QCOMPARE(reader.AddSymbols(ReadQrSymbols(FixtureImage("fixture-A.sa-02.png"))).state,
             NotebookReadStep::State::kNothing);
    // Pieces 4 and 1 follow, so after three pieces only piece 3 is named as missing.
    reader.AddSymbols(ReadQrSymbols(FixtureImage("fixture-A.sa-04.png")));
    const NotebookReadStep third = reader.AddSymbols(ReadQrSymbols(FixtureImage("fixture-A.sa-01.png")));
    QVERIFY2(third.message.contains(QStringLiteral("4 個のうち 3 個")), qPrintable(third.message));
    QVERIFY(third.message.contains(QStringLiteral("3 番目")));
    // A set that is still incomplete adds nothing to the document.
    QCOMPARE(reader.Document().DrugCount(), 0);
  }

  // The split into four codes falls inside a two-byte character: the pieces
  // are joined as bytes and read once, never piece by piece.
  void PiecesAreJoinedAsBytes() {
    // The collector is used directly here, below the reader, to see the raw joined payload.
    QrSymbolCollector collector;
    QByteArray joined;
    // The pieces arrive as 4, 2, 1, 3; each picture holds exactly one symbol with count 4 and a
    // zero-based index, so file n carries index n − 1.
    for (int n : {4, 2, 1, 3}) {
      const std::vector<QrSymbol> symbols =
          ReadQrSymbols(FixtureImage(QStringLiteral("fixture-A.sa-0%1.png").arg(n).toUtf8().constData()));
      QCOMPARE(symbols.size(), size_t{1});
      QCOMPARE(symbols[0].count, 4);
      QCOMPARE(symbols[0].index, n - 1);
      const QrSymbolCollector::Added added = collector.Add(symbols);
      // Payloads come back only when a set is complete, so joined is set once, on the last piece
      // added (piece 3).
      if (!added.payloads.empty()) joined = added.payloads.front();
    }
    // The join must equal the code page 932 file byte for byte, so the pieces carry raw bytes and
    // are not decoded one at a time.
    QCOMPARE(joined, FixtureBytes("fixture-A.cp932.txt"));
    // Once a set is finished, the collector holds nothing more for it.
    QVERIFY(!collector.Pending());
  }

  // Pieces of two different sets that happen to share a check value are
  // caught when joined, not imported as a mixture.
  void MixedSetsAreRefused() {
    // All four pieces are gathered in order 1 to 4 and handed to the reader in a single call.
    std::vector<QrSymbol> pieces = ReadQrSymbols(FixtureImage("fixture-A.sa-01.png"));
    for (int n : {2, 3, 4}) {
      const std::vector<QrSymbol> more =
          ReadQrSymbols(FixtureImage(QStringLiteral("fixture-A.sa-0%1.png").arg(n).toUtf8().constData()));
      pieces.insert(pieces.end(), more.begin(), more.end());
    }
    // Byte 5 of the third piece is changed while its place in the set stays the same, so the
    // joined bytes no longer match the set; the result must be a problem and not a document.
    pieces[2].bytes[5] = 'X';
    NotebookReader reader;
    const NotebookReadStep step = reader.AddSymbols(pieces);
    QCOMPARE(step.state, NotebookReadStep::State::kProblem);
    QVERIFY(step.message.contains(QStringLiteral("組み合わせが合いません")));
  }

  // The split document joined equals the whole one, line for line.
  void SplitPartsJoinToTheWhole() {
    // The whole is fixture A decoded from code page 932, the form the joined parts must match.
    const QString whole = DecodeSjis(FixtureBytes("fixture-A.cp932.txt"));
    JahisSplitAssembler parts;
    // The parts are added in reverse order, part 2 first.
    for (const char* name : {"fixture-B-part2.cp932.txt", "fixture-B-part1.cp932.txt"}) {
      // The optional is dereferenced directly, so both fixture parts must decode.
      const QString text = *DecodeNotebookBytes(FixtureBytes(name));
      // Both parts must carry a split record with the same id, which ties them to one document.
      const std::optional<JahisSplit> split = ReadSplitRecord(text);
      QVERIFY(split);
      QCOMPARE(split->id, QStringLiteral("20250115103000"));
      parts.Add(text, *split);
    }
    // Equality with the whole means parts are placed in number order, and the headers that part 2
    // repeats do not appear twice.
    QCOMPARE(parts.Joined(), whole);
  }

  // A later part that repeats the patient and visit records does not start
  // a second visit.
  void RepeatedHeadersOfALaterPartAreKeptOnce() {
    // Both parts repeat identical patient, visit and pharmacy records, and their 911 records
    // differ only in the last field, 1 and 2.
    const QString part1 = QStringLiteral(
        "JAHISTC08,1\r\n1,桜井 美咲,2,19650412\r\n5,20250115,1\r\n11,みどり薬局,13,4,5123457\r\n"
        "201,1,薬Ａ,3,錠,1,,1\r\n301,1,毎食後,7,日分,1,1,,1\r\n911,1,2,1\r\n");
    const QString part2 = QStringLiteral(
        "JAHISTC08,1\r\n1,桜井 美咲,2,19650412\r\n5,20250115,1\r\n11,みどり薬局,13,4,5123457\r\n"
        "201,2,薬Ｂ,1,錠,1,,1\r\n301,2,就寝前,7,日分,1,1,,1\r\n911,1,2,2\r\n");
    NotebookReader reader;
    // Part 1 alone leaves the reader collecting; part 2 completes it.
    QCOMPARE(reader.AddText(part1).state, NotebookReadStep::State::kCollecting);
    QCOMPARE(reader.AddText(part2).state, NotebookReadStep::State::kComplete);
    // Both drugs end up in one dispensing, so the repeated visit record in part 2 does not open a
    // second one.
    QCOMPARE(reader.Document().dispensings.size(), size_t{1});
    QCOMPARE(reader.Document().DrugCount(), 2);
  }

  // Fixture C: the older layout (seven fields in a drug record), era dates,
  // two drugs sharing one usage, a usage code, a drug without a code.
  void OlderLayoutWithEraDates() {
    NotebookReader reader;
    // Fixture C must import in one step, just like fixture A.
    QCOMPARE(reader.AddBytes(FixtureBytes("fixture-C.cp932.txt")).state, NotebookReadStep::State::kComplete);
    const JahisDocument& doc = reader.Document();
    QCOMPARE(doc.version, 5);
    // The two Rp1 drugs share one usage but have code kinds 2 and 4; the Rp2 drug has code kind 1
    // and an empty code, which shows as "1:".
    QCOMPARE(Summary(doc),
             (QStringList{
                 QStringLiteral("2025-01-15|みどり調剤薬局 本町店|医療法人社団青空会 さくら整形外科クリニック"),
                 QStringLiteral("RP1 ロキソニン錠６０ｍｇ|3錠|2:620098801|１日３回毎食後 7日分 form1|||佐藤 次郎"),
                 QStringLiteral("RP1 ムコスタ錠１００ｍｇ|3錠|4:2329021F1021|１日３回毎食後 7日分 form1|||佐藤 次郎"),
                 QStringLiteral("RP2 マグミット錠３３０ｍｇ|1錠|1:|就寝前 7日分 form1|||佐藤 次郎"),
             }));
    // The usage code is kept on the Rp and is not part of the summary, so it is checked on its
    // own.
    QCOMPARE(doc.dispensings[0].rps[0].usage_code, QStringLiteral("1013044400000000"));
    // The same from its QR code.
    NotebookReader from_code;
    QCOMPARE(from_code.AddSymbols(ReadQrSymbols(FixtureImage("fixture-C.png"))).state,
             NotebookReadStep::State::kComplete);
    // Fixture C's QR code must give the same summary as its text file.
    QCOMPARE(Summary(from_code.Document()), Summary(doc));
  }

  void Dates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // A western date has eight digits; an era date is one era letter followed by a two-digit era
    // year, month and day.
    QTest::addRow("western") << "20250115" << QDate(2025, 1, 15);
    QTest::addRow("Reiwa") << "R070115" << QDate(2025, 1, 15);
    QTest::addRow("Showa") << "S400412" << QDate(1965, 4, 12);
    // Year 31 of Heisei checks that the last year of an era still converts.
    QTest::addRow("Heisei 31") << "H310430" << QDate(2019, 4, 30);
    QTest::addRow("Meiji") << "M450729" << QDate(1912, 7, 29);
    QTest::addRow("full-width digits") << "２０２５０１１５" << QDate(2025, 1, 15);
    // An impossible calendar day, an unknown era letter, era year 0 and a seven-digit western date
    // are all rejected.
    QTest::addRow("no such day") << "20250230" << QDate();
    QTest::addRow("unknown era") << "X070115" << QDate();
    QTest::addRow("era year 0") << "R000115" << QDate();
    QTest::addRow("too short") << "2025011" << QDate();
  }
  void Dates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // value_or(QDate()) turns a rejection into a null date, which is what the failing rows expect.
    QCOMPARE(ReadNotebookDate(text).value_or(QDate()), date);
  }

  // Line ends, an end-of-file mark, short and long records are all read.
  void TolerantOfLayout_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("drugs");
    // The one expected drug line has amount 1.5 in unit g, code kind 1 with no code, and a count
    // of 14日分.
    const QStringList one{QStringLiteral("RP1 薬Ａ|1.5g|1:|毎食後 14日分 form1|||")};
    QTest::addRow("LF only") << QByteArray(
                                    "JAHISTC08,1\n5,20250115,1\n201,1,\x96\xf2\x82\x60,1.5,g,1,,1\n"
                                    "301,1,\x96\x88\x90\x48\x8c\xe3,14,\x93\xfa\x95\xaa,1,1,,1\n")
                             << one;
    // Lines end in a bare CR, and a trailing 0x1A byte must be ignored rather than read as a
    // record.
    QTest::addRow("CR only, end-of-file mark") << QByteArray(
                                                      "JAHISTC08,1\r5,20250115,1\r201,1,\x96\xf2\x82\x60,1.5,g,1,,1\r"
                                                      "301,1,\x96\x88\x90\x48\x8c\xe3,14,\x93\xfa\x95\xaa,1,1,,1\r\x1A")
                                               << one;
    // Blank lines are skipped, and any fields past the known ones in the 201 and 301 records are
    // ignored.
    QTest::addRow("no last line end, blank lines")
        << QByteArray(
               "JAHISTC08,1\r\n\r\n5,20250115,1\r\n201,1,\x96\xf2\x82\x60,1.5,g,1,,1,,,\r\n\r\n"
               "301,1,\x96\x88\x90\x48\x8c\xe3,14,\x93\xfa\x95\xaa,1,1,,1,extra,fields")
        << one;
    // A version-1 header with missing trailing fields still imports: absent texts stay empty and
    // absent numbers become 0, giving an empty amount, "0:", an empty usage, quantity 0 and form
    // 0.
    QTest::addRow("missing trailing fields")
        << QByteArray("JAHISTC01\r\n5,20250115\r\n201,1,\x96\xf2\x82\x60\r\n301,1\r\n")
        << QStringList{QStringLiteral("RP1 薬Ａ||0:| 0 form0|||")};
    // A version newer than the known ones, an unknown record number and a non-numeric record type
    // are all passed over.
    QTest::addRow("future version, unknown records")
        << QByteArray(
               "JAHISTC12,1\r\n5,20250115,1\r\n999,whatever\r\nabc,def\r\n201,1,\x96\xf2\x82\x60,1.5,g,1,,1\r\n"
               "301,1,\x96\x88\x90\x48\x8c\xe3,14,\x93\xfa\x95\xaa,1,1,,1\r\n")
        << one;
  }
  void TolerantOfLayout() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, drugs);
    NotebookReader reader;
    const NotebookReadStep step = reader.AddBytes(bytes);
    QCOMPARE(step.state, NotebookReadStep::State::kComplete);
    QStringList summary = Summary(reader.Document());
    // The first summary line is the dispensing header; it is removed so only drug lines are
    // compared.
    summary.removeFirst();
    QCOMPARE(summary, drugs);
  }

  // What cannot be imported is named, and nothing of it is kept.
  void WhatCannotBeImported_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<NotebookReadStep::State>("state");
    QTest::addColumn<QString>("says");
    // A lone part is not refused: the reader keeps collecting and names the part still missing.
    QTest::addRow("a lone part of a split document")
        << FixtureBytes("fixture-B-part2.cp932.txt") << NotebookReadStep::State::kCollecting
        << "2 つに分かれたデータのうち 1 つを読み取りました（まだ読めていないのは 1 つ目）";
    // A prescription header is recognised and refused with its own message, rather than as some
    // other text.
    QTest::addRow("a clinic's prescription code")
        << QByteArray("JAHIS5\r\n1,1,1234567,13,\x82\xb3\x82\xad\x82\xe7\r\n201,1,1,1,2,620098801\r\n")
        << NotebookReadStep::State::kProblem << "処方箋のQRコードです";
    QTest::addRow("some other text") << QByteArray("https://example.jp/\r\n") << NotebookReadStep::State::kProblem
                                     << "お薬手帳のデータではありません";
    // A drug name whose bytes do not decode as text refuses the whole document.
    QTest::addRow("bytes that are no text") << QByteArray("JAHISTC08,1\r\n201,1,\x81\x20\xff\xfe,1\r\n")
                                            << NotebookReadStep::State::kProblem << "文字として読めませんでした";
    // A line end followed by the end-of-file byte counts as empty.
    QTest::addRow("nothing") << QByteArray("\r\n\x1A") << NotebookReadStep::State::kProblem << "データが空です";
    // Header, patient and visit records without any drug record are refused.
    QTest::addRow("no medicines") << QByteArray("JAHISTC08,1\r\n1,A,2,19650412\r\n5,20250115,1\r\n")
                                  << NotebookReadStep::State::kProblem << "薬が入っていません";
    // A split record whose numbers cannot be used is a problem, not a part to collect.
    QTest::addRow("a split record without numbers")
        << QByteArray("JAHISTC08,1\r\n5,20250115,1\r\n911,20250115103000,0,1\r\n") << NotebookReadStep::State::kProblem
        << "番号が読めません";
  }
  void WhatCannotBeImported() {
    QFETCH(QByteArray, bytes);
    QFETCH(NotebookReadStep::State, state);
    QFETCH(QString, says);
    NotebookReader reader;
    const NotebookReadStep step = reader.AddBytes(bytes);
    QCOMPARE(step.state, state);
    QVERIFY2(step.message.contains(says), qPrintable(step.message));
    // Whether refused or still collecting, nothing reaches the document.
    QCOMPARE(reader.Document().DrugCount(), 0);
  }

  // Parts of two different split documents are never joined.
  void PartsOfAnotherDocumentAreRefused() {
    NotebookReader reader;
    // Part 1 is held while the reader waits for its partner.
    reader.AddBytes(FixtureBytes("fixture-B-part1.cp932.txt"));
    QByteArray other = FixtureBytes("fixture-B-part2.cp932.txt");
    // Changing the id in part 2's split record makes it a part of some other document.
    other.replace("911,20250115103000", "911,20250116090000");
    const NotebookReadStep step = reader.AddBytes(other);
    QCOMPARE(step.state, NotebookReadStep::State::kProblem);
    QVERIFY(step.message.contains(QStringLiteral("別のお薬手帳データ")));
    // The first part is still held: its own second part completes it.
    QCOMPARE(reader.AddBytes(FixtureBytes("fixture-B-part2.cp932.txt")).state, NotebookReadStep::State::kComplete);
    QCOMPARE(Summary(reader.Document()), kFixtureA);
  }

  // The usage text, the dosage form and the amount make the proposal.
  void UsageToSlots_data() {
    QTest::addColumn<QString>("usage");
    QTest::addColumn<int>("form");
    QTest::addColumn<double>("amount");  // negative: none written
    QTest::addColumn<QStringList>("supplements");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("units");  // morning, noon, evening, free
    QTest::addColumn<bool>("noted");         // the user is told what to look at
    // The kinds are cast to int so they can be int columns without registering the enum as a
    // meta-type.
    const auto regular = static_cast<int>(UsageKind::kRegular);
    const auto as_needed = static_cast<int>(UsageKind::kAsNeeded);
    const auto unread = static_cast<int>(UsageKind::kUnread);
    const auto not_daily = static_cast<int>(UsageKind::kNotDaily);
    const auto not_oral = static_cast<int>(UsageKind::kNotOral);
    // All four slots empty, for rows where no division is proposed.
    const QStringList none{"", "", "", ""};
    // Three units over three meals gives 1 each; with 6 units, "morning noon evening" gives 2
    // each.
    QTest::addRow("after every meal") << "１日３回毎食後" << 1 << 3.0 << QStringList{} << regular
                                      << QStringList{"1", "1", "1", ""} << false;
    QTest::addRow("morning noon evening")
        << "朝昼夕食後" << 1 << 6.0 << QStringList{} << regular << QStringList{"2", "2", "2", ""} << false;
    // 1.5 divided by three gives 0.5 per slot; the bracketed wording is still read, but it comes
    // with a note.
    QTest::addRow("bracketed, divided in three") << "【分３ 毎食後服用】" << 1 << 1.5 << QStringList{} << regular
                                                 << QStringList{"0.5", "0.5", "0.5", ""} << true;
    QTest::addRow("after meals, three times")
        << "１日３回食後" << 1 << 3.0 << QStringList{} << regular << QStringList{"1", "1", "1", ""} << false;
    // Two units over morning and evening give 1 each, and noon stays empty.
    QTest::addRow("morning and evening") << "１日２回朝夕食後" << 1 << 2.0 << QStringList{} << regular
                                         << QStringList{"1", "", "1", ""} << false;
    QTest::addRow("after breakfast") << "１日１回朝食後" << 1 << 1.0 << QStringList{} << regular
                                     << QStringList{"1", "", "", ""} << false;
    QTest::addRow("after supper") << "夕食後" << 1 << 2.0 << QStringList{} << regular << QStringList{"", "", "2", ""}
                                  << false;
    QTest::addRow("after supper, once a day")
        << "夕食後１日１回" << 1 << 1.0 << QStringList{} << regular << QStringList{"", "", "1", ""} << false;
    // Bedtime takes the free slot, and the user is given a note about it.
    QTest::addRow("bedtime is the free slot")
        << "就寝前" << 1 << 1.0 << QStringList{} << regular << QStringList{"", "", "", "1"} << true;
    QTest::addRow("meals and bedtime") << "毎食後と寝る前" << 1 << 4.0 << QStringList{} << regular
                                       << QStringList{"1", "1", "1", "1"} << true;
    QTest::addRow("on waking") << "起床時" << 1 << 1.0 << QStringList{} << regular << QStringList{"1", "", "", ""}
                               << true;
    // Form 7 with 7.5 divided over three meals gives 2.5 per slot, with a note.
    QTest::addRow("Kampo after every meal")
        << "毎食前" << 7 << 7.5 << QStringList{} << regular << QStringList{"2.5", "2.5", "2.5", ""} << true;
    // A supplement giving uneven amounts per slot (3, 2, 1, adding up to 6) is taken in place of
    // an even split.
    QTest::addRow("uneven doses from the supplement")
        << "１日３回毎食後" << 1 << 6.0 << QStringList{"朝：３Ｃ、昼：２Ｃ、夕：１Ｃ"} << regular
        << QStringList{"3", "2", "1", ""} << false;
    QTest::addRow("uneven doses in the text")
        << "朝2錠 夕1錠" << 1 << 3.0 << QStringList{} << regular << QStringList{"2", "", "1", ""} << false;
    // 夜 names the evening as 夕 does, never the free slot.
    QTest::addRow("night by slot") << "夜:1" << 1 << 1.0 << QStringList{} << regular << QStringList{"", "", "1", ""}
                                   << false;
    QTest::addRow("morning and night by slot")
        << "朝1錠夜1錠" << 1 << 2.0 << QStringList{} << regular << QStringList{"1", "", "1", ""} << false;
    // One unit over three slots gives a third, which cannot be written as units, so nothing is
    // proposed.
    QTest::addRow("cannot be divided evenly")
        << "１日３回毎食後" << 1 << 1.0 << QStringList{} << regular << none << true;
    // A negative amount becomes no amount at all in UsageToSlots, and no slots are filled.
    QTest::addRow("no amount written") << "毎食後" << 1 << -1.0 << QStringList{} << regular << none << true;
    QTest::addRow("as-needed form") << "疼痛時" << 3 << 1.0 << QStringList{} << as_needed << none << true;
    QTest::addRow("as-needed word") << "屯服" << 1 << 1.0 << QStringList{} << as_needed << none << true;
    QTest::addRow("when it hurts") << "痛いとき" << 1 << 1.0 << QStringList{} << as_needed << none << true;
    // Form 0 (unknown) with fever wording is still classed as as-needed.
    QTest::addRow("when feverish, form unknown") << "発熱時" << 0 << 1.0 << QStringList{} << as_needed << none << true;
    QTest::addRow("as the doctor says") << "医師の指示通り" << 1 << 1.0 << QStringList{} << unread << none << true;
    QTest::addRow("no usage text") << "" << 1 << 1.0 << QStringList{} << unread << none << true;
    // A count of times with no time of day, or a count that disagrees with the meals named (2
    // against three), leaves the usage unread.
    QTest::addRow("times without a time of day") << "１日２回" << 1 << 2.0 << QStringList{} << unread << none << true;
    QTest::addRow("times against times of day")
        << "１日２回毎食後" << 1 << 2.0 << QStringList{} << unread << none << true;
    // Form 2 is unread even with regular wording; forms 5 and 4 are classed not-oral whatever the
    // text says.
    QTest::addRow("drops") << "１日３回毎食後" << 2 << 30.0 << QStringList{} << unread << none << true;
    // Every other day, weekly, or every few hours is classed not-daily and fills no slots.
    QTest::addRow("every other day") << "隔日 朝食後" << 1 << 1.0 << QStringList{} << not_daily << none << true;
    QTest::addRow("weekly on waking") << "週１回起床時" << 1 << 1.0 << QStringList{} << not_daily << none << true;
    QTest::addRow("every six hours") << "６時間毎" << 1 << 4.0 << QStringList{} << not_daily << none << true;
    QTest::addRow("ointment") << "１日３回毎食後" << 5 << 10.0 << QStringList{} << not_oral << none << true;
    QTest::addRow("insulin") << "１日２回 朝14単位 夕6単位" << 4 << 1.0 << QStringList{} << not_oral << none << true;
  }
  void UsageToSlots() {
    QFETCH(QString, usage);
    QFETCH(int, form);
    QFETCH(double, amount);
    QFETCH(QStringList, supplements);
    QFETCH(int, kind);
    QFETCH(QStringList, units);
    QFETCH(bool, noted);
    // A negative amount in the table means none was written, so it is passed as nullopt.
    const SlotProposal p =
        ProposeSlots(usage, form, amount < 0 ? std::nullopt : std::optional<double>(amount), supplements);
    QCOMPARE(static_cast<int>(p.kind), kind);
    QStringList got;
    // The slots are gathered from kFirstSlot to kLastSlot, which matches the morning, noon,
    // evening, free order of the units column.
    for (int s = kFirstSlot; s <= kLastSlot; ++s) got << p.units[s];
    QCOMPARE(got, units);
    // Only whether a note exists is checked, not its wording.
    QCOMPARE(!p.note.isEmpty(), noted);
  }

  void UnitsTexts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whole numbers print without a decimal point, and up to three decimal places are kept, as in
    // 0.125.
    QTest::addRow("whole") << 21.0 << "21";
    QTest::addRow("half") << 0.5 << "0.5";
    QTest::addRow("thousandths") << 0.125 << "0.125";
    // A third has no finite decimal form; 123456 is too wide; negatives are rejected: each gives
    // nullopt, which compares as empty.
    QTest::addRow("a third") << 1.0 / 3 << "";
    QTest::addRow("too wide") << 123456.0 << "";
    QTest::addRow("negative") << -1.0 << "";
  }
  void UnitsTexts() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(UnitsText(value).value_or(QString()), text);
  }
};

QTEST_MAIN(JahisReadingTest)
#include "test_jahis_reading.moc"
