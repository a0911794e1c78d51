// A libFuzzer target over the two record layouts: any bytes as a medicine
// record or a day record, as a damaged list or day file could hold them.
// Decoding never fails; what it gives must write back as a whole record that
// reads as the same fields, and the damage check must take any record.
#include <QDate>
#include <cstdint>
#include <cstdlib>

#include "core/day_file.h"
#include "core/medicine_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
  if (data[0] & 1) {
    const MedicineRecord med = MedicineRecord::Decode(bytes.leftJustified(MedicineRecord::kSize, ' ', true));
    const QByteArray again = med.Encode();
    if (again.size() != MedicineRecord::kSize) abort();
    if (!(MedicineRecord::Decode(again) == med)) abort();
    (void)med.UnstorableCharacters();
  } else {
    const DayRecord day = DayRecord::Decode(bytes.leftJustified(DayRecord::kSize, ' ', true));
    const QByteArray again = day.Encode();
    if (again.size() != DayRecord::kSize) abort();
    if (!(DayRecord::Decode(again) == day)) abort();
    // Record numbers around the one the record claims, and one far off.
    for (int n : {day.DayRec, day.DayRec + 1, 1, 1 << 30}) (void)DayRecordDamage(day, n, QDate(2011, 1, 1));
  }
  return 0;
}
