#pragma once
// The spoken announcement of a due dose. The Japanese voice available reads
// kana well and kanji poorly, so the sentence is written in kana: slot and
// unit words in hiragana, drug names in full-width katakana without their
// strength.
//   あさの おくすりの じかんです。ムコスタじょうを いちじょう。
#include <QList>
#include <QString>

#include "schedule_logic/dose_schedule.h"

// A drug name as it is said: "ﾑｺｽﾀ錠100mg" → "ムコスタじょう".
QString SpokenDrugName(const QString& name);
// A count with its word as it is said: ("ﾑｺｽﾀ錠100mg", "1") → "いちじょう".
QString SpokenUnits(const QString& name, const QString& units);
// The whole announcement for a slot and its medicines.
QString DoseAnnouncement(int slot, const QList<MedicineDue>& medicines);
