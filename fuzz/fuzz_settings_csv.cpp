// A libFuzzer target over the line reader every settings file goes through:
// any bytes as a settings file could hold them after damage or a hand edit.
// Nothing here can fail: garbled bytes give garbled values, each of which
// must still read as a number for the callers' checks.
#include <cstdint>
#include <cstdlib>

#include "core/settings_csv.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const CsvLine& line : ParseCsv(fuzz::Bytes(data, size))) {
    for (const CsvValue& v : line) {
      (void)v.Number();
      if (v.IsInt16() && (v.Number() < -32768 || v.Number() > 32767)) abort();
    }
  }
  return 0;
}
