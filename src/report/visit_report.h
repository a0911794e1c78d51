#pragma once
// The report to bring to a consultation "受診用レポート": what the doctor
// or pharmacist reads in a minute — the medicines taken, how the doses
// went over the period (the weekly chart, counts per slot, the forgotten
// doses), the stock, and the diary lines the user chose — on A4 pages.
//
// The report is a plain value; the program fills it from its files, and
// visit_report_pdf lays it out on any paged device (a PDF, a printer, a
// preview).

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

#include "core/day_file.h"
#include "core/file_error.h"
#include "core/slots.h"
#include "report/weekly_table.h"

// The weeks the period defaults to, ending today.
inline constexpr int kVisitReportWeeks = 12;
// Up to this many forgotten doses are listed one by one; more are counted
// by weekday and slot, so a pattern shows.
inline constexpr int kForgottenListed = 20;

struct VisitMedicine {
  QString name;              // as a person reads it (full-width kana)
  PerSlot<QString> units{};  // as stored, per slot
  QString hospital;
  QString picture;  // the picture's file, empty when there is none
};

struct VisitStock {
  QString name;
  QString stock;     // units counted on the check day
  QString zero_day;  // the day it runs out, "yyyy/mm/dd"; empty without a count
  QString needed;    // the last calculation's figures, empty without one
  QString request;
};

struct SlotTally {
  int taken = 0;
  int forgotten = 0;
  int stopped = 0;
  int unanswered = 0;
  // The share taken of the doses that were due (a stopped dose was not), in
  // whole percent; -1 when none was due.
  int TakenPercent() const;
};

struct ForgottenDose {
  QDate day;
  int slot = 0;
  bool operator==(const ForgottenDose&) const = default;
};

struct VisitReport {
  QDate from, to, made;
  PerSlot<QString> slot_times{};  // "07:00", or empty when a slot has none
  std::vector<VisitMedicine> medicines;
  // The chart: the weeks of the file, and the part of them the period covers.
  WeeklyTable weeks;
  int first_week = 0, last_week = 0;  // 0: no closed week in the period
  PerSlot<SlotTally> tally{};
  std::vector<ForgottenDose> forgotten;
  // Forgotten doses by weekday (1 = Monday .. 7 = Sunday) and slot.
  std::array<PerSlot<int>, 8> forgotten_by_weekday{};
  std::vector<VisitStock> stock;
  QString check_day;                             // the day the stock was counted, empty when not known
  std::vector<std::pair<QDate, QString>> diary;  // the lines chosen to go in
};

// The slots' tallies and the forgotten doses of the days from `from` to
// `to`. A slot still waiting on `today` is not yet unanswered.
void TallyPeriod(const std::vector<DayRecord>& days, const QDate& from, const QDate& to, const QDate& today,
                 VisitReport* report);

// The closed weeks of `table` whose Saturday falls in the period: first and
// last week number, or 0 and 0.
std::pair<int, int> WeeksInPeriod(const WeeklyTable& table, const QDate& from, const QDate& to);

// A name as a person reads it: half-width kana and letters made full-width
// kana and plain letters ("ﾑｺｽﾀ錠100mg" → "ムコスタ錠100mg").
QString ReadableName(const QString& stored);
