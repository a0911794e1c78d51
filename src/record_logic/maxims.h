// The one-line diary's maxims: proverbs, maxims and senryu that fill the
// diary lines the user left empty, each marked with a leading "◇".
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "core/messages.h"

inline const QString kMaximMarker = QStringLiteral("◇");

// The built-in maxims, in file order (entry k of the collection is
// maxims[k - 1]). Empty when the collection cannot be read.
QStringList LoadMaxims();

enum class MaximMode {
  kReplace = 1,  // empty lines and lines starting with "◇" get a new maxim
  kAdd = 2,      // only empty lines get one
};

// The question asked before a transfer.
Notice MaximsQuestion(MaximMode mode);
inline const QString kMaximsDone = QStringLiteral("転送が完了しました。");

// The diary lines after a transfer. `diaries` are the lines of the days from
// the grid's first row to today's; each line that counts as empty gets
// "◇" + maxim k with k = floor(count * r + 1), r drawn from [0, 1) by `draw`
// anew for every line (so two days may get the same maxim).
QStringList FillDiariesWithMaxims(const QStringList& diaries, MaximMode mode, const QStringList& maxims,
                                  const std::function<double()>& draw);
