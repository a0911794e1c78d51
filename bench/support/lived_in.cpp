/*
 * Builds a lived-in data folder by driving the program's own writers in a fixed order. The day
 * file is created and extended to today, then AnswerDays fills in answers, diaries, events and
 * garbage days. WriteMedicines adds the medicine list with shared JPEG pictures, WriteSettings
 * saves times, events and consultation dates, and WriteBackups archives the result. Every random
 * choice comes from a QRandomGenerator with a fixed seed, so the same size and today give the same
 * folder only while the calls keep their order. The LivedIn record is filled as it goes, and any
 * failed write ends the process through qFatal.
 */
#include "support/lived_in.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <vector>

#include "app/first_run.h"
#include "core/backup.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "core/medicine_file.h"
#include "core/settings_csv.h"
#include "medicine/medicine_pictures.h"
#include "medicine_logic/catalogue.h"
#include "record_logic/events.h"
#include "remaining_logic/consultation_dates.h"
#include "schedule_logic/dose_schedule.h"
#include "schedule_logic/schedule_state.h"

namespace {

// Every writer's FileError goes through here, and any failure stops the whole build with qFatal,
// so a half-written folder is never returned.
void Check(const FileError& e, const char* what) {
  if (e) qFatal("lived-in folder: %s failed: %s %s", what, qPrintable(e.description), qPrintable(e.file_name));
}

// The pool the diary lines are drawn from; AnswerDays counts a walk for each pick that contains
// 散歩, so changing these strings changes LivedIn::walks.
const QStringList kDiaries = {
    QStringLiteral("朝の散歩30分。膝の調子よし"), QStringLiteral("血圧128/80。少し高め"),
    QStringLiteral("病院の日。薬をもらった"),     QStringLiteral("孫が来た。ﾋﾟｱﾉの発表会の話"),
    QStringLiteral("少し頭痛。早めに寝る"),       QStringLiteral("雨。一日家で過ごした"),
    QStringLiteral("夕方に散歩。よく眠れた"),     QStringLiteral("歯医者。次は来月"),
    QStringLiteral("デイサービスで体操"),         QStringLiteral("体重58.2kg。食欲あり"),
    QStringLiteral("眠れず、夜中に目が覚めた"),   QStringLiteral("友人と電話。元気そうだった"),
};

// The events a user adds over the years, beside the program's own list.
struct YearlyEvent {
  int month;
  int day;
  QString text;
};
// Each entry lands on that month and day in every year the day file spans, and WriteSettings also
// registers each text as an anniversary event.
const std::vector<YearlyEvent> kYearly = {
    {2, 14, QStringLiteral("長女の誕生日")}, {4, 29, QStringLiteral("結婚記念日")},
    {6, 3, QStringLiteral("孫の誕生日")},    {8, 13, QStringLiteral("お盆 墓参り")},
    {10, 21, QStringLiteral("妻の誕生日")},  {12, 30, QStringLiteral("大掃除")},
};

// The week of the month is (day + 6) / 7: days 1 to 7 give 1, 8 to 14 give 2, and so on. Tuesdays
// and Fridays get the first kind, Wednesdays in odd weeks (1st, 3rd, 5th) the second, and the
// Thursday of week 2 the third; every other day gets an empty string. Day 10 on a Thursday gives
// (10 + 6) / 7 = 2, so it gets the third kind.
QString Garbage(const QDate& d) {
  switch (d.dayOfWeek()) {
    case Qt::Tuesday:
    case Qt::Friday: return QStringLiteral("可燃ゴミ");
    case Qt::Wednesday: return (d.day() + 6) / 7 % 2 == 1 ? QStringLiteral("資源ゴミ") : QString();
    case Qt::Thursday: return (d.day() + 6) / 7 == 2 ? QStringLiteral("不燃ゴミ") : QString();
    default: return QString();
  }
}

SlotStatus Answer(QRandomGenerator& random) {
  // One roll in 0..99 gives taken 86% of the time, forgotten 7%, stopped 2% and left waiting 5%.
  const int roll = static_cast<int>(random.bounded(100));
  if (roll < 86) return SlotStatus::kTaken;
  if (roll < 93) return SlotStatus::kForgotten;
  if (roll < 95) return SlotStatus::kStopped;
  return SlotStatus::kWaiting;  // never answered
}

void AnswerDays(const LivedIn& folder, const HolidayTable& holidays, LivedIn* out) {
  DayFile file(folder.paths.data_dir);
  Check(file.OpenDayFile(), "opening the day file");
  std::vector<DayRecord> days;
  Check(file.ReadMany(1, file.DayCount(), &days), "reading the days");
  // Fixed seed: every past day draws in the same order (three slots, the free slot, the diary
  // test, the diary pick), so reordering these calls changes every day that follows.
  QRandomGenerator random(20240515);
  for (DayRecord& r : days) {
    // DayRec is 1-based, so record 1 is first_day itself.
    const QDate d = folder.first_day.addDays(r.DayRec - 1);
    // Events are transferred into every year the file holds, past and future.
    for (const YearlyEvent& e : kYearly) {
      if (d.month() == e.month && d.day() == e.day) {
        r.Anniversary = RepeatedAnniversary(e.text, holidays.HolidayName(d.year(), d.month(), d.day()));
      }
    }
    r.Garbage = Garbage(d);
    // Future days keep their events and garbage but get no answers, and today only has its morning
    // dose taken. Neither uses a random draw, so the past days' draws do not depend on how far
    // ahead the file runs.
    if (d > folder.today) continue;
    if (d == folder.today) {
      r.StatusMorning = SlotStatus::kTaken;
      r.SaveFlag = 1;
      continue;
    }
    r.StatusMorning = Answer(random);
    r.StatusNoon = Answer(random);
    r.StatusEvening = Answer(random);
    // One day in 20 gets a free-slot dose and one in 3 a diary line; the counters in out track
    // what was written.
    if (random.bounded(20) == 0) r.StatusFree = SlotStatus::kTaken;
    if (random.bounded(3) == 0) {
      r.Diary = kDiaries[static_cast<int>(random.bounded(kDiaries.size()))];
      ++out->diaries;
      if (r.Diary.contains(QStringLiteral("散歩"))) ++out->walks;
    }
    r.SaveFlag = 1;
  }
  // All records are read, changed in memory and written back in one call starting at record 1.
  Check(file.WriteMany(1, days), "writing the answered days");
  file.Close();
}

// A handful of photographs of packets and pills; the medicines share them,
// as JPEG bytes the program's own writer made.
std::vector<QByteArray> Pictures(const QString& scratch_dir) {
  // Six pictures with seed 7. Each is a gradient with ten rounded pills in two rows of five (x
  // from 40 to 590, y from 90 to 390) and a label from 5 to 30 mg.
  std::vector<QByteArray> pictures;
  QRandomGenerator random(7);
  for (int k = 0; k < 6; ++k) {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 640, 480);
    sky.setColorAt(0, QColor::fromHsv(k * 50, 40, 240));
    sky.setColorAt(1, QColor::fromHsv(k * 50 + 20, 90, 170));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor::fromHsv(k * 60 + 10, 160, 230));
    for (int i = 0; i < 10; ++i) {
      p.drawRoundedRect(QRectF(40 + (i % 5) * 115, 90 + (i / 5) * 170, 90, 130), 40, 40);
    }
    p.setFont(QFont(QString(), 28));
    p.drawText(QRect(0, 10, 640, 60), Qt::AlignCenter, QStringLiteral("錠剤 %1 mg").arg(5 * (k + 1)));
    p.end();
    // The grain of a photograph, so the pictures weigh what photographs do.
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        // Each pixel gets one offset in -8..8, added to all three channels and clamped to 0..255.
        const int n = static_cast<int>(random.bounded(17)) - 8;
        const QRgb c = line[x];
        line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
      }
    }
    // SavePictureJpeg writes to a file, so each picture goes to the scratch folder, is read back
    // and is removed; only the bytes are kept.
    const QString path = scratch_dir + QStringLiteral("/picture%1.jpg").arg(k);
    Check(SavePictureJpeg(image, path, kPictureJpegQuality), "writing a picture");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    pictures.push_back(f.readAll());
    f.close();
    QFile::remove(path);
  }
  return pictures;
}

