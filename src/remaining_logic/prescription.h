// The prescription calculation: from the units counted on the check day and
// the dates of the next two consultations, per medicine the day its stock
// runs out, the units needed until the consultation after next, and the
// units to ask for at the next one.
#pragma once

#include <QDate>
#include <QString>

#include <vector>

#include "core/messages.h"
#include "remaining_logic/consultation_dates.h"

// What the calculation takes of a row of the table.
struct StockRow {
  double per_day = 0;    // column 6, units per day
  double stock = 0;      // column 7, units counted
  bool stopped = false;  // column 9 reads "中止"
};

// What it writes into a row.
struct PrescriptionRow {
  // Stopped, or no units per day: column 10 reads "対象外" and columns 11
  // to 14 keep what they held.
  bool excluded = false;
  QString zero_day;                   // column 10, "yyyy/mm/dd"
  bool runs_out_before_next = false;  // the zero day is on or before the next consultation: red
  QString needed;                     // column 11
  QString request;                    // column 12
  QString days;                       // column 13
  QString weeks;                      // column 14
};

struct Prescription {
  // A field that is not a date: its prompt is shown and nothing changes.
  int prompt_field = kNoField;
  // Dates in the wrong order: the message and nothing changes.
  Notice refusal;
  // Otherwise field 4 and every row.
  QString interval;
  std::vector<PrescriptionRow> rows;
  bool Done() const { return prompt_field == kNoField && refusal.IsEmpty(); }
};

Prescription CalculatePrescription(const DateFields& fields, const std::vector<StockRow>& rows, const QDate& today);
