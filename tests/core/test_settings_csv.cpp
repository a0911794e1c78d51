/*
 * Qt Test cases for the CSV line format and reader and for the settings files built on them.
 * Values go out through FormatCsvLine and come back through ParseCsv or ReadCsvFile. The
 * single-value settings are reached through one function-pointer type, so a single table of rows
 * covers all four files. Each test works in its own QTemporaryDir, with files written and read raw
 * through WriteRaw and ReadAll. A FileError tests true on failure, so QVERIFY(!op(...)) expects
 * success.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/messages.h"
#include "core/settings_csv.h"
#include "core/sjis.h"
#include "support/files.h"

namespace {

using SettingOp = FileError (*)(SettingsMode, const QString&, qint16&);

// The read and write operation of a single-value settings file.
SettingOp SettingOf(const QString& file) {
  if (file == QString::fromUtf8(kChimeFileName)) return &ChimeSetting;
  if (file == QString::fromUtf8(kLastRowFileName)) return &LastRowSetting;
  if (file == QString::fromUtf8(kAlarmToneFileName)) return &AlarmToneSetting;
  // Any name not matched above, kTextSizeFileName among them, yields the text-size operation; the
  // tests pass only the four known names.
  return &TextSizeSetting;
}

}  // namespace

class SettingsCsvTest : public QObject {
  Q_OBJECT

 private slots:
  void FormatLine() {
    // Numbers go out bare and texts in double quotes, fields joined by commas and each line ended
    // by CR LF, e.g. {"07:00", -3, 1.5} gives "07:00",-3,1.5 then CR LF.
    QCOMPARE(FormatCsvLine({qint64{0}}), QByteArray("0\r\n"));
    QCOMPARE(FormatCsvLine({QString("07:00"), qint64{-3}, 1.5}), QByteArray("\"07:00\",-3,1.5\r\n"));
    // Text outside ASCII is written as the Shift JIS bytes from EncodeSjis inside the quotes, not
    // as UTF-8.
    QCOMPARE(FormatCsvLine({QString::fromUtf8("燃えるゴミ")}),
             QByteArray("\"") + EncodeSjis(QString::fromUtf8("燃えるゴミ")).bytes + "\"\r\n");
  }

  // Each row gives the raw bytes, the texts of the first parsed line and how many lines the parse
  // must yield.
  void ParseLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<int>("lineCount");
    QTest::addRow("number") << QByteArray("1\r\n") << QStringList{"1"} << 1;
    // Blanks around a value are dropped, so the space after "12:00" and before 3 leave "12:00" and
    // "3".
    QTest::addRow("texts and numbers") << QByteArray("\"07:00\",\"12:00\" , 3\r\n\"x\"\r\n")
                                       << QStringList{"07:00", "12:00", "3"} << 2;
    QTest::addRow("comma inside quotes") << QByteArray("\"a,b\",c") << QStringList{"a,b", "c"} << 1;
    QTest::addRow("doubled quote") << QByteArray("\"say \"\"hi\"\"\"") << QStringList{"say \"hi\""} << 1;
    // Blank lines are not counted: "\n\n5\n\n6" yields two lines, the first holding only "5".
    QTest::addRow("LF only and blank lines") << QByteArray("\n\n5\n\n6") << QStringList{"5"} << 2;
    QTest::addRow("empty") << QByteArray() << QStringList{} << 0;
    // An open quote ends at the line end rather than swallowing the next line, so "abc" and 7
    // still make two lines.
    QTest::addRow("unterminated quote stops at line end") << QByteArray("\"abc\r\n7\r\n") << QStringList{"abc"} << 2;
    // The explicit length 5 keeps both NUL bytes in the array; the parser must skip them.
    QTest::addRow("NUL bytes ignored") << QByteArray("1\0\0\r\n", 5) << QStringList{"1"} << 1;
    // An empty field stays in place as "", so later values keep their column positions.
    QTest::addRow("empty value between commas") << QByteArray("1,,2") << QStringList{"1", "", "2"} << 1;
  }
  void ParseLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, first);
    QFETCH(int, lineCount);
    const QList<CsvLine> lines = ParseCsv(bytes);
    QCOMPARE(lines.size(), lineCount);
    QStringList got;
    // The guard keeps first() from being called on the empty list of the "empty" row.
    if (!lines.isEmpty())
      for (const CsvValue& v : lines.first()) got << v.text;
    QCOMPARE(got, first);
  }

  void RoundTripOfTexts() {
    // The text holds a comma, quotes and characters outside ASCII, so each escaping rule and the
    // Shift JIS path must undo exactly on the way back.
    const QString tricky = QString::fromUtf8("ゴミ,\"出し\"　①");
    const QList<CsvLine> lines = ParseCsv(FormatCsvLine({tricky, qint64{12}}));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0][0].text, tricky);
    QVERIFY(lines[0][0].quoted);
    QCOMPARE(lines[0][1].Number(), 12.0);
  }

  // Each single-value setting: its default for a missing, empty or odd
  // file. The chime and the last row make their file when it is missing;
  // the alarm tone and the text size are read without making one.
  void SettingFilesDefaultAndRoundTrip_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // "<missing>" for no file
    QTest::addColumn<int>("expected");
    const QString chime = QString::fromUtf8(kChimeFileName);
    const QString last = QString::fromUtf8(kLastRowFileName);
    const QString tone = QString::fromUtf8(kAlarmToneFileName);
    const QString size = QString::fromUtf8(kTextSizeFileName);
    QTest::addRow("chime missing") << chime << QByteArray("<missing>") << 0;
    QTest::addRow("chime on") << chime << QByteArray("1\r\n") << 1;
    QTest::addRow("chime empty") << chime << QByteArray() << 0;
    QTest::addRow("chime garbled") << chime << QByteArray("\xff\xfe\x01zz") << 0;
    // Only 1 turns the chime on; any other number reads as off.
    QTest::addRow("chime odd number is off") << chime << QByteArray("7\r\n") << 0;
    QTest::addRow("last row missing") << last << QByteArray("<missing>") << 1;
    QTest::addRow("last row 5") << last << QByteArray("5\r\n") << 5;
    QTest::addRow("last row text") << last << QByteArray("\"abc\"\r\n") << 1;
    // 5 is kept, but 99999 and 0 both fall back to row 1.
    QTest::addRow("last row too big") << last << QByteArray("99999\r\n") << 1;
    QTest::addRow("last row zero") << last << QByteArray("0\r\n") << 1;
    QTest::addRow("tone missing is on") << tone << QByteArray("<missing>") << 1;
    QTest::addRow("tone off") << tone << QByteArray("0\r\n") << 0;
    QTest::addRow("tone on") << tone << QByteArray("1\r\n") << 1;
    // Only 0 silences the tone; any other number, an empty file or garbled bytes all read as on.
    QTest::addRow("tone other number rings") << tone << QByteArray("7\r\n") << 1;
    QTest::addRow("tone empty rings") << tone << QByteArray() << 1;
    QTest::addRow("tone garbled rings") << tone << QByteArray("\xff\xfe\x01zz") << 1;
    QTest::addRow("size missing") << size << QByteArray("<missing>") << 100;
    QTest::addRow("size 150") << size << QByteArray("150\r\n") << 150;
    QTest::addRow("size 200 without line end") << size << QByteArray("200") << 200;
    // Only the steps in kTextSizes are accepted: 150 and 200 read as given, while 160, lying
    // between steps, falls back to 100.
    QTest::addRow("size between steps") << size << QByteArray("160\r\n") << 100;
    QTest::addRow("size too large") << size << QByteArray("400\r\n") << 100;
    QTest::addRow("size as text") << size << QByteArray("\"abc\"\r\n") << 100;
    // 99999999 does not fit in a qint16, and it too yields 100.
    QTest::addRow("size huge") << size << QByteArray("99999999\r\n") << 100;
  }
  void SettingFilesDefaultAndRoundTrip() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // The "<missing>" marker means no file is written at all.
    if (content != "<missing>") QVERIFY(WriteRaw(path, content));
    // -99 is no valid value for any setting, so a read that left the value untouched would fail
    // the compare.
    qint16 value = -99;
    // A read reports success even for a missing or odd file; the default replaces the value
    // instead.
    QVERIFY(!SettingOf(file)(SettingsMode::kRead, dir.path(), value));
    QCOMPARE(int(value), expected);
    const bool made_when_missing =
        file == QString::fromUtf8(kChimeFileName) || file == QString::fromUtf8(kLastRowFileName);
    if (content == "<missing>") {
      if (made_when_missing)
        QCOMPARE(ReadAll(path), QByteArray::number(expected) + "\r\n");
      else
        QVERIFY(!QFile::exists(path));
    }
  }

  void ChimeToggledTwiceKeepsItsFirstValue() {
    QTemporaryDir dir;
    qint16 chime = 0;
    // Reading with no file creates it with the default 0, which becomes the baseline.
    QVERIFY(!ChimeSetting(SettingsMode::kRead, dir.path(), chime));
    const QByteArray before = ReadAll(dir.filePath(QString::fromUtf8(kChimeFileName)));
    for (int i = 0; i < 2; ++i) {
      // The two flips write 1 and then 0, so the file must end byte for byte as the first read
      // left it.
      chime = chime == 1 ? 0 : 1;
      QVERIFY(!ChimeSetting(SettingsMode::kWrite, dir.path(), chime));
    }
    QCOMPARE(ReadAll(dir.filePath(QString::fromUtf8(kChimeFileName))), before);
  }

  void WriteFailureKeepsTheOldFile() {
    QTemporaryDir dir;
    qint16 row = 7;
    QVERIFY(!LastRowSetting(SettingsMode::kWrite, dir.path(), row));
    const QString path = dir.filePath(QString::fromUtf8(kLastRowFileName));
    QCOMPARE(ReadAll(path), QByteArray("7\r\n"));
    // No leftovers of the temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    qint16 other = 3;
    // The target folder does not exist, so the write fails and the file in the real folder must
    // still hold 7.
    const FileError e = LastRowSetting(SettingsMode::kWrite, dir.filePath("missing"), other);
    QVERIFY(e);
    QCOMPARE(ReadAll(path), QByteArray("7\r\n"));
  }

  void AlarmToneAndTextSizeWrite_data() {
    QTest::addColumn<bool>("tone");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("tone off") << true << 0 << QByteArray("0\r\n");
    QTest::addRow("tone on") << true << 1 << QByteArray("1\r\n");
    // Any nonzero tone value is stored as 1.
    QTest::addRow("tone odd value on") << true << 3 << QByteArray("1\r\n");
    // One row per allowed text size; the "%d" name keeps the row names distinct.
    for (int size : kTextSizes) QTest::addRow("size %d", size) << false << size << QByteArray::number(size) + "\r\n";
    // 130 is not a step and is stored as 100.
    QTest::addRow("size off the steps") << false << 130 << QByteArray("100\r\n");
  }
  void AlarmToneAndTextSizeWrite() {
    QFETCH(bool, tone);
    QFETCH(int, value);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    auto op = SettingOf(QString::fromUtf8(tone ? kAlarmToneFileName : kTextSizeFileName));
    qint16 v = static_cast<qint16>(value);
    QVERIFY(!op(SettingsMode::kWrite, dir.path(), v));
    const QString path = dir.filePath(QString::fromUtf8(tone ? kAlarmToneFileName : kTextSizeFileName));
    QCOMPARE(ReadAll(path), bytes);
    qint16 back = -1;
    QVERIFY(!op(SettingsMode::kRead, dir.path(), back));
    // The write takes the value by reference, and this compare passes only if it also replaced v
    // with what was stored, e.g. 3 becomes 1 and 130 becomes 100.
    QCOMPARE(back, v);
    // A folder that cannot be written keeps no half file and says so.
    QVERIFY(op(SettingsMode::kWrite, dir.filePath("missing"), v));
  }

  void UnreadableSettingIsReportedWithTheDefault() {
    QTemporaryDir dir;
    // A folder with the settings file's name makes the read fail.
    QVERIFY(QDir(dir.path()).mkdir(QString::fromUtf8(kTextSizeFileName)));
    qint16 size = 175;
    // The failure is reported, yet the value is still set to the default 100, overwriting the 175.
    QVERIFY(TextSizeSetting(SettingsMode::kRead, dir.path(), size));
    QCOMPARE(size, qint16{100});
  }

  // A settings file larger than any the program writes is refused unread,
  // with a message that names it; one at the bound is still read. The large
  // files are sparse: nothing is really written.
  void OversizedFileIsRefusedUnread_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::addRow("at the bound") << kMaxSettingsFileBytes << true;
    QTest::addRow("one byte past") << kMaxSettingsFileBytes + 1 << false;
    QTest::addRow("100 MB") << qint64{100} * 1024 * 1024 << false;
  }
  void OversizedFileIsRefusedUnread() {
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("イベント.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A real first line is written before resize pads the file.
    QVERIFY(file.write("\"1\",\"2\"\r\n") > 0);
    // Resizing pads with zero bytes; since the parser skips NULs, the file at the bound still
    // yields "1" as its first value.
    QVERIFY(file.resize(size));
    file.close();
    QList<CsvLine> lines;
    const FileError e = ReadCsvFile(path, &lines);
    if (read) {
      QVERIFY(!e);
      QCOMPARE(lines.first().first().text, QString("1"));
      return;
    }
    QCOMPARE(e.cause, FileError::Cause::kTooLarge);
    // A refused file leaves the output list empty.
    QVERIFY(lines.isEmpty());
    const QString text = BuildMessage(ErrorReportLines(QString::fromUtf8("イベント読込"), e));
    // The message must name the file inside 「」 and carry the advice phrase; qPrintable(text) shows
    // the whole message on failure.
    QVERIFY2(text.contains(QString::fromUtf8("「イベント.csv」が大きすぎるので、読み込みません")), qPrintable(text));
    QVERIFY2(text.contains(QString::fromUtf8("削除するか")), qPrintable(text));
  }

  // 2024 is the default handed to DisplayYear; only years from 2011 to 2035 replace it.
  void DisplayYear_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("year");
    QTest::addRow("missing") << QByteArray("<missing>") << 2024;
    QTest::addRow("2030") << QByteArray("2030\r\n") << 2030;
    QTest::addRow("lower bound") << QByteArray("2011") << 2011;
    QTest::addRow("upper bound") << QByteArray("2035") << 2035;
    QTest::addRow("2040 ignored") << QByteArray("2040\r\n") << 2024;
    QTest::addRow("2010 ignored") << QByteArray("2010\r\n") << 2024;
    // The leading number of a quoted text is taken, so "2029年" gives 2029.
    QTest::addRow("leading number of a text") << QByteArray("\"2029年\"") << 2029;
    QTest::addRow("garbage") << QByteArray("\x82\xa0") << 2024;
    QTest::addRow("empty") << QByteArray() << 2024;
  }
  void DisplayYear() {
    QFETCH(QByteArray, content);
    QFETCH(int, year);
    QTemporaryDir dir;
    if (content != "<missing>") QVERIFY(WriteRaw(dir.filePath(QString::fromUtf8(kDisplayYearFileName)), content));
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide.
    QCOMPARE(::DisplayYear(dir.path(), 2024), year);
  }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(SettingsCsvTest)
#include "test_settings_csv.moc"
