// A libFuzzer target over the medicine picture loader: any bytes as a picture
// file could hold them, whatever its name says. A file that is no picture is
// error 481; a picture read is one the screen can show.
#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "fuzz_gui.h"
#include "fuzz_support.h"
#include "medicine/medicine_pictures.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzz::PutFile(PictureName(1), fuzz::Bytes(data, size));
  QImage image;
  if (LoadPictureFile(path, &image)) {
    if (!image.isNull()) abort();
  } else {
    if (image.isNull()) abort();
    (void)ShownPictureTwips(image.size());
  }
  return 0;
}
