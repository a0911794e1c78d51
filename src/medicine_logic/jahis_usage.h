// From the way a prescription says to take a medicine ("１日３回毎食後") to
// the units at each dose slot. Only a proposal: the user sees the original
// text beside it and confirms or corrects it before anything is stored.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "core/slots.h"
#include "medicine_logic/jahis_document.h"

enum class UsageKind {
  kRegular,   // every day at named times: units proposed per slot
  kAsNeeded,  // when needed (頓服, 疼痛時 ...): no slot
  kNotDaily,  // every other day, weekly, every few hours ...: no slot
  kNotOral,   // eye drops, ointment, injection, materials: no slot
  kUnread,    // no time of day we can place: no slot
};

struct SlotProposal {
  UsageKind kind = UsageKind::kUnread;
  // Units per slot as the count fields store them ("1", "0.5"); empty where
  // nothing is proposed. A regular medicine whose amount cannot be divided
  // has its slots marked in `at_slot` but no units.
  PerSlot<QString> units;
  PerSlot<bool> at_slot{};
  // What the user should look at; empty when the proposal is plain.
  QString note;
};

// `usage` is the usage text, `form` the dosage form (JahisForm), `amount`
// the drug's amount (per day for regular medicines), `supplements` the
// drug's supplementary lines (which may give uneven doses per slot).
SlotProposal ProposeSlots(const QString& usage, int form, std::optional<double> amount,
                          const QStringList& supplements = {});
SlotProposal ProposeSlots(const JahisRp& rp, const JahisDrug& drug);

// A number as a count or stock field holds it: no trailing zeros, at most
// three decimals ("1", "0.5", "0.125"). Nothing when it needs more decimals
// or more than `width` characters.
std::optional<QString> UnitsText(double value, int width = 5);
