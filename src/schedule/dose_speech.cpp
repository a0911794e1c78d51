#include "schedule/dose_speech.h"

#include <QRegularExpression>

#include "core/slots.h"
#include "schedule/dose_reminder.h"

namespace {

// The kanji of dosage forms and the few words names are made of, as they
// are read. Anything else in kanji is left out: read wrongly it would say
// something else.
const std::pair<const char*, const char*> kReadings[] = {
    {"錠", "じょう"},           {"散", "さん"},       {"顆粒", "かりゅう"}, {"細粒", "さいりゅう"},
    {"内用液", "ないようえき"}, {"液", "えき"},       {"軟膏", "なんこう"}, {"坐剤", "ざざい"},
    {"点眼", "てんがん"},       {"配合", "はいごう"}, {"貼付", "ちょうふ"}, {"吸入", "きゅうにゅう"},
};

bool IsKana(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) || u == 0x30FC;
}

QString KanaNumber(int n) {
  static const char* const kDigits[] = {"", "いち", "に", "さん", "よん", "ご", "ろく", "なな", "はち", "きゅう"};
  if (n <= 0) return QStringLiteral("ぜろ");
  QString out;
  if (n >= 100) {
    out += (n / 100 == 1 ? QString() : QString::fromUtf8(kDigits[n / 100])) + QStringLiteral("ひゃく");
    n %= 100;
  }
  if (n >= 10) {
    out += (n / 10 == 1 ? QString() : QString::fromUtf8(kDigits[n / 10])) + QStringLiteral("じゅう");
    n %= 10;
  }
  return out + QString::fromUtf8(kDigits[n]);
}

// The counter words the unit words are said with.
QString SpokenWord(const QString& word) {
  if (word == QStringLiteral("錠")) return QStringLiteral("じょう");
  if (word == QStringLiteral("包")) return QStringLiteral("ほう");
  if (word == QStringLiteral("mL")) return QStringLiteral("ミリリットル");
  if (word == QStringLiteral("個")) return QStringLiteral("こ");
  if (word == QStringLiteral("枚")) return QStringLiteral("まい");
  if (word == QStringLiteral("滴")) return QStringLiteral("てき");
  return word;  // カプセル, 吸入 are said as written
}

}  // namespace

QString SpokenDrugName(const QString& name) {
  // Full-width katakana and half-width digits and letters alike.
  QString folded = name.normalized(QString::NormalizationForm_KC).trimmed();
  // The strength and what follows (100mg, 0.5%, (後発)) is not said.
  static const QRegularExpression kStrength(QStringLiteral("[0-9０-９(（].*$"));
  folded.remove(kStrength);
  QString out;
  for (qsizetype i = 0; i < folded.size();) {
    bool matched = false;
    for (const auto& [kanji, reading] : kReadings) {
      const QString k = QString::fromUtf8(kanji);
      if (folded.mid(i, k.size()) == k) {
        out += QString::fromUtf8(reading);
        i += k.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (IsKana(folded[i])) out += folded[i];
    ++i;
  }
  return out;
}

QString SpokenUnits(const QString& name, const QString& units) {
  const QString said = UnitsWithWord(name, units.normalized(QString::NormalizationForm_KC).trimmed());
  static const QRegularExpression kCount(QStringLiteral("^([0-9]+)(?:\\.([0-9]+))?(.*)$"));
  const QRegularExpressionMatch m = kCount.match(said);
  if (!m.hasMatch()) return said == QStringLiteral("適量") ? QStringLiteral("てきりょう") : SpokenDrugName(said);
  QString number = KanaNumber(m.captured(1).toInt());
  if (m.captured(2) == QStringLiteral("5")) {
    // 0.5 is said "はん" after the word (はんじょう, いちじょうはん).
    const QString word = SpokenWord(m.captured(3));
    return m.captured(1).toInt() == 0 ? QStringLiteral("はん") + word : number + word + QStringLiteral("はん");
  }
  if (!m.captured(2).isEmpty()) {
    number += QStringLiteral("てん");
    for (QChar d : m.captured(2))
      number += KanaNumber(d.digitValue()).replace(QStringLiteral("ぜろ"), QStringLiteral("れい"));
  }
  return number + SpokenWord(m.captured(3));
}

QString DoseAnnouncement(int slot, const QList<MedicineDue>& medicines) {
  static const PerSlot<const char*> kSlots{"あさ", "ひる", "よる", "じゆうせってい"};
  if (slot < kFirstSlot || slot > kLastSlot) return {};
  QString text = QString::fromUtf8(kSlots[slot]) + QStringLiteral("の おくすりの じかんです。");
  for (const MedicineDue& m : medicines) {
    const QString name = SpokenDrugName(m.name);
    if (name.isEmpty()) continue;
    text += name + QStringLiteral("を ") + SpokenUnits(m.name, m.units) + QStringLiteral("。");
  }
  return text;
}
