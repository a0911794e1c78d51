/*
 * Tests the export side of the report logic: how dated export file names are built and numbered,
 * where the export folder is made, how a path splits into folder and name, how a save fails or
 * replaces a file, and what the user is told when the workbook is handed to the spreadsheet
 * program. Each test works inside its own QTemporaryDir, with AppPaths::Under rooting the
 * program's folders there. Saved files are checked by reading them back with the tests' workbook
 * reader. The opening step runs against fake dialogs, shell and waiter, so no program or window is
 * involved.
 */
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <csignal>

#include "report_logic/spreadsheet_export.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/xls_reader.h"
#include "support_sheets.h"

namespace {

// A fixed day, so every expected name carries 2024_05_15; tests that need another day use
// kToday.addDays.
const QDate kToday(2024, 5, 15);

// A small table of one header row and one row of data.
Sheet Table(const QString& text) {
  // The first row is fixed so the writer treats it as a header; tests tell saves apart by the text
  // at row 1, column 0.
  Sheet s = PlainSheet(2, 2);
  s.fixedRows = 1;
  CellAt(s, 0, 0).text = QStringLiteral("薬名");
  CellAt(s, 0, 1).text = QStringLiteral("残薬数");
  CellAt(s, 1, 0).text = text;
  CellAt(s, 1, 1).text = QStringLiteral("30");
  return s;
}

QStringList FilesIn(const QString& dir) {
  // Hidden and system entries are listed too, so a dot or temporary file left by a save would show
  // up in the comparisons; names come sorted.
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class SpreadsheetExportTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row holds a prefix, a sequence number and the expected name: the prefix, the date with
  // underscores, then the number padded to three digits (12 gives 012). In "../x" the leading dot
  // and the slash both become underscores, so the name points at no parent folder.
  void FileNames_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addRow("hospital") << "全病院" << 1 << "全病院2024_05_15_001.xls";
    QTest::addRow("last number") << "A病院" << 999 << "A病院2024_05_15_999.xls";
    QTest::addRow("no prefix") << "" << 12 << "2024_05_15_012.xls";
    QTest::addRow("slash") << "内科/外科" << 1 << "内科_外科2024_05_15_001.xls";
    QTest::addRow("up a level") << "../x" << 1 << "_._x2024_05_15_001.xls";
    QTest::addRow("refused characters") << "a\\b:c*d?e\"f<g>h|i\tj" << 1 << "a_b_c_d_e_f_g_h_i_j2024_05_15_001.xls";
  }
  void FileNames() {
    QFETCH(QString, prefix);
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(ExportFileName(prefix, kToday, number), name);
  }

  // 300 copies of a three-byte UTF-8 character are 900 bytes; the name must be cut within the
  // prefix to fit 255 bytes, keep the date and number whole, and still be creatable on disk.
  void LongPrefixStillMakesAFileName() {
    const QString name = ExportFileName(QString(300, u'病'), kToday, 1);
    QVERIFY(name.toUtf8().size() <= 255);
    QVERIFY(name.endsWith(QStringLiteral("2024_05_15_001.xls")));
    QVERIFY(name.startsWith(u'病'));
    QTemporaryDir dir;
    QVERIFY(WriteRaw(dir.filePath(name), "x"));
  }

  // Three exports on a day: _001, _002, _003; a deleted _001 is the next
  // one given out again, and then the numbers go on after the highest.
  void NumbersTakeTheLowestFree() {
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
    QStringList names;
    for (int i = 0; i < 3; ++i) {
      // Each call sees the files saved so far, so the save inside the loop is what moves the next
      // call on to the next number.
      const ExportPath next = NextExportFileName(paths, QStringLiteral("全病院"), kToday);
      QVERIFY(next.ok());
      QVERIFY(!SaveSheet(Table(QStringLiteral("薬%1").arg(i)), next.path));
      names << SplitPath(next.path).name;
    }
    QCOMPARE(names, QStringList({"全病院2024_05_15_001.xls", "全病院2024_05_15_002.xls", "全病院2024_05_15_003.xls"}));
    // The directory part is ExportDir itself, including its trailing separator, so ExportDir plus
    // a name gives a full path.
    QCOMPARE(SplitPath(NextExportFileName(paths, "全病院", kToday).path).directory, paths.ExportDir());

    // Removing _001 leaves a gap below the highest number; the next name fills the gap rather than
    // going on to _004.
    QVERIFY(QFile::remove(paths.ExportDir() + names[0]));
    ExportPath again = NextExportFileName(paths, QStringLiteral("全病院"), kToday);
    QCOMPARE(SplitPath(again.path).name, names[0]);
    QVERIFY(!SaveSheet(Table(QStringLiteral("新")), again.path));
    // With the gap filled, 001 to 003 are taken again, so the next is 004.
    QCOMPARE(SplitPath(NextExportFileName(paths, "全病院", kToday).path).name,
             QStringLiteral("全病院2024_05_15_004.xls"));
    // Another prefix or another day starts at 1.
    QCOMPARE(SplitPath(NextExportFileName(paths, "A病院", kToday).path).name,
             QStringLiteral("A病院2024_05_15_001.xls"));
    // Only names with the same prefix and the same day count as taken.
    QCOMPARE(SplitPath(NextExportFileName(paths, "全病院", kToday.addDays(1)).path).name,
             QStringLiteral("全病院2024_05_16_001.xls"));

    QJsonObject sheet;
    QString error;
    // The file saved second still holds "薬1", so later saves in the loop did not overwrite it.
    QVERIFY2(ReadWorkbook(paths.ExportDir() + names[1], &sheet, &error), qPrintable(error));
    QCOMPARE(SheetText(sheet, 1, 0), QStringLiteral("薬1"));
  }

