/*
 * Handles the event list file and the writing of events into day records. The list is a CSV file
 * in the settings folder; the first load creates it with the default events, and blank rows are
 * never saved. Transfers build anniversary texts that keep the day's holiday name whole. The
 * yearly transfer writes an intent file before touching any record and deletes it after the last
 * write, so FinishInterruptedYearlyTransfer can redo the same writes from that file at start-up.
 */
#include "record_logic/events.h"

#include <QDir>
#include <QFile>

#include "core/date_text.h"
#include "core/day_file.h"
#include "core/settings_csv.h"
#include "core/sjis.h"
#include "record_logic/day_update.h"

namespace {

QString EventFilePath(const QString& settings_dir) {
  return QDir(settings_dir).filePath(QString::fromUtf8(kEventFileName));
}

}  // namespace

EventKind KindOfEvent(const QString& kind) {
  // The comparison is exact: any other text, an empty one or one with extra spaces, counts as
  // kOther.
  if (kind == kAnniversaryKind) return EventKind::kAnniversary;
  if (kind == kGarbageKind) return EventKind::kGarbage;
  return EventKind::kOther;
}

QString KindText(EventKind kind) {
  switch (kind) {
    case EventKind::kAnniversary: return kAnniversaryKind;
    case EventKind::kGarbage: return kGarbageKind;
    case EventKind::kOther: return kOtherKind;
    case EventKind::kNone: break;
  }
  return kNoKindText;
}

// A stored kind is shown through its EventKind, so an unknown kind text shows as "その他".
QString ShownKind(const QString& kind) { return KindText(KindOfEvent(kind)); }

std::vector<EventEntry> DefaultEvents() {
  return {
      {QStringLiteral("誕生日"), kAnniversaryKind},
      {QStringLiteral("結婚記念日"), kAnniversaryKind},
      {QString(), kAnniversaryKind},
      {QStringLiteral("びんかんペットボトル"), kGarbageKind},
      {QStringLiteral("不燃・有害"), kGarbageKind},
      {QStringLiteral("布類"), kGarbageKind},
      {QStringLiteral("紙類"), kGarbageKind},
      {QStringLiteral("可燃ゴミ"), kGarbageKind},
      {QStringLiteral("その他プラスチック類容器包装"), kGarbageKind},
  };
}

QByteArray EventFileContent(const std::vector<EventEntry>& events) {
  QByteArray bytes;
  for (const EventEntry& e : events) bytes += FormatCsvLine({e.content, e.kind});
  return bytes;
}

namespace {

std::vector<EventEntry> EventsOfLines(const QList<CsvLine>& lines) {
  std::vector<EventEntry> events;
  for (const CsvLine& line : lines) {
    EventEntry e;
    // A line with no fields gives an empty event and one with a single field an empty kind; fields
    // past the second are ignored, and every line becomes one event.
    if (!line.isEmpty()) e.content = line[0].text;
    if (line.size() > 1) e.kind = line[1].text;
    events.push_back(e);
  }
  return events;
}

}  // namespace

std::vector<EventEntry> ParseEventFile(QByteArrayView bytes) { return EventsOfLines(ParseCsv(bytes)); }

FileError LoadEventFile(const QString& settings_dir, std::vector<EventEntry>* events) {
  events->clear();
  const QString path = EventFilePath(settings_dir);
  // A missing file is first written with the defaults and then read back like any other, so the
  // first load returns the defaults through the same parse.
  if (!QFile::exists(path)) {
    if (FileError e = WriteWholeFile(path, EventFileContent(DefaultEvents()))) return e;
  }
  QList<CsvLine> lines;
  if (FileError e = ReadCsvFile(path, &lines)) return e;
  *events = EventsOfLines(lines);
  return {};
}

std::vector<EventEntry> EventsToSave(const std::vector<EventEntry>& rows) {
  std::vector<EventEntry> out;
  for (const EventEntry& row : rows) {
    // Only rows blank in both fields are left out; trimming is for this test alone, and kept rows
    // are saved as typed.
    if (row.content.trimmed().isEmpty() && row.kind.trimmed().isEmpty()) continue;
    out.push_back(row);
  }
  return out;
}

Notice EventRowsProblem(const std::vector<EventEntry>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    // Content and kind are checked together, and only the first row with a problem is reported,
    // numbered from 1.
    const QString text = rows[i].content + rows[i].kind;
    const QString refused = UnstorableCharacters(text);
    const bool line_break = text.contains(u'\r') || text.contains(u'\n');
    if (refused.isEmpty() && !line_break) continue;
    const QString where = QString::number(i + 1) + QStringLiteral("行目");
    // When a row has both problems, the unstorable characters are reported rather than the line
    // break.
    if (!refused.isEmpty()) {
      return LinesNotice({where + QStringLiteral("に保存できない文字があります。"),
                          QStringLiteral("「") + refused + QStringLiteral("」"),
                          QStringLiteral("この文字を除いてから保存してください。")},
                         Dialogs::Icon::kWarning);
    }
    return LinesNotice(
        {where + QStringLiteral("に改行があります。"), QStringLiteral("イベントは１行で入力してください。")},
        Dialogs::Icon::kWarning);
  }
  return {};
}

