/*
 * Reads a prescription's usage text and dosage form and proposes how many units go to each dose
 * slot, with a note for the user. ProposeSlots normalises the text with Simplified and then rules
 * the text out step by step: non-oral forms, as-needed use, empty text, not-daily use, no slot
 * words, a count of times that disagrees with the slots, and drops. Only after these does it split
 * the amount. Doses given per slot in the text or its supplements (UnevenDoses) take the place of
 * an even split. UnitsText is the shared formatter for counts and stock.
 */
#include "medicine_logic/jahis_usage.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Full-width digits, letters and signs as ASCII, half-width katakana as
// full-width; brackets, spaces and the trailing 服用/内服 that many
// pharmacies add say nothing about the time.
QString Simplified(const QString& text) {
  // NFKC turns full-width "１日３回" into "1日3回" and half-width katakana into full-width, so the
  // patterns below only need ASCII digits.
  QString t = text.normalized(QString::NormalizationForm_KC);
  static const QRegularExpression kNoise(QStringLiteral("[\\s【】「」『』()\\[\\]〔〕]"));
  t.remove(kNoise);
  return t;
}

bool Contains(const QString& text, const char16_t* word) { return text.contains(QString::fromUtf16(word)); }

// Fixed as-needed words are checked first.
bool IsAsNeeded(const QString& t) {
  for (const char16_t* word : {u"頓服", u"頓用", u"屯服", u"必要時", u"必要に応じ"}) {
    if (Contains(t, word)) return true;
  }
  // A condition ending in 時 or とき (疼痛時, 痛いとき, 発熱時); times of day
  // that end the same way are not conditions.
  QString rest = t;
  // Times of day and 時間 are removed before looking for 時: "1日1回就寝時" becomes "1日1回" and is not
  // as-needed, while "疼痛時" keeps its 時 and is.
  for (const char16_t* word : {u"起床時", u"就寝時", u"寝る時", u"眠る時", u"食事時", u"食時", u"時間", u"同時"}) {
    rest.remove(QString::fromUtf16(word));
  }
  return rest.contains(u'時') || rest.contains(QStringLiteral("とき"));
}

bool IsNotDaily(const QString& t) {
  // Matches e.g. "隔日", "週1回", "2日毎", "毎8時間", "6時間おき" and "月2回".
  static const QRegularExpression kNotDaily(
      QStringLiteral("隔日|週|曜|[0-9]+日(毎|おき|ごと)|毎[0-9]+時間|[0-9]+時間(毎|おき|ごと)|毎月|月[0-9]+回"));
  return kNotDaily.match(t).hasMatch();
}

// "1日3回" or "分3"; 0 when the text does not say.
int TimesPerDay(const QString& t) {
  // Only the first match counts: "1日3回" gives 3 from group 1 and "分3" gives 3 from group 2.
  static const QRegularExpression kTimes(QStringLiteral("1日([0-9]+)回|分([0-9]+)"));
  const QRegularExpressionMatch m = kTimes.match(t);
  if (!m.hasMatch()) return 0;
  return (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt();
}

// Any 寝 (就寝前, 寝る前) or 眠前 sends the medicine to the free slot.
bool IsBedtime(const QString& t) { return t.contains(u'寝') || Contains(t, u"眠前"); }

// Doses given slot by slot ("朝:3C、昼:2C、夕:1C", "朝2錠 夕1錠").
PerSlot<std::optional<double>> UnevenDoses(const QStringList& texts) {
  // The negative lookahead rejects a number followed by a digit, a dot, 日, 回 or 時, so "夕1回" or the
  // "1" of "朝12日" is not read as a dose. 夕 and 夜 both go to evening, and the bedtime words go to
  // the free slot. Doses for one slot are added across all texts: "朝:3C、昼:2C、夕:1C" gives 3, 2 and
  // 1.
  static const QRegularExpression kDose(QStringLiteral(
      "(朝|昼|夕|夜|就寝前|寝る前|眠前)(?:食後|食前|食間|食直後|食直前)?:?([0-9]+(?:\\.[0-9]+)?)(?![0-9.]|日|回|時)"));
  PerSlot<std::optional<double>> doses{};
  for (const QString& text : texts) {
    auto it = kDose.globalMatch(text);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      const QString word = m.captured(1);
      const int slot = word == u"朝"                      ? kMorning
                       : word == u"昼"                    ? kNoon
                       : (word == u"夕" || word == u"夜") ? kEvening
                                                          : kFree;
      doses[slot] = doses[slot].value_or(0) + m.captured(2).toDouble();
    }
  }
  return doses;
}

// For messages only: a wider limit, and the plain number when the value has no exact thousandths.
QString AmountText(double amount) { return UnitsText(amount, 12).value_or(QString::number(amount)); }

}  // namespace

std::optional<QString> UnitsText(double value, int width) {
  if (!std::isfinite(value) || value < 0) return std::nullopt;
  // 0.5 gives 500 thousandths and "0.500", trimmed to "0.5"; 2 gives "2". 1/3 gives 333.333…,
  // which is more than 1e-6 from 333, so the result is nothing. "12.125" has 6 characters and
  // fails the default width of 5.
  const double thousandths = std::round(value * 1000);
  if (std::abs(value * 1000 - thousandths) > 1e-6) return std::nullopt;
  QString text = QString::number(thousandths / 1000, 'f', 3);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  if (text.size() > width) return std::nullopt;
  return text;
}

