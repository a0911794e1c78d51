// Writes the program's icon as a PNG file (256 x 256), for the desktop
// entries that start the program. The icon is drawn by the program's own
// code, so the file and the windows' icon are the same picture.
//
//   make_icon yakutoki.png
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

#include "ui/desktop.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon out.png\n");
    return 2;
  }
  QSaveFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || !AppIconImage(256).save(&file, "PNG") || !file.commit()) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
