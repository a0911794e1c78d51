// A libFuzzer target over the catalogue loader: any bytes as a catalogue file
// could hold them, then the grid rows and both searches over what was read,
// with a query taken from the input's first line.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "medicine_logic/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::Bytes(data, size);
  const CatalogueTable table = ParseCatalogue(bytes);
  for (const CatalogueEntry& e : table)
    if (e.name.isEmpty()) abort();
  const std::vector<CatalogueRow> rows = CatalogueGridRows(table);
  if (rows.size() > table.size()) abort();
  const QString query = NormaliseQuery(QString::fromUtf8(bytes.left(bytes.indexOf('\n'))));
  const SearchOutcome all = SearchAllRows(rows, query);
  if (all.hidden.size() != rows.size() || all.hits < 0 || all.hits > static_cast<int>(rows.size())) abort();
  const SearchOutcome within = SearchWithinRows(rows, all.hidden, query.left(1));
  if (within.hits > all.hits) abort();
  return 0;
}
