/*
 * Handles the standard dose times and the per-slot totals the alarm depends on. The times are read
 * from a small CSV settings file, written with defaults when it is missing, and saved from the
 * time entry. The totals and the lists of medicines due are both built from the medicines still
 * taken, read from the medicine list file through one shared walk. The results go into the shared
 * ScheduleState's standard_times and slot_totals, which CheckScheduleConsistency then compares
 * slot by slot.
 */
#include "schedule_logic/dose_schedule.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>

#include "core/date_text.h"
#include "core/medicine_file.h"
#include "core/messages.h"
#include "core/settings_csv.h"
#include "core/text_rules.h"

namespace {

QString TimesPath(const QString& settings_dir) {
  return QDir(settings_dir).filePath(QString::fromUtf8(kStandardTimesFileName));
}

QString CountOf(const MedicineRecord& r, int slot) {
  // Any slot other than the first three, including an out-of-range number, reads the free count.
  switch (slot) {
    case kMorning: return r.CountMorning;
    case kNoon: return r.CountNoon;
    case kEvening: return r.CountEvening;
    default: return r.CountFree;
  }
}

// Clamping before the cast keeps a huge sum at the 16-bit ends. For example, 40000 becomes 32767.
qint16 ToInt16(double value) { return static_cast<qint16>(std::clamp(value, -32768.0, 32767.0)); }

// The status is trimmed, so a padded field still counts as taken.
bool IsTaken(const MedicineRecord& r) { return r.Status.trimmed() == QStringLiteral("継続"); }

// Hands every medicine still taken ("継続") to `take`, in the list's order.
FileError ForEachMedicineTaken(const QString& data_dir, const std::function<void(const MedicineRecord&)>& take) {
  MedicineFile file(data_dir);
  // When the file cannot be opened, nothing is handed over.
  if (FileError e = file.OpenMedicineFile()) return e;
  const int count = file.MedicineCount();
  // Medicine records are numbered from 1.
  for (int n = 1; n <= count; ++n) {
    MedicineRecord r;
    // A read failure stops the walk. The medicines handed over before it stay handed over, which
    // is why the totals can be partial.
    if (FileError e = file.Read(n, &r)) {
      file.Close();
      return e;
    }
    if (IsTaken(r)) take(r);
  }
  file.Close();
  return {};
}

QByteArray TimesContent(const PerSlot<QString>& times) {
  QByteArray content;
  // One CSV line per slot, in slot order. An empty slot still writes a line, so the fourth value
  // is always present.
  for (int s = kFirstSlot; s <= kLastSlot; ++s) content += FormatCsvLine({times[s]});
  return content;
}

}  // namespace

std::optional<QTime> ReadSlotTime(const QString& text, const QDate& today) {
  // A time is tried before a date, so text that reads as both is taken as the time.
  if (std::optional<QTime> t = ReadTime(text)) return t;
  if (ReadDate(text, today)) return QTime(0, 0);
  return std::nullopt;
}

QString FormatSlotTime(const QString& text, const QDate& today) {
  if (std::optional<QTime> t = ReadSlotTime(text, today)) return FormatTime(*t, QStringLiteral("hh:mm"));
  return text;
}

QString CheckSlotName(int slot) {
  switch (slot) {
    case kMorning: return QStringLiteral("朝");
    case kNoon: return QStringLiteral("昼");
    case kEvening: return QStringLiteral("夜");
    case kFree: return QStringLiteral("自由時間");
  }
  return {};
}

PerSlot<qint16> SlotTotalsOf(const std::vector<MedicineRecord>& medicines) {
  PerSlot<qint16> totals{};
  for (const MedicineRecord& r : medicines) {
    if (!IsTaken(r)) continue;
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      // The count text is normalised before Val reads it. For example, counts "1.5" and then "1"
      // give 2 (1.5 rounded to even) and then 3.
      const double sum = totals[s] + Val(NormaliseText(CountOf(r, s)));
      totals[s] = ToInt16(RoundHalfEven(sum));
    }
  }
  return totals;
}

