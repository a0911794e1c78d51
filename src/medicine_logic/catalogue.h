// The drug catalogue: the fixed table of drug names and romaji search keys that
// ships with the program, and the rules of its grid and of the two searches.
// Plain logic over values; the catalogue panel applies the results to its grid.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// One catalogue entry as stored: the drug's display name (a trailing space is
// part of it) and the romanised reading it is found by.
struct CatalogueEntry {
  QString name;
  QString key;
};

// Entry n of the catalogue is table[n - 1]; the count is table.size().
using CatalogueTable = std::vector<CatalogueEntry>;

// Where the program's own copy of the catalogue lives.
inline constexpr char kCatalogueResource[] = ":/data/catalogue.tsv";

// Reads catalogue text: UTF-8, "#" comment lines, then one "name<TAB>key" per
// line (LF or CR LF). A line that is not exactly that (no tab, a second tab, an
// empty name, bytes that are not UTF-8) is skipped; nothing here can fail.
CatalogueTable ParseCatalogue(QByteArrayView utf8);

// Reads the catalogue file at `path` (the embedded one by default). An
// unreadable file gives an empty table: the program still runs, with nothing
// to pick from.
CatalogueTable LoadCatalogue(const QString& path = QString::fromLatin1(kCatalogueResource));

// True when a search key reads as a number ("5", "0.025", "-1", "1,500");
// such entries are left out of the grid. The empty text is not a number.
bool IsNumericKey(const QString& key);

// One data row of the catalogue grid, as its three cells show it.
struct CatalogueRow {
  QString number;             // the running display number, not the entry number
  QString name;               // the catalogue name, normalised
  QString key;                // the search key, normalised
  QString spelling_free_key;  // the key as CanonicalRomaji gives it
  // Which characters the name and key hold, and the spelling-free key
  // (CharacterMask): a search passes over the rows that lack one of the
  // query's characters without looking for it. 0 when not worked out: the
  // row is then searched in full.
  quint64 name_key_chars = 0;
  quint64 spelling_free_chars = 0;
};

// A 64-bit summary of the characters of a text: a text can only contain
// another when its mask has every bit of the other's.
quint64 CharacterMask(QStringView text);

// What FillCatalogueGrid writes: every entry whose key is not numeric, in
// stored order, numbered 1, 2, ... without gaps (a skipped entry takes no
// number); names and keys normalised but not trimmed.
std::vector<CatalogueRow> CatalogueGridRows(const CatalogueTable& table);

// The search box text as a search compares it: normalised, then spaces cut
// from both ends (a full-width space becomes a space first, so it goes too).
QString NormaliseQuery(const QString& box_text);

// A row matches when the normalised query occurs in its normalised name or
// normalised key, or the query's spelling-free romaji in the key's (so
// "rekippu", "rekitpu" and "rekipu" all find ﾚｷｯﾌﾟ錠). The empty query
// matches every row.
bool RowMatches(const QString& query, const QString& name, const QString& key);

// How far a search has got; reported every 64 rows and after every hit.
struct SearchProgress {
  int rows_done = 0;
  int total = 0;
  int hits = 0;
};
using SearchProgressFn = std::function<void(const SearchProgress&)>;

// The outcome of one search: the new hidden flag of every data row (index 0
// is grid row 1) and the hit count.
struct SearchOutcome {
  std::vector<bool> hidden;
  int hits = 0;
  int total = 0;
};

// Both searches take the rows as CatalogueGridRows gives them, names and
// keys normalised already, and compare them as they stand.
//
// "全検索": every row is tested; the matches are shown, all others hidden.
SearchOutcome SearchAllRows(const std::vector<CatalogueRow>& rows, const QString& query,
                            const SearchProgressFn& progress = {});

// "絞込検索": only rows visible at the start are tested; those that do not
// match are hidden, hidden rows stay hidden. `hidden` has one flag per row.
SearchOutcome SearchWithinRows(const std::vector<CatalogueRow>& rows, const std::vector<bool>& hidden,
                               const QString& query, const SearchProgressFn& progress = {});

// The order the grid shows a search's rows in: the hits whose name or key
// begins with the query first (shortest name first, then catalogue order),
// then the other hits in catalogue order, then the rows that did not match.
// `hidden` is the outcome's.
std::vector<int> RankedOrder(const std::vector<CatalogueRow>& rows, const std::vector<bool>& hidden,
                             const QString& query);

// The counter texts, with the number pictures the screen has always used.
QString HitCounterText(int hits);                       // "Hit=14,771"
QString ProgressStartText(int total);                   // "0/14,771"
QString ProgressRunningText(int rows_done, int total);  // "1,024/14,771"
QString ProgressDoneText(int total);                    // "14,771/14,771"
inline constexpr char kHitCounterIdle[] = "Hit";
inline constexpr char kProgressCounterIdle[] = "Counter";
inline constexpr char kProgressCounterReset[] = "Countert";
