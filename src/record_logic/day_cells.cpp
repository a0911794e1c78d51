/*
 * Turns text typed into a day cell into what a day-record field can hold, and writes the day's
 * texts back. FitText first drops the characters UnstorableCharacters reports and then cuts the
 * rest with FitToField. FittedTextNotice turns the dropped and cut parts into a warning. The write
 * functions hand their texts to UpdateDayRecord, which reads one record, changes it and writes it
 * back.
 */
#include "record_logic/day_cells.h"

#include "core/day_file.h"
#include "core/sjis.h"
#include "record_logic/day_rows.h"
#include "record_logic/day_update.h"

FittedText FitText(const QString& text, int width) {
  FittedText out;
  out.refused = UnstorableCharacters(text);
  QString storable = text;
  if (!out.refused.isEmpty()) {
    storable.clear();
    // Walks the text by whole code points: a surrogate pair is taken as one two-unit piece, so a
    // refused character outside the BMP is matched against `refused` as a unit and never split
    // into halves.
    for (qsizetype i = 0; i < text.size();) {
      const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
      const QString one = text.mid(i, len);
      if (!out.refused.contains(one)) storable += one;
      i += len;
    }
  }
  out.stored = FitToField(storable, width);
  // Takes stored as the head of storable, so the text from its length on is what did not fit; e.g.
  // a 5-character text of which 3 fit leaves 2 characters in cut.
  out.cut = storable.mid(out.stored.size());
  return out;
}

int DayCellWidth(int col) {
  switch (col) {
    case kColDiary: return DayRecord::kDiary;
    case kColAnniversary: return DayRecord::kAnniversary;
    case kColGarbage: return DayRecord::kGarbage;
  }
  return 0;
}

QString DayCellName(int col) {
  switch (col) {
    case kColDiary: return QStringLiteral("１行日記");
    case kColAnniversary: return QStringLiteral("記念日");
    case kColGarbage: return QStringLiteral("ゴミの日");
  }
  return {};
}

Notice FittedTextNotice(const QString& what, int width, const FittedText& fitted) {
  if (!fitted.Changed()) return {};
  MessageLines lines;
  // Message lines are filled from index 1, each present part adding its lines, and the slot after
  // the last filled line gets "*".
  int n = 1;
  if (!fitted.refused.isEmpty()) {
    lines[n++] = QStringLiteral("次の文字は保存できないため、除いて保存しました。");
    lines[n++] = QStringLiteral("「") + fitted.refused + QStringLiteral("」");
  }
  if (!fitted.cut.isEmpty()) {
    // Width counts half-width bytes, so a 42-byte field reads as 21 full-width or 42 half-width
    // characters.
    lines[n++] = what + QStringLiteral("は全角") + QString::number(width / 2) + QStringLiteral("文字（半角") +
                 QString::number(width) + QStringLiteral("文字）までです。");
    lines[n++] = QStringLiteral("入りきらない次の部分は保存していません。");
    lines[n++] = QStringLiteral("「") + fitted.cut + QStringLiteral("」");
  }
  lines[n] = QStringLiteral("*");
  return Notice{BuildMessage(lines), Dialogs::Icon::kWarning};
}

FileError WriteDayTexts(const QString& data_dir, int rec, const QString& diary, const QString& anniversary,
                        const QString& garbage) {
  // The lambda replaces only the three text fields, so statuses and flags keep the values
  // UpdateDayRecord read.
  return UpdateDayRecord(data_dir, rec, [&](DayRecord& r) {
    r.Diary = diary;
    r.Anniversary = anniversary;
    r.Garbage = garbage;
  });
}

FileError WriteDiary(const QString& data_dir, int rec, const QString& diary) {
  return UpdateDayRecord(data_dir, rec, [&](DayRecord& r) { r.Diary = diary; });
}
