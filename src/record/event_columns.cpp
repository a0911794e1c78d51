/*
 * Sets the event list's content and kind column widths from the widest text each column holds,
 * within the width the list has once its scroll bar and 6 pixels are taken off.
 */
#include "record/event_columns.h"

#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

#include "ui/grid.h"
#include "ui/twips.h"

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
  // Content gets what it needs but leaves kind_min for kind. Kind then gets what it needs of what
  // content leaves. Neither goes below its minimum: with room 5000, needs 4000 and 800, and
  // minimums 2000 and 300, content is 4000 and kind 800.
  const int content = std::max(content_min_twips, std::min(content_need, room - kind_min_twips));
  const int kind = std::max(kind_min_twips, std::min(kind_need, room - content));
  GridUpdateGuard batch(list);
  list.SetColWidthTwips(1, content);
  list.SetColWidthTwips(2, kind);
}
