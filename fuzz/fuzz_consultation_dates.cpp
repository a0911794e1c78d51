// A libFuzzer target over the consultation dates file "残薬確認日.csv": any
// bytes as the file could hold them, read as the remaining-stock screen reads
// it at its start, then every field taken as a date or a number of weeks.
#include <QDate>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "remaining_logic/consultation_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile(QString::fromUtf8(kConsultationDatesFileName), fuzz::Bytes(data, size));
  DateFields fields;
  int read = 0;
  (void)LoadConsultationDates(fuzz::ScratchDir(), &fields, &read);
  if (read < 0 || read > kDateFieldCount) abort();
  const QDate today(2026, 12, 13);
  for (int field = 1; field <= kDateFieldCount; ++field) {
    (void)FieldDate(fields[field], today);
    (void)FieldWeeks(fields[field]);
    (void)ApplyDateEntry(fields, field, today);
  }
  return 0;
}
