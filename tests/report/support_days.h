#pragma once
// Day records for the weekly chart's tests: consecutive days with the
// statuses a test gives them, in memory or as a daily record file.
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "core/day_file.h"

// Morning, noon, evening and free slot codes of one day.
using DayCodes = std::array<int, 4>;

// `count` days from `first`, numbered from 1, with the codes `codes` gives
// each date (all "なし" without it).
std::vector<DayRecord> MakeDayRecords(const QDate& first, int count,
                                      const std::function<DayCodes(const QDate&)>& codes = nullptr);

// Writes the days as the daily record file of `data_dir` (made if missing).
void WriteDayFile(const QString& data_dir, const std::vector<DayRecord>& days);

// The codes of one day of a week that has `taken` slots taken and `missed`
// forgotten, filled from Sunday morning on, morning, noon and evening of each
// day in turn; day_of_week is 0 for Sunday .. 6 for Saturday.
DayCodes SpreadCounts(int taken, int missed, int day_of_week);
