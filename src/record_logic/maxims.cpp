/*
 * Reads the maxim collection from a resource file, builds the question asked before a transfer,
 * and writes a randomly chosen maxim, behind the marker, into each diary line that counts as
 * empty. The caller loads the maxims once and passes them, with a draw function, to
 * FillDiariesWithMaxims. That function works on a copy and returns it, leaving the caller's list
 * as it was.
 */
#include "record_logic/maxims.h"

#include <QFile>
#include <algorithm>
#include <cmath>

QStringList LoadMaxims() {
  QFile file(QStringLiteral(":/data/maxims.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList maxims;
  // The text is split on LF only. trimmed() then strips a trailing CR and surrounding spaces, and
  // blank lines are dropped, so the entries keep file order with no gaps.
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const QString text = line.trimmed();
    if (!text.isEmpty()) maxims << text;
  }
  return maxims;
}

Notice MaximsQuestion(MaximMode mode) {
  if (mode == MaximMode::kReplace) {
    return LinesNotice({QStringLiteral("本日までの空白と格言転送済みの１行日記に"),
                        QStringLiteral("格言やサラリーマン川柳などを入替えます。"), QStringLiteral("実行しますか?")},
                       Dialogs::Icon::kQuestion);
  }
  return LinesNotice({QStringLiteral("本日までの空白の１行日記に"),
                      QStringLiteral("格言やサラリーマン川柳などを転送します。"), QStringLiteral("実行しますか?")},
                     Dialogs::Icon::kQuestion);
}

QStringList FillDiariesWithMaxims(const QStringList& diaries, MaximMode mode, const QStringList& maxims,
                                  const std::function<double()>& draw) {
  QStringList out = diaries;
  // With no maxims the diaries come back unchanged, and draw is never called.
  if (maxims.isEmpty()) return out;
  const int count = static_cast<int>(maxims.size());
  for (QString& line : out) {
    // Spaces alone are stored as an empty field, so they count as empty.
    const bool blank = line.count(u' ') == line.size();
    // An empty string also counts as blank, because its space count of 0 equals its size of 0. In
    // kReplace mode a line left by an earlier transfer, which starts with the marker, is taken as
    // empty too.
    const bool empty = blank || (mode == MaximMode::kReplace && line.startsWith(kMaximMarker));
    if (!empty) continue;
    // With 3 maxims, a draw of 0.5 gives floor(2.5) = 2, which is maxims[1]. A draw of 0.999 gives
    // floor(3.997) = 3, which is maxims[2]. A negative draw would give k = 0, which the clamp
    // below raises to 1.
    int k = static_cast<int>(std::floor(count * draw() + 1));
    k = std::clamp(k, 1, count);  // a draw of exactly 1 would point past the end
    line = kMaximMarker + maxims[k - 1];
  }
  return out;
}
