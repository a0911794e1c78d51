/*
 * Turns a search box text into a key and marks which day rows a search hides. Keys and row texts
 * pass through the same NormaliseText, so a match is a plain case-sensitive substring test. The
 * overload taking rows wraps the index-based SearchDayRows, with DayRowMatches as its test.
 */
#include "record_logic/day_search.h"

#include "core/date_text.h"
#include "core/text_rules.h"

QString DaySearchKey(const QString& box_text, const QDate& today) {
  const QString key = NormaliseText(box_text).trimmed();
  if (key.isEmpty()) return key;
  // A text that reads as a date, relative to today, is rewritten to month and day only, which the
  // shown "yyyy年mm月dd日" dates contain in every year.
  if (const std::optional<QDate> date = ReadDate(key, today)) return FormatDate(*date, QStringLiteral("mm月dd日"));
  return key;
}

bool DayTextsMatch(std::initializer_list<const QString*> texts, const QString& key) {
  for (const QString* text : texts) {
    // Empty texts are skipped before normalising, and the first text holding the key ends the
    // search.
    if (!text->isEmpty() && NormaliseText(*text).contains(key, Qt::CaseSensitive)) return true;
  }
  return false;
}

bool DayRowMatches(const DaySearchRow& row, const QString& key) {
  return DayTextsMatch({&row.date, &row.diary, &row.anniversary, &row.garbage}, key);
}

std::vector<bool> SearchDayRows(size_t count, const std::function<bool(size_t)>& matches,
                                const std::vector<bool>& hidden, bool narrow) {
  std::vector<bool> out(count, false);
  for (size_t i = 0; i < count; ++i) {
    // A hidden vector shorter than count treats the rows it lacks as shown.
    const bool was_hidden = i < hidden.size() && hidden[i];
    if (narrow && was_hidden) {
      out[i] = true;
      continue;
    }
    out[i] = !matches(i);
  }
  return out;
}

std::vector<bool> SearchDayRows(const std::vector<DaySearchRow>& rows, const std::vector<bool>& hidden,
                                const QString& key, bool narrow) {
  return SearchDayRows(
      rows.size(), [&](size_t i) { return DayRowMatches(rows[i], key); }, hidden, narrow);
}
