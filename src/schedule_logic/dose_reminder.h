#pragma once
// What the alarm says beyond its popup, when the popup comes up by itself:
// the desktop notification's texts and actions, and the alarm tone.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <vector>

#include "schedule_logic/dose_schedule.h"
#include "schedule_logic/schedule_state.h"
#include "schedule_logic/today_schedule.h"

inline const QString kDoseNotificationTitle = QStringLiteral("服薬の時間です");
// The notification's buttons: the popup's "飲んだ" of the slot it names,
// and its "5分後".
inline const QString kTakenActionKey = QStringLiteral("taken");
inline const QString kSnoozeActionKey = QStringLiteral("snooze");
inline const QString kTakenActionLabel = QStringLiteral("飲んだ");
inline const QString kSnoozeActionLabel = QStringLiteral("5分後");
// The snooze button the notification's "5分後" stands for.
inline constexpr int kNotificationSnooze = 3;
// At most this many medicines are named; the rest are counted.
inline constexpr int kMostMedicinesNamed = 8;

// The first slot, in slot order, whose dose is due now; 0 when none is.
// It is the slot the popup shows in red.
int FirstDueSlot(const ScheduleState& state, const QTime& now, const QDate& today);

// The word a count of the medicine is said in, from its dosage form in the
// name ("錠", "カプセル", "包", ...); empty when the name does not tell.
QString UnitWord(const QString& name);
// A count with its word: "1" of a tablet is "1錠"; a count that carries a
// word of its own ("２錠", "適量") stays as written.
QString UnitsWithWord(const QString& name, const QString& units);
// One medicine as the notification and the popup list it:
//   ロキソニン錠60mg　1錠
QString DoseMedicineLine(const MedicineDue& medicine);
QStringList DoseMedicineLines(const QList<MedicineDue>& medicines);

// The notification's text: the slot and its time on the first line, then
// the medicines due, one a line with their units.
//   朝時間 07:00
//   ロキソニン錠60mg　1錠
QString DoseNotificationBody(int slot, const QString& time, const QList<MedicineDue>& medicines);

// The tone that calls the user when the popup comes up by itself: a soft
// two-note call in the range older ears hear best, unlike any answer chime.
std::vector<Tone> AlarmTones();
