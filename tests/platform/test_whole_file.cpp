#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include <vector>

#include "platform/whole_file.h"
#include "support/files.h"
#include "support/flushes.h"
#include "support/ordinary_user.h"

namespace {

// The file's folder holds nothing but the file: no temporary file was left.
bool AloneInItsFolder(const QString& path) {
  const QFileInfo info(path);
  const QStringList entries =
      QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return entries == (info.exists() ? QStringList{info.fileName()} : QStringList{});
}

}  // namespace

class WholeFileTest : public QObject {
  Q_OBJECT

 private slots:
  // Under a file-size limit of 8 bytes (in a child process, the size
  // signal ignored, so the write itself fails): what fits is written, what
  // does not is an error and the former file stays byte for byte. The
  // former file may itself be larger than the limit: replacing it is not
  // writing past the limit.
  void FileSizeLimit_data() {
    QTest::addColumn<QByteArray>("former");  // empty: no file before
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fits");
    const QByteArray small = "1\r\n";
    const QByteArray large = "2024/05/15,1,2,3\r\n";  // 18 bytes, past the limit
    QTest::addRow("0 bytes over a small file") << small << 0 << true;
    QTest::addRow("1 byte over a small file") << small << 1 << true;
    QTest::addRow("0 bytes over a file past the limit") << large << 0 << true;
    QTest::addRow("1 byte over a file past the limit") << large << 1 << true;
    QTest::addRow("8 bytes, the limit") << small << 8 << true;
    QTest::addRow("9 bytes, one past the limit") << small << 9 << false;
    QTest::addRow("26 bytes over a small file") << small << 26 << false;
    QTest::addRow("26 bytes over a file past the limit") << large << 26 << false;
    QTest::addRow("26 bytes, no file before") << QByteArray() << 26 << false;
  }
  void FileSizeLimit() {
    QFETCH(QByteArray, former);
    QFETCH(int, size);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("標準服薬時間.csv"));
    if (!former.isEmpty()) QVERIFY(WriteRaw(path, former));
    const QByteArray content(size, 'x');

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = 8;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(250);
      _exit(WriteFileAtomically(path, content) & 0xff);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    const int err = WEXITSTATUS(status);
    QVERIFY(err != 250);
    if (fits) {
      QCOMPARE(err, 0);
      QCOMPARE(ReadAll(path), content);
    } else {
      QCOMPARE(err, EFBIG);
      QCOMPARE(QFileInfo::exists(path), !former.isEmpty());
      QCOMPARE(ReadAll(path), former);
    }
    QVERIFY(AloneInItsFolder(path));
  }

  // The new file is flushed whole before it replaces the former one, and
  // the folder after the rename; a flush that fails (a late full disk, a
  // failing device) is an error and the former file stays.
  void NewFileIsFlushedBeforeTheRename() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.csv");
    QVERIFY(WriteRaw(path, "old\r\n"));
    {
      RecordedFlushes recorded;
      QCOMPARE(WriteFileAtomically(path, "new contents\r\n"), 0);
      const std::vector<Flush>& flushes = RecordedFlushes::Flushes();
      QCOMPARE(flushes.size(), size_t{2});
      QVERIFY(!flushes[0].folder);
      QCOMPARE(flushes[0].size, qint64{14});
      QVERIFY(flushes[1].folder);
    }
    QCOMPARE(ReadAll(path), QByteArray("new contents\r\n"));
    {
      RecordedFlushes failing(EIO);
      QCOMPARE(WriteFileAtomically(path, "lost\r\n"), EIO);
    }
    QCOMPARE(ReadAll(path), QByteArray("new contents\r\n"));
    QVERIFY(AloneInItsFolder(path));
  }

  // A write-protected file is not replaced; a writable one keeps its
  // permissions; a link keeps pointing at the file that gets the contents.
  void PermissionsAndLinks() {
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.csv");
    QVERIFY(WriteRaw(kept, "1\r\n"));
    QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    {
      AsOrdinaryUser user;
      QCOMPARE(WriteFileAtomically(kept, "2\r\n"), EACCES);
    }
    QCOMPARE(ReadAll(kept), QByteArray("1\r\n"));

    const QString shared = dir.filePath("shared.csv");
    QVERIFY(WriteRaw(shared, "1\r\n"));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0664) == 0);
    QCOMPARE(WriteFileAtomically(shared, "2\r\n"), 0);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(shared).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0664});

    const QString link = dir.filePath("link.csv");
    QVERIFY(QFile::link(shared, link));
    QCOMPARE(WriteFileAtomically(link, "3\r\n"), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadAll(shared), QByteArray("3\r\n"));

    // A folder in the file's place stays, and nothing is left beside it.
    const QString folder = dir.filePath("folder.csv");
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(WriteFileAtomically(folder, "4\r\n"), EISDIR);
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').contains(".tmp"));
  }
};

QTEST_MAIN(WholeFileTest)
#include "test_whole_file.moc"