SlotProposal ProposeSlots(const QString& usage, int form, std::optional<double> amount,
                          const QStringList& supplements) {
  SlotProposal p;
  QStringList notes;
  const QString t = Simplified(usage);
  // The form is checked before the text, so an ointment whose usage says 頓服 is still reported as
  // not oral.
  if (form == kFormInjection || form == kFormExternal || form == kFormMaterial || form == kFormOther) {
    p.kind = UsageKind::kNotOral;
    p.note = QStringLiteral("飲み薬ではないため、服薬時間は決めていません。");
    return p;
  }
  // An as-needed form wins even when the usage text is empty.
  if (form == kFormAsNeeded || (!t.isEmpty() && IsAsNeeded(t))) {
    p.kind = UsageKind::kAsNeeded;
    p.note = QStringLiteral("必要な時に飲む薬のため、服薬時間は決めていません。");
    return p;
  }
  if (t.isEmpty()) {
    p.kind = UsageKind::kUnread;
    p.note = QStringLiteral("用法が書かれていないため、服薬時間は決めていません。");
    return p;
  }
  if (IsNotDaily(t)) {
    p.kind = UsageKind::kNotDaily;
    p.note = QStringLiteral("毎日決まった時間に飲む薬ではないため、服薬時間は決めていません。");
    return p;
  }

  const int times = TimesPerDay(t);
  // 毎食, 各食 or 朝昼夕 marks all three meal slots; 起床 counts as morning.
  const bool every_meal = Contains(t, u"毎食") || Contains(t, u"各食") || Contains(t, u"朝昼夕");
  PerSlot<bool> at_slot{};
  at_slot[kMorning] = every_meal || t.contains(u'朝') || Contains(t, u"起床");
  at_slot[kNoon] = every_meal || t.contains(u'昼');
  at_slot[kEvening] = every_meal || t.contains(u'夕') || t.contains(u'夜');
  at_slot[kFree] = IsBedtime(t);
  // "食後" alone (or "1日3回食後") means after each of the three meals.
  if (!at_slot[kMorning] && !at_slot[kNoon] && !at_slot[kEvening] && t.contains(u'食') &&
      (times == 0 || times == 3 || (times == 4 && at_slot[kFree]))) {
    at_slot[kMorning] = at_slot[kNoon] = at_slot[kEvening] = true;
  }
  int count = 0;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) count += at_slot[s] ? 1 : 0;
  if (count == 0) {
    p.kind = UsageKind::kUnread;
    p.note = QStringLiteral("用法から服薬時間を決められませんでした。必要なら数を入れてください。");
    return p;
  }
  // "1日2回毎食後" has 3 slots against 2 times, so nothing is proposed.
  if (times != 0 && times != count) {
    p.kind = UsageKind::kUnread;
    p.note = QStringLiteral("「1日%1回」と服薬時間の数が合わないため、服薬時間は決めていません。").arg(times);
    return p;
  }
  // Drops are ruled out only after the slot checks, so a slot mismatch message comes first.
  if (form == kFormDrops) {
    p.kind = UsageKind::kUnread;
    p.note = QStringLiteral("滴剤の量は1日分で書かれていないため、数は決めていません。");
    return p;
  }

  p.kind = UsageKind::kRegular;
  p.at_slot = at_slot;
  QStringList uneven_sources = supplements;
  uneven_sources.prepend(t);
  for (QString& s : uneven_sources) s = Simplified(s);
  const PerSlot<std::optional<double>> uneven = UnevenDoses(uneven_sources);
  const bool has_uneven = std::any_of(uneven.begin(), uneven.end(), [](const auto& v) { return v.has_value(); });
  // Per-slot doses replace the slots found in the usage words: slots with a dose are set and all
  // others cleared. A sum that differs from the daily amount only adds a note.
  if (has_uneven) {
    double sum = 0;
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      if (!uneven[s]) continue;
      p.at_slot[s] = true;
      p.units[s] = UnitsText(*uneven[s]).value_or(QString());
      sum += *uneven[s];
    }
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      if (!uneven[s]) p.at_slot[s] = false;
    }
    if (amount && std::abs(sum - *amount) > 1e-9) {
      notes << QStringLiteral("時間ごとの数の合計が1日量 %1 と合いません。数を確かめてください。")
                   .arg(AmountText(*amount));
    }
  } else if (!amount) {
    notes << QStringLiteral("1日の量が書かれていないため、数は決めていません。");
  } else {
    // Amount 3 over 3 slots gives "1" each. Amount 1 over 2 slots gives "0.5" and a note about the
    // fraction. Amount 1 over 3 slots cannot be written in thousandths, so the slots stay marked
    // without units.
    const double per = *amount / count;
    const std::optional<QString> text = UnitsText(per);
    if (!text) {
      notes << QStringLiteral("1日量 %1 を%2回に等分できません。数を入れてください。")
                   .arg(AmountText(*amount))
                   .arg(count);
    } else {
      for (int s = kFirstSlot; s <= kLastSlot; ++s) {
        if (at_slot[s]) p.units[s] = *text;
      }
      if (per != std::floor(per)) notes << QStringLiteral("1回の数に端数があります。数を確かめてください。");
    }
  }
  if (p.at_slot[kFree]) notes << QStringLiteral("就寝前は「自由」の時間にしました。");
  if (p.at_slot[kMorning] && Contains(t, u"起床")) notes << QStringLiteral("起床時は「朝」の時間にしました。");
  // Notes are joined one per line; when there are none the proposal has an empty note.
  p.note = notes.join(u'\n');
  return p;
}

SlotProposal ProposeSlots(const JahisRp& rp, const JahisDrug& drug) {
  return ProposeSlots(rp.usage, rp.form, drug.amount, drug.supplements);
}
