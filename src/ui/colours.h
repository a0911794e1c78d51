#pragma once
#include <QColor>
#include <array>

// Colours of the slot statuses 0..4 (room for codes up to 10).
struct StatusColourTable {
  std::array<QColor, 11> colours{};
  void Fill() {
    colours[0] = QColor(192, 255, 255);
    colours[1] = QColor(192, 255, 192);
    colours[2] = QColor(255, 208, 255);
    colours[3] = QColor(240, 240, 240);
    colours[4] = QColor(255, 255, 192);
  }
  QColor operator[](int code) const {
    return code >= 0 && code < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(code)] : QColor();
  }
};

inline const QColor kRowHighlightColour{239, 255, 255};
inline const QColor kLightCyan{0, 255, 255};