  // With _001 to _998 taken the last name, _999, is still given out; with
  // all 999 names of the day taken: no name, a message, and no file touched.
  void AllNumbersTaken() {
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
    // Like SaveSheet, MakeExportDirectory returns an error that tests false on success, hence the
    // negation.
    QVERIFY(!MakeExportDirectory(paths));
    // Numbers 1 to 998 are written raw, each file holding its own number, so any later overwrite
    // would change its contents.
    for (int n = 1; n < kLastExportNumber; ++n)
      QVERIFY(WriteRaw(paths.ExportDir() + ExportFileName(QStringLiteral("全病院"), kToday, n), QByteArray::number(n)));
    const ExportPath last = NextExportFileName(paths, QStringLiteral("全病院"), kToday);
    QVERIFY(last.ok());
    QCOMPARE(last.path, paths.ExportDir() + QStringLiteral("全病院2024_05_15_999.xls"));
    QVERIFY(WriteRaw(last.path, QByteArray::number(kLastExportNumber)));
    const ExportPath next = NextExportFileName(paths, QStringLiteral("全病院"), kToday);
    // Running out is not a file error: error stays empty and only the notice carries a warning
    // naming the count and the prefix.
    QVERIFY(!next.ok());
    QVERIFY(!next.error);
    QCOMPARE(next.notice.icon, Dialogs::Icon::kWarning);
    QVERIFY(next.notice.text.contains(QStringLiteral("999個")));
    QVERIFY(next.notice.text.contains(QStringLiteral("全病院")));
    // Still exactly the 999 files, and file 7 still holds "7": the search only looks at names.
    QCOMPARE(FilesIn(paths.ExportDir()).size(), kLastExportNumber);
    QCOMPARE(ReadAll(paths.ExportDir() + ExportFileName(QStringLiteral("全病院"), kToday, 7)), QByteArray("7"));
  }

