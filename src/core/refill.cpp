/*
 * Estimates how many days each medicine's stock will last, from the medicine records, the dose
 * answers of each day, and the check and visit days. FirstCountDay gives the earliest day any
 * medicine counts from, which is where reading of the day file must start. ReadDayAnswers loads
 * that run of days into a DayAnswers. EstimateRefills then turns each slot's count text into
 * units, subtracts the units of every slot answered as taken from the count day to today, and
 * compares the whole days left with the days until the next visit. RefillWarningText words one
 * estimate.
 */
#include "core/refill.h"

#include <algorithm>
#include <cmath>

#include "core/day_file.h"
#include "core/text_rules.h"

namespace {

const QString kStopped = QStringLiteral("中止");

// The number a count begins with ("1", "1.5", "2錠"), or none when it has
// no number ("適量").
std::optional<double> Count(const QString& stored) {
  const QString text = NormaliseText(stored).trimmed();
  const double value = Val(text);
  // A positive leading value counts even when text follows it. Zero or a negative counts only when
  // the whole text reads as a number, and a negative becomes 0. Anything else gives no count.
  if (value > 0 || ReadsAsNumber(text)) return std::max(0.0, value);
  return std::nullopt;
}

// The units of each slot, or none when a slot with a dose has no count.
std::optional<PerSlot<double>> SlotUnits(const MedicineRecord& m) {
  PerSlot<double> units{};
  const PerSlot<const QString*> texts{&m.CountMorning, &m.CountNoon, &m.CountEvening, &m.CountFree};
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    // An empty slot adds nothing. A single non-empty slot without a count drops the whole
    // medicine, because its daily use would be unknown.
    if (texts[s]->trimmed().isEmpty()) continue;
    const std::optional<double> count = Count(*texts[s]);
    if (!count) return std::nullopt;
    units[s] = *count;
  }
  return units;
}

QDate CountDay(const MedicineRecord& m, const RefillDates& dates) {
  const QDate registered = QDate::fromString(m.RegDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
  // When both dates are valid the later one wins: a check day on the 1st with a registration on
  // the 10th counts from the 10th. Without a check day the registration alone is used, and it may
  // be invalid, in which case EstimateRefills skips the medicine.
  if (dates.check_day && dates.check_day->isValid()) {
    return registered.isValid() && registered > *dates.check_day ? registered : *dates.check_day;
  }
  return registered;
}

bool VisitAhead(const RefillDates& dates, const QDate& today) {
  return dates.next_visit && dates.next_visit->isValid() && *dates.next_visit > today;
}

}  // namespace

const PerSlot<SlotStatus>* DayAnswers::On(const QDate& day) const {
  if (!first.isValid() || !day.isValid()) return nullptr;
  const qint64 i = first.daysTo(day);
  // The run is indexed by distance from first, so entry i stands for the day i days after first.
  if (i < 0 || i >= static_cast<qint64>(days.size())) return nullptr;
  return &days[static_cast<size_t>(i)];
}

std::vector<RefillEstimate> EstimateRefills(const std::vector<MedicineRecord>& medicines, const DayAnswers& answers,
                                            const RefillDates& dates, const QDate& today) {
  std::vector<RefillEstimate> out;
  for (size_t i = 0; i < medicines.size(); ++i) {
    const MedicineRecord& m = medicines[i];
    if (m.Status.trimmed() == kStopped) continue;
    const std::optional<PerSlot<double>> units = SlotUnits(m);
    if (!units) continue;
    double per_day = 0;
    for (int s = kFirstSlot; s <= kLastSlot; ++s) per_day += (*units)[s];
    // A blank remaining count means no stock at all, which is not the same as a count that reads
    // as 0.
    const std::optional<double> stock = m.RemainCount.trimmed().isEmpty() ? std::nullopt : Count(m.RemainCount);
    if (per_day <= 0 || !stock) continue;
    const QDate from = CountDay(m, dates);
    if (!from.isValid()) continue;

    double left = *stock;
    // Both ends are inclusive. A day outside the answer run takes nothing off, so a day without
    // answers counts as no dose taken.
    for (QDate d = from; d <= today; d = d.addDays(1)) {
      const PerSlot<SlotStatus>* day = answers.On(d);
      if (day == nullptr) continue;
      for (int s = kFirstSlot; s <= kLastSlot; ++s)
        if ((*day)[s] == SlotStatus::kTaken) left -= (*units)[s];
    }
    RefillEstimate e;
    e.record = static_cast<int>(i) + 1;
    e.name = m.MedName.trimmed();
    e.units = std::max(0.0, left);
    e.per_day = per_day;
    // The small epsilon stops a quotient that lands just under a whole number from losing a day.
    // For example, 0.3 units at 0.1 a day divides to 2.9999999999999996 and still gives 3.
    e.days = static_cast<int>(std::floor(e.units / per_day + 1e-9));
    // A visit 5 days ahead needs 5 days of stock, so 3 days left is short. With no visit ahead the
    // bar is kRefillDaysWithoutVisit, which is 7.
    const qint64 needed = VisitAhead(dates, today) ? today.daysTo(*dates.next_visit) : kRefillDaysWithoutVisit;
    e.short_of_visit = e.days < needed;
    out.push_back(e);
  }
  return out;
}

QDate FirstCountDay(const std::vector<MedicineRecord>& medicines, const RefillDates& dates) {
  QDate first;
  for (const MedicineRecord& m : medicines) {
    const QDate d = CountDay(m, dates);
    if (d.isValid() && (!first.isValid() || d < first)) first = d;
  }
  return first;
}

QString RefillWarningText(const RefillEstimate& estimate, const RefillDates& dates, const QDate& today) {
  const QString left = QStringLiteral("%1 はあと約%2日分です。").arg(estimate.name).arg(estimate.days);
  if (VisitAhead(dates, today)) {
    return left + QStringLiteral("次回の受診日（%1月%2日）まで足りません。")
                      .arg(dates.next_visit->month())
                      .arg(dates.next_visit->day());
  }
  return left + QStringLiteral("なくなる前に受診してください。");
}

FileError ReadDayAnswers(const QString& data_dir, const QDate& from, const QDate& to, DayAnswers* answers) {
  answers->first = QDate();
  answers->days.clear();
  // An invalid or reversed range leaves an empty run and returns no error, so On then returns
  // nullptr for every day.
  if (!from.isValid() || !to.isValid() || from > to) return {};
  std::vector<DayRecord> records;
  QDate start;
  if (FileError e = ReadDaysBetween(data_dir, from, to, &records, &start)) return e;
  if (records.empty()) return {};
  // The run starts at the day ReadDaysBetween reports, and On measures every lookup from that day.
  answers->first = start;
  answers->days.reserve(records.size());
  for (const DayRecord& r : records) answers->days.push_back(r.Statuses());
  return {};
}
