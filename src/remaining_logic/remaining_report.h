// The remaining-medicine report: the rows the hospital filter shows, under a
// head that says when, for which hospital and in which file, and over a foot
// that explains the figures with the consultation dates.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "remaining_logic/consultation_dates.h"

inline const QString kAllHospitals = QStringLiteral("全病院");
// What the hospital selector reads until the user chooses an entry.
inline const QString kHospitalPlaceholder = QStringLiteral("処方病院名を選択");

// The hospital a report is made for: the one chosen in the selector, or
// "全病院" while none has been chosen.
QString ReportHospital(const std::optional<QString>& chosen);

// Sizes of the report sheet, in twips.
inline constexpr int kReportColTwips = 400;
inline constexpr int kReportRowTwips = 400;
// The sheet row the table's header is copied to.
inline constexpr int kReportHeaderRow = 5;

struct ReportCell {
  int row = 0;
  int col = 0;
  QString text;
};

struct ReportSheet {
  int rows = 0;
  int cols = 0;
  std::vector<int> col_twips;  // one per column
  // Sheet rows kReportHeaderRow .. last_copied_row hold these table rows
  // (the header first), table columns 1 to 14 in sheet columns 0 to 13.
  std::vector<int> copied_rows;
  int last_copied_row = 0;
  std::vector<ReportCell> cells;  // every text of the sheet
};

// `table` holds the grid's rows, the header first, each with all its
// columns; `shown[r]` says whether the filter shows row r. `now` is when the
// report is made, `file_name` the name of its file.
ReportSheet BuildReportSheet(const std::vector<QStringList>& table, const std::vector<bool>& shown,
                             const QString& hospital, const DateFields& fields, const QDateTime& now,
                             const QString& file_name);
