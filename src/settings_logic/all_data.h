// The all-data list of the settings screen: every day of the daily record
// file, as the list shows it, worked out without any widget.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/file_error.h"
#include "core/slots.h"

// Columns of the list; row r (r >= 1) shows record r.
enum AllDataColumn {
  kAllNo = 0,
  kAllDate = 1,
  kAllWeekday = 2,
  kAllMorning = 3,  // the four slots
  kAllNoon = 4,
  kAllEvening = 5,
  kAllFree = 6,
  kAllDiary = 7,
  kAllAnniversary = 8,
  kAllGarbage = 9,
  kAllRec = 10,
  kAllSaveFlag = 11,
  kAllDataColumns = 12,
};

// The titles of row 0.
QStringList AllDataHeaders();

// A status as the list writes it: its label and its code in parentheses
// ("飲んだ(3)"). A code the program never writes (a damaged byte) shows its
// code alone.
QString StatusWithCode(SlotStatus status);

// Every day of the file: cells[(r - 1) * kAllDataColumns + c] is the text of
// row r, column c. today_row is today's record, 0 when the file holds no
// record for today.
struct AllData {
  int rows = 0;
  int today_row = 0;
  std::vector<QString> cells;
  const QString& Cell(int row, int col) const {
    return cells[static_cast<size_t>(row - 1) * kAllDataColumns + static_cast<size_t>(col)];
  }
};
// Reads the daily record file once, start to end. The file must be there.
FileError ReadAllData(const QString& data_dir, const QDate& today, AllData* out);

// The place text of the error report when the list cannot be read.
inline const QString kAllDataPlace = QStringLiteral("全データ表示");
