#include "record/event_grid.h"

#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

#include "ui/grid.h"
#include "ui/twips.h"

void FillEventGrid(Grid& grid, const std::vector<EventEntry>& events, int content_twips, int kind_twips,
                   int row_twips) {
  GridUpdateGuard batch(grid);
  grid.Clear();
  const int n = static_cast<int>(events.size());
  grid.SetRows(n + 1 + kEventSpareRows);
  grid.SetCols(3);
  grid.SetFixedRows(1);
  grid.SetFixedCols(0);
  grid.SetText(0, 1, kEventGridHeader.content);
  grid.SetText(0, 2, kEventGridHeader.kind);
  grid.SetAlignment(0, 0, 0, 2, Qt::AlignCenter);
  grid.SetColWidthTwips(0, 300);
  grid.SetColWidthTwips(1, content_twips);
  grid.SetColWidthTwips(2, kind_twips);
  grid.SetColHidden(0, true);
  for (int r = 0; r < grid.Rows(); ++r) grid.SetRowHeightTwips(r, row_twips);
  for (int r = 1; r <= n; ++r) {
    grid.SetText(r, 1, events[static_cast<size_t>(r - 1)].content);
    grid.SetText(r, 2, events[static_cast<size_t>(r - 1)].kind);
  }
}

void FitEventColumns(Grid& list, int content_min_twips, int kind_min_twips) {
  const QFontMetrics metrics(list.font());
  int content_need = 0;
  int kind_need = 0;
  for (int r = 0; r < list.Rows(); ++r) {
    content_need = std::max(content_need, metrics.horizontalAdvance(list.Text(r, 1)));
    kind_need = std::max(kind_need, metrics.horizontalAdvance(list.Text(r, 2)));
  }
  constexpr int kPadding = 10;
  content_need = PixelsToTwips(content_need + kPadding);
  kind_need = PixelsToTwips(kind_need + kPadding);
  const int room = PixelsToTwips(list.width() - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 6);
  // The kind is short and tells what the row is: it gets its whole width
  // first; the content takes the rest, never less than its own minimum.
  const int kind = std::max(kind_min_twips, std::min(kind_need, room - content_min_twips));
  const int content = std::max(content_min_twips, std::min(content_need, room - kind));
  GridUpdateGuard batch(list);
  list.SetColWidthTwips(1, content);
  list.SetColWidthTwips(2, kind);
  // A content longer than its column goes on in more lines of a taller row
  // instead of being cut ("その他プラスチック類容器包装" in a narrow panel).
  const int base_row = list.RowHeightTwips(list.Rows() - 1);  // a spare row, never made taller
  const int room_px = std::max(1, Twips(content) - kPadding);
  for (int r = 1; r < list.Rows(); ++r) {
    // A line breaks between characters, so a little more than the width.
    const int width = metrics.horizontalAdvance(list.Text(r, 1));
    const int lines = width <= room_px ? 1 : std::min(4, (width + metrics.averageCharWidth() * 2) / room_px + 1);
    list.SetAlignment(r, 1, lines > 1 ? Qt::AlignTop | Qt::AlignLeft : Qt::Alignment());
    list.SetRowHeightTwips(r,
                           lines > 1 ? std::max(base_row, PixelsToTwips(lines * metrics.lineSpacing() + 6)) : base_row);
  }
}
