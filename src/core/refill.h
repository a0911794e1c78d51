#pragma once
// How long each medicine's stock will last: the units counted on the check
// day, less the units of every dose answered 飲んだ since, against the days
// left until the next consultation. Plain logic over records; the remaining
// screen marks its rows and the alarm warns with it.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/file_error.h"
#include "core/medicine_file.h"
#include "core/slots.h"

// Without a next consultation day (or with one already past), a medicine is
// short when its stock lasts fewer days than this.
inline constexpr int kRefillDaysWithoutVisit = 7;

// The answers of a run of days, the first one at `first`.
struct DayAnswers {
  QDate first;
  std::vector<PerSlot<SlotStatus>> days;
  // The day's answers; none for a day outside the run.
  const PerSlot<SlotStatus>* On(const QDate& day) const;
};

// The dates the estimate counts from and to, from the remaining screen.
struct RefillDates {
  std::optional<QDate> check_day;   // 残薬確認日: when the stock was counted
  std::optional<QDate> next_visit;  // 次回診察日
};

struct RefillEstimate {
  int record = 0;  // the medicine's number in the list, from 1
  QString name;
  double units = 0;    // estimated today, never below 0
  double per_day = 0;  // units a day, all slots together
  int days = 0;        // whole days the units last
  bool short_of_visit = false;
};

// The estimate of every medicine that can have one: taken (継続), with a
// count in every slot that has a dose (a slot reading 適量 leaves the
// medicine out), some units a day, and a counted stock. The count dates
// from the check day, or from the registration when that came later (the
// stock was entered with the medicine); with neither there is no estimate.
// Only 飲んだ answers from that day to today take units off.
std::vector<RefillEstimate> EstimateRefills(const std::vector<MedicineRecord>& medicines, const DayAnswers& answers,
                                            const RefillDates& dates, const QDate& today);

// The day an estimate counts from: what EstimateRefills needs read of the
// day file starts there. Invalid when no medicine has a count date.
QDate FirstCountDay(const std::vector<MedicineRecord>& medicines, const RefillDates& dates);

// The sentence that warns of a short medicine:
// "ﾑｺｽﾀ錠100mg はあと約3日分です。次回の受診日（5月21日）まで足りません。"
QString RefillWarningText(const RefillEstimate& estimate, const RefillDates& dates, const QDate& today);

// The answers of the days from `from` to `to` as the day file holds them;
// days it does not hold are left out of the run.
FileError ReadDayAnswers(const QString& data_dir, const QDate& from, const QDate& to, DayAnswers* answers);
