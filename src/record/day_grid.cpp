/*
 * Lays out, styles and fills the day grid, and maps its rows back to days and records. LayOut
 * builds the header, hides the record and save-flag columns and colours the rows, and FillRows
 * must come after it for as many rows. ApplyView sets the view's widths; FitTextColumns then gives
 * the room left over to the anniversary and garbage columns, and runs again on each resize.
 * FillRows writes the cells and slot colours and keeps each row's key in keys_, which KeyOf,
 * RowOfRecord, RowOfDate and DateOf search.
 */
#include "record/day_grid.h"

#include <QStyle>

#include "core/date_text.h"
#include "ui/twips.h"

namespace {

constexpr int kHeaderHeightTwips = 350;
constexpr int kRowHeightTwips = 550;
constexpr int kSlotPoints = 7;

struct ColumnLook {
  const char* header;
  int width;
  Qt::Alignment align;
};
// Widths as the record entry view shows them.
const ColumnLook kColumns[kDayColumns] = {
    {"No", 700, Qt::AlignRight | Qt::AlignVCenter},
    {"年月日", 1800, Qt::AlignCenter},
    {"曜日", 500, Qt::AlignCenter},
    {"朝飲薬", 700, Qt::AlignCenter},
    {"昼飲薬", 700, Qt::AlignCenter},
    {"夜飲薬", 700, Qt::AlignCenter},
    {"他飲薬", 700, Qt::AlignCenter},
    {"１行日記", 4500, Qt::AlignLeft | Qt::AlignTop},
    {"記念日", 2000, Qt::AlignLeft | Qt::AlignVCenter},
    {"ゴミの日", 500, Qt::AlignLeft | Qt::AlignVCenter},
    {"MyRec", 700, Qt::AlignLeft | Qt::AlignVCenter},
    {"ｺﾒﾝﾄRec", 700, Qt::AlignLeft | Qt::AlignVCenter},
};

}  // namespace

DayGrid::DayGrid(const StatusColourTable& colours, QWidget* parent) : Grid(parent), colours_(colours) {}

void DayGrid::LayOut(bool record_entry_view, int data_rows) {
  GridUpdateGuard batch(*this);
  Clear();
  keys_.clear();
  SetCols(kDayColumns);
  SetFixedRows(1);
  SetFixedCols(0);
  // A negative row count becomes zero, which leaves only the header row.
  const int last = std::max(0, data_rows);
  SetRows(last + 1);
  SetEditable(false);
  for (int c = 0; c < kDayColumns; ++c) {
    SetText(0, c, QString::fromUtf8(kColumns[c].header));
    SetColAlignment(c, kColumns[c].align);
  }
  SetAlignment(0, 0, 0, kDayColumns - 1, Qt::AlignCenter);
  SetColHidden(kColRec, true);
  SetColHidden(kColSaveFlag, true);
  ApplyView(record_entry_view);
  SetRowHeightTwips(0, kHeaderHeightTwips);
  for (int r = 1; r <= last; ++r) SetRowHeightTwips(r, kRowHeightTwips);
  // With no data rows, the range calls below would name rows 1..0, so they are skipped.
  if (last == 0) return;
  SetBackColor(1, kColDate, last, kColWeekday, kDateCellColour);
  SetBackColor(1, kColDiary, last, kColSaveFlag, kTextCellColour);
  SetFontSize(1, kColMorning, last, kColFree, kSlotPoints);
}

void DayGrid::ApplyView(bool record_entry_view) {
  GridUpdateGuard batch(*this);
  for (int c = 0; c < kDayColumns; ++c) SetColWidthTwips(c, kColumns[c].width);
  for (int c = kColMorning; c <= kColFree; ++c) SetColHidden(c, !record_entry_view);
  // This is the base width that FitTextColumns grows. The loop above has just set the column to
  // its table width, and the next call replaces that width.
  anniversary_width_ = record_entry_view ? 2000 : 1500;
  FitTextColumns();
}

