#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

#include "core/file_error.h"
#include "core/medicine_file.h"
#include "core/messages.h"
#include "schedule_logic/schedule_state.h"

inline const QString kLoadTimesPlace = QStringLiteral("服薬時間読込 :  4002");
// Places of the reports for the other file failures of the schedule, so that
// none of them passes unseen.
inline const QString kSaveTimesPlace = QStringLiteral("服薬時間保存");
inline const QString kSlotTotalsPlace = QStringLiteral("服薬数集計");

// A settings file that ends before all its values were read.
inline constexpr int kErrorInputPastEnd = 62;

// The time of day a standard time text stands for. A time ("7:05", "07:05",
// "7時5分") is itself; a date alone stands for midnight, as everywhere else
// the program reads a date where it expects a time. Anything else has none.
std::optional<QTime> ReadSlotTime(const QString& text, const QDate& today);
// The text as "hh:mm" when it reads as a slot time; otherwise unchanged (so
// the empty text stays empty and letters stay letters).
QString FormatSlotTime(const QString& text, const QDate& today);

// Names of the slots in the consistency message: 朝, 昼, 夜, 自由時間.
QString CheckSlotName(int slot);

// Sums the units of every medicine still taken ("継続") per slot. Each
// addition is rounded half to even to a whole number, so two halves give 0
// and a single 1.5 gives 2. Totals beyond the 16-bit range stop at its ends.
PerSlot<qint16> SlotTotalsOf(const std::vector<MedicineRecord>& medicines);
// Whether a slot asks for a dose at all: the one rule the alarm popup and
// the day grid both follow, so they never disagree about a slot.
constexpr bool SlotHasDose(qint16 total) { return total > 0; }
// SlotTotalsOf the medicine list file into the state. On a failure the
// totals hold what was summed up to it.
FileError ComputeSlotTotals(const QString& data_dir, ScheduleState& state);

// A medicine taken in a slot, as the alarm names it: its name and its units
// there as the list holds them ("1", "0.5").
struct MedicineDue {
  QString name;
  QString units;
  bool operator==(const MedicineDue&) const = default;
};
// The medicines still taken ("継続") that have units in the slot, in the
// list's order: those the slot's total is summed from.
FileError MedicinesDueIn(const QString& data_dir, int slot, QList<MedicineDue>* due);

// The file written when none exists: morning 07:00 and evening 19:00.
QByteArray DefaultStandardTimesContent();
// Reads the four times from the file without creating it, each formatted
// "hh:mm". Values read before a failure are kept in the state.
FileError ReadStandardTimes(const QString& settings_dir, ScheduleState& state, const QDate& today);
// Creates the file with the default content when it is missing, then reads
// it. On a failure the program carries on with the times it has; the caller
// reports it ("服薬時間読込 :  4002", LoadTimesFailure).
FileError LoadStandardTimes(const QString& settings_dir, ScheduleState& state, const QDate& today);
Notice LoadTimesFailure(const FileError& error);

enum class SaveTimesResult { kSaved, kRejected };
struct SaveTimesOutcome {
  SaveTimesResult result = SaveTimesResult::kRejected;
  Notice notice;  // why it was refused
};
// Saves the four time cells of the time entry (index 1..4) as they stand. A
// cell that is neither empty nor a time refuses the save with a message;
// then neither the file nor the state changes. A failed write is refused as
// well, with the error report, so nobody is told the times were saved when
// they were not.
SaveTimesOutcome SaveStandardTimes(const PerSlot<QString>& cells, const QString& settings_dir, ScheduleState& state,
                                   const QDate& today);

struct ConsistencyCheck {
  bool consistent = false;
  // What to tell the user when the check is run out loud: the one problem
  // found, or the failure that kept the files from being read.
  Notice notice;
};
// Consistent when every slot with units has a time and no slot without units
// has one. Slots with a time but no units are looked for first, over all four
// slots. When the medicine list or the times file cannot be read the answer
// is "not consistent", with the failure as the notice.
ConsistencyCheck CheckScheduleConsistency(const QString& data_dir, const QString& settings_dir, ScheduleState& state,
                                          const QDate& today);
