/*
 * Reads and writes the small settings files, which hold comma-separated values in Shift_JIS.
 * FormatCsvLine and ParseCsv convert between values and bytes. ReadCsvFile reads a whole file
 * within a size limit, and WriteWholeFile replaces a file through WriteFileAtomically. Each
 * setting function builds its path in the settings directory. In kWrite mode it writes the
 * caller's value. In kRead mode it fills the caller's variable from the first value of the first
 * line, falling back to a default and then clamping or normalising what was read.
 */
#include "core/settings_csv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/sjis.h"
#include "core/text_rules.h"
#include "platform/whole_file.h"

double CsvValue::Number() const { return Val(text); }

bool CsvValue::IsInt16() const {
  if (!ReadsAsNumber(text)) return false;
  const double v = Val(text);
  // The whole-number test and the range test work on the double, so 1.5 and 32768 fail while
  // -32768 passes.
  return v == std::floor(v) && v >= -32768 && v <= 32767;
}

QByteArray FormatCsvLine(const QList<CsvField>& values) {
  QString line;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i > 0) line += u',';
    const CsvField& v = values[i];
    // Each field is written according to its variant alternative. Integers are written bare and
    // doubles with up to 15 significant digits. Texts are quoted with any inner quote doubled, so
    // a"b becomes "a""b".
    if (const auto* n = std::get_if<qint64>(&v)) {
      line += QString::number(*n);
    } else if (const auto* d = std::get_if<double>(&v)) {
      line += QString::number(*d, 'g', 15);
    } else {
      QString text = std::get<QString>(v);
      text.replace(u'"', QStringLiteral("\"\""));
      line += u'"' + text + u'"';
    }
  }
  // The whole line is encoded at once and only then given CR LF, so the line end is added as plain
  // bytes.
  QByteArray bytes = EncodeSjis(line).bytes;
  bytes += "\r\n";
  return bytes;
}

QList<CsvLine> ParseCsv(QByteArrayView bytes) {
  const QString text = DecodeSjis(bytes);
  QList<CsvLine> lines;
  CsvLine line;
  QString value;
  bool quoted = false;     // the current value began with a quote
  bool in_quotes = false;  // inside its quotes now
  bool any = false;        // something was seen on this line
  // Unquoted values lose their surrounding spaces, while quoted values keep theirs exactly: " a "
  // unquoted gives "a".
  auto end_value = [&] {
    CsvValue v;
    v.quoted = quoted;
    v.text = quoted ? value : value.trimmed();
    line.append(v);
    value.clear();
    quoted = false;
  };
  // A line adds its last value only when something was seen on it, which is how blank and
  // all-space lines are skipped. A lone comma still gives two empty values.
  auto end_line = [&] {
    if (any) {
      end_value();
      lines.append(line);
    }
    line.clear();
    value.clear();
    quoted = false;
    any = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (in_quotes) {
      if (c == u'"') {
        // Two quotes in a row inside quotes stand for one literal quote, the reverse of what
        // FormatCsvLine writes.
        if (i + 1 < text.size() && text[i + 1] == u'"') {
          value += u'"';
          ++i;
        } else {
          in_quotes = false;
        }
      } else if (c == u'\r' || c == u'\n') {
        // An unterminated quote ends with its line rather than swallowing the file.
        in_quotes = false;
        end_line();
        // CR LF counts as a single line end rather than leaving an empty line in between.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      } else {
        value += c;
      }
      continue;
    }
    // A quote opens a quoted value only at the value's start, after blanks at most. A quote in the
    // middle of an unquoted value is kept as an ordinary character.
    if (c == u'"' && value.trimmed().isEmpty() && !quoted) {
      quoted = true;
      in_quotes = true;
      value.clear();
      any = true;
    } else if (c == u',') {
      any = true;
      end_value();
    } else if (c == u'\r' || c == u'\n') {
      end_line();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == QChar(0)) {
      // NUL bytes are noise from a damaged file, never part of a value.
    } else if (!quoted) {
      value += c;
      if (!c.isSpace()) any = true;
    }
  }
  // The last line is kept even when the file does not end with a line end.
  end_line();
  return lines;
}

FileError ReadCsvFile(const QString& path, QList<CsvLine>* lines) {
  QFile file(path);
  // errno is cleared first so that a failed open which sets none is reported as a missing file
  // rather than with an older errno.
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) return FileErrorFromErrno(errno ? errno : ENOENT, path);
  // Refused unread when far too large: reading and parsing it would hold the
  // start (and every refresh that reads it again) for minutes.
  if (file.size() > kMaxSettingsFileBytes) return TooLargeFile(path, file.size(), kMaxSettingsFileBytes);
  // Reading one byte past the limit catches a file that grew after the size check.
  const QByteArray bytes = file.read(kMaxSettingsFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return FileErrorFromErrno(errno ? errno : EIO, path);
  if (bytes.size() > kMaxSettingsFileBytes) return TooLargeFile(path, bytes.size(), kMaxSettingsFileBytes);
  *lines = ParseCsv(bytes);
  return {};
}

FileError WriteWholeFile(const QString& path, const QByteArray& content) {
  if (const int err = WriteFileAtomically(path, content)) return FileErrorFromErrno(err, path);
  return {};
}

