/*
 * Counts, over a date range, how each dose slot went and where the forgotten doses fell; finds the
 * closed weeks whose end date lies in a period; and folds stored medicine names into readable
 * form. TallyPeriod clears the report's tally, forgotten list and weekday grid before filling
 * them, so a second call replaces the counts and does not add to them.
 */
#include "report/visit_report.h"

int SlotTally::TakenPercent() const {
  const int due = taken + forgotten + unanswered;
  // Stopped doses are left out of the doses due. For example, 9 taken, 1 forgotten and 2
  // unanswered give 900 / 12 = 75, with integer division dropping any fraction.
  return due > 0 ? taken * 100 / due : -1;
}

void TallyPeriod(const std::vector<DayRecord>& days, const QDate& from, const QDate& to, const QDate& today,
                 VisitReport* report) {
  report->tally = {};
  report->forgotten.clear();
  report->forgotten_by_weekday = {};
  for (const DayRecord& day : days) {
    // A day whose date does not parse as yyyy/MM/dd is skipped.
    const QDate d = QDate::fromString(day.DayDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid() || d < from || d > to) continue;
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      SlotTally& t = report->tally[s];
      switch (day.Status(s)) {
        case SlotStatus::kTaken: ++t.taken; break;
        case SlotStatus::kStopped: ++t.stopped; break;
        case SlotStatus::kWaiting:
          // A slot still waiting on today or a later day is counted nowhere.
          if (d < today) ++t.unanswered;
          break;
        case SlotStatus::kForgotten:
          ++t.forgotten;
          report->forgotten.push_back({d, s});
          // dayOfWeek gives 1 to 7, so row 0 of the eight rows stays unused.
          ++report->forgotten_by_weekday[static_cast<size_t>(d.dayOfWeek())][s];
          break;
        default: break;
      }
    }
  }
}

std::pair<int, int> WeeksInPeriod(const WeeklyTable& table, const QDate& from, const QDate& to) {
  int first = 0, last = 0;
  for (int w = 1; w <= table.WeekCount(); ++w) {
    const QDate end = QDate::fromString(table.WeekEnd(w).trimmed(), QStringLiteral("yyyy/MM/dd"));
    // When no week ends inside the period, first and last stay 0.
    if (!end.isValid() || end < from || end > to) continue;
    if (first == 0) first = w;
    last = w;
  }
  return {first, last};
}

QString ReadableName(const QString& stored) {
  // Compatibility folding turns half-width kana into their full-width
  // letters (ﾑｺｽﾀ → ムコスタ, voiced marks joined) and full-width Latin
  // letters and digits into plain ones.
  return stored.trimmed().normalized(QString::NormalizationForm_KC);
}
