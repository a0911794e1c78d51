/*
 * Turns a grid snapshot into a Sheet by copying sizes, hidden rows and columns, merged ranges and
 * cells across in their order, with each cell's colours reduced to 0xRRGGBB or none. SaveGrid
 * writes that sheet with SaveSheet.
 */
#include "report/grid_sheet.h"

#include <QColor>

#include "report_logic/spreadsheet_export.h"

namespace {

// A colour the grid set, as 0xRRGGBB; none for the default.
std::optional<quint32> Rgb(const QColor& c) {
  if (!c.isValid()) return std::nullopt;
  // The alpha byte is masked off, leaving red, green and blue.
  return c.rgb() & 0xFFFFFFu;
}

}  // namespace

FileError SaveGrid(const GridSnapshot& grid, const QString& path) { return SaveSheet(SheetOf(grid), path); }

Sheet SheetOf(const GridSnapshot& grid) {
  Sheet sheet;
  sheet.rows = grid.rows;
  sheet.cols = grid.cols;
  sheet.fixedRows = grid.fixedRows;
  sheet.fixedCols = grid.fixedCols;
  sheet.colWidthTwips = grid.colWidthTwips;
  sheet.rowHeightTwips = grid.rowHeightTwips;
  sheet.colHidden = grid.colHidden;
  sheet.rowHidden = grid.rowHidden;
  sheet.merged.reserve(grid.merged.size());
  for (const GridMergedRange& m : grid.merged) sheet.merged.push_back({m.row1, m.col1, m.row2, m.col2});
  sheet.cells.reserve(grid.cells.size());
  for (const GridCellSnapshot& c : grid.cells)
    sheet.cells.push_back({c.text, Rgb(c.back), Rgb(c.fore), c.pointSize, c.bold, c.align});
  return sheet;
}
