// A libFuzzer target over the readers of the two record files as a whole:
// any bytes as "Myイベント.dat" for FindDay, and as "おくすりリスト.dat" for
// ReadAllMedicines. A file cut short, padded or full of garbage must be told
// as a failure or damage, never crash the reader or give a day that is not
// there.
#include <QDate>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/day_file.h"
#include "core/medicine_file.h"
#include "fuzz_support.h"
#include "medicine_logic/medicine_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
  const QString dir = fuzz::ScratchDir();
  if (data[0] & 1) {
    fuzz::PutFile(QString::fromUtf8(kMedicineFileName), bytes);
    std::vector<MedicineRecord> records;
    (void)ReadAllMedicines(dir, &records);
    if (static_cast<qsizetype>(records.size()) > bytes.size() / MedicineRecord::kSize) abort();
  } else {
    fuzz::PutFile(QString::fromUtf8(kDayFileName), bytes);
    // A date picked by the input, near the first days a file would hold.
    const QDate date = QDate(2011, 1, 1).addDays(data[0] >> 1);
    const DayLookup found = FindDay(dir, date);
    if (found.index < 0 || found.index > bytes.size() / DayRecord::kSize) abort();
  }
  return 0;
}
