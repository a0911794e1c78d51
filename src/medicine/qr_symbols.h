// QR codes in a picture or a camera frame, read as raw bytes, and the
// collecting of a set of codes that together carry one text (a long text is
// printed as up to sixteen codes side by side, each holding a numbered piece).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

struct QrSymbol {
  QByteArray bytes;  // exactly as stored in the code: no character set applied
  int index = -1;    // 0-based place in its set; -1 for a code of its own
  int count = -1;    // codes in its set; -1 for a code of its own
  QString id;        // the set's check value, the same in every code of one set
  bool InSet() const { return count > 0 && index >= 0 && index < count; }
};

// Every QR code the picture shows. A code found is painted over and the
// picture searched again, so codes printed close together are all found.
std::vector<QrSymbol> ReadQrSymbols(const QImage& image);

// Collects codes from pictures or frames until every code of a set is there.
// The pieces of a set are joined as bytes in their order before any text is
// made of them: a piece may end in the middle of a two-byte character.
class QrSymbolCollector {
 public:
  struct Added {
    // Texts the new codes completed: a lone code's bytes, or a whole set's.
    std::vector<QByteArray> payloads;
    // A set whose joined bytes did not match its check value was dropped:
    // pieces of two different sets were taken for one.
    bool mismatched = false;
    // Some of the codes were not known before.
    bool new_symbols = false;
  };
  Added Add(const std::vector<QrSymbol>& symbols);

  struct Progress {
    int read = 0;
    int count = 0;
    QList<int> missing;  // 1-based numbers of the codes not read yet
  };
  // The set being collected that has the most pieces; none when no set is
  // waiting for pieces.
  std::optional<Progress> Pending() const;
  void Clear() { sets_.clear(); }

 private:
  struct Set {
    QString id;
    int count = 0;
    std::map<int, QByteArray> pieces;
  };
  std::vector<Set> sets_;
};
