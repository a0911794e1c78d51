/*
 * Checks the backup module against a fixture data folder: writing, listing and checking a backup,
 * restoring it byte for byte, refusing damaged archives, failing cleanly on a full disk, thinning
 * old backups and copying one elsewhere. Each test builds a fresh DataFixture, fills it with Fill
 * and writes one good backup first, because later steps restore from it or compare against it.
 * Records takes a snapshot of the folder to compare before and after. MakeArchive writes zips with
 * libarchive directly, so damaged content reaches the module without passing through its own
 * writer.
 */
#include <archive.h>
#include <archive_entry.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTest>

#include "core/backup.h"
#include "core/sjis.h"
#include "support/data_fixture.h"

namespace {

// Every file under DataCabinet/ but the backups, with its bytes.
QMap<QString, QByteArray> Records(const QString& data_dir) {
  QMap<QString, QByteArray> files;
  // Hidden is included so dot files are compared too, and paths are kept relative so snapshots
  // taken at different moments compare key by key.
  QDirIterator it(data_dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(data_dir).relativeFilePath(path);
    // Backups are left out because restores and failed writes may add archives, and only the
    // records themselves must match.
    if (rel.startsWith(QString::fromUtf8("バックアップ/"))) continue;
    QFile f(path);
    // A file that cannot be opened is simply missing from the map, so it shows up as a key
    // difference.
    if (f.open(QIODevice::ReadOnly)) files.insert(rel, f.readAll());
  }
  return files;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  // Parent folders such as 画像Data are created first, since QFile does not create them.
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  // On failure QVERIFY returns from this helper only, but QTest still marks the calling test as
  // failed.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A zip archive of the given entries, written the plain way (no checks), to
// stand for damaged or foreign backups.
void MakeArchive(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  // Entry names are stored as UTF-8 so the Japanese file names reach the reader as written.
  archive_write_set_options(a, "hdrcharset=UTF-8");
  QCOMPARE(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
  for (const auto& [name, bytes] : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, name.toUtf8().constData());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    // The declared size matches the bytes written, so the only damage is the one each test puts in
    // the content.
    archive_entry_set_size(e, bytes.size());
    archive_write_header(a, e);
    archive_write_data(a, bytes.constData(), bytes.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// A fixed moment gives a predictable daily archive name, 2026-12-13.zip, and later moments are
// offsets from it.
const QDateTime kBackupMoment(QDate(2026, 12, 13), QTime(8, 15, 0));

}  // namespace

class BackupTest : public QObject {
  Q_OBJECT

  // A data folder like a user's: two medicines, 40 days, a settings file, a picture.
  void Fill(DataFixture& f) {
    f.AddMedicine("1", "0", "1", "0");
    f.AddMedicine("0", "2", "0", "0");
    // Forty days from 2026-11-20, which ListBackups must report back as days 40.
    f.MakeDays(QDate(2026, 11, 20), 40);
    WriteFile(f.settings_dir + QString::fromUtf8("/標準服薬時間.csv"), "07:00,12:00,19:00,21:30\r\n");
    WriteFile(f.data_dir + QString::fromUtf8("/画像Data/G0001.jpg"), QByteArray(5000, 'p'));
  }

 private slots:
  void BackupListedAndRestoredByteForByte() {
    DataFixture f;
    Fill(f);
    const QMap<QString, QByteArray> before = Records(f.data_dir);
    const BackupOutcome made = WriteBackup(f.data_dir, BackupKind::kDaily, kBackupMoment);
    QVERIFY2(made.ok(), qPrintable(made.problem));
    // A daily backup is named by its date alone.
    QCOMPARE(QFileInfo(made.path).fileName(), QString("2026-12-13.zip"));
    QVERIFY(HasDailyBackup(f.data_dir, kBackupMoment.date()));
    QVERIFY(CheckBackup(made.path).isEmpty());

    const QList<BackupInfo> list = ListBackups(f.data_dir);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].medicines, 2);
    QCOMPARE(list[0].days, 40);
    QCOMPARE(list[0].made, kBackupMoment);

    // A mistake: a medicine removed, its picture gone, a setting changed.
    const QString list_file = f.data_dir + QString::fromUtf8("/おくすりリスト.dat");
    // Only the first kSize bytes are kept, so the list now holds one medicine record.
    WriteFile(list_file, before.value(QString::fromUtf8("おくすりリスト.dat")).left(MedicineRecord::kSize));
    QFile::remove(f.data_dir + QString::fromUtf8("/画像Data/G0001.jpg"));
    WriteFile(f.settings_dir + QString::fromUtf8("/新しい設定.csv"), "x");
    // An hour later, so the backup of the current state taken by the restore gets its own name.
    const BackupOutcome restored = RestoreBackup(f.data_dir, made.path, kBackupMoment.addSecs(3600));
    QVERIFY2(restored.ok(), qPrintable(restored.problem));
    const QMap<QString, QByteArray> after = Records(f.data_dir);
    // Equal key lists show that the restore removed the new settings file and brought back the
    // deleted picture.
    QCOMPARE(after.keys().join(","), before.keys().join(","));
    for (const QString& k : before.keys()) QVERIFY2(after.value(k) == before.value(k), qPrintable(k));
    // The state before the restore was kept too, so the restore can be undone.
    QCOMPARE(ListBackups(f.data_dir).size(), 2);
    // The newest entry holds the one-medicine state from just before the restore, so the restore
    // can be undone from it.
    QCOMPARE(ListBackups(f.data_dir)[0].medicines, 1);
  }

  // Each row names a kind of damage and a fragment of the message that both CheckBackup and
  // RestoreBackup must give for it.
  void RefusedArchivesChangeNothing_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("told");
    QTest::newRow("cut short") << "truncated"
                               << "読めません";
    QTest::newRow("medicine record cut") << "medicine length"
                                         << "途中で切れて";
    QTest::newRow("day record cut") << "day length"
                                    << "途中で切れて";
    QTest::newRow("days not one after another") << "day gap"
                                                << "続いていません";
    QTest::newRow("name that does not decode") << "bad name"
                                               << "名前が読めません";
    QTest::newRow("a ../ entry") << "dotdot"
                                 << "見知らぬファイル";
    QTest::newRow("an absolute path") << "absolute"
                                      << "見知らぬファイル";
    QTest::newRow("a file of another program") << "foreign"
                                               << "見知らぬファイル";
    QTest::newRow("no day file") << "no days"
                                 << "入っていません";
  }
  void RefusedArchivesChangeNothing() {
    QFETCH(QString, damage);
    QFETCH(QString, told);
    DataFixture f;
    Fill(f);
    const BackupOutcome good = WriteBackup(f.data_dir, BackupKind::kDaily, kBackupMoment);
    QVERIFY(good.ok());
    const QMap<QString, QByteArray> records = Records(f.data_dir);
    const QByteArray meds = records.value(QString::fromUtf8("おくすりリスト.dat"));
    const QByteArray days = records.value(QString::fromUtf8("Myイベント.dat"));
    const QString med_name = QString::fromUtf8("おくすりリスト.dat");
    const QString day_name = QString::fromUtf8("Myイベント.dat");
    const QString path = f.dir.filePath("damaged.zip");
    if (damage == "truncated") {
      QFile in(good.path);
      QVERIFY(in.open(QIODevice::ReadOnly));
      WriteFile(path, in.readAll().left(static_cast<int>(in.size() / 2)));
    } else if (damage == "medicine length") {
      // One byte short, so the list length is no longer a whole number of records.
      MakeArchive(path, {{med_name, meds.left(meds.size() - 1)}, {day_name, days}});
    } else if (damage == "day length") {
      MakeArchive(path, {{med_name, meds}, {day_name, days + "x"}});
    } else if (damage == "day gap") {
      QByteArray gap = days;
      // Ten bytes at the start of the sixth day record are overwritten with a far date, breaking
      // the run of one day after another.
      gap.replace(DayRecord::kSize * 5, 10, "2027/01/01");
      MakeArchive(path, {{med_name, meds}, {day_name, gap}});
    } else if (damage == "bad name") {
      QByteArray bad = meds;
      // 0x81 is a Shift_JIS lead byte and 0x00 cannot follow it, so the first name cannot be
      // decoded.
      bad[0] = '\x81';
      bad[1] = '\x00';
      MakeArchive(path, {{med_name, bad}, {day_name, days}});
    } else if (damage == "dotdot") {
      // This path climbs out of the data folder, so it must be refused like any unexpected entry.
      MakeArchive(path, {{med_name, meds}, {day_name, days}, {QString::fromUtf8("画像Data/../../evil"), "x"}});
    } else if (damage == "absolute") {
      MakeArchive(path, {{med_name, meds}, {day_name, days}, {"/tmp/evil", "x"}});
    } else if (damage == "foreign") {
      MakeArchive(path, {{med_name, meds}, {day_name, days}, {"readme.txt", "x"}});
    } else if (damage == "no days") {
      MakeArchive(path, {{med_name, meds}});
    }
    // CheckBackup must find the fault by itself, before any restore is tried.
    QVERIFY(CheckBackup(path).contains(told));
    const BackupOutcome restored = RestoreBackup(f.data_dir, path, kBackupMoment);
    QVERIFY(!restored.ok());
    QVERIFY2(restored.problem.contains(told), qPrintable(restored.problem));
    QCOMPARE(Records(f.data_dir), records);
    // Nothing was backed up or left behind for a refused archive.
    QCOMPARE(ListBackups(f.data_dir).size(), 1);
  }

  // A full disk (a file-size limit in a child process): the backup fails
  // with its reason and leaves no half archive; a restore that cannot write
  // its files leaves the records as they were.
  void FullDiskToldAndNothingLost() {
    DataFixture f;
    Fill(f);
    const BackupOutcome good = WriteBackup(f.data_dir, BackupKind::kDaily, kBackupMoment);
    QVERIFY(good.ok());
    // The medicine list is emptied before the snapshot, so a restore that wrote anything would
    // show as a difference.
    WriteFile(f.data_dir + QString::fromUtf8("/おくすりリスト.dat"), {});
    const QMap<QString, QByteArray> records = Records(f.data_dir);
    const QString report = f.dir.filePath("report.txt");
    // The file-size limit is set in a child process so it cannot affect the test runner.
    const pid_t child = fork();
    if (child == 0) {
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
      // child, so the module must report it.
      signal(SIGXFSZ, SIG_IGN);
      // Writes that would make a file larger than 1000 bytes now fail.
      const rlimit limit{1000, 1000};
      setrlimit(RLIMIT_FSIZE, &limit);
      const BackupOutcome backup = WriteBackup(f.data_dir, BackupKind::kBeforeChange, kBackupMoment.addSecs(60));
      const BackupOutcome restore = RestoreBackup(f.data_dir, good.path, kBackupMoment.addSecs(120));
      QFile out(report);
      if (!out.open(QIODevice::WriteOnly)) _exit(2);
      // The report is cut to 900 bytes so it stays under the limit itself.
      out.write((backup.problem + u'\n' + restore.problem).toUtf8().left(900));
      out.close();
      // Exit status 0 means both calls failed, which is what the parent checks.
      _exit(backup.ok() || restore.ok() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QFile in(report);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString told = QString::fromUtf8(in.readAll());
    QVERIFY2(told.contains(QString::fromUtf8("大きすぎ")) || told.contains(QString::fromUtf8("いっぱい")),
             qPrintable(told));
    QCOMPARE(Records(f.data_dir), records);
    const QStringList left = QDir(BackupFolder(f.data_dir)).entryList(QDir::Files | QDir::Hidden);
    // Only the good archive is left: the failed backup removed its partial file.
    QCOMPARE(left, QStringList{"2026-12-13.zip"});
  }

  // Fourteen days of daily backups, then one a month for a year.
  void OldBackupsThinnedOut() {
    DataFixture f;
    Fill(f);
    const QDate first(2025, 6, 1);
    const QDate last(2026, 12, 13);
    // Daily backups every day from 2025-06-01 to 2026-12-13, plus one kBeforeChange backup a
    // minute later on the last day.
    for (QDate d = first; d <= last; d = d.addDays(1)) {
      const QDateTime at(d, QTime(7, 0));
      QVERIFY(WriteBackup(f.data_dir, BackupKind::kDaily, at).ok());
      if (d == last) QVERIFY(WriteBackup(f.data_dir, BackupKind::kBeforeChange, at.addSecs(60)).ok());
    }
    QStringList expected;
    // The fourteen newest days, 2026-11-30 to 2026-12-13.
    for (int k = 0; k < 14; ++k) expected << last.addDays(-k).toString("yyyy-MM-dd") + ".zip";
    expected.insert(1, "2026-12-13_070100.zip");
    // The newest of each earlier month, back to January 2026 (12 months with
    // December; November's last day is among the fourteen).
    for (int m = 10; m >= 1; --m) {
      // The last day of month m, from October back to January 2026.
      const QDate end = QDate(2026, m, 1).addMonths(1).addDays(-1);
      expected << end.toString("yyyy-MM-dd") + ".zip";
    }
    // Sorting descending makes the insert position above irrelevant and matches the reversed name
    // order read below.
    std::sort(expected.begin(), expected.end(), std::greater<>());
    const QStringList kept = QDir(BackupFolder(f.data_dir)).entryList(QDir::Files, QDir::Name | QDir::Reversed);
    QCOMPARE(kept, expected);
  }

  void CopiedToAChosenFolder() {
    DataFixture f;
    Fill(f);
    const BackupOutcome made = WriteBackup(f.data_dir, BackupKind::kDaily, kBackupMoment);
    const QString stick = f.dir.filePath("usb");
    QVERIFY(QDir().mkpath(stick));
    // The copy keeps the archive's file name and must still pass CheckBackup.
    const BackupOutcome copy = CopyBackupTo(made.path, stick);
    QVERIFY2(copy.ok(), qPrintable(copy.problem));
    QCOMPARE(copy.path, stick + "/2026-12-13.zip");
    QVERIFY(CheckBackup(copy.path).isEmpty());
    // A destination folder that does not exist makes the copy fail.
    QVERIFY(!CopyBackupTo(made.path, f.dir.filePath("no/such/folder")).ok());
  }
};

QTEST_GUILESS_MAIN(BackupTest)
#include "test_backup.moc"
