/*
 * Applies the chosen text size to the twip scale and application font, and reads or saves it
 * through TextSizeSetting, with unknown sizes falling back to 100.
 */
#include "ui/text_scale.h"

#include <QApplication>
#include <QFont>

#include "core/settings_csv.h"
#include "ui/twips.h"

void ApplyTextSize(int percent) {
  // Captured on the first call only, so applying 150 then 200 scales the original font rather than
  // compounding.
  static const double base_points = QApplication::font().pointSizeF();
  if (!IsTextSize(percent)) percent = 100;
  SetScreenScale(percent / 100.0);
  if (base_points > 0) {
    QFont font = QApplication::font();
    font.setPointSizeF(ScaledPoints(base_points));
    QApplication::setFont(font);
  }
}

int SavedTextSize(const QString& settings_dir) {
  qint16 percent = 100;
  if (TextSizeSetting(SettingsMode::kRead, settings_dir, percent)) return 100;
  return percent;
}

FileError SaveTextSize(const QString& settings_dir, int percent) {
  qint16 value = IsTextSize(percent) ? static_cast<qint16>(percent) : qint16{100};
  return TextSizeSetting(SettingsMode::kWrite, settings_dir, value);
}

QString TextSizeLabel(int percent) { return QString::number(percent) + u'%'; }
