// Events: the event list file, the transfer conditions and what a transfer
// writes into the days.
#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/change_steps.h"
#include "core/file_error.h"
#include "core/holidays.h"
#include "core/messages.h"

struct EventEntry {
  QString content;
  QString kind;
  bool operator==(const EventEntry&) const = default;
};

inline constexpr const char* kEventFileName = "イベント.csv";

// Places of the error reports about events.
inline const QString kEventLoadPlace = QStringLiteral("イベント読込");
inline const QString kEventSavePlace = QStringLiteral("イベント保存");
inline const QString kEventTransferPlace = QStringLiteral("イベント転送");

inline const QString kAnniversaryKind = QStringLiteral("記念日");
inline const QString kGarbageKind = QStringLiteral("ゴミ収集日");
inline const QString kOtherKind = QStringLiteral("その他");
// The kind label before any event was chosen, and the condition label before
// any date or condition was.
inline const QString kNoKindText = QStringLiteral("区分");
inline const QString kNoConditionText = QStringLiteral("設定");

// The kind the record screen treats an event as: "記念日" and "ゴミ収集日"
// are themselves, any other text (the empty one too) is "その他". kNone is
// the record screen's before any event was chosen.
enum class EventKind { kNone, kAnniversary, kGarbage, kOther };
EventKind KindOfEvent(const QString& kind);
// The kind's name as the kind label shows it; "区分" for kNone.
QString KindText(EventKind kind);
// The name of the kind an event's kind text is treated as.
QString ShownKind(const QString& kind);

// The nine events a new event list starts with.
std::vector<EventEntry> DefaultEvents();
// The file's bytes for a list: one line per event, content and kind in
// double quotes, CR LF. A double quote inside a text is doubled, so contents
// with quotes and commas load back unchanged.
QByteArray EventFileContent(const std::vector<EventEntry>& events);
// The events of a file's bytes, one per line.
std::vector<EventEntry> ParseEventFile(QByteArrayView bytes);

// Reads the event list, writing the default list first when there is no file.
FileError LoadEventFile(const QString& settings_dir, std::vector<EventEntry>* events);

// Rows of the editor that are saved: a row whose content and kind are both
// empty (the spare rows below the list, or an event the user emptied) is
// left out, so saving never turns spare rows into blank events.
std::vector<EventEntry> EventsToSave(const std::vector<EventEntry>& rows);
// What keeps the rows from being saved as they are: a character code page 932
// cannot hold, or a line break. Empty when they can be saved.
Notice EventRowsProblem(const std::vector<EventEntry>& rows);
// Replaces the file with the rows worth saving (EventsToSave).
FileError SaveEventFile(const QString& settings_dir, const std::vector<EventEntry>& rows);

// The transfer's repetition; the condition label says it in words.
enum class TransferMode { kNone, kSameDay, kWeekly, kMonthly, kYearly };
// The condition label for a mode and the chosen date (and, for the weekly
// condition, the weekday's name).
QString ConditionText(TransferMode mode, const QDate& date, const QString& weekday = QString());

// Whether a row of the day grid takes a weekly or monthly event from date d:
// weekly by the row's weekday (1 = Sunday .. 7 = Saturday), monthly by the
// day of the month of its date.
bool RepeatsOn(TransferMode mode, const QDate& d, const std::optional<QDate>& row_date, int row_weekday);

// The anniversary text of a same-day transfer: the holiday name, when the day
// has one, is taken out of the old text and put after the event.
// When the day has a holiday name, the text fits the anniversary field with
// that name whole: the user's part before it is cut instead, and *cut says so.
QString SameDayAnniversary(const QString& old_text, const QString& event, const QString& holiday, bool* cut = nullptr);
// The anniversary text of a repeated transfer: the event, one space, the
// day's holiday name; cut as above.
QString RepeatedAnniversary(const QString& event, const QString& holiday, bool* cut = nullptr);

// Writes the anniversary and garbage texts into record `rec`, each cut to its
// 42 bytes; the record keeps its diary, statuses and flag.
FileError WriteEventTexts(const QString& data_dir, int rec, const QString& anniversary, const QString& garbage);

// The yearly transfer over the whole file: every day with the month and day
// of d gets the event followed by that day's own holiday name.
//
// It writes one record per year, so an intent file saying what is being
// transferred is written first and deleted once every year is written: a
// transfer cut off by a crash is finished at the next start
// (FinishInterruptedYearlyTransfer), and one stopped by a failed write is
// finished there too. The transfer can be done again any number of times
// with the same result.
struct YearlyTransfer {
  int written = 0;
  bool cut = false;           // some day's text did not fit its 42 bytes
  bool holiday_kept = false;  // and its holiday name was kept by cutting the event
};
FileError TransferYearly(const QString& data_dir, const QDate& d, const QString& event, const HolidayTable& holidays,
                         YearlyTransfer* result, const StepHook& hook = {});

// The question before a yearly transfer: which day of every year gets which
// text, and what becomes of the texts there now.
Notice YearlyTransferQuestion(const QDate& d, const QString& event);

// The intent file of a yearly transfer under way, in the data directory.
inline constexpr char kYearlyIntentFileName[] = "Myイベント_毎年転送中.txt";

// At start-up: a yearly transfer that was cut off is done to the end. The
// notice tells the user which one (empty when none was under way); what
// could not be done is `error`, and the intent file stays for the next start.
struct YearlyRecovery {
  Notice notice;
  FileError error;
};
YearlyRecovery FinishInterruptedYearlyTransfer(const QString& data_dir, const HolidayTable& holidays);
