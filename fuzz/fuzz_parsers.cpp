// One libFuzzer target over every parser of bytes that come from outside the
// program: settings lines, Shift_JIS fields, whole records, dates, times and
// numbers typed by the user. The first byte picks the parser.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "core/date_text.h"
#include "core/day_file.h"
#include "core/medicine_file.h"
#include "core/settings_csv.h"
#include "core/sjis.h"
#include "core/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int which = data[0] % 6;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  switch (which) {
    case 0: {
      for (const CsvLine& line : ParseCsv(bytes))
        for (const CsvValue& v : line) (void)v.Number();
      break;
    }
    case 1: {
      const QString text = ReadFixedText(bytes);
      // Whatever was read must fit back into a field of the same width.
      if (FixedField(text, static_cast<int>(bytes.size())).size() != bytes.size()) abort();
      break;
    }
    case 2: {
      QByteArray rec = bytes.leftJustified(DayRecord::kSize, ' ', true);
      const DayRecord day = DayRecord::Decode(rec);
      if (day.Encode().size() != DayRecord::kSize) abort();
      break;
    }
    case 3: {
      QByteArray rec = bytes.leftJustified(MedicineRecord::kSize, ' ', true);
      const MedicineRecord med = MedicineRecord::Decode(rec);
      if (med.Encode().size() != MedicineRecord::kSize) abort();
      break;
    }
    case 4: {
      const QString text = QString::fromUtf8(bytes);
      (void)ReadDate(text, QDate(2024, 5, 15));
      (void)ReadTime(text);
      (void)Val(text);
      (void)ReadsAsNumber(text);
      (void)NormaliseText(text);
      break;
    }
    case 5: {
      const QString text = QString::fromUtf8(bytes);
      const SjisEncoding e = EncodeSjis(text);
      (void)DecodeSjis(e.bytes);
      (void)FitToField(text, 37);
      break;
    }
  }
  return 0;
}
