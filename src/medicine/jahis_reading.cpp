/*
 * Turns QR symbols, file bytes or pasted text into one medicine-notebook document, one step per
 * call. AddSymbols hands each payload that the symbol collector completes to AddPayload, which
 * decodes the bytes into text. AddWholeText then classifies the text, feeds split parts to the
 * assembler until the set is whole, and parses the result. The collector and the assembler keep
 * their pieces between calls, so progress carries across pictures and files until Clear. Each step
 * carries a state and the message for the user.
 */
#include "medicine/jahis_reading.h"

#include <QStringList>

namespace {

using State = NotebookReadStep::State;

NotebookReadStep Step(State state, const QString& message) { return {state, message}; }

// Joins the numbers with "・": {2, 4} gives "2・4", and an empty list gives an empty string.
QString Numbers(const QList<int>& numbers) {
  QStringList texts;
  for (int n : numbers) texts << QString::number(n);
  return texts.join(QStringLiteral("・"));
}

// The more telling of two steps: a whole document over a problem, a problem
// over a piece still missing, a piece over nothing.
int Weight(State state) {
  switch (state) {
    case State::kComplete: return 3;
    case State::kProblem: return 2;
    case State::kCollecting: return 1;
    case State::kNothing: return 0;
  }
  // Reached only for a value outside the enumeration.
  return 0;
}

}  // namespace

QString NotebookProblemMessage(JahisProblem problem) {
  switch (problem) {
    case JahisProblem::kNone: return QString();
    case JahisProblem::kEmpty: return QStringLiteral("データが空です。お薬手帳のデータを読み取ってください。");
    case JahisProblem::kNotText:
      return QStringLiteral(
          "読み取った内容を文字として読めませんでした。お薬手帳のデータではないか、データが壊れています。");
    case JahisProblem::kNotNotebook:
      return QStringLiteral(
          "お薬手帳のデータではありません。薬局でもらう薬の説明書にある「お薬手帳」のQRコードを読み取ってください。");
    case JahisProblem::kPrescription:
      return QStringLiteral(
          "これは医療機関の処方箋のQRコードです。処方箋からは登録できません。薬局でもらう薬の説明書にある「お薬手帳」のQRコードを読み取ってください。");
    case JahisProblem::kSplitPart: return QStringLiteral("分割されたデータの一部です。残りも読み取ってください。");
    case JahisProblem::kBadSplit: return QStringLiteral("分割されたデータの番号が読めません。データが壊れています。");
    case JahisProblem::kNoMedicines: return QStringLiteral("このお薬手帳データには薬が入っていません。");
  }
  return QString();
}

QString NotebookReader::ProgressMessage() const {
  // An unfinished set of QR codes is reported ahead of split parts, so only one of the two
  // progresses is ever told.
  if (const std::optional<QrSymbolCollector::Progress> p = symbols_.Pending()) {
    return QStringLiteral("QRコード %1 個のうち %2 個を読み取りました（まだ読めていないのは %3 番目）。")
        .arg(p->count)
        .arg(p->read)
        .arg(Numbers(p->missing));
  }
  if (!parts_.Empty()) {
    return QStringLiteral("%1 つに分かれたデータのうち %2 つを読み取りました（まだ読めていないのは %3 つ目）。")
        .arg(parts_.Total())
        .arg(parts_.Held())
        .arg(Numbers(parts_.Missing()));
  }
  return QString();
}

void NotebookReader::Clear() {
  symbols_.Clear();
  parts_.Clear();
  // The document is reset as well, so Document() is empty after Clear until the next kComplete.
  document_ = {};
}

NotebookReadStep NotebookReader::AddSymbols(const std::vector<QrSymbol>& symbols) {
  const QrSymbolCollector::Added added = symbols_.Add(symbols);
  NotebookReadStep best;
  // A mismatch starts as a problem. Because the comparison below is strict, only a complete
  // document (weight 3 over 2) can replace it; a payload's own problem cannot.
  if (added.mismatched) {
    best = Step(
        State::kProblem,
        QStringLiteral(
            "QRコードの組み合わせが合いません。別々の用紙のQRコードが混ざっています。一枚の用紙のQRコードだけを読み取ってください。"));
  }
  for (const QByteArray& payload : added.payloads) {
    const NotebookReadStep step = AddPayload(payload);
    if (Weight(step.state) > Weight(best.state)) best = step;
  }
  // Progress is reported only when no payload said anything and the call brought symbols not seen
  // before. Repeated codes give kNothing with an empty message.
  if (best.state == State::kNothing && added.new_symbols) best = Step(State::kCollecting, ProgressMessage());
  return best;
}

NotebookReadStep NotebookReader::AddBytes(QByteArrayView bytes) { return AddPayload(bytes); }

NotebookReadStep NotebookReader::AddPayload(QByteArrayView bytes) {
  const std::optional<QString> text = DecodeNotebookBytes(bytes);
  if (!text) return Step(State::kProblem, NotebookProblemMessage(JahisProblem::kNotText));
  return AddWholeText(*text);
}

NotebookReadStep NotebookReader::AddText(const QString& text) { return AddWholeText(text); }

NotebookReadStep NotebookReader::AddWholeText(const QString& input) {
  // Classification runs before split handling, so an empty text or a prescription never reaches
  // the assembler.
  if (const JahisProblem p = ClassifyNotebookText(input); p != JahisProblem::kNone) {
    return Step(State::kProblem, NotebookProblemMessage(p));
  }
  QString text = input;
  JahisProblem split_problem = JahisProblem::kNone;
  // No split record and no split_problem means an ordinary, unsplit document.
  if (const std::optional<JahisSplit> split = ReadSplitRecord(input, &split_problem)) {
    switch (parts_.Add(input, *split)) {
      // A part of another document is refused, but the parts already held stay. Their progress
      // follows the message after a newline.
      case JahisSplitAssembler::Result::kOtherDocument:
        return Step(State::kProblem,
                    QStringLiteral(
                        "先に読み取ったものとは別のお薬手帳データの一部です。同じデータの残りを読み取ってください。") +
                        QStringLiteral("\n") + ProgressMessage());
      case JahisSplitAssembler::Result::kAdded:
      case JahisSplitAssembler::Result::kRepeated: return Step(State::kCollecting, ProgressMessage());
      // The assembler is emptied before parsing, so the parts are gone even if the joined text
      // then fails to parse.
      case JahisSplitAssembler::Result::kComplete:
        text = parts_.Joined();
        parts_.Clear();
        break;
    }
  } else if (split_problem != JahisProblem::kNone) {
    return Step(State::kProblem, NotebookProblemMessage(split_problem));
  }
  JahisParse parse = ParseNotebookText(text);
  if (parse.problem != JahisProblem::kNone) return Step(State::kProblem, NotebookProblemMessage(parse.problem));
  // The document is replaced only on success; a problem step leaves the previous document in
  // place.
  document_ = std::move(parse.document);
  return Step(State::kComplete, QStringLiteral("お薬手帳のデータを読み取りました。"));
}