namespace {

FileError SingleValueSetting(SettingsMode mode, const QString& path, qint16 default_value, qint16& value) {
  // kWrite stores the caller's value as it is. The clamps in the callers apply only when reading.
  if (mode == SettingsMode::kWrite) return WriteWholeFile(path, FormatCsvLine({qint64{value}}));
  if (!QFile::exists(path)) {
    // A missing file is created with the default before it is read. If creating it fails, the
    // default is used and the write error is returned.
    if (FileError e = WriteWholeFile(path, FormatCsvLine({qint64{default_value}}))) {
      value = default_value;
      return e;
    }
  }
  QList<CsvLine> lines;
  FileError e = ReadCsvFile(path, &lines);
  // A read error, an empty file, or a first value that is not a 16-bit whole number gives the
  // default, but a read error is still returned.
  if (!e && !lines.isEmpty() && !lines.first().isEmpty() && lines.first().first().IsInt16()) {
    value = static_cast<qint16>(lines.first().first().Number());
  } else {
    value = default_value;
  }
  return e;
}

}  // namespace

FileError ChimeSetting(SettingsMode mode, const QString& settings_dir, qint16& chime_on) {
  FileError e = SingleValueSetting(mode, QDir(settings_dir).filePath(QString::fromUtf8(kChimeFileName)), 0, chime_on);
  // Only "on" rings; any other stored number means off.
  if (mode == SettingsMode::kRead && chime_on != 1) chime_on = 0;
  return e;
}

FileError LastRowSetting(SettingsMode mode, const QString& settings_dir, qint16& last_row) {
  FileError e = SingleValueSetting(mode, QDir(settings_dir).filePath(QString::fromUtf8(kLastRowFileName)), 1, last_row);
  // Row 1 is the header: "no medicine selected". Anything below is garbage.
  if (mode == SettingsMode::kRead && last_row < 1) last_row = 1;
  return e;
}

namespace {

// A setting of one number that is read without creating its file.
FileError ReadOnlyValue(const QString& path, qint16 default_value, qint16& value) {
  // The default is set first, so every early return, including one with an error, leaves it in
  // value.
  value = default_value;
  if (!QFileInfo::exists(path)) return {};
  QList<CsvLine> lines;
  if (FileError e = ReadCsvFile(path, &lines)) return e;
  if (!lines.isEmpty() && !lines.first().isEmpty() && lines.first().first().IsInt16())
    value = static_cast<qint16>(lines.first().first().Number());
  return {};
}

}  // namespace

namespace {

// A switch kept as 1 or 0 in a file of its own. Only the value that is not
// the default changes it; anything else reads as the default.
FileError SwitchSetting(SettingsMode mode, const QString& path, qint16 default_value, qint16& value) {
  const qint16 other = default_value == 1 ? 0 : 1;
  if (mode == SettingsMode::kWrite) {
    // With a default of 1, other is 0: a stored 0 reads as 0, and 1, 5 or -1 all read as 1.
    // Writing normalises the caller's variable the same way.
    value = value == other ? other : default_value;
    return WriteWholeFile(path, FormatCsvLine({qint64{value}}));
  }
  FileError e = ReadOnlyValue(path, default_value, value);
  value = value == other ? other : default_value;
  return e;
}

}  // namespace

FileError AlarmToneSetting(SettingsMode mode, const QString& settings_dir, qint16& tone_on) {
  return SwitchSetting(mode, QDir(settings_dir).filePath(QString::fromUtf8(kAlarmToneFileName)), 1, tone_on);
}

FileError VoiceSetting(SettingsMode mode, const QString& settings_dir, qint16& voice_on) {
  return SwitchSetting(mode, QDir(settings_dir).filePath(QString::fromUtf8(kVoiceFileName)), 0, voice_on);
}

bool IsTextSize(int percent) { return std::find(kTextSizes.begin(), kTextSizes.end(), percent) != kTextSizes.end(); }

FileError TextSizeSetting(SettingsMode mode, const QString& settings_dir, qint16& percent) {
  const QString path = QDir(settings_dir).filePath(QString::fromUtf8(kTextSizeFileName));
  if (mode == SettingsMode::kWrite) {
    // An unknown size is corrected both in the file and in the caller's variable.
    if (!IsTextSize(percent)) percent = 100;
    return WriteWholeFile(path, FormatCsvLine({qint64{percent}}));
  }
  FileError e = ReadOnlyValue(path, 100, percent);
  if (!IsTextSize(percent)) percent = 100;
  return e;
}

int DisplayYear(const QString& settings_dir, int current_year) {
  QList<CsvLine> lines;
  // Any read failure, including a missing file, gives the current year, and the file is not
  // created.
  if (ReadCsvFile(QDir(settings_dir).filePath(QString::fromUtf8(kDisplayYearFileName)), &lines)) {
    return current_year;
  }
  if (lines.isEmpty() || lines.first().isEmpty()) return current_year;
  const double v = lines.first().first().Number();
  // A value inside the range that is not whole, such as 2020.5, is cut to 2020 by the cast.
  return v >= 2011 && v <= 2035 ? static_cast<int>(v) : current_year;
}
