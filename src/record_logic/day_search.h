// The day grid's search: what a typed text looks for and which rows it finds.
#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

// The key a search box text stands for: normalised (upper case, half-width)
// and trimmed; a text that reads as a date becomes "mm月dd日", so it finds
// that day in every year. Empty when there is nothing to look for.
QString DaySearchKey(const QString& box_text, const QDate& today);

// The texts of a row the search looks in: the date, the diary, the
// anniversary and the garbage column.
struct DaySearchRow {
  QString date;
  QString diary;
  QString anniversary;
  QString garbage;
};

// A row is a hit when the key occurs, case and all, in one of its texts once
// they are normalised.
bool DayTextsMatch(std::initializer_list<const QString*> texts, const QString& key);
bool DayRowMatches(const DaySearchRow& row, const QString& key);

// Which rows are hidden after a search: a full search looks at every row, a
// narrow one only at the rows shown now (hidden rows stay hidden). `hidden`
// holds the rows' current state and may be empty for a full search.
std::vector<bool> SearchDayRows(const std::vector<DaySearchRow>& rows, const std::vector<bool>& hidden,
                                const QString& key, bool narrow);

// The same over `count` rows, `matches(i)` telling whether row i (0-based)
// holds the key, so a grid's rows are searched where they stand; rows a
// narrow search passes over are never asked about.
std::vector<bool> SearchDayRows(size_t count, const std::function<bool(size_t)>& matches,
                                const std::vector<bool>& hidden, bool narrow);
