/*
 * Tests the BIFF workbook writer: which cell texts are written as numbers, whether a saved sheet
 * reads back with every text, look and layout through an independent reader, how the shared string
 * table spreads over continuation records, the stream's record structure, the sheet size limits
 * and an empty sheet. Structural checks walk the bytes from BuildWorkbookStream with Records.
 * Round-trip checks save with SaveSheet and read the file with ReadWorkbook, which describes it as
 * a JSON object looked into with SheetCell and SheetText.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <csignal>

#include "report_logic/spreadsheet_export.h"
#include "report_logic/xls_workbook.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/xls_reader.h"
#include "support_sheets.h"

namespace {

// One record with its 4-byte header removed: the id, and the body as stored.
struct BiffRecord {
  quint16 id;
  QByteArray body;
};

// The records of a BIFF stream, up to the end of its bytes.
std::vector<BiffRecord> Records(const QByteArray& stream, qsizetype from = 0) {
  std::vector<BiffRecord> out;
  qsizetype at = from;
  // Each record is a little-endian 16-bit id and 16-bit body length, then the body; the loop stops
  // once fewer than 4 bytes remain, and mid clips a body cut short by the stream's end.
  while (at + 4 <= stream.size()) {
    const quint16 id = static_cast<quint8>(stream[at]) | (static_cast<quint8>(stream[at + 1]) << 8);
    const int length = static_cast<quint8>(stream[at + 2]) | (static_cast<quint8>(stream[at + 3]) << 8);
    if (id == 0 && length == 0) break;  // padding after the last record
    out.push_back({id, stream.mid(at + 4, length)});
    // A length running past the end moves at beyond the size, which ends the loop at the next
    // check.
    at += 4 + length;
  }
  return out;
}

// Little-endian 32-bit value at byte offset at; the top byte is widened to quint32 before its
// shift of 24 so it cannot land in an int's sign bit.
quint32 U32(const QByteArray& b, int at) {
  return static_cast<quint8>(b[at]) | (static_cast<quint8>(b[at + 1]) << 8) | (static_cast<quint8>(b[at + 2]) << 16) |
         (static_cast<quint32>(static_cast<quint8>(b[at + 3])) << 24);
}

// The look of the all-data list and the report: a header row, a fixed first
// column (grey, centred), Japanese texts, numbers as the screens write them,
// colours, a two-line header, a hidden row and a hidden column, merged header
// cells.
Sheet SampleSheet() {
  Sheet s = PlainSheet(6, 6);
  s.fixedRows = 1;
  s.fixedCols = 1;
  // The "\r" makes the fifth header a two-line cell, which is expected to read back wrapped; the
  // last column is the one hidden below.
  const QStringList header = {"No", "薬名", "残薬数", "残薬数", "診察日\r間隔(週)", "#Rec"};
  for (int c = 0; c < header.size(); ++c) CellAt(s, 0, c).text = header[c];
  const QList<QStringList> rows = {
      {"1", "ロキソニン錠60mg", "20", "6.6", "5.0", "1"},
      {"2", "アムロジピン錠５ｍｇ", "-3", "007", "1,234", "2"},
      {"3", "隠れた行", "0", "1e5", "12.50", "3"},
      {"4", "中止", "+5", " 7", "100", "4"},
      {"5", "", "", "", "", "5"},
  };
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) CellAt(s, r + 1, c).text = rows[r][c];
  // The fixed look, grey and centred, goes to the header row and the first column; the header then
  // also becomes bold at 9 points.
  const auto fixed = [](auto& cell) {
    cell.back = 0xE0E0E0u;
    cell.align = Qt::AlignCenter;
  };
  ForBlock(s, 0, 0, 0, 5, fixed);
  ForBlock(s, 1, 0, 5, 0, fixed);
  ForBlock(s, 0, 0, 0, 5, [](auto& cell) {
    cell.bold = true;
    cell.pointSize = 9;
  });
  CellAt(s, 1, 1).pointSize = 14;
  ForBlock(s, 1, 2, 5, 2, [](auto& cell) { cell.back = 0xC0FFFFu; });
  ForBlock(s, 1, 3, 5, 3, [](auto& cell) { cell.back = 0xF5F5F5u; });
  CellAt(s, 2, 1).back = 0x00FFFFu;
  CellAt(s, 4, 1).fore = 0xFF0000u;
  // Data columns 2 to 4 are right aligned; the header row keeps its centred alignment.
  ForBlock(s, 1, 2, 5, 4, [](auto& cell) { cell.align = Qt::AlignRight | Qt::AlignVCenter; });
  s.colWidthTwips[0] = 700;
  s.colWidthTwips[1] = 2300;
  // The hidden column is also the narrowest at 50 twips.
  s.colWidthTwips[5] = 50;
  s.colHidden[5] = true;
  // Every row 550 twips, then the header 350; row 3 is the hidden one.
  s.rowHeightTwips.assign(6, 550);
  s.rowHeightTwips[0] = 350;
  s.rowHidden[3] = true;
  // Row 0, columns 2 and 3, the two "残薬数" headers; the reader lists this range as 0, 1, 2, 4.
  s.merged.push_back({0, 2, 0, 3});
  return s;
}

// The reader returns a "\n" where the sheet holds "\r", so expected texts are converted the same
// way before comparing.
QString Shown(const QString& sheet_text) {
  QString t = sheet_text;
  t.replace(QStringLiteral("\r"), QStringLiteral("\n"));
  return t;
}

}  // namespace

class XlsWriterTest : public QObject {
  Q_OBJECT

 private slots:
  void CellNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    // As the rows show, a number is an optional minus, an integer part with no leading zero unless
    // it is just "0", and optionally a point with at least one digit after it, at most fifteen
    // digits; "-0" is refused. decimals counts the digits written after the point, so "5.0" keeps
    // 1.
    QTest::addRow("integer") << "12" << true << 12.0 << 0;
    QTest::addRow("zero") << "0" << true << 0.0 << 0;
    QTest::addRow("negative") << "-3" << true << -3.0 << 0;
    QTest::addRow("one decimal") << "6.6" << true << 6.6 << 1;
    QTest::addRow("trailing zero kept") << "5.0" << true << 5.0 << 1;
    QTest::addRow("two decimals") << "12.50" << true << 12.5 << 2;
    QTest::addRow("below one") << "0.25" << true << 0.25 << 2;
    QTest::addRow("fifteen digits") << "123456789012345" << true << 123456789012345.0 << 0;
    QTest::addRow("leading zeros") << "007" << false << 0.0 << 0;
    QTest::addRow("plus sign") << "+5" << false << 0.0 << 0;
    QTest::addRow("grouping") << "1,234" << false << 0.0 << 0;
    QTest::addRow("exponent") << "1e5" << false << 0.0 << 0;
    QTest::addRow("no integer part") << ".5" << false << 0.0 << 0;
    QTest::addRow("no decimals") << "5." << false << 0.0 << 0;
    QTest::addRow("minus zero") << "-0" << false << 0.0 << 0;
    QTest::addRow("spaces") << " 7" << false << 0.0 << 0;
    QTest::addRow("full-width digits") << "１２" << false << 0.0 << 0;
    QTest::addRow("sixteen digits") << "1234567890123456" << false << 0.0 << 0;
    QTest::addRow("date") << "2024/05/15" << false << 0.0 << 0;
    QTest::addRow("minus alone") << "-" << false << 0.0 << 0;
  }
  void CellNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    QFETCH(int, decimals);
    CellNumber n;
    QCOMPARE(ReadCellNumber(text, &n), number);
    // value and decimals are only checked when the text is taken as a number.
    if (number) {
      QCOMPARE(n.value, value);
      QCOMPARE(n.decimals, decimals);
    }
  }

  // Every cell with its look, read by an independent reader.
  void WorkbookReadsBackAsTheSheetHoldsIt() {
    QTemporaryDir dir;
    const Sheet sample = SampleSheet();
    const QString path = dir.filePath(QStringLiteral("表.xls"));
    // SaveSheet returns an error that tests false on success.
    QVERIFY(!SaveSheet(sample, path));

    QJsonObject sheet;
    QString error;
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(sheet["sheets"].toInt(), 1);
    QCOMPARE(sheet["codepage"].toInt(), 1200);
    QCOMPARE(sheet["rows"].toInt(), 6);
    QCOMPARE(sheet["cols"].toInt(), 6);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) QCOMPARE(SheetText(sheet, r, c), Shown(sample.Cell(r, c).text));

    // Numbers where the sheet shows a number, texts where the text would change.
    const QList<std::pair<QPoint, QString>> types = {
        {{1, 2}, "number"}, {{1, 3}, "number"}, {{1, 4}, "number"}, {{2, 2}, "number"}, {{2, 3}, "text"},
        {{2, 4}, "text"},   {{3, 3}, "text"},   {{3, 4}, "number"}, {{4, 2}, "text"},   {{4, 3}, "text"},
        {{0, 4}, "text"},   {{1, 1}, "text"},   {{5, 2}, "blank"},
    };
    for (const auto& [at, type] : types)
      QVERIFY2(SheetCell(sheet, at.x(), at.y())["type"].toString() == type,
               qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    QCOMPARE(SheetCell(sheet, 1, 3)["value"].toDouble(), 6.6);

    // Look.
    QVERIFY(SheetCell(sheet, 0, 1)["bold"].toBool());
    QVERIFY(!SheetCell(sheet, 1, 1)["bold"].toBool());
    QCOMPARE(SheetCell(sheet, 0, 1)["points"].toDouble(), 9.0);
    QCOMPARE(SheetCell(sheet, 1, 1)["points"].toDouble(), 14.0);
    QVERIFY(SheetCell(sheet, 0, 4)["wrap"].toBool());
    QCOMPARE(SheetCell(sheet, 1, 2)["fill"].toString(), QStringLiteral("c0ffff"));
    QCOMPARE(SheetCell(sheet, 1, 3)["fill"].toString(), QStringLiteral("f5f5f5"));
    QCOMPARE(SheetCell(sheet, 2, 1)["fill"].toString(), QStringLiteral("00ffff"));
    QCOMPARE(SheetCell(sheet, 0, 1)["fill"].toString(), QStringLiteral("e0e0e0"));  // fixed cells are grey
    // A white background is written as no fill at all.
    QVERIFY(SheetCell(sheet, 1, 1)["fill"].isNull());                               // white stays unfilled
    QCOMPARE(SheetCell(sheet, 4, 1)["fore"].toString(), QStringLiteral("ff0000"));
    // Black text, the default of PlainSheet, comes back as the automatic colour.
    QCOMPARE(SheetCell(sheet, 1, 1)["fore"].toString(), QStringLiteral("auto"));
    QCOMPARE(SheetCell(sheet, 1, 1)["align"].toInt(), 1);  // left
    QCOMPARE(SheetCell(sheet, 1, 2)["align"].toInt(), 3);  // right
    QCOMPARE(SheetCell(sheet, 0, 2)["align"].toInt(), 2);  // headers centred

    // Layout: sizes, hidden row and column, the merged header, frozen header.
    QCOMPARE(sheet["row_height"].toObject()["0"].toInt(), 350);
    QCOMPARE(sheet["row_height"].toObject()["1"].toInt(), 550);
    QCOMPARE(sheet["row_hidden"].toArray(), QJsonArray({3}));
    QCOMPARE(sheet["col_hidden"].toArray(), QJsonArray({5}));
    const QJsonObject widths = sheet["col_width"].toObject();
    // Widths 2300, 1200 and 700 twips are checked only in that order.
    QVERIFY(widths["1"].toInt() > widths["2"].toInt());
    QVERIFY(widths["2"].toInt() > widths["0"].toInt());
    // One merged range; built step by step, as braces around one array would
    // copy it with some compilers.
    QJsonArray merged;
    merged.append(QJsonArray({0, 1, 2, 4}));
    QCOMPARE(sheet["merged"].toArray(), merged);
    // The frozen pane follows fixedRows and fixedCols, one each.
    QCOMPARE(sheet["frozen"].toArray(), QJsonArray({1, 1}));
  }

  // The string table outgrows one record: it goes on in CONTINUE records, a
  // string split between two of them comes back whole, a character pair is
  // never cut in two, and every one of six thousand rows reads back.
  void LargeSheetContinuesTheStringTable() {
    const int rows = 6200;
    Sheet big = PlainSheet(rows, 3);
    big.fixedRows = 1;
    CellAt(big, 0, 0).text = "No";
    CellAt(big, 0, 1).text = "１行日記";
    CellAt(big, 0, 2).text = "記念日";
    // One character pair lands exactly on the first record's end.
    CellAt(big, 1, 1).text = QStringLiteral("a") + QString::fromUtf8("😀").repeated(3000);
    // A single long string that must come back whole however the string table splits it.
    CellAt(big, 2, 1).text = QString(QChar(u'薬')).repeated(12000);
    for (int r = 3; r < rows; ++r) {
      CellAt(big, r, 0).text = QString::number(r);
      // Each row's text differs by its number and ends with a character outside the Basic
      // Multilingual Plane, so the table holds thousands of distinct strings with pairs
      // throughout.
      CellAt(big, r, 1).text = QStringLiteral("%1日目の日記：朝の薬を飲みました𠮷").arg(r);
      // Every seventh row repeats the same text and the others are empty, so repeated strings and
      // empty cells are in the stream too.
      CellAt(big, r, 2).text = r % 7 == 0 ? QStringLiteral("ゴミの日") : QString();
    }
    const QByteArray stream = BuildWorkbookStream(big);
    int continues = 0;
    bool after_sst = false;
    // after_sst is set at the string table record, stays set through the run of 0x003C records
    // that follows and is cleared at the first other record, so only the table's own continuations
    // are counted.
    for (const BiffRecord& r : Records(stream)) {
      // No record body may exceed kBiffMaxRecordData.
      QVERIFY(r.body.size() <= kBiffMaxRecordData);
      if (r.id == 0x00FC)
        after_sst = true;
      else if (r.id == 0x003C && after_sst)
        ++continues;
      else if (after_sst)
        after_sst = false;
    }
    // The actual count is printed on failure.
    QVERIFY2(continues > 10, qPrintable(QString::number(continues)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("全データ出力.xls"));
    QVERIFY(!SaveSheet(big, path));
    QJsonObject sheet;
    QString error;
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(sheet["rows"].toInt(), rows);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 3; ++c) {
        // Stops at the first mismatch, showing up to 40 characters of what was read.
        if (SheetText(sheet, r, c) != big.Cell(r, c).text) {
          QFAIL(qPrintable(
              QStringLiteral("row %1 col %2 reads back as %3").arg(r).arg(c).arg(SheetText(sheet, r, c).left(40))));
        }
      }
    }
  }

  // The stream's own bookkeeping: the sheet's offset points at its BOF, the
  // text code page is UTF-16, and every record fits.
  void StreamStructure() {
    const QByteArray stream = BuildWorkbookStream(SampleSheet());
    const std::vector<BiffRecord> globals = Records(stream);
    QVERIFY(!globals.empty());
    // The stream opens with a BOF record whose first four body bytes must match.
    QCOMPARE(globals.front().id, quint16(0x0809));
    QCOMPARE(globals.front().body.mid(0, 4), QByteArray("\x00\x06\x05\x00", 4));
    quint32 sheet_at = 0;
    bool code_page = false;
    // The scan stops at the first 0x000A, the end of the globals; before that, the 0x0085 record's
    // first four bytes give the sheet's offset and the 0x0042 record carries the code page.
    for (const BiffRecord& r : globals) {
      if (r.id == 0x0085) sheet_at = U32(r.body, 0);
      if (r.id == 0x0042) code_page = r.body == QByteArray("\xB0\x04", 2);
      if (r.id == 0x000A) break;
    }
    QVERIFY(code_page);
    // The offset must lie inside the stream with room for more than one record header after it.
    QVERIFY(sheet_at > 0 && sheet_at + 8 < stream.size());
    // The sheet is read from its offset to the end of the stream, so it must be the stream's last
    // part.
    const std::vector<BiffRecord> sheet = Records(stream, sheet_at);
    QCOMPARE(sheet.front().id, quint16(0x0809));
    // The sheet's BOF carries its own type in body bytes 2 and 3.
    QCOMPARE(sheet.front().body.mid(2, 2), QByteArray("\x10\x00", 2));
    // The last record of the stream is the one that closed the globals, so nothing follows the
    // sheet.
    QCOMPARE(sheet.back().id, quint16(0x000A));
  }

  void TooLargeForASheet_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    // One row past kXlsMaxRows, then one column past kXlsMaxCols.
    QTest::addRow("rows") << kXlsMaxRows + 1 << 1;
    QTest::addRow("columns") << 1 << kXlsMaxCols + 1;
  }
  void TooLargeForASheet() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    const FileError e = SaveSheet(PlainSheet(rows, cols), path);
    // Either excess is refused with code 6 and a description naming 65536, and no file is made at
    // the path.
    QCOMPARE(e.code, 6);
    QVERIFY(e.description.contains(QStringLiteral("65536")));
    QVERIFY(!QFile::exists(path));
  }

  // An empty sheet still makes a workbook that opens.
  void EmptySheet() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xls"));
    // A default Sheet with no rows or columns still saves without error.
    QVERIFY(!SaveSheet(Sheet(), path));
    QJsonObject sheet;
    QString error;
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(sheet["rows"].toInt(), 0);
  }
};

QTEST_MAIN(XlsWriterTest)
#include "test_xls_writer.moc"