FileError SaveEventFile(const QString& settings_dir, const std::vector<EventEntry>& rows) {
  return WriteWholeFile(EventFilePath(settings_dir), EventFileContent(EventsToSave(rows)));
}

QString ConditionText(TransferMode mode, const QDate& date, const QString& weekday) {
  switch (mode) {
    case TransferMode::kSameDay:
      return QStringLiteral("表示範囲で") + FormatDate(date, QStringLiteral("yyyy/mm/dd")) +
             QStringLiteral(" 当日に設定します。");
    case TransferMode::kWeekly:
      return QStringLiteral("表示範囲で毎週") + weekday + QStringLiteral("曜日にイベントを設定します。");
    case TransferMode::kMonthly:
      return QStringLiteral("表示範囲で毎月") + QString::number(date.day()) +
             QStringLiteral("日にイベントを設定します。");
    case TransferMode::kYearly:
      return QStringLiteral("全データの毎年") + QString::number(date.month()) + QStringLiteral("月") +
             QString::number(date.day()) + QStringLiteral("日に設定します。");
    case TransferMode::kNone: break;
  }
  return kNoConditionText;
}

bool RepeatsOn(TransferMode mode, const QDate& d, const std::optional<QDate>& row_date, int row_weekday) {
  switch (mode) {
    // Weekly compares the row's stored weekday number with d's. Monthly needs the row's date and
    // compares the day of the month, so a d on the 31st matches only months that have a 31st.
    case TransferMode::kWeekly: return row_weekday == WeekdayNumber(d);
    case TransferMode::kMonthly: return row_date && row_date->day() == d.day();
    default: return false;
  }
}

namespace {

// The user's text, one space and the holiday's name, within the field: a
// text too long loses its own end, never the holiday's name.
QString WithHolidayName(const QString& users, const QString& holiday, bool* cut) {
  const QString tail = u' ' + holiday;
  if (holiday.isEmpty()) return users + tail;
  // The room for the user's part is the field less the holiday tail; a 42-byte field and a tail of
  // one space plus a 4-character name (8 bytes) leaves 33 bytes.
  const int room = std::max(0, DayRecord::kAnniversary - SjisLength(tail));
  if (SjisLength(users) <= room) return users + tail;
  if (cut) *cut = true;
  return FitToField(users, room) + tail;
}

}  // namespace

QString SameDayAnniversary(const QString& old_text, const QString& event, const QString& holiday, bool* cut) {
  if (holiday.isEmpty()) return event;
  QString rest = old_text;
  // Every occurrence of the holiday name is taken out of the old text before the event is added,
  // so the name appears once, at the end.
  rest.remove(holiday);
  return WithHolidayName(rest + u' ' + event, holiday, cut);
}

QString RepeatedAnniversary(const QString& event, const QString& holiday, bool* cut) {
  return WithHolidayName(event, holiday, cut);
}

FileError WriteEventTexts(const QString& data_dir, int rec, const QString& anniversary, const QString& garbage) {
  return UpdateDayRecord(data_dir, rec, [&](DayRecord& r) {
    r.Anniversary = anniversary;
    r.Garbage = garbage;
    // Sets DayRec to rec as well as writing the two texts.
    r.DayRec = rec;
  });
}

