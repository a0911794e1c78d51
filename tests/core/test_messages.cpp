/*
 * Tests how messages and file errors are turned into text for the user. MessageLines holds
 * numbered lines, and BuildMessage joins them with "\r  \r" after each line. ErrorReportLines and
 * ReportError lay out an error report from a FileError. FileErrorFromErrno turns an errno and a
 * path into a code, a cause and a Japanese description, and it also looks at what is actually at
 * the path. TellFilePlace shows where a file was written and can open its folder. FakeDialogs and
 * FakeShell record what would be shown or opened, and the checks that depend on write permission
 * run inside an AsOrdinaryUser scope.
 */
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include <cstring>

#include "core/file_place.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "support/fakes.h"
#include "support/ordinary_user.h"

class MessagesTest : public QObject {
  Q_OBJECT

 private slots:
  void BuildMessageLayout() {
    MessageLines lines;
    lines.Set({"one", "two"});
    // Set({"one","two"}) gives each line followed by "\r  \r". Text stored past the end that Set
    // marks is not output, so writing index 4 changes nothing.
    QCOMPARE(BuildMessage(lines), QString("one\r  \rtwo\r  \r"));
    // Old text behind the "*" is ignored.
    lines[4] = "stale";
    QCOMPARE(BuildMessage(lines), QString("one\r  \rtwo\r  \r"));
    MessageLines none;
    none.Set({});
    // An empty Set gives an empty string, not a lone separator.
    QCOMPARE(BuildMessage(none), QString());
  }

  // Indexes 1 to 20 are filled directly with no Set, and all twenty come out, each followed by a
  // separator: 20 separators, ending with "20".
  void AllTwentyLinesWithoutStar() {
    MessageLines lines;
    for (int n = 1; n <= 20; ++n) lines[n] = QString::number(n);
    const QString text = BuildMessage(lines);
    QCOMPARE(text.count("\r  \r"), 20);
    QVERIFY(text.endsWith("20\r  \r"));
  }

