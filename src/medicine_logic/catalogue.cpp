#include "medicine_logic/catalogue.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

#include "core/text_rules.h"
#include "medicine_logic/romaji_spelling.h"

namespace {

constexpr int kProgressStep = 64;

// Cuts spaces (only the ASCII space: the normaliser has already turned the
// ideographic space into one) from both ends.
QString TrimSpaces(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  if (begin == 0 && end == text.size()) return text;
  return text.mid(begin, end - begin);
}

}  // namespace

CatalogueTable ParseCatalogue(QByteArrayView utf8) {
  CatalogueTable table;
  if (utf8.startsWith("\xEF\xBB\xBF")) utf8 = utf8.sliced(3);
  table.reserve(static_cast<size_t>(utf8.count('\n')) + 1);

  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  qsizetype pos = 0;
  while (pos < utf8.size()) {
    qsizetype end = utf8.indexOf('\n', pos);
    if (end < 0) end = utf8.size();
    QByteArrayView line = utf8.sliced(pos, end - pos);
    pos = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith('#')) continue;

    const qsizetype tab = line.indexOf('\t');
    if (tab <= 0 || line.indexOf('\t', tab + 1) >= 0) continue;

    decoder.resetState();
    QString name = decoder.decode(line.first(tab));
    QString key = decoder.decode(line.sliced(tab + 1));
    // The decoder drops a byte-order mark at the start of each field, so a
    // name of nothing else reads as empty, and an empty name is no entry.
    if (decoder.hasError() || name.isEmpty()) continue;
    table.push_back({std::move(name), std::move(key)});
  }
  return table;
}

CatalogueTable LoadCatalogue(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return ParseCatalogue(bytes);
}

bool IsNumericKey(const QString& key) {
  // Full-width digits read as digits, and thousands separators are allowed
  // after a digit, as the platform's numeric test allowed both ("１０",
  // "1,500"); a lone "," is no number.
  const QString folded = NormaliseText(key);
  // Nearly every key starts with a letter; answer those without copying.
  for (const QChar ch : folded) {
    if (ch == u' ' || ch == u'\t') continue;
    if (!ch.isDigit() && ch != u'+' && ch != u'-' && ch != u'.') return false;
    break;
  }
  QString plain;
  plain.reserve(folded.size());
  for (const QChar ch : folded) {
    if (ch == u',' && !plain.isEmpty() && plain.back().isDigit()) continue;
    plain.append(ch);
  }
  return ReadsAsNumber(plain);
}

std::vector<CatalogueRow> CatalogueGridRows(const CatalogueTable& table) {
  std::vector<CatalogueRow> rows;
  rows.reserve(table.size());
  int number = 0;
  for (const CatalogueEntry& entry : table) {
    if (IsNumericKey(entry.key)) continue;
    ++number;
    CatalogueRow row{QString::number(number), NormaliseText(entry.name), NormaliseText(entry.key), QString()};
    row.spelling_free_key = CanonicalRomaji(row.key);
    row.name_key_chars = CharacterMask(row.name) | CharacterMask(row.key);
    row.spelling_free_chars = CharacterMask(row.spelling_free_key);
    rows.push_back(std::move(row));
  }
  return rows;
}

QString NormaliseQuery(const QString& box_text) { return TrimSpaces(NormaliseText(box_text)); }

bool RowMatches(const QString& query, const QString& name, const QString& key) {
  if (query.isEmpty()) return true;
  const QString normal_key = NormaliseText(key);
  if (NormaliseText(name).contains(query, Qt::CaseSensitive) || normal_key.contains(query, Qt::CaseSensitive))
    return true;
  const QString spelling_free = CanonicalRomaji(query);
  return !spelling_free.isEmpty() && CanonicalRomaji(normal_key).contains(spelling_free, Qt::CaseSensitive);
}

// Bit 63 marks a mask as worked out; every character sets one of the other
// 63 (the half-width katakana, U+FF61..U+FF9F, fall on 63 different bits).
constexpr quint64 kMaskWorkedOut = quint64(1) << 63;

quint64 CharacterMask(QStringView text) {
  quint64 mask = kMaskWorkedOut;
  for (const QChar ch : text) mask |= quint64(1) << (ch.unicode() % 63);
  return mask;
}

