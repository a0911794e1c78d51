/*
 * Lays out the report sheet as column widths plus a list of text cells. The widths come first.
 * Then the table's header and shown rows are copied from kReportHeaderRow down, the head is
 * written in rows 0 to 3, and the foot starts two rows below the last copied row. The place of the
 * foot and the size of the sheet both follow from how many rows were copied.
 */
#include "remaining_logic/remaining_report.h"

#include "core/date_text.h"
#include "core/text_rules.h"
#include "remaining_logic/remaining_table.h"

namespace {

// Spare columns right of the copied table, as the sheet has always had.
constexpr int kSpareCols = 20;
constexpr int kRowsAfterTable = 10;

// A field's date written the long way; a text that is no date stays as it is.
QString LongDate(const QString& field, const QDate& today) {
  const std::optional<QDate> date = FieldDate(field, today);
  return date ? FormatDate(*date, QStringLiteral("yyyy年mm月dd日")) : field;
}

}  // namespace

QString ReportHospital(const std::optional<QString>& chosen) { return chosen.value_or(kAllHospitals); }

ReportSheet BuildReportSheet(const std::vector<QStringList>& table, const std::vector<bool>& shown,
                             const QString& hospital, const DateFields& fields, const QDateTime& now,
                             const QString& file_name) {
  ReportSheet sheet;
  const int table_rows = static_cast<int>(table.size());
  sheet.cols = kRemainingCols + kSpareCols;
  sheet.col_twips.assign(static_cast<size_t>(sheet.cols), kReportColTwips);
  sheet.col_twips[0] = 2000;
  sheet.col_twips[6] = 900;
  sheet.col_twips[7] = 1200;
  sheet.col_twips[8] = 700;
  sheet.col_twips[9] = 1200;
  for (int c = 10; c <= 14; ++c) sheet.col_twips[static_cast<size_t>(c)] = 700;

  // Only non-empty texts become cells, so an empty table text leaves no cell at all.
  const auto put = [&sheet](int row, int col, const QString& text) {
    if (!text.isEmpty()) sheet.cells.push_back({row, col, text});
  };

  int row = kReportHeaderRow;
  for (int r = 0; r < table_rows; ++r) {
    // Row 0, the header, is always copied; any other row only when shown marks it, and rows past
    // the end of shown are left out.
    if (r > 0 && !(r < static_cast<int>(shown.size()) && shown[static_cast<size_t>(r)])) continue;
    const QStringList& texts = table[static_cast<size_t>(r)];
    // A row with fewer texts stops where its texts end.
    for (int c = kRemName; c <= kRemWeeks && c < texts.size(); ++c) put(row, c - kRemName, texts[c]);
    sheet.copied_rows.push_back(r);
    ++row;
  }
  // Example: the header plus three shown rows fill sheet rows 5 to 8, so last is 8, the foot takes
  // rows 10 to 15 and the sheet has 18 rows; with only the header, last is 5.
  const int last = row - 1;
  sheet.last_copied_row = last;

  const QDate today = now.date();
  put(0, 0,
      QStringLiteral("出力日 ：") + FormatDate(today, QStringLiteral("yyyy/mm/dd")) + u' ' +
          FormatTime(now.time(), QStringLiteral("hh:mm")));
  put(1, 0, QStringLiteral("処方病院名 ：") + hospital);
  put(2, 0,
      hospital == kAllHospitals ? QStringLiteral("「全病院」の場合は中止を含めて全データを出力しています。")
                                : QStringLiteral("服薬が継続のみを出力しています。"));
  put(3, 0, QStringLiteral("ファイル名：") + file_name);

  const std::optional<double> weeks = FieldWeeks(fields[kIntervalWeeks]);
  put(last + 2, 0,
      QStringLiteral("①残薬数：残薬確認日 ") + LongDate(fields[kCheckDay], today) + QStringLiteral(" 時点での残薬数"));
  put(last + 3, 0, QStringLiteral("②必要数：次々回診察日までの日数X服薬数/日"));
  put(last + 4, 0, QStringLiteral("③処方依頼数：①必要数－②残薬数"));
  put(last + 5, 0, QStringLiteral("④次回診察日：") + LongDate(fields[kNextVisit], today));
  put(last + 6, 0, QStringLiteral("⑤次々回診察日：") + LongDate(fields[kVisitAfterNext], today));
  put(last + 7, 0,
      QStringLiteral("⑥ ⑤－④の週間間隔：") +
          (weeks ? FormatNumber(*weeks, QStringLiteral("###0.0")) : fields[kIntervalWeeks]));

  // The sheet ends a few rows below the foot.
  sheet.rows = last + kRowsAfterTable;
  return sheet;
}
