// The day grid (VSFlexGrid2): one row per day of the daily record file with
// its slot statuses, diary, anniversary and garbage texts. The grid knows its
// own layout and styling; what it shows comes from the record files by way
// of DayGridData.
#pragma once
#include <QColor>
#include <QDate>
#include <optional>
#include <vector>

#include "core/slots.h"
#include "record_logic/day_rows.h"
#include "ui/colours.h"
#include "ui/grid.h"

inline const QColor kDateCellColour{142, 203, 203};
inline const QColor kTextCellColour{239, 255, 255};
inline const QColor kTodayTextColour{255, 255, 192};
inline const QColor kMarkedDateColour{0, 255, 255};
inline const QColor kYearlyMarkColour{255, 255, 0};

class DayGrid : public Grid {
  Q_OBJECT

 public:
  explicit DayGrid(const StatusColourTable& colours, QWidget* parent = nullptr);

  // Empties the grid and lays it out with the header and `data_rows` day
  // rows, with the widths, alignments and the styling of the columns.
  void LayOut(bool record_entry_view, int data_rows);
  // Fills rows 1..data.range.rows from the data (after LayOut for as many
  // rows); today's row is bold with its text cells tinted. What each row
  // stands for is kept with it (KeyOf).
  void FillRows(const DayGridData& data);
  // Widths and shown slot columns of a view. The anniversary and garbage
  // columns share the room the others leave, so their texts are not cut off
  // where the grid has space for them.
  void ApplyView(bool record_entry_view);

  int DataRows() const { return std::max(0, Rows() - 1); }
  // What a data row stands for, as it was filled; an empty key for a row
  // that was not filled from a record.
  const DayRowKey& KeyOf(int row) const;
  // The record number a row stands for, 0 when it stands for none.
  int RecordOf(int row) const { return KeyOf(row).rec; }
  // The first data row that stands for record rec; 0 when none does.
  int RowOfRecord(int rec) const;
  // The first data row whose date is the given date; 0 when none is.
  int RowOfDate(const QDate& date) const;
  // The day of a row: its date, or what a damaged stored date reads as (one
  // without a year is in the year of `reference`); none when it reads as no date.
  std::optional<QDate> DateOf(int row, const QDate& reference) const;

  // A slot cell shows a status: its label on its colour.
  void ShowStatus(int row, int slot, SlotStatus status);
  // Columns 1 and 2 of every data row back to their own colour.
  void ResetDateMarks();
  void MarkDate(int row, const QColor& colour);
  // Scrolls so that `row` is the fourth row shown (or as near the top as it
  // can be).
  void ScrollToFourthRow(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitTextColumns();

  const StatusColourTable& colours_;
  std::vector<DayRowKey> keys_;   // keys_[i] is row i + 1's
  int anniversary_width_ = 2000;  // the view's own width of the column
};
