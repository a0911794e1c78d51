/*
 * Builds the workbook Sheet of the list: one header row and then one row per day, each 300 twips
 * high. Column widths and alignments come from kAllDataColumnLooks. Cells are pushed in row-major
 * order, header first.
 */
#include "settings_logic/all_data_sheet.h"

#include <QStringList>

// One entry per AllDataColumn, in enum order; widths are in twips.
const AllDataColumnLook kAllDataColumnLooks[kAllDataColumns] = {
    {700, Qt::AlignRight | Qt::AlignVCenter},
    {1300, Qt::AlignCenter},
    {500, Qt::AlignCenter},
    {1000, Qt::AlignCenter},
    {1000, Qt::AlignCenter},
    {1000, Qt::AlignCenter},
    {1300, Qt::AlignCenter},
    {4500, Qt::AlignLeft | Qt::AlignVCenter},
    {2500, Qt::AlignLeft | Qt::AlignVCenter},
    {2000, Qt::AlignLeft | Qt::AlignVCenter},
    {800, Qt::AlignRight | Qt::AlignVCenter},
    {900, Qt::AlignRight | Qt::AlignVCenter},
};

namespace {

// As the program's lists draw them: a grey header, black on white below, a
// row a line of text high.
constexpr quint32 kHeaderBack = 0xE0E0E0;
constexpr quint32 kBodyBack = 0xFFFFFF;
constexpr quint32 kText = 0x000000;
constexpr int kRowTwips = 300;

}  // namespace

Sheet AllDataSheet(const AllData& data, int point_size) {
  Sheet sheet;
  // The header takes row 0, so record r lands on sheet row r; for example, 30 days give 31 rows.
  sheet.rows = 1 + data.rows;
  sheet.cols = kAllDataColumns;
  sheet.fixedRows = 1;
  for (const AllDataColumnLook& look : kAllDataColumnLooks) sheet.colWidthTwips.push_back(look.width_twips);
  sheet.colHidden.assign(kAllDataColumns, false);
  sheet.rowHeightTwips.assign(static_cast<size_t>(sheet.rows), kRowTwips);
  sheet.rowHidden.assign(static_cast<size_t>(sheet.rows), false);
  sheet.cells.reserve(static_cast<size_t>(sheet.rows) * kAllDataColumns);

  const QStringList headers = AllDataHeaders();
  for (int c = 0; c < kAllDataColumns; ++c)
    sheet.cells.push_back({headers[c], kHeaderBack, kText, point_size, false, Qt::AlignCenter});
  for (int r = 1; r <= data.rows; ++r) {
    for (int c = 0; c < kAllDataColumns; ++c) {
      // The record number stays white: the colour marks the day's own cells.
      const quint32 back = r == data.today_row && c >= kAllDate ? kAllDataTodayBack : kBodyBack;
      sheet.cells.push_back({data.Cell(r, c), back, kText, point_size, false, kAllDataColumnLooks[c].align});
    }
  }
  return sheet;
}
