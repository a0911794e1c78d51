/*
 * Builds what the alarm says when it comes up by itself. It picks the first due slot, turns each
 * medicine due into a line with its units and a unit word, and caps the notification body at a
 * fixed number of named medicines. It also gives the alarm's two tones. The due check and the slot
 * names come from the today schedule code; the medicine list comes from MedicinesDueIn.
 */
#include "schedule_logic/dose_reminder.h"

#include <QRegularExpression>

#include "core/text_rules.h"

// Slots are checked in slot order, so morning wins over a later slot that is also due.
int FirstDueSlot(const ScheduleState& state, const QTime& now, const QDate& today) {
  for (int s = kFirstSlot; s <= kLastSlot; ++s)
    if (IsSlotDue(state, s, now, today)) return s;
  return 0;
}

QString UnitWord(const QString& name) {
  // Names come in full- and half-width kana alike; the folded form is
  // matched. Longer forms first: a dry syrup is a powder, not a syrup.
  static const std::pair<const char*, const char*> kForms[] = {
      {"ｶﾌﾟｾﾙ", "カプセル"}, {"ﾄﾞﾗｲｼﾛｯﾌﾟ", "包"}, {"錠", "錠"},     {"顆粒", "包"},   {"細粒", "包"},
      {"散", "包"},          {"ｼﾛｯﾌﾟ", "mL"},     {"内用液", "mL"}, {"坐", "個"},     {"ﾃｰﾌﾟ", "枚"},
      {"ﾊﾟｯﾌﾟ", "枚"},       {"貼付", "枚"},      {"点眼", "滴"},   {"吸入", "吸入"},
  };
  const QString folded = NormaliseText(name);
  // The first match in table order wins. For example, "ﾄﾞﾗｲｼﾛｯﾌﾟ" matches before "ｼﾛｯﾌﾟ" and gives
  // "包".
  for (const auto& [form, word] : kForms)
    if (folded.contains(QString::fromUtf8(form))) return QString::fromUtf8(word);
  return {};
}

QString UnitsWithWord(const QString& name, const QString& units) {
  static const QRegularExpression kNumber(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
  // Only plain ASCII digits with an optional decimal part get a word: "0.5" with a tablet name
  // becomes "0.5錠", while "２錠" and "適量" are returned unchanged.
  if (!kNumber.match(units).hasMatch()) return units;
  return units + UnitWord(name);
}

QString DoseMedicineLine(const MedicineDue& m) {
  // A medicine with no units is shown by its name alone.
  return m.units.isEmpty() ? m.name : m.name + QStringLiteral("　") + UnitsWithWord(m.name, m.units);
}

QStringList DoseMedicineLines(const QList<MedicineDue>& medicines) {
  QStringList lines;
  for (const MedicineDue& m : medicines) lines << DoseMedicineLine(m);
  return lines;
}

QString DoseNotificationBody(int slot, const QString& time, const QList<MedicineDue>& medicines) {
  QStringList lines;
  lines << SlotCaptionName(slot) + time;
  // For example, with 10 medicines due, 8 lines name them and a last line says "ほか 2 種類".
  const qsizetype named = std::min<qsizetype>(medicines.size(), kMostMedicinesNamed);
  for (qsizetype i = 0; i < named; ++i) lines << DoseMedicineLine(medicines[i]);
  if (medicines.size() > named) lines << QStringLiteral("ほか %1 種類").arg(medicines.size() - named);
  return lines.join(u'\n');
}

std::vector<Tone> AlarmTones() { return {{659, 250}, {523, 450}}; }