  // A link left where a name would go is not written through.
  void DanglingLinkCountsAsTaken() {
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
    QVERIFY(!MakeExportDirectory(paths));
    // The link points at elsewhere.xls, which is never created, so it dangles; the expected _002
    // means the name counts as taken even though following the link finds no file.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere.xls")),
                        paths.ExportDir() + ExportFileName(QStringLiteral("全病院"), kToday, 1)));
    QCOMPARE(SplitPath(NextExportFileName(paths, "全病院", kToday).path).name,
             QStringLiteral("全病院2024_05_15_002.xls"));
  }

  void ExportDirectoryIsMadeOnDemand() {
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
    // AppPaths::Under alone makes no folder; the first NextExportFileName call creates it.
    QVERIFY(!QFileInfo::exists(paths.ExportDir()));
    const ExportPath next = NextExportFileName(paths, QStringLiteral("全病院"), kToday);
    QVERIFY(next.ok());
    QVERIFY(QFileInfo(paths.ExportDir()).isDir());
    QVERIFY(paths.ExportDir().endsWith(QStringLiteral("DataCabinet/エクセル出力/")));
  }

  void ExportDirectoryCannotBeMade() {
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
    // A plain file named DataCabinet stands where the folder must go, so creating the export
    // folder beneath it fails.
    QVERIFY(WriteRaw(dir.filePath(QStringLiteral("DataCabinet")), "not a folder"));
    const ExportPath next = NextExportFileName(paths, QStringLiteral("全病院"), kToday);
    QVERIFY(!next.ok());
    // This failure comes back as error code 76 with an empty notice, the reverse of running out of
    // numbers.
    QCOMPARE(next.error.code, 76);
    QVERIFY(next.notice.IsEmpty());
  }

  void SplitPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    // The split is at the last separator: the directory keeps its trailing slash and the name is
    // what follows, so a path with no separator is all name and one ending in a separator is all
    // directory.
    QTest::addRow("full") << "/home/u/DataCabinet/エクセル出力/全病院2024_05_15_001.xls"
                          << "/home/u/DataCabinet/エクセル出力/"
                          << "全病院2024_05_15_001.xls";
    QTest::addRow("name only") << "全データ出力.xls"
                               << ""
                               << "全データ出力.xls";
    QTest::addRow("directory only") << "/home/u/"
                                    << "/home/u/"
                                    << "";
    QTest::addRow("empty") << ""
                           << ""
                           << "";
  }
  void SplitPaths() {
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QFETCH(QString, name);
    const SplitPathResult split = SplitPath(path);
    QCOMPARE(split.directory, directory);
    QCOMPARE(split.name, name);
  }

  // A save that cannot be made is an error, and leaves no file behind.
  void FailedSaveLeavesNothing_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("code");
    // Both rows give code 76: a missing parent folder and a parent that is the plain file made
    // below fail alike.
    QTest::addRow("missing folder") << "no such folder/全病院.xls" << 76;
    QTest::addRow("folder is a file") << "a file/全病院.xls" << 76;
  }
  void FailedSaveLeavesNothing() {
    QFETCH(QString, relative);
    QFETCH(int, code);
    QTemporaryDir dir;
    QVERIFY(WriteRaw(dir.filePath(QStringLiteral("a file")), "x"));
    const FileError e = SaveSheet(Table(QStringLiteral("薬")), dir.filePath(relative));
    QCOMPARE(e.code, code);
    // Only the blocking file remains, so the failed save left neither its target nor a temporary
    // file.
    QCOMPARE(FilesIn(dir.path()), QStringList({"a file"}));
  }

  // A write that breaks off half-way (here: the file size limit) keeps the
  // previous workbook whole and leaves no temporary file.
  void WriteBrokenOffKeepsThePreviousFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(kAllDataExportName);
    QVERIFY(!SaveSheet(Table(QStringLiteral("前回")), path));
    const QByteArray before = ReadAll(path);

    // 3000 rows of text make a workbook far larger than the 16384-byte limit set below, while the
    // earlier two-row save fits easily.
    Sheet big = PlainSheet(3000, 2);
    for (int r = 0; r < 3000; ++r) CellAt(big, r, 0).text = QStringLiteral("%1日目の日記").arg(r);
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it makes
    // the write fail with an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, and both it and the signal handler are set back before any
    // check runs.
    small.rlim_cur = 16384;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const FileError e = SaveSheet(big, path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);

    QVERIFY(e);
    // The target is byte for byte the previous workbook, so none of the new contents reached it.
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(FilesIn(dir.path()), QStringList({kAllDataExportName}));
  }

  // The all-data export has one name; each export replaces the last.
  void AllDataExportReplacesThePrevious() {
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
    QVERIFY(!MakeExportDirectory(paths));
    const QString path = paths.ExportDir() + kAllDataExportName;
    QVERIFY(!SaveSheet(Table(QStringLiteral("一回目")), path));
    // The same path is saved twice; the second save must replace the first without error.
    QVERIFY(!SaveSheet(Table(QStringLiteral("二回目")), path));
    QJsonObject sheet;
    QString error;
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(SheetText(sheet, 1, 0), QStringLiteral("二回目"));
    // No numbered or backup copy sits beside the single name.
    QCOMPARE(FilesIn(paths.ExportDir()), QStringList({kAllDataExportName}));
  }

  // The workbook goes to the spreadsheet program, and the message says where
  // the file is either way, offering its folder.
  void OpenInSpreadsheet_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("shell_answers");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("first_line");
    // shell_answers is what the fake shell reports when asked to open, opened lists the paths it
    // was asked to open, and first_line is how the message must start, empty when no message is
    // expected.
    QTest::addRow("opened") << "/x/全病院2024_05_15_001.xls" << true << QStringList{"/x/全病院2024_05_15_001.xls"}
                            << "エクセル形式のファイルに出力しました。";
    // A path of "**" is not passed to the shell at all, and no message is shown.
    QTest::addRow("nothing to open") << "**" << true << QStringList{} << QString();
    // When the shell cannot open the file it was still asked to, and the message, worded as a
    // not-found, still ends with the path.
    QTest::addRow("no program") << "/x/a.xls" << false << QStringList{"/x/a.xls"}
                                << "エクセル形式のファイルを開くアプリケーションが見つかりませんでした。";
  }
  void OpenInSpreadsheet() {
    QFETCH(QString, path);
    QFETCH(bool, shell_answers);
    QFETCH(QStringList, opened);
    QFETCH(QString, first_line);
    FakeDialogs dialogs;
    FakeShell shell;
    shell.answer = shell_answers;
    FakeWaiter waiter;
    ::OpenInSpreadsheet(dialogs, shell, waiter, path);
    QCOMPARE(shell.opened, opened);
    if (first_line.isEmpty()) {
      QVERIFY(dialogs.shown.empty());
      return;
    }
    // Exactly one message, and it offers the folder-opening button before the close button.
    QCOMPARE(dialogs.Told().size(), 1);
    QVERIFY(dialogs.LastText().startsWith(first_line));
    QVERIFY(dialogs.LastText().endsWith(path));
    QCOMPARE(dialogs.last_buttons, (QStringList{QStringLiteral("フォルダを開く"), QStringLiteral("閉じる")}));
  }
};

QTEST_MAIN(SpreadsheetExportTest)
#include "test_spreadsheet_export.moc"
