#pragma once
// One sheet of a workbook as plain values: what the spreadsheet writer needs
// of a table, whoever made it (a screen's list, a report built from records).

#include <QString>
#include <Qt>
#include <QtGlobal>
#include <optional>
#include <vector>

// One cell as it is to be shown, every default resolved.
struct SheetCell {
  QString text;
  std::optional<quint32> back, fore;  // 0xRRGGBB; none: the sheet's default (white, black)
  int pointSize = 0;
  bool bold = false;
  Qt::Alignment align{};
};

// A block of header cells shown as one merged cell, inclusive bounds.
struct SheetMerge {
  int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
  bool operator==(const SheetMerge&) const = default;
};

struct Sheet {
  int rows = 0, cols = 0, fixedRows = 0, fixedCols = 0;
  std::vector<int> colWidthTwips;
  std::vector<int> rowHeightTwips;
  std::vector<bool> colHidden;
  std::vector<bool> rowHidden;
  std::vector<SheetMerge> merged;
  std::vector<SheetCell> cells;  // row-major, rows * cols
  const SheetCell& Cell(int row, int col) const { return cells[static_cast<size_t>(row) * cols + col]; }
};
