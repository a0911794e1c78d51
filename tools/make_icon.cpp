// Writes the program's icon as a PNG file (256 x 256 unless a size is
// given), for the desktop entries that start the program and the icon
// theme. The icon is drawn by the program's own code, so the file and the
// windows' icon are the same picture.
//
//   make_icon yakutoki.png [size]
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

#include "ui/desktop.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if ((argc != 2 && argc != 3) || size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: make_icon out.png [size]\n");
    return 2;
  }
  QSaveFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || !AppIconImage(size).save(&file, "PNG") || !file.commit()) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
