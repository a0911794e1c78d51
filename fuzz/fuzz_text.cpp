// A libFuzzer target over the readers of typed and stored text: fixed-width
// Shift_JIS fields, dates, times and numbers the user types, and the
// encoding both ways.
#include <QDate>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "core/date_text.h"
#include "core/sjis.h"
#include "core/text_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      const QString text = ReadFixedText(bytes);
      // Whatever was read must fit back into a field of the same width.
      if (FixedField(text, static_cast<int>(bytes.size())).size() != bytes.size()) abort();
      break;
    }
    case 1: {
      const QString text = QString::fromUtf8(bytes);
      (void)ReadDate(text, QDate(2024, 5, 15));
      (void)ReadTime(text);
      (void)Val(text);
      (void)ReadsAsNumber(text);
      (void)NormaliseText(text);
      break;
    }
    case 2: {
      const QString text = QString::fromUtf8(bytes);
      const SjisEncoding e = EncodeSjis(text);
      (void)DecodeSjis(e.bytes);
      (void)FitToField(text, 37);
      break;
    }
  }
  return 0;
}
