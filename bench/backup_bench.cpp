// The backups of a lived-in folder (the day file, the medicine list, the
// settings and a picture per medicine), each job against its floor:
//   write_daily_backup — the day's archive written (what start-up and
//                        midnight add) and the old ones thinned out; floor:
//                        the same files put into a zip with libarchive,
//                        synced and renamed into place
//   list_backups       — the backups listed with what each holds; floor:
//                        every archive's entry headers read with libarchive
//
//   backup_bench [--years N] [--rounds N] [--json]
#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "bench_figures.h"
#include "core/backup.h"
#include "support/plain.h"

namespace {

// Medicines and days of every archive, from the sizes in its headers.
int PlainListBackups(const QString& folder) {
  int listed = 0;
  for (const QFileInfo& zip : QDir(folder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name)) {
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(zip.filePath()).constData(), 1 << 16) == ARCHIVE_OK) {
      archive_entry* entry = nullptr;
      qint64 medicines = 0, days = 0;
      while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry));
        if (name == QStringLiteral("おくすりリスト.dat")) medicines = archive_entry_size(entry) / kPlainMedicineSize;
        if (name == QStringLiteral("Myイベント.dat")) days = archive_entry_size(entry) / kPlainDaySize;
      }
      listed += medicines >= 0 && days >= 0 ? 1 : 0;
    }
    archive_read_free(a);
  }
  return listed;
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);  // the fixture draws its pictures
  const BenchOptions options = ParseBenchOptions(argc, argv);
  BenchFolder bench(options.size);
  const LivedIn& folder = bench.folder;
  const QString data = folder.paths.data_dir;
  const QString backups = BackupFolder(data);
  const QString floor_archive = QDir(backups).filePath(QStringLiteral("floor.zip"));

  // Each round is a day later; the archive replaces none of the others.
  QDateTime now(folder.today, QTime(7, 0));
  QString last;
  std::vector<Pair> pairs;
  pairs.push_back(MeasurePair(
      "backup.write_daily_backup", options.rounds, [&] { now = now.addDays(1); },
      [&] { last = WriteBackup(data, BackupKind::kDaily, now).path; }, [&] { PlainBackup(data, floor_archive); }));
  pairs.back().note = QStringLiteral("%1 KB; floor %2 KB; %3")
                          .arg(QFileInfo(last).size() / 1024)
                          .arg(QFileInfo(floor_archive).size() / 1024)
                          .arg(bench.Note());
  QFile::remove(floor_archive);
  int listed = 0, floor_listed = 0;
  pairs.push_back(MeasurePair(
      "backup.list_backups", options.rounds, nullptr, [&] { listed = static_cast<int>(ListBackups(data).size()); },
      [&] { floor_listed = PlainListBackups(backups); }));
  pairs.back().note = QStringLiteral("%1 archives (floor %2)").arg(listed).arg(floor_listed);
  PrintPairs(pairs, options.json);
  return 0;
}