FileError ComputeSlotTotals(const QString& data_dir, ScheduleState& state) {
  std::vector<MedicineRecord> taken;
  const FileError e = ForEachMedicineTaken(data_dir, [&taken](const MedicineRecord& r) { taken.push_back(r); });
  // The totals are stored even after a failure, holding whatever was summed up to it.
  state.slot_totals = SlotTotalsOf(taken);
  return e;
}

FileError MedicinesDueIn(const QString& data_dir, int slot, QList<MedicineDue>* due) {
  due->clear();
  // An out-of-range slot gives an empty list without opening the file.
  if (slot < kFirstSlot || slot > kLastSlot) return {};
  return ForEachMedicineTaken(data_dir, [slot, due](const MedicineRecord& r) {
    const QString units = CountOf(r, slot).trimmed();
    // Units are kept trimmed but not normalised, so a full-width count is shown as it was written.
    if (Val(NormaliseText(units)) > 0) due->append({r.MedName.trimmed(), units});
  });
}

QByteArray DefaultStandardTimesContent() {
  PerSlot<QString> times;
  // Noon and free stay empty, so their lines are written with empty values.
  times[kMorning] = QStringLiteral("07:00");
  times[kEvening] = QStringLiteral("19:00");
  return TimesContent(times);
}

FileError ReadStandardTimes(const QString& settings_dir, ScheduleState& state, const QDate& today) {
  QList<CsvLine> lines;
  // When the file cannot be read, the state is left untouched.
  if (FileError e = ReadCsvFile(TimesPath(settings_dir), &lines)) return e;
  // Values end at a comma or a line end alike, so four values on one line
  // read the same as one per line.
  const QString name = QString::fromUtf8(kStandardTimesFileName);
  // The slot counter runs across all lines and values. Values past the fourth are ignored.
  int slot = kFirstSlot;
  bool unreadable = false;
  for (const CsvLine& line : lines) {
    for (const CsvValue& value : line) {
      if (slot > kLastSlot) break;
      // Bytes that are no text (invalid Shift_JIS, zeros, control codes)
      // would show as garbage beside the slot: it is unset instead, and the
      // damage is told.
      const bool garbage = std::any_of(value.text.cbegin(), value.text.cend(),
                                       [](QChar c) { return c.unicode() == 0xFFFD || c.unicode() < 0x20; });
      unreadable = unreadable || garbage;
      // An unreadable value still takes its slot, so the values after it stay with their own
      // slots.
      state.standard_times[slot++] = garbage ? QString() : FormatSlotTime(value.text, today);
    }
  }
  // Unreadable text is reported before a short file, so a file that is both gets the unreadable
  // report.
  if (unreadable) {
    return FileError{kErrorBadFileFormat, u'「' + name + QStringLiteral("」に読めない文字があります。"),
                     FileError::Cause::kUnknown, name};
  }
  // With fewer than four values, the slots that were filled keep their new times and the rest keep
  // their old ones.
  if (slot <= kLastSlot) {
    return FileError{kErrorInputPastEnd, u'「' + name + QStringLiteral("」が空か、途中で切れています。"),
                     FileError::Cause::kUnknown, name};
  }
  return {};
}

FileError LoadStandardTimes(const QString& settings_dir, ScheduleState& state, const QDate& today) {
  const QString path = TimesPath(settings_dir);
  // An existing file is never overwritten. When writing the defaults fails, nothing is read.
  if (!QFile::exists(path)) {
    if (FileError e = WriteWholeFile(path, DefaultStandardTimesContent())) return e;
  }
  return ReadStandardTimes(settings_dir, state, today);
}

