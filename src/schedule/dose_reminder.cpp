/*
 * Turns the schedule into reminder pieces: the lowest-numbered slot due now (0 when none is), the
 * text of a dose notification for a slot, and the alarm's two tones.
 */
#include "schedule/dose_reminder.h"

int FirstDueSlot(const ScheduleState& state, const QTime& now, const QDate& today) {
  for (int s = kFirstSlot; s <= kLastSlot; ++s)
    if (IsSlotDue(state, s, now, today)) return s;
  return 0;
}

QString DoseNotificationBody(int slot, const QString& time, const QList<MedicineDue>& medicines) {
  QStringList lines;
  lines << SlotCaptionName(slot) + time;
  const qsizetype named = std::min<qsizetype>(medicines.size(), kMostMedicinesNamed);
  for (qsizetype i = 0; i < named; ++i) {
    const MedicineDue& m = medicines[i];
    lines << (m.units.isEmpty() ? m.name : m.name + QStringLiteral("　") + m.units);
  }
  // Medicines past the limit are counted, not named: were the limit 3, five medicines would name
  // three and end with ほか 2 種類.
  if (medicines.size() > named)
    lines << QStringLiteral("ほか %1 種類").arg(medicines.size() - named);
  return lines.join(u'\n');
}

std::vector<Tone> AlarmTones() { return {{659, 250}, {523, 450}}; }