void WriteMedicines(const LivedIn& folder, int count, LivedIn* out) {
  const CatalogueTable catalogue = LoadCatalogue();
  const QStringList hospitals = {QStringLiteral("さくら内科クリニック"), QStringLiteral("市立中央病院"),
                                 QStringLiteral("青空整形外科"), QStringLiteral("みどり眼科")};
  const QStringList comments = {QStringLiteral("血圧を下げる薬です。"), QStringLiteral("胃を守る薬。食後に飲む"),
                                QStringLiteral("コレステロールを下げる"), QStringLiteral("眠れないときに飲む"),
                                QStringLiteral("骨を丈夫にする薬")};
  const std::vector<QByteArray> pictures = Pictures(folder.paths.data_dir);
  MedicineFile file(folder.paths.data_dir);
  Check(file.OpenMedicineFile(/*create=*/true), "opening the medicine list");
  QRandomGenerator random(50);
  for (int n = 1; n <= count; ++n) {
    MedicineRecord m;
    // Medicine n takes catalogue entry (n × 7919) mod size, which spreads the picks over the
    // catalogue. With an empty catalogue a numbered name is made instead, so the folder can still
    // be built.
    const size_t pick = catalogue.empty() ? 0 : (static_cast<size_t>(n) * 7919) % catalogue.size();
    m.MedName = catalogue.empty() ? QStringLiteral("ｻﾝﾌﾟﾙ錠%1mg").arg(n) : catalogue[pick].name;
    m.Comment = comments[n % comments.size()];
    // The counts cycle with n: a noon dose every 4th medicine, half an evening dose every 3rd, a
    // free-slot dose every 17th, and remarks every 5th.
    m.CountMorning = QStringLiteral("1");
    m.CountNoon = n % 4 == 0 ? QStringLiteral("1") : QString();
    m.CountEvening = n % 3 == 0 ? QStringLiteral("0.5") : QStringLiteral("1");
    m.CountFree = n % 17 == 0 ? QStringLiteral("1") : QString();
    m.Price = QString::number(5 + n % 90);
    m.Remarks = n % 5 == 0 ? QStringLiteral("医師の指示で量を調整中。") : QString();
    // The registration date is drawn uniformly from first_day to today inclusive, hence the + 1 on
    // the day span.
    m.RegDate = folder.first_day.addDays(static_cast<int>(random.bounded(folder.first_day.daysTo(folder.today) + 1)))
                    .toString(QStringLiteral("yyyy/MM/dd"));
    m.ImageFile = PictureName(n);
    m.SiteUrl = QStringLiteral("https://www.example.jp/drug/%1").arg(n);
    m.Hospital = hospitals[n % hospitals.size()];
    // A long life collects medicines: all but the last dozen or so were
    // stopped along the way, and a few of those taken up again.
    const bool current = n > count - 12 || n % 19 == 0;
    m.Status = current ? QStringLiteral("継続") : QStringLiteral("中止");
    if (current) ++out->continued;
    m.RemainCount = QString::number(n % 60);
    m.OwnRec = n;
    Check(file.Write(n, m), "writing a medicine");
    // The file is written under the image folder with the name from PictureName, and medicine n
    // reuses picture n mod 6.
    QFile picture(folder.paths.image_dir + m.ImageFile);
    if (!picture.open(QIODevice::WriteOnly)) qFatal("lived-in folder: cannot write %s", qPrintable(picture.fileName()));
    picture.write(pictures[static_cast<size_t>(n) % pictures.size()]);
  }
  file.Close();
}