Notice LoadTimesFailure(const FileError& error) {
  // The report, then what it means for the alarms and how to mend it.
  const MessageLines report = ErrorReportLines(kLoadTimesPlace, error);
  MessageLines lines;
  int n = 1;
  // The report lines are copied until its "*" end marker or an empty line. Two lines are then
  // added, and a new "*" closes the message.
  for (; n <= MessageLines::kCount && report[n] != QStringLiteral("*") && !report[n].isEmpty(); ++n) {
    lines[n] = report[n];
  }
  lines[n++] = QStringLiteral("服薬時間が読めないため、時間が未設定の服薬のアラームは鳴りません。");
  lines[n++] = QStringLiteral("おくすりリストの画面で服薬時間を入れ直し、「標準時間の転送」を押して保存してください。");
  lines[n] = QStringLiteral("*");
  return Notice{BuildMessage(lines), Dialogs::Icon::kWarning, kErrorReportTitle};
}

SaveTimesOutcome SaveStandardTimes(const PerSlot<QString>& cells, const QString& settings_dir, ScheduleState& state,
                                   const QDate& today) {
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    const QString cell = cells[s].trimmed();
    // The cell is trimmed only for this check. The file and the state get the cell as typed, not
    // the "hh:mm" form a later read would give.
    if (!cell.isEmpty() && !ReadSlotTime(cell, today)) {
      return {SaveTimesResult::kRejected,
              LinesNotice({QStringLiteral("HH:MM　の時間データで"), QStringLiteral("入力してください。")},
                          Dialogs::Icon::kError)};
    }
  }
  PerSlot<QString> times;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) times[s] = cells[s];
  // The state changes only after the file was written, so a failed write leaves the times as they
  // were.
  if (FileError e = WriteWholeFile(TimesPath(settings_dir), TimesContent(times))) {
    return {SaveTimesResult::kRejected, ErrorNotice(kSaveTimesPlace, e)};
  }
  for (int s = kFirstSlot; s <= kLastSlot; ++s) state.standard_times[s] = times[s];
  return {SaveTimesResult::kSaved, {}};
}

ConsistencyCheck CheckScheduleConsistency(const QString& data_dir, const QString& settings_dir, ScheduleState& state,
                                          const QDate& today) {
  // Without the totals or the times nothing can be judged; the failure is
  // what the user needs to hear about.
  if (FileError e = ComputeSlotTotals(data_dir, state)) return {false, ErrorNotice(kSlotTotalsPlace, e)};
  // The times are read without creating the file, so a missing file fails the check.
  if (FileError e = ReadStandardTimes(settings_dir, state, today)) return {false, LoadTimesFailure(e)};
  QString problem;
  // The loop stops at the first problem found, so only one problem is reported.
  for (int s = kFirstSlot; s <= kLastSlot && problem.isEmpty(); ++s) {
    if (state.slot_totals[s] == 0 && !state.standard_times[s].isEmpty()) {
      problem = CheckSlotName(s) + QStringLiteral("の服薬数が０なのに服薬時間 「") + state.standard_times[s] +
                QStringLiteral("」が設定されています。");
    }
  }
  // This pass runs only when the first pass found nothing.
  for (int s = kFirstSlot; s <= kLastSlot && problem.isEmpty(); ++s) {
    if (state.slot_totals[s] != 0 && state.standard_times[s].isEmpty()) {
      problem = CheckSlotName(s) + QStringLiteral("の服薬数があるのに服薬時間が設定されていません。");
    }
  }
  if (problem.isEmpty()) return {true, {}};
  const auto& t = state.slot_totals;
  // The message shows all four totals, so the user can see which slot is out of step.
  return {false, LinesNotice({QStringLiteral("朝服薬数=%1  昼服薬数=%2  夜服薬数=%3  自由服薬数=%4")
                                  .arg(t[kMorning])
                                  .arg(t[kNoon])
                                  .arg(t[kEvening])
                                  .arg(t[kFree]),
                              problem, QStringLiteral("見直しをお願いします。")},
                             Dialogs::Icon::kError)};
}
