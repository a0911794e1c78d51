// Replays a fuzz target's corpus without libFuzzer: every file of the folders
// (or the files) named on the command line goes once through
// LLVMFuzzerTestOneInput. Built with the normal compiler, so the corpus runs
// as an ordinary test; a reader that crashes or aborts on an input fails it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

bool Replay(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    return false;
  }
  const QByteArray bytes = file.readAll();
  // libFuzzer hands over a buffer of exactly the input's size; so do we, so
  // that a read past the end is caught here too.
  auto* copy = new uint8_t[bytes.size() > 0 ? bytes.size() : 1];
  std::copy(bytes.begin(), bytes.end(), copy);
  LLVMFuzzerTestOneInput(copy, static_cast<size_t>(bytes.size()));
  delete[] copy;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  int replayed = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (QFileInfo(arg).isDir()) {
      const QDir dir(arg);
      for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        ok = Replay(dir.filePath(name)) && ok;
        ++replayed;
      }
    } else {
      ok = Replay(arg) && ok;
      ++replayed;
    }
  }
  std::printf("%d inputs replayed\n", replayed);
  // An empty corpus would make the test pass without testing anything.
  return ok && replayed > 0 ? 0 : 1;
}