void WriteSettings(const LivedIn& folder) {
  const QString& dir = folder.paths.settings_dir;
  ScheduleState state;
  PerSlot<QString> times{QStringLiteral("07:30"), QStringLiteral("12:00"), QStringLiteral("19:00"),
                         QStringLiteral("21:30")};
  // Saving the standard times reports a result rather than a FileError, so anything but kSaved is
  // treated as fatal.
  if (SaveStandardTimes(times, dir, state, folder.today).result != SaveTimesResult::kSaved)
    qFatal("lived-in folder: the dose times were not saved");
  qint16 chime = 1;
  Check(ChimeSetting(SettingsMode::kWrite, dir, chime), "the chime setting");
  // The setting is a qint16, so a medicine count above 32767 is clamped to fit.
  qint16 last_row = static_cast<qint16>(qMin(folder.medicines, 32767));
  Check(LastRowSetting(SettingsMode::kWrite, dir, last_row), "the last-row setting");
  // The program's default events come first, then each yearly event as an anniversary, then the
  // three garbage names Garbage() puts into the days.
  std::vector<EventEntry> events = DefaultEvents();
  for (const YearlyEvent& e : kYearly) events.push_back({e.text, kAnniversaryKind});
  events.push_back({QStringLiteral("可燃ゴミ"), kGarbageKind});
  events.push_back({QStringLiteral("資源ゴミ"), kGarbageKind});
  events.push_back({QStringLiteral("不燃ゴミ"), kGarbageKind});
  Check(SaveEventFile(dir, events), "the event list");
  Check(SaveConsultationDates(dir, DefaultDateFields(folder.today.addDays(-3), QStringLiteral("4.0"))),
        "the consultation dates");
}