namespace {

// Whether a text of mask `text` may contain a text of mask `part`; a mask not
// worked out (0) may hold anything.
bool MayContain(quint64 text, quint64 part) { return text == 0 || (part & ~text) == 0; }

// The one loop behind both searches. `within` restricts it to the rows that
// are visible in `hidden`; a row outside the restriction keeps its flag.
SearchOutcome RunSearch(const std::vector<CatalogueRow>& rows, std::vector<bool> hidden, bool within,
                        const QString& query, const SearchProgressFn& progress) {
  SearchOutcome outcome;
  outcome.total = static_cast<int>(rows.size());
  hidden.resize(rows.size(), false);
  SearchProgress state{0, outcome.total, 0};
  const QString spelling_free = CanonicalRomaji(query);
  const quint64 query_chars = CharacterMask(query);
  const quint64 spelling_free_chars = CharacterMask(spelling_free);
  for (int l = 1; l <= outcome.total; ++l) {
    const size_t i = static_cast<size_t>(l - 1);
    if (within && hidden[i]) continue;
    if (l % kProgressStep == 0 && progress) {
      state.rows_done = l;
      progress(state);
    }
    const CatalogueRow& row = rows[i];
    const bool match = query.isEmpty() ||
                       (MayContain(row.name_key_chars, query_chars) &&
                        (row.name.contains(query, Qt::CaseSensitive) || row.key.contains(query, Qt::CaseSensitive))) ||
                       (!spelling_free.isEmpty() && MayContain(row.spelling_free_chars, spelling_free_chars) &&
                        row.spelling_free_key.contains(spelling_free, Qt::CaseSensitive));
    hidden[i] = !match;
    if (match) {
      ++state.hits;
      if (progress) {
        state.rows_done = l;
        progress(state);
      }
    }
  }
  outcome.hits = state.hits;
  outcome.hidden = std::move(hidden);
  return outcome;
}

}  // namespace

std::vector<int> RankedOrder(const std::vector<CatalogueRow>& rows, const std::vector<bool>& hidden,
                             const QString& query) {
  const QString spelling_free = CanonicalRomaji(query);
  std::vector<int> first, then, rest;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int index = static_cast<int>(i);
    if (i < hidden.size() && hidden[i]) {
      rest.push_back(index);
      continue;
    }
    const CatalogueRow& row = rows[i];
    const bool begins =
        !query.isEmpty() && (row.name.startsWith(query) || row.key.startsWith(query) ||
                             (!spelling_free.isEmpty() && row.spelling_free_key.startsWith(spelling_free)));
    (begins ? first : then).push_back(index);
  }
  // Among the names that begin with the query the shortest come first: the
  // plain product ("ﾚｷｯﾌﾟ錠") before its strengths and makers' variants.
  std::stable_sort(first.begin(), first.end(), [&rows](int a, int b) {
    return rows[static_cast<size_t>(a)].name.size() < rows[static_cast<size_t>(b)].name.size();
  });
  first.insert(first.end(), then.begin(), then.end());
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

SearchOutcome SearchAllRows(const std::vector<CatalogueRow>& rows, const QString& query,
                            const SearchProgressFn& progress) {
  return RunSearch(rows, std::vector<bool>(rows.size(), true), /*within=*/false, query, progress);
}

SearchOutcome SearchWithinRows(const std::vector<CatalogueRow>& rows, const std::vector<bool>& hidden,
                               const QString& query, const SearchProgressFn& progress) {
  return RunSearch(rows, hidden, /*within=*/true, query, progress);
}

QString HitCounterText(int hits) { return QStringLiteral("Hit=") + FormatNumber(hits, QStringLiteral("##,###0")); }

QString ProgressStartText(int total) {
  return FormatNumber(0, QStringLiteral("###0")) + u'/' + FormatNumber(total, QStringLiteral("###,###,###,###"));
}

QString ProgressRunningText(int rows_done, int total) {
  return FormatNumber(rows_done, QStringLiteral("##,##0")) + u'/' +
         FormatNumber(total, QStringLiteral("###,###,###,###"));
}

QString ProgressDoneText(int total) {
  const QString all = FormatNumber(total, QStringLiteral("###,###,###,###"));
  return all + u'/' + all;
}
