#pragma once
// Sheets for the writer's tests, made as the program's sheet builders make
// them: every cell's look given, every row and column sized.
#include <QString>

#include "report_logic/sheet.h"

// rows x cols of empty cells, black on white, 11 points, left and centred
// vertically; rows 300 twips high, columns 1200 wide, nothing hidden,
// nothing fixed.
inline Sheet PlainSheet(int rows, int cols) {
  Sheet s;
  s.rows = rows;
  s.cols = cols;
  s.colWidthTwips.assign(static_cast<size_t>(cols), 1200);
  s.colHidden.assign(static_cast<size_t>(cols), false);
  s.rowHeightTwips.assign(static_cast<size_t>(rows), 300);
  s.rowHidden.assign(static_cast<size_t>(rows), false);
  s.cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols),
                 {QString(), 0xFFFFFFu, 0x000000u, 11, false, Qt::AlignLeft | Qt::AlignVCenter});
  return s;
}

// The cell at row, col to change (the tests' reader names its own cells
// SheetCell).
inline auto& CellAt(Sheet& s, int row, int col) {
  return s.cells[static_cast<size_t>(row) * static_cast<size_t>(s.cols) + static_cast<size_t>(col)];
}

// Every cell of the inclusive block.
template <typename Change>
void ForBlock(Sheet& s, int row1, int col1, int row2, int col2, Change change) {
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) change(CellAt(s, r, c));
}
