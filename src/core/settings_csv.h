#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <variant>

#include "core/file_error.h"

// The line format of every settings file: values separated by commas, texts
// in double quotes, numbers bare in their shortest decimal form, lines ended
// by CR LF, text in Shift_JIS.

struct CsvValue {
  QString text;
  bool quoted = false;
  // The value read into a number: its leading decimal number, 0 when none.
  double Number() const;
  // True when the value is a whole number that fits a 16-bit integer.
  bool IsInt16() const;
};
using CsvLine = QList<CsvValue>;

// A value to write: a number or a text.
using CsvField = std::variant<qint64, double, QString>;

// One line with its CR LF. A double quote inside a text is doubled so that
// the line reads back as written.
QByteArray FormatCsvLine(const QList<CsvField>& values);
// Every line of the file's bytes; blank lines are skipped. Never fails:
// garbled bytes give garbled values, which the callers check.
QList<CsvLine> ParseCsv(QByteArrayView bytes);

// The largest settings file that is read. The largest the program writes, an
// event list of thousands of lines, stays far below it.
inline constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// Reads a whole settings file. A missing file is error 53; one larger than
// kMaxSettingsFileBytes is refused unread (FileError::Cause::kTooLarge).
FileError ReadCsvFile(const QString& path, QList<CsvLine>* lines);
// Replaces the whole file through a temporary file and a rename, so a failure
// half-way leaves the old file as it was.
FileError WriteWholeFile(const QString& path, const QByteArray& content);

// The settings directory's three small files.
inline constexpr const char* kChimeFileName = "チャイムON_OFF.csv";
inline constexpr const char* kLastRowFileName = "最終確認行.csv";
inline constexpr const char* kDisplayYearFileName = "表示年度.csv";
// The standard dose times, owned by the schedule.
inline constexpr const char* kStandardTimesFileName = "標準服薬時間.csv";

// Whether a single-value setting is read (creating the file with its default
// when it is missing) or written.
enum class SettingsMode { kRead, kWrite };

// Reads or writes a single-value setting. A file
// that is empty or does not begin with a usable number gives the default.
FileError ChimeSetting(SettingsMode mode, const QString& settings_dir, qint16& chime_on);
FileError LastRowSetting(SettingsMode mode, const QString& settings_dir, qint16& last_row);

// The alarm tone and the text size, each a file of its own. Reading them
// never creates them: a missing file is the default, so a first start, or a
// start that cannot write, behaves as a fresh installation.
inline constexpr const char* kAlarmToneFileName = "アラーム音ON_OFF.csv";
inline constexpr const char* kTextSizeFileName = "文字の大きさ.csv";
inline constexpr const char* kVoiceFileName = "声でお知らせON_OFF.csv";

// Whether a tone sounds when the alarm popup comes up by itself: 1 on (the
// default), 0 off. Any other number, and a file that does not begin with a
// number, reads as on: an alarm that should ring but stays silent is the
// worse mistake.
FileError AlarmToneSetting(SettingsMode mode, const QString& settings_dir, qint16& tone_on);

// Whether the due dose is also said aloud: 0 off (the default), 1 on. Only
// a 1 turns it on: a voice nobody asked for is a surprise.
FileError VoiceSetting(SettingsMode mode, const QString& settings_dir, qint16& voice_on);

// The sizes the whole program's text and layout can be shown at, in percent.
inline constexpr std::array<int, 5> kTextSizes{100, 125, 150, 175, 200};
bool IsTextSize(int percent);
// The text size in percent, one of kTextSizes; 100 for a missing file and
// for any other value. A size that is not one of them is written as 100.
FileError TextSizeSetting(SettingsMode mode, const QString& settings_dir, qint16& percent);

// The year "表示年度.csv" asks the calendar to show, when it holds one from
// 2011 to 2035; otherwise (no file, other value) the current year.
int DisplayYear(const QString& settings_dir, int current_year);