  void ErrorReport_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("advice");
    // The platform column is the system's own text. For the codes listed, the report uses its own
    // Japanese description instead; for another code such as 57, the platform text is shown
    // unchanged.
    QTest::addRow("53") << 53 << "No such file" << QString::fromUtf8("指定のファイルが見つかりません。") << "";
    QTest::addRow("68") << 68 << "x" << QString::fromUtf8("指定のドライブは存在しないようです。") << "";
    QTest::addRow("70") << 70 << "x" << QString::fromUtf8("ファイルが使われています。")
                        << QString::fromUtf8("ファイルを終了させて　再度プログラムを実行してください。");
    QTest::addRow("75") << 75 << "x" << QString::fromUtf8("パス名が無効です。")
                        << QString::fromUtf8("ファイルを開いている場合は閉じてから実行して下さい。");
    QTest::addRow("76") << 76 << "x" << QString::fromUtf8("指定のディレクトリは見当たりません。") << "";
    QTest::addRow("other keeps its own text") << 57 << QString::fromUtf8("JPEG形式に変換できませんでした。")
                                              << QString::fromUtf8("JPEG形式に変換できませんでした。") << "";
  }
  void ErrorReport() {
    QFETCH(int, code);
    QFETCH(QString, platform);
    QFETCH(QString, description);
    QFETCH(QString, advice);
    FakeDialogs dialogs;
    ReportError(dialogs, QString::fromUtf8("服薬時間読込 :  4002"), FileError{code, platform});
    QCOMPARE(dialogs.shown.size(), size_t{1});
    QCOMPARE(dialogs.shown[0].title, QString::fromUtf8("エラー発生表示"));
    QCOMPARE(dialogs.shown[0].kind, FakeDialogs::Shown::kTell);
    // The expected layout is header, location, number, description, advice and closing line, each
    // followed by "\r  \r", plus one more empty separator at the end.
    const QString expected = QString::fromUtf8(
                                 "===== Subroutine　Error ====\r  \r"
                                 "エラーの場所： 服薬時間読込 :  4002\r  \r"
                                 "　エラー番号： ") +
                             QString::number(code) + QString::fromUtf8("\r  \r　エラー内容： ") + description +
                             QString::fromUtf8("\r  \r　エラー処置： ") + advice +
                             QString::fromUtf8(
                                 "\r  \r操作で復旧出来ない場合は プログラムの再起動をお願いします。\r  \r"
                                 "\r  \r");
    QCOMPARE(dialogs.shown[0].text, expected);
  }

  void ErrnoMapping_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("dirExists");
    QTest::addColumn<int>("code");
    QTest::addRow("missing file") << ENOENT << true << 53;
    QTest::addRow("missing directory") << ENOENT << false << 76;
    QTest::addRow("permission") << EACCES << true << 70;
    QTest::addRow("read-only fs") << EROFS << true << 75;
    QTest::addRow("no device") << ENXIO << true << 68;
    QTest::addRow("disk full") << ENOSPC << true << 61;
  }
  void ErrnoMapping() {
    QFETCH(int, err);
    QFETCH(bool, dirExists);
    QFETCH(int, code);
    // For ENOENT, the code depends on the parent directory: a missing file in an existing
    // directory gives 53, and a missing directory gives 76.
    const QString path = dirExists ? QDir::tempPath() + "/nofile" : QDir::tempPath() + "/no/dir/file";
    const FileError e = FileErrorFromErrno(err, path);
    QCOMPARE(e.code, code);
    QVERIFY(!e.description.isEmpty());
  }

  // What the system reported, as the error report tells it: in Japanese,
  // naming the file, with what to do; never the system's English text, and
  // "in use" only for a file that is in use.
  void ErrnoInTheUsersWords_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("file");  // "file", "protected", "folder" or "missing"
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("advises");  // empty: no advice expected
    // Shorthand for building a QString from a UTF-8 literal.
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    QTest::addRow("disk full") << ENOSPC << "file" << 61 << u("ディスクがいっぱいで、「a.csv」を書き込めませんでした。")
                               << u("空きを作って");
    QTest::addRow("quota") << EDQUOT << "file" << 61 << u("ディスクがいっぱいで") << u("空きを作って");
    QTest::addRow("size limit") << EFBIG << "file" << 61 << u("「a.csv」が、このコンピューターで書き込める大きさの上限")
                                << u("制限を確かめて");
    QTest::addRow("delete refused by the folder")
        << EACCES << "file" << 70 << u("「a.csv」を変更する権限がありません。") << u("アクセス許可");
    QTest::addRow("write-protected file")
        << EACCES << "protected" << 70 << u("「a.csv」は書き込み禁止（読み取り専用）") << u("読み取り専用を解除");
    QTest::addRow("read-only disk") << EROFS << "file" << 75 << u("ディスクは、書き込み禁止")
                                    << u("書き込めるディスク");
    QTest::addRow("in use") << EBUSY << "file" << 70 << u("ファイルが使われています。") << u("ファイルを終了させて");
    QTest::addRow("device error") << EIO << "file" << 57 << u("「a.csv」を読み書きする途中で、ディスクのエラー")
                                  << u("つながっているか");
    QTest::addRow("missing") << ENOENT << "missing" << 53 << u("指定のファイルが見つかりません。") << "";
    QTest::addRow("folder in place") << EISDIR << "folder" << 75 << u("「a.csv」の場所に、同じ名前のフォルダー")
                                     << u("名前を変えるか");
    // An errno with no wording of its own is described by its number and gets code 57 with no
    // advice.
    QTest::addRow("anything else") << EMLINK << "file" << 57 << u("システムのエラー番号 %1").arg(EMLINK) << "";
  }
  void ErrnoInTheUsersWords() {
    QFETCH(int, err);
    QFETCH(QString, file);
    QFETCH(int, code);
    QFETCH(QString, says);
    QFETCH(QString, advises);
    // Each row gets a fresh temporary directory, so what is at a.csv depends only on the file
    // column.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.csv");
    if (file == "folder") {
      QVERIFY(QDir().mkdir(path));
    } else if (file != "missing") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.close();
      // With only the owner's read permission, the file is write-protected for a user who is not
      // root.
      if (file == "protected") QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    }
    FileError e;
    {
      // The lookup runs in its own block so that the ordinary-user scope covers only
      // FileErrorFromErrno, since its answer depends on whether the caller can write the file.
      AsOrdinaryUser user;
      e = FileErrorFromErrno(err, path);
    }
    QCOMPARE(e.code, code);
    // Split on the separator, index 3 is the description line and index 4 the advice line; value()
    // returns an empty string for a missing index.
    const QStringList lines = BuildMessage(ErrorReportLines("x", e)).split("\r  \r");
    const QString description = lines.value(3);
    const QString advice = lines.value(4);
    QVERIFY2(description.contains(says), qPrintable(description));
    // The system's strerror text must never appear in the description.
    QVERIFY2(!description.contains(QString::fromLocal8Bit(std::strerror(err))), qPrintable(description));
    // Only EBUSY may say that the file is in use.
    if (err != EBUSY) QVERIFY2(!description.contains(QString::fromUtf8("使われて")), qPrintable(description));
    if (advises.isEmpty()) {
      // Without advice, the line keeps only its label.
      QCOMPARE(advice, QString::fromUtf8("　エラー処置： "));
    } else {
      QVERIFY2(advice.contains(advises), qPrintable(advice));
    }
  }

  // What is wrong is said plainly: a folder where a file should be is not
  // "not found" or "in use", a write-protected file is not "in use".
  void KnownCausesAreNamed() {
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QString::fromUtf8("チャイムON_OFF.csv"));
    QVERIFY(QDir().mkdir(blocked));
    // Whatever errno is reported, a folder where the file should be gives code 75 and
    // kFolderInPlace, because the path on disk decides the cause.
    for (int err : {ENOENT, EACCES, EISDIR}) {
      const FileError e = FileErrorFromErrno(err, blocked);
      QCOMPARE(e.code, 75);
      QCOMPARE(e.cause, FileError::Cause::kFolderInPlace);
    }
    const QStringList folder = BuildMessage(ErrorReportLines("x", FileErrorFromErrno(ENOENT, blocked))).split("\r  \r");
    QCOMPARE(folder.value(3),
             QString::fromUtf8("　エラー内容： 「チャイムON_OFF.csv」の場所に、同じ名前のフォルダーがあります。"));

    // Built directly as code, system text, cause and file name. The description is made from the
    // cause and the file name; the English system text is not used.
    FileError read_only{70, "Permission denied", FileError::Cause::kReadOnly, QString::fromUtf8("Myイベント.dat")};
    const QStringList lines = BuildMessage(ErrorReportLines("x", read_only)).split("\r  \r");
    QCOMPARE(lines.value(2), QString::fromUtf8("　エラー番号： 70"));
    QCOMPARE(lines.value(3),
             QString::fromUtf8("　エラー内容： 「Myイベント.dat」は書き込み禁止（読み取り専用）になっています。"));
    QVERIFY(!lines.value(3).contains(QString::fromUtf8("使われています")));

    const QString file = dir.filePath("ro.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    AsOrdinaryUser ordinary;  // root may write any file
    QCOMPARE(FileErrorFromErrno(EACCES, file).cause, FileError::Cause::kReadOnly);
  }

  // Where a file is: "閉じる" is the default and opens nothing; "フォルダを開く"
  // opens the folder, and a desktop with no file manager is told with the path.
  void FilePlace_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("shell_answers");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<int>("messages");
    // -1 queues no choice, so the dialog answers with its default; 0 picks the button that opens
    // the folder.
    QTest::addRow("closed") << -1 << true << QStringList{} << 1;
    QTest::addRow("folder opened") << 0 << true << QStringList{"/home/u/出力"} << 1;
    // When the shell cannot open the folder, a second message gives the path, making two messages.
    QTest::addRow("no file manager") << 0 << false << QStringList{"/home/u/出力"} << 2;
  }
  void FilePlace() {
    QFETCH(int, choice);
    QFETCH(bool, shell_answers);
    QFETCH(QStringList, opened);
    QFETCH(int, messages);
    FakeDialogs dialogs;
    if (choice >= 0) dialogs.next_choices.push_back(choice);
    FakeShell shell;
    shell.answer = shell_answers;
    // The folder opened is the parent directory of the file path passed here.
    TellFilePlace(dialogs, shell, {QStringLiteral("出力しました。")}, QStringLiteral("/home/u/出力/a.xls"));
    QCOMPARE(shell.opened, opened);
    QCOMPARE(dialogs.Told().size(), messages);
    // The first message is the given lines followed by "\r" and the full path.
    QCOMPARE(dialogs.Told().first(), QStringLiteral("出力しました。\r/home/u/出力/a.xls"));
    QVERIFY(dialogs.LastText().endsWith(QStringLiteral("/home/u/出力/a.xls")));
  }

  void DialogsHaveTheProgramsTitle() { QCOMPARE(Dialogs::DefaultTitle(), QString::fromUtf8("ヤクトキ")); }
};

// QTEST_MAIN creates a full application object, unlike the GUI-less main used in the other two
// test files.
QTEST_MAIN(MessagesTest)
#include "test_messages.moc"