namespace {

QString YearlyIntentPath(const QString& data_dir) {
  return QDir(data_dir).filePath(QString::fromUtf8(kYearlyIntentFileName));
}

// Month, day and the event, the event in base64 so that no character of it
// can break the lines.
QByteArray YearlyIntentContent(const QDate& d, const QString& event) {
  // Holds a first line "yearly", then month and day as decimal text, then the base64 event, each
  // line ending in CR LF.
  return QByteArrayLiteral("yearly\r\n") + QByteArray::number(d.month()) + "\r\n" + QByteArray::number(d.day()) +
         "\r\n" + event.toUtf8().toBase64() + "\r\n";
}

bool ParseYearlyIntent(const QByteArray& content, QDate* d, QString* event) {
  // Splitting on LF and trimming each line accepts both the CR LF the writer uses and plain LF.
  const QList<QByteArray> lines = content.split('\n');
  if (lines.size() < 4 || lines[0].trimmed() != "yearly") return false;
  bool ok1 = false, ok2 = false;
  const int month = lines[1].trimmed().toInt(&ok1);
  const int day = lines[2].trimmed().toInt(&ok2);
  // A leap year, so that February 29 is a date.
  *d = QDate(2024, month, day);
  const auto decoded = QByteArray::fromBase64Encoding(lines[3].trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return false;
  *event = QString::fromUtf8(*decoded);
  return ok1 && ok2 && d->isValid();
}

// Every day with the month and day of d gets the event; each write is one
// change of `steps`.
FileError WriteYearly(const QString& data_dir, const QDate& d, const QString& event, const HolidayTable& holidays,
                      YearlyTransfer* result, ChangeSteps& steps) {
  DayFile file(data_dir);
  FileError e = file.OpenExisting();
  for (int rec = 1; !e && rec <= file.DayCount(); ++rec) {
    DayRecord record;
    if ((e = file.Read(rec, &record))) break;
    // A record whose date does not parse as yyyy/MM/dd is passed over, not written.
    const QDate day = QDate::fromString(record.DayDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!day.isValid() || day.month() != d.month() || day.day() != d.day()) continue;
    // Each day gets its own holiday name: a movable holiday on d's date in
    // one year is no holiday, or another one, in the next.
    bool holiday_kept = false;
    const QString text =
        RepeatedAnniversary(event, holidays.HolidayName(day.year(), day.month(), day.day()), &holiday_kept);
    if (holiday_kept) result->holiday_kept = true;
    // cut is set when the event lost its end to keep the holiday name, or when the text is still
    // longer than the 42-byte field.
    if (holiday_kept || SjisLength(text) > DayRecord::kAnniversary) result->cut = true;
    record.Anniversary = text;
    // One step of `steps` comes before each record write; a non-zero result from it stops the loop
    // as a file error.
    if (const int err = steps.Next()) {
      e = FileErrorFromErrno(err, file.Path());
      break;
    }
    if ((e = file.Write(rec, record))) break;
    // written counts only the records actually written.
    ++result->written;
  }
  file.Close();
  return e;
}

}  // namespace

Notice YearlyTransferQuestion(const QDate& d, const QString& event) {
  return LinesNotice(
      {QStringLiteral("毎年の%1月%2日の記念日を「%3」にします。").arg(d.month()).arg(d.day()).arg(event.trimmed()),
       QStringLiteral("すべての年の同じ日の記念日が置き換わります（祝日名は残ります）。"),
       QStringLiteral("記録は先にバックアップします。"), QStringLiteral("実行しますか?")},
      Dialogs::Icon::kQuestion);
}

FileError TransferYearly(const QString& data_dir, const QDate& d, const QString& event, const HolidayTable& holidays,
                         YearlyTransfer* result, const StepHook& hook) {
  *result = YearlyTransfer();
  ChangeSteps steps(hook);
  const QString intent = YearlyIntentPath(data_dir);
  // The intent file is written before any record, so a stop at any later point leaves it in place
  // for the start-up recovery.
  if (FileError e = WriteIntentFile(intent, YearlyIntentContent(d, event), steps)) return e;
  if (FileError e = WriteYearly(data_dir, d, event, holidays, result, steps)) return e;
  // Deleting the intent file only after the last write is what marks the transfer finished;
  // SyncFolder follows the deletion.
  if (FileError e = DeleteFile(intent, steps)) return e;
  SyncFolder(data_dir);
  return {};
}

YearlyRecovery FinishInterruptedYearlyTransfer(const QString& data_dir, const HolidayTable& holidays) {
  YearlyRecovery out;
  const QString path = YearlyIntentPath(data_dir);
  QFile intent(path);
  if (!intent.exists()) return out;
  QDate d;
  QString event;
  // An intent file that cannot be opened or parsed is reported as damaged and left in place.
  if (!intent.open(QIODevice::ReadOnly) || !ParseYearlyIntent(intent.readAll(), &d, &event)) {
    out.error = DamagedFile(path, QStringLiteral("途中で止まった毎年のイベント転送を続けられません。"));
    return out;
  }
  intent.close();
  // Recovery runs with an empty hook and its own YearlyTransfer, which is not reported; it
  // rewrites every matching day, the same writes as a full transfer.
  ChangeSteps steps({});
  YearlyTransfer done;
  if ((out.error = WriteYearly(data_dir, d, event, holidays, &done, steps))) return out;
  if ((out.error = DeleteFile(path, steps))) return out;
  SyncFolder(data_dir);
  out.notice = LinesNotice(
      {QStringLiteral("前回、毎年のイベント転送が途中で止まっていました。"),
       QStringLiteral("%1月%2日の「%3」を、すべての年に転送し終えました。").arg(d.month()).arg(d.day()).arg(event)},
      Dialogs::Icon::kInformation);
  return out;
}
