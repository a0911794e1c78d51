/*
 * Gathers a consultation report from the medicine list, the day file, the weekly table and the
 * remaining screen's dates. Medicines marked stopped are left out. Each kept medicine gives a
 * report line, an optional picture path and a stock row, and the stock row's index matches the
 * prescription calculation's rows. Read failures do not stop the build: Keep stores only the first
 * one, and later parts are filled from whatever could be read.
 */
#include "app/visit_report_source.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/day_file.h"
#include "core/medicine_file.h"
#include "remaining/consultation_dates.h"
#include "remaining/prescription.h"
#include "remaining/remaining_table.h"
#include "report/weekly_table.h"

namespace {

const QString kStopped = QStringLiteral("中止");
const QString kNoPicture = QStringLiteral("未定義");

// Stores e only when it is a failure, no earlier failure was stored, and the caller passed
// somewhere to store it.
void Keep(FileError* failure, const FileError& e) {
  if (failure != nullptr && e && !*failure) *failure = e;
}

}  // namespace

VisitReport BuildVisitReport(const AppPaths& paths, const PerSlot<QString>& slot_times, const QDate& from,
                             const QDate& to, const QDate& today, const std::vector<QDate>& diary_days,
                             FileError* failure) {
  VisitReport r;
  r.from = from;
  r.to = to;
  r.made = today;
  r.slot_times = slot_times;

  std::vector<MedicineRecord> medicines;
  Keep(failure, ReadAllMedicines(paths.data_dir, &medicines));
  std::vector<StockRow> stock_rows;
  std::vector<const MedicineRecord*> taken;
  for (size_t i = 0; i < medicines.size(); ++i) {
    const MedicineRecord& m = medicines[i];
    if (m.Status.trimmed() == kStopped) continue;
    VisitMedicine v;
    v.name = ReadableName(m.MedName);
    v.units = {m.CountMorning.trimmed(), m.CountNoon.trimmed(), m.CountEvening.trimmed(),
               m.CountFree.trimmed()};
    v.hospital = m.Hospital.trimmed();
    const QString image = m.ImageFile.trimmed();
    // A picture is named only when the field is non-empty, is not the no-picture marker, and the
    // file exists in the image folder.
    if (!image.isEmpty() && image != kNoPicture) {
      const QString path = QDir(paths.image_dir).filePath(image);
      if (QFileInfo(path).isFile()) v.picture = path;
    }
    r.medicines.push_back(v);
    // taken, r.medicines and stock_rows grow together, so index i names the same medicine in all
    // three and in prescription.rows.
    taken.push_back(&m);
    const RemainingRow row = RemainingRowOf(m);
    stock_rows.push_back({row.per_day, row.stock, row.Stopped()});
  }

  // The stock and, with the remaining screen's dates, its calculation.
  DateFields fields{};
  int read = 0;
  // The calculation runs only when the dates file exists, loads without error and yields at least
  // three fields; otherwise CalculatePrescription is not called and check_day keeps its default.
  const bool dated = ConsultationDatesExist(paths.settings_dir) &&
                     !LoadConsultationDates(paths.settings_dir, &fields, &read) && read >= 3;
  Prescription prescription;
  if (dated) prescription = CalculatePrescription(fields, stock_rows, today);
  if (dated) r.check_day = fields[kCheckDay].trimmed();
  for (size_t i = 0; i < taken.size(); ++i) {
    const QString stock = taken[i]->RemainCount.trimmed();
    // A medicine with an empty stock count gets no stock line, but i keeps indexing taken, so the
    // prescription row still matches.
    if (stock.isEmpty()) continue;
    VisitStock s;
    s.name = r.medicines[i].name;
    s.stock = stock;
    // Rows the calculation excluded, or rows past its end, keep only the name and the stock.
    if (prescription.Done() && i < prescription.rows.size() && !prescription.rows[i].excluded) {
      s.zero_day = prescription.rows[i].zero_day;
      s.needed = prescription.rows[i].needed;
      s.request = prescription.rows[i].request;
    }
    r.stock.push_back(s);
  }

  std::vector<DayRecord> days;
  Keep(failure, ReadDaysBetween(paths.data_dir, from, to, &days));
  TallyPeriod(days, from, to, today, &r);
  for (const DayRecord& d : days) {
    const QDate day = QDate::fromString(d.DayDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    // A diary line is included only for days the caller picked, and only when it is not blank.
    if (std::find(diary_days.begin(), diary_days.end(), day) != diary_days.end() && !d.Diary.trimmed().isEmpty())
      r.diary.emplace_back(day, d.Diary.trimmed());
  }

  Keep(failure, BuildWeeklyTable(paths.data_dir, today, &r.weeks));
  // The weekly table is built around today, so the period's first and last weeks are looked up
  // inside it.
  std::tie(r.first_week, r.last_week) = WeeksInPeriod(r.weeks, from, to);
  return r;
}

std::vector<std::pair<QDate, QString>> DiaryLines(const QString& data_dir, const QDate& from, const QDate& to) {
  std::vector<DayRecord> days;
  std::vector<std::pair<QDate, QString>> out;
  // A read failure gives an empty list.
  if (ReadDaysBetween(data_dir, from, to, &days)) return out;
  for (const DayRecord& d : days) {
    const QString text = d.Diary.trimmed();
    if (!text.isEmpty()) out.emplace_back(QDate::fromString(d.DayDate.trimmed(), QStringLiteral("yyyy/MM/dd")), text);
  }
  return out;
}
