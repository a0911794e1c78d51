// Reading one medicine-notebook document from whatever the user brings:
// QR codes from pictures or camera frames (a set of codes collected over
// several of them), the bytes of a text file, or pasted text. Each step says
// what the user should hear: how many pieces are still missing, why a text
// cannot be imported, or that the document is whole.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

#include "medicine/qr_symbols.h"
#include "medicine_logic/jahis_document.h"

struct NotebookReadStep {
  enum class State {
    kNothing,     // nothing new (no code, or only codes read before)
    kCollecting,  // pieces of a set of codes, or parts of a split document, are missing
    kComplete,    // the document is whole and read: NotebookReader::Document()
    kProblem,     // what was read cannot be imported; nothing of it is kept
  };
  State state = State::kNothing;
  QString message;  // for the user; empty for kNothing
};

// The message for a text that cannot be imported.
QString NotebookProblemMessage(JahisProblem problem);

class NotebookReader {
 public:
  NotebookReadStep AddSymbols(const std::vector<QrSymbol>& symbols);
  NotebookReadStep AddBytes(QByteArrayView bytes);
  NotebookReadStep AddText(const QString& text);

  // The document of the last kComplete step.
  const JahisDocument& Document() const { return document_; }
  // How far the collecting has got ("QRコード 4 個のうち 3 個…"), empty when
  // nothing is waiting for pieces.
  QString ProgressMessage() const;
  // Read pieces and parts are forgotten.
  void Clear();

 private:
  NotebookReadStep AddPayload(QByteArrayView bytes);
  NotebookReadStep AddWholeText(const QString& text);

  QrSymbolCollector symbols_;
  JahisSplitAssembler parts_;
  JahisDocument document_;
};
