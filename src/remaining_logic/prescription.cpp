/*
 * Reads the three date fields and refuses them unless the check day comes before the next
 * consultation and that before the one after next. Each stock row is then worked out from two day
 * counts: a, check day to next, and b, check day to after next. The result carries the first field
 * that is not a date, a refusal, or the interval plus one row per input row in the same order.
 */
#include "remaining_logic/prescription.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/text_rules.h"
#include "remaining_logic/remaining_table.h"

namespace {

Notice Refusal(const QString& message) {
  return LinesNotice({message, QStringLiteral("処理を中止します。")}, Dialogs::Icon::kError);
}

// The zero day lies this far at most: a stock of 99999 units at the smallest
// daily amount a count field can hold (0.001) would otherwise run past any
// calendar.
constexpr double kMaxZeroDayOffset = 3000000;

}  // namespace

Prescription CalculatePrescription(const DateFields& fields, const std::vector<StockRow>& rows, const QDate& today) {
  Prescription out;
  Numbered<QDate, kVisitAfterNext> dates;
  for (int k = kCheckDay; k <= kVisitAfterNext; ++k) {
    const std::optional<QDate> date = FieldDate(fields[k], today);
    if (!date) {
      out.prompt_field = k;
      return out;
    }
    dates[k] = *date;
  }
  const QDate d1 = dates[kCheckDay], d2 = dates[kNextVisit], d3 = dates[kVisitAfterNext];
  // Equal dates are refused too; when both orders are wrong, the message about the consultation
  // after next is the one shown.
  if (d2 >= d3) {
    out.refusal = Refusal(QStringLiteral("次々回診察日は次回診察日以降に設定してください。"));
    return out;
  }
  if (d1 >= d2) {
    out.refusal = Refusal(QStringLiteral("残薬確認日は次回診察日以前に設定してください。"));
    return out;
  }

  const qint64 a = d1.daysTo(d2);  // check day to the next consultation
  const qint64 b = d1.daysTo(d3);  // check day to the one after next
  out.interval = FormatNumber(static_cast<double>(b - a) / 7.0, QStringLiteral("##0.0"));

  out.rows.reserve(rows.size());
  for (const StockRow& row : rows) {
    PrescriptionRow result;
    const double p = row.stopped ? 0.0 : row.per_day;
    const double s = row.stock;
    if (p == 0) {
      result.excluded = true;
      out.rows.push_back(result);
      continue;
    }
    // Whole days the stock lasts, rounded down: 5 units at 2 a day give 2, so the zero day is two
    // days after the check day; a negative stock puts it before.
    const double offset = std::clamp(std::floor(s / p), -kMaxZeroDayOffset, kMaxZeroDayOffset);
    const QDate zero_day = d1.addDays(static_cast<qint64>(offset));
    result.zero_day = DateFieldText(zero_day);
    result.runs_out_before_next = zero_day <= d2;
    const double needed = p * static_cast<double>(b);
    const double left_at_next = s - p * static_cast<double>(a);
    // Example with a = 14 and b = 42, 2 units a day and 20 in stock: needed is 84, left at next is
    // -8, request is 92, or 46 days. A stock that runs out early adds its shortfall to the
    // request.
    const double request = needed - left_at_next;
    result.needed = PlainNumber(needed);
    result.request = PlainNumber(request);
    result.days = FormatNumber(request / p, QStringLiteral("###0"));
    result.weeks = FormatNumber(request / p / 7.0, QStringLiteral("###0.0"));
    out.rows.push_back(result);
  }
  return out;
}
