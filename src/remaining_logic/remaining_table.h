// The remaining-medicine table: one row per medicine of the list file with
// its units per slot, the units counted on the check day and the figures of
// the last calculation, and the write-back of a row the user edited.
// Plain logic over values and files; the screen fills its grid from it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/file_error.h"
#include "core/medicine_file.h"
#include "core/messages.h"
#include "core/slots.h"

// Columns of the table; row 0 is the header.
enum RemainingColumn {
  kRemNumber = 0,    // "No"
  kRemName = 1,      // "くすり名"
  kRemMorning = 2,   // "朝数"
  kRemNoon = 3,      // "昼数"
  kRemEvening = 4,   // "夜数"
  kRemFree = 5,      // "その他"
  kRemPerDay = 6,    // "合計": units per day
  kRemStock = 7,     // "残薬数": units counted on the check day
  kRemHospital = 8,  // "処方病院名"
  kRemStatus = 9,    // "服薬中止Flg"
  kRemZeroDay = 10,  // "残薬ゼロ日"
  kRemNeeded = 11,   // "必要数"
  kRemRequest = 12,  // "処方依頼数"
  kRemDays = 13,     // "日数分"
  kRemWeeks = 14,    // "週数分"
  kRemRecord = 15,   // "#Rec" (hidden)
  kRemainingCols = 16,
};

// The unit column of a dose slot (1..4).
constexpr int SlotColumn(int slot) { return kRemMorning + slot - kFirstSlot; }
// True for the columns the user may edit: the units per slot and the stock.
constexpr bool IsEditableColumn(int col) { return (col >= kRemMorning && col <= kRemFree) || col == kRemStock; }

inline const QString kStoppedStatus = QStringLiteral("中止");
inline const QString kExcludedText = QStringLiteral("対象外");
// Where a failed write-back of a row is reported.
inline const QString kRemainingWritePlace = QStringLiteral("残薬数保存");
inline const QString kRemainingReadPlace = QStringLiteral("残薬一覧読込");

QStringList RemainingHeaderTexts();

// A number as the table writes it: plain decimal text without separators or
// trailing zeros, "0" for zero, as many decimals as it has (1.5, 0.25).
QString PlainNumber(double value);
// The numeric value of a stored text: its leading number (full-width digits
// read as digits), 0 when it has none.
double NumericValue(const QString& text);

// A figure as the table shows it: the number its plain text stands for (ten
// decimals at most), so that 0.1 + 0.2 is worked with as the 0.3 shown.
double AsShown(double value);

// How the zero day is coloured: not at all (no figures, or the row is left
// out), black, or red when the stock runs out by the next consultation.
enum class ZeroDayMark { kNone, kInTime, kRunsOut };

// What the last calculation gave a row: columns 10 to 14 as shown.
struct RemainingFigures {
  QString zero_day;
  ZeroDayMark mark = ZeroDayMark::kNone;
  QString needed;
  QString request;
  QString days;
  QString weeks;
};

// One medicine row of the table as values: what the screen decides from and
// fills its grid with. The numbers are as the table shows them.
struct RemainingRow {
  QString name;
  PerSlot<double> counts{};
  double per_day = 0;  // the units per slot added up
  double stock = 0;
  QString hospital;
  QString status;
  qint32 record = 0;  // the record's own number
  RemainingFigures figures;
  bool Stopped() const { return status == kStoppedStatus; }
};

// The row of a medicine as read from its record; no figures yet.
RemainingRow RemainingRowOf(const MedicineRecord& record);

// The 16 texts of a row of the table. `number` goes into column 0 and the
// record's own number into 15.
QStringList RemainingRowTexts(int number, const RemainingRow& row);
// The same for a record as read; the calculated columns are empty.
QStringList RemainingRowTexts(int number, const MedicineRecord& record);

// What the user typed into a unit or stock cell, read as the number to
// store. Empty text is 0. A text that does not begin with a number, a
// negative number, or one whose plain text does not fit the record's field
// of five characters has no value: storing it would change the figure
// (a cut "123456" is 12345) or give the calculation a meaningless one.
std::optional<double> ReadCountEntry(const QString& typed);
// Why a typed count is refused, for the message box.
Notice CountEntryRefusal(const QString& column_header, const QString& typed);

// What a row of the table says of its medicine, for the write-back.
struct RemainingRowValues {
  QString name;
  PerSlot<double> counts{};
  QString hospital;
  double stock = 0;
};

// Reads record `number`, sets MedName, the four counts, Hospital,
// RemainCount and OwnRec from the row, and writes the record back; every
// other byte stays as it was. The record must still be the medicine the row
// shows (same name): a list changed behind the screen's back gives
// `*moved` = true and writes nothing.
FileError WriteRemainingRow(const QString& data_dir, int number, const RemainingRowValues& row, bool* moved);
