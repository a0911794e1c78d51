// A libFuzzer target over the standard dose times file "標準服薬時間.csv":
// any bytes as the file could hold them. Whatever is read, each slot's time is
// a time, empty, or text the alarm can recognise as no time at all.
#include <QDate>
#include <cstdint>
#include <cstdlib>

#include "core/settings_csv.h"
#include "fuzz_support.h"
#include "schedule_logic/dose_schedule.h"
#include "schedule_logic/schedule_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile(QString::fromUtf8(kStandardTimesFileName), fuzz::Bytes(data, size));
  const QDate today(2026, 12, 13);
  ScheduleState state;
  (void)ReadStandardTimes(fuzz::ScratchDir(), state, today);
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    (void)ReadSlotTime(state.standard_times[slot], today);
    (void)FormatSlotTime(state.standard_times[slot], today);
  }
  return 0;
}
