#include "ui/timed_notice.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/waiter.h"

namespace {
// Which showing of a notice is the latest; kept on the widget itself.
constexpr char kShowing[] = "yakutokiNoticeShowing";
}  // namespace

void ShowNoticeFor(Waiter& waiter, QWidget* notice, double seconds) {
  const qulonglong showing = notice->property(kShowing).toULongLong() + 1;
  notice->setProperty(kShowing, showing);
  notice->show();
  notice->raise();
  if (seconds <= 0) return;
  waiter.After(std::max(seconds, kLeastNoticeSeconds), notice, [notice, showing] {
    if (notice->property(kShowing).toULongLong() == showing) notice->hide();
  });
}
