// Times the backups over a lived-in data folder: fifteen years of days (5,479,
// two of them answered, with diary lines), 50 medicines each with a picture
// of 57 KB (pictures are JPEG and do not compress; random bytes stand for
// them), and the settings files. Figures: writing the day's backup (what
// start-up and midnight add), listing the backups, checking one, and a
// restore (which backs up the present records first). Prints one JSON object
// in milliseconds, with the archive's size in bytes.
//
//   backup_bench [runs]      (default 9 runs per figure)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "bench_figures.h"
#include "core/backup.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "core/medicine_file.h"
#include "support/data_fixture.h"

namespace {

constexpr int kDays = 5479;
constexpr int kMedicines = 50;
constexpr int kPictureBytes = 57654;

void FillFolder(DataFixture& f) {
  HolidayTable holidays;
  holidays.Load();
  std::vector<DayRecord> days;
  const QDate first(2024, 3, 1);
  for (int i = 0; i < kDays; ++i) {
    DayRecord r = NewDayRecord(first.addDays(i), i + 1, holidays);
    if (i < 730) {
      for (int s = kFirstSlot; s <= kLastSlot; ++s) r.SetStatus(s, StatusOfCode((i + s) % 5));
      r.Diary = QStringLiteral("散歩に出かけた。よく眠れた日%1").arg(i);
      r.SaveFlag = 1;
    }
    days.push_back(r);
  }
  DayFile file(f.data_dir);
  file.OpenDayFile();
  file.WriteMany(1, days);
  file.Close();
  for (int m = 0; m < kMedicines; ++m) f.AddMedicine("1", "0", "1", "0");
  QDir().mkpath(f.data_dir + QStringLiteral("/画像Data"));
  QRandomGenerator random(7);
  for (int m = 1; m <= kMedicines; ++m) {
    QByteArray picture(kPictureBytes, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(picture.data()), kPictureBytes / 4);
    QFile out(f.data_dir + QStringLiteral("/画像Data/G%1.jpg").arg(m, 4, 10, QLatin1Char('0')));
    out.open(QIODevice::WriteOnly);
    out.write(picture);
  }
  QFile times(f.settings_dir + QStringLiteral("/標準服薬時間.csv"));
  times.open(QIODevice::WriteOnly);
  times.write("07:00,12:00,19:00,21:30\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  DataFixture f;
  FillFolder(f);
  QDateTime now(QDate(2026, 12, 13), QTime(7, 0));
  QString last;

  std::vector<Figure> figures;
  figures.push_back(Measure(
      "write_daily_backup", runs, [&] { now = now.addDays(1); },
      [&] { last = WriteBackup(f.data_dir, BackupKind::kDaily, now).path; }));
  figures.push_back(Measure("list_backups", runs, nullptr, [&] { ListBackups(f.data_dir); }));
  figures.push_back(Measure("check_backup", runs, nullptr, [&] { CheckBackup(last); }));
  figures.push_back(Measure(
      "restore_backup", runs, [&] { now = now.addSecs(1); }, [&] { RestoreBackup(f.data_dir, last, now); }));
  PrintFigures(figures, "archive_bytes", static_cast<int>(QFileInfo(last).size()));
  return 0;
}
