#pragma once
#include <QColor>
#include <array>

#include "core/slots.h"

// Cell colours of the slot statuses (room for codes up to 10, as the table
// has always had).
struct StatusColourTable {
  std::array<QColor, 11> colours{};
  void Fill() {
    colours[0] = QColor(192, 255, 255);
    colours[1] = QColor(192, 255, 192);
    colours[2] = QColor(255, 208, 255);
    colours[3] = QColor(240, 240, 240);
    colours[4] = QColor(255, 255, 192);
  }
  // An invalid colour (the cell's default look) for codes without one.
  QColor operator[](SlotStatus status) const {
    const int code = StatusCode(status);
    return code < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(code)] : QColor();
  }
};

// A selected row, and the current row of a list.
inline const QColor kRowHighlightColour{239, 255, 255};
inline const QColor kLightCyan{0, 255, 255};
