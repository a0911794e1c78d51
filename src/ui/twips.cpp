/*
 * Converts between twips and pixels using the primary screen's logical DPI, multiplied by the
 * shared text-size factor.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
double g_scale = 1.0;
}  // namespace

double LogicalDpi() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = app->primaryScreen()) {
      const double dpi = screen->logicalDotsPerInchY();
      if (dpi > 0) return dpi;
    }
  }
  return 96.0;
}

void SetScreenScale(double factor) { g_scale = factor > 0 ? factor : 1.0; }
double ScreenScale() { return g_scale; }
double ScaledPoints(double points) { return points * g_scale; }

// At 1440 twips per inch, 96 dpi and factor 1.5, 1440 twips gives lround(1440*96*1.5/1440) = 144
// pixels.
int Twips(int twips) { return static_cast<int>(std::lround(twips * LogicalDpi() * g_scale / 1440.0)); }

int PixelsToTwips(int pixels) { return static_cast<int>(std::lround(pixels * 1440.0 / (LogicalDpi() * g_scale))); }
