#pragma once
// The text size the user chose (設定Data "文字の大きさ.csv"), applied to the
// whole program: every font, twip, grid row, picture and line grows by the
// same factor, as with the desktop's own scaling, so layouts keep their
// proportions and nothing is cut. The toolkit takes the factor when the
// application object is made; a change applies at the next start.
#include <QByteArray>
#include <QString>
#include <optional>

#include "core/file_error.h"
#include "core/messages.h"

// The scale factor to hand the toolkit: the text size times the factor the
// desktop may have set already (QT_SCALE_FACTOR; empty or unreadable counts
// as 1). None when nothing changes (100 % and no factor of the desktop's).
std::optional<QByteArray> ScaleFactorFor(int percent, const QByteArray& desktop_factor);

// Made before the application object with the size read from the settings
// file; Forget() once the application object exists puts the environment
// back as it was, so that the programs started from this one (the browser,
// the spreadsheet program) are not enlarged with it.
class TextScale {
 public:
  explicit TextScale(int percent);
  ~TextScale() { Forget(); }
  TextScale(const TextScale&) = delete;
  TextScale& operator=(const TextScale&) = delete;
  void Forget();

 private:
  bool changed_ = false;
  bool had_value_ = false;
  QByteArray value_before_;
};

// For the settings screen: the size saved for the next start (100 when
// none can be read), saving a new one (one of kTextSizes; a failure is
// returned for the error report), a size as the list shows it ("150%"), and
// what to tell the user once a new size is saved.
int SavedTextSize(const QString& settings_dir);
FileError SaveTextSize(const QString& settings_dir, int percent);
QString TextSizeLabel(int percent);
Notice TextSizeChangedNotice(int percent);
