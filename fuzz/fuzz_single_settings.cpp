// A libFuzzer target over the settings files that hold one value each (chime,
// last row, alarm tone, text size, display year, the remembered picture
// folder): any bytes as such a file. Reading must give a value the program
// can use, whatever the file holds.
#include <cstdint>
#include <cstdlib>

#include "core/settings_csv.h"
#include "fuzz_support.h"
#include "medicine/medicine_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::Bytes(data, size);
  const QString dir = fuzz::ScratchDir();
  for (const char* name : {kChimeFileName, kLastRowFileName, kAlarmToneFileName, kTextSizeFileName,
                           kDisplayYearFileName, kPictureFolderFileName})
    fuzz::PutFile(QString::fromUtf8(name), bytes);

  qint16 chime = 0, last_row = 0, tone = 0, percent = 0;
  (void)ChimeSetting(SettingsMode::kRead, dir, chime);
  (void)LastRowSetting(SettingsMode::kRead, dir, last_row);
  (void)AlarmToneSetting(SettingsMode::kRead, dir, tone);
  if (tone != 0 && tone != 1) abort();
  (void)TextSizeSetting(SettingsMode::kRead, dir, percent);
  if (!IsTextSize(percent)) abort();
  const int year = DisplayYear(dir, 2026);
  if (year != 2026 && (year < 2011 || year > 2035)) abort();
  QString folder;
  (void)ReadRememberedFolder(dir, &folder);
  return 0;
}