void DayGrid::FitTextColumns() {
  const int anniversary = anniversary_width_;
  int used = 0;
  for (int c = 0; c < kDayColumns; ++c)
    if (c != kColAnniversary && c != kColGarbage && !ColHidden(c)) used += ColWidthTwips(c);
  // used counts every shown column at its current width, except anniversary and garbage, which
  // count at their base widths. room then takes the grid width less the scroll bar and 6 pixels.
  used += anniversary + kColumns[kColGarbage].width;
  const int room = PixelsToTwips(width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 6) - used;
  const int spare = std::max(0, room);
  // The spare room is split with the odd twip going to garbage: a spare of 101 gives anniversary
  // 50 more and garbage 51. When room is negative, both columns stay at their base widths.
  SetColWidthTwips(kColAnniversary, anniversary + spare / 2);
  SetColWidthTwips(kColGarbage, kColumns[kColGarbage].width + spare - spare / 2);
}

void DayGrid::resizeEvent(QResizeEvent* event) {
  Grid::resizeEvent(event);
  FitTextColumns();
}

void DayGrid::FillRows(const DayGridData& data) {
  GridUpdateGuard batch(*this);
  // Only rows that are both in the range and in the data are filled. A read that stopped early
  // leaves fewer rows, and SetRows then shrinks the grid to match.
  const int rows = std::min<int>(data.range.rows, static_cast<int>(data.rows.size()));
  keys_.clear();
  keys_.reserve(static_cast<size_t>(std::max(0, rows)));
  for (int r = 1; r <= rows; ++r) {
    const DayRow& row = data.rows[static_cast<size_t>(r - 1)];
    for (int c = 0; c < kDayColumns; ++c) SetText(r, c, row.cells[static_cast<size_t>(c)]);
    // Each slot cell's background is the table colour of the status the row shows.
    for (int s = kFirstSlot; s <= kLastSlot; ++s) SetBackColor(r, ColumnOfSlot(s), colours_[row.shown[s]]);
    keys_.push_back(row.key);
  }
  SetRows(rows + 1);
  const int t = data.range.today_row;
  // A today_row of 0, or one past the filled rows, marks no row.
  if (t >= 1 && t <= rows) {
    SetBold(t, 0, t, kDayColumns - 1, true);
    SetBackColor(t, kColDiary, t, kColGarbage, kTodayTextColour);
  }
}

const DayRowKey& DayGrid::KeyOf(int row) const {
  static const DayRowKey kNoKey;
  // The header, row 0 and rows past those filled all get one shared default key.
  if (row < 1 || row > static_cast<int>(keys_.size())) return kNoKey;
  return keys_[static_cast<size_t>(row - 1)];
}

int DayGrid::RowOfRecord(int rec) const {
  // Record numbers of 0 or less never match, so the result is 0.
  if (rec <= 0) return 0;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].rec == rec) return static_cast<int>(i) + 1;
  return 0;
}

int DayGrid::RowOfDate(const QDate& date) const {
  if (!date.isValid()) return 0;
  for (size_t i = 0; i < keys_.size(); ++i) {
    const DayRowKey& key = keys_[i];
    if (key.date.isValid()) {
      if (key.date == date) return static_cast<int>(i) + 1;
      continue;
    }
    // A day whose stored date is not in its usual form is shown as stored;
    // it still counts when it reads as the date.
    if (!key.date_text.contains(u'年') && ReadDate(key.date_text, date) == date) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::optional<QDate> DayGrid::DateOf(int row, const QDate& reference) const {
  const DayRowKey& key = KeyOf(row);
  // A valid stored date wins. Otherwise the stored text is read against the reference, which may
  // give no date.
  if (key.date.isValid()) return key.date;
  return ReadDate(key.date_text, reference);
}

void DayGrid::ShowStatus(int row, int slot, SlotStatus status) {
  const int col = ColumnOfSlot(slot);
  SetText(row, col, StatusLabel(status));
  SetBackColor(row, col, colours_[status]);
}

void DayGrid::ResetDateMarks() {
  // The guard keeps the range call from covering rows 1..0 when the grid has no data rows.
  if (DataRows() > 0) SetBackColor(1, kColDate, DataRows(), kColWeekday, kDateCellColour);
}

void DayGrid::MarkDate(int row, const QColor& colour) { SetBackColor(row, kColDate, row, kColWeekday, colour); }

// Row 10 sets the top row to 7, so row 10 is the fourth row shown. Rows 1 to 3 hold the top at row
// 1.
void DayGrid::ScrollToFourthRow(int row) { SetTopRow(std::max(1, row - 3)); }
