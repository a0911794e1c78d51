// For the fuzz targets that read pictures (they link Qt's GUI module).
#pragma once

#include <QGuiApplication>
#include <QImageReader>

namespace fuzz {

// The picture formats are plug-ins, found through the application, which
// needs no display offscreen. A picture header may claim any size; the
// readers refuse more than this (megabytes) rather than take all memory.
inline void StartGuiApplication(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  QImageReader::setAllocationLimit(64);
}

}  // namespace fuzz
