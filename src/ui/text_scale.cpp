#include "ui/text_scale.h"

#include <QtGlobal>

#include "core/settings_csv.h"

namespace {
constexpr char kScaleVariable[] = "QT_SCALE_FACTOR";
}  // namespace

std::optional<QByteArray> ScaleFactorFor(int percent, const QByteArray& desktop_factor) {
  bool ok = false;
  double base = desktop_factor.trimmed().toDouble(&ok);
  if (!ok || !(base > 0)) base = 1.0;
  if (percent <= 0) percent = 100;
  if (percent == 100 && base == 1.0) return std::nullopt;
  return QByteArray::number(base * percent / 100.0, 'g', 6);
}

TextScale::TextScale(int percent) {
  had_value_ = qEnvironmentVariableIsSet(kScaleVariable);
  value_before_ = qgetenv(kScaleVariable);
  const std::optional<QByteArray> factor = ScaleFactorFor(percent, value_before_);
  if (!factor || (had_value_ && *factor == value_before_)) return;
  qputenv(kScaleVariable, *factor);
  changed_ = true;
}

void TextScale::Forget() {
  if (!changed_) return;
  changed_ = false;
  if (had_value_) {
    qputenv(kScaleVariable, value_before_);
  } else {
    qunsetenv(kScaleVariable);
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

Notice TextSizeChangedNotice(int percent) {
  return LinesNotice({QStringLiteral("文字の大きさを %1 にしました。").arg(TextSizeLabel(percent)),
                      QStringLiteral("次にヤクトキを起動したときから、この大きさで表示します。")},
                     Dialogs::Icon::kInformation);
}
