#pragma once
// Fills the report to bring to a consultation from the program's files:
// the medicine list, the day file, the weekly table, the remaining screen's
// dates and its calculation.

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

#include "core/app_paths.h"
#include "core/file_error.h"
#include "core/slots.h"
#include "report_logic/visit_report.h"

// The report of the days from `from` to `to`, with the diary lines of
// `diary_days`. A file that cannot be read leaves its part empty, and the
// first such failure comes back in `failure`.
VisitReport BuildVisitReport(const AppPaths& paths, const PerSlot<QString>& slot_times, const QDate& from,
                             const QDate& to, const QDate& today, const std::vector<QDate>& diary_days,
                             FileError* failure = nullptr);

// The days of the period with a diary line, and the line.
std::vector<std::pair<QDate, QString>> DiaryLines(const QString& data_dir, const QDate& from, const QDate& to);