// A daily user has the last fortnight's backups and one for each month of
// the year. They are copies of one archive: hard links, so that the big
// folder does not cost a gigabyte of disk.
void WriteBackups(const LivedIn& folder) {
  // Only one real backup is made, stamped yesterday at 07:30; every other name is a link to its
  // archive.
  const QDateTime made(folder.today.addDays(-1), QTime(7, 30));
  const BackupOutcome first = WriteBackup(folder.paths.data_dir, BackupKind::kDaily, made);
  if (!first.ok()) qFatal("lived-in folder: backup failed: %s", qPrintable(first.problem));
  const QString dir = BackupFolder(folder.paths.data_dir);
  const QByteArray source = QFile::encodeName(first.path);
  auto link_as = [&](const QDate& day) {
    const QString name = QDir(dir).filePath(BackupFileName(BackupKind::kDaily, QDateTime(day, QTime(7, 30))));
    // A name already present is skipped, such as a month end that falls within the last fortnight
    // or on yesterday.
    if (QFile::exists(name)) return;
    // Where a hard link cannot be made, for instance across file systems, a plain copy is written
    // instead.
    if (::link(source.constData(), QFile::encodeName(name).constData()) != 0) QFile::copy(first.path, name);
  };
  for (int i = 2; i <= 14; ++i) link_as(folder.today.addDays(-i));
  for (int m = 1; m <= 11; ++m) {
    // For m = 1 this is the day before the first of this month, the last day of last month; for m
    // = 11 it is the last day of the month eleven months back.
    const QDate month_end = QDate(folder.today.year(), folder.today.month(), 1).addMonths(-m + 1).addDays(-1);
    link_as(month_end);
  }
}

}  // namespace

LivedIn WriteLivedIn(const QString& base_dir, const LivedInSize& size, const QDate& today) {
  LivedIn folder;
  folder.paths = AppPaths::Under(base_dir, base_dir);
  folder.today = today;
  folder.medicines = size.medicines;
  MakeDirectoryPath(folder.paths.settings_dir);
  MakeDirectoryPath(folder.paths.image_dir);

  HolidayTable holidays;
  holidays.Load();
  // The file as the first run made it, years ago, and as start-up has kept
  // it ahead of the calendar ever since.
  Check(CreateDayFile(folder.paths, today.addYears(-size.years).addMonths(2), holidays), "making the days");
  Check(ExtendDayFile(folder.paths.data_dir, today, holidays), "extending the days");
  {
    DayFile file(folder.paths.data_dir);
    Check(file.OpenDayFile(), "opening the day file");
    // first_day and days are read only after extending, because extending changes the count.
    folder.first_day = file.FirstDay();
    folder.days = file.DayCount();
    file.Close();
  }
  // The order matters: the days must exist before they are answered, and the backups come last so
  // the archive holds everything written before. The folder is both the input and the target for
  // the counters.
  AnswerDays(folder, holidays, &folder);
  WriteMedicines(folder, size.medicines, &folder);
  WriteSettings(folder);
  WriteBackups(folder);
  return folder;
}

void MakeChildHome(ChildHome& child, const LivedInSize& size) {
  child.share = child.home.filePath(QStringLiteral("share"));
  // The folder is written to share/yakutoki and ends on the current date.
  child.folder = WriteLivedIn(child.share + QStringLiteral("/yakutoki"), size, QDate::currentDate());
  const QString runtime = child.home.filePath(QStringLiteral("runtime"));
  QDir().mkpath(runtime);
  // Owner-only permissions, as XDG_RUNTIME_DIR requires of its folder.
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The children inherit the full system environment, with only HOME and the XDG folders pointed
  // at the temporary home.
  child.env = QProcessEnvironment::systemEnvironment();
  child.env.insert(QStringLiteral("HOME"), child.home.path());
  child.env.insert(QStringLiteral("XDG_DATA_HOME"), child.share);
  child.env.insert(QStringLiteral("XDG_CONFIG_HOME"), child.home.filePath(QStringLiteral("config")));
  child.env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
}
