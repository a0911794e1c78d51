// The autostart entry on disk: its exact text, the Exec line's quoting for
// program paths a user's folders can hold, and what registering and removing
// do to the file, failures included.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include "platform/autostart.h"
#include "support/files.h"

class AutostartTest : public QObject {
  Q_OBJECT

 private slots:
  void EntryTextIsAnApplicationEntry() {
    const QByteArray text =
        XdgAutostart::EntryText(QStringLiteral("/opt/ヤクトキ/yakutoki"), QStringLiteral("/opt/ヤクトキ/yakutoki.png"),
                                QStringLiteral("/home/hanako"));
    QCOMPARE(QString::fromUtf8(text), QStringLiteral("[Desktop Entry]\n"
                                                     "Type=Application\n"
                                                     "Name=ヤクトキ\n"
                                                     "Comment=ヤクトキのリンクを作成\n"
                                                     "Exec=/opt/ヤクトキ/yakutoki\n"
                                                     "Icon=/opt/ヤクトキ/yakutoki.png\n"
                                                     "Path=/home/hanako\n"
                                                     "Terminal=false\n"
                                                     "X-GNOME-Autostart-enabled=true\n"));
  }

  // What a desktop reads back from the Exec line must be the program's path
  // exactly: quotes where the syntax reserves a character, the quoting's
  // backslashes doubled again by the string escapes, "%" doubled.
  void ExecLineQuotesWhatItMust_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::addRow("plain") << "/opt/yakutoki/yakutoki"
                           << "/opt/yakutoki/yakutoki";
    QTest::addRow("space") << "/home/hanako/My Apps/yakutoki"
                           << "\"/home/hanako/My Apps/yakutoki\"";
    QTest::addRow("full-width space is no separator") << "/home/花子/お薬　アプリ/yakutoki"
                                                      << "/home/花子/お薬　アプリ/yakutoki";
    QTest::addRow("dollar") << "/home/a/$HOME/yakutoki"
                            << "\"/home/a/\\\\$HOME/yakutoki\"";
    QTest::addRow("quote and backtick") << "/home/a/\"x`/yakutoki"
                                        << "\"/home/a/\\\\\"x\\\\`/yakutoki\"";
    QTest::addRow("backslash") << "/home/a\\b/yakutoki"
                               << "\"/home/a\\\\\\\\b/yakutoki\"";
    QTest::addRow("percent") << "/home/a/100%/yakutoki"
                             << "/home/a/100%%/yakutoki";
    QTest::addRow("percent in quotes") << "/home/a/100% b/yakutoki"
                                       << "\"/home/a/100%% b/yakutoki\"";
    QTest::addRow("tilde, parentheses, ampersand") << "/home/a/~(x)&y/yakutoki"
                                                   << "\"/home/a/~(x)&y/yakutoki\"";
    QTest::addRow("single quote") << "/home/a/it's/yakutoki"
                                  << "\"/home/a/it's/yakutoki\"";
    QTest::addRow("line break") << "/home/a/x\ny/yakutoki"
                                << "\"/home/a/x\\ny/yakutoki\"";
  }
  void ExecLineQuotesWhatItMust() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(XdgAutostart::ExecValue(program), exec);
  }

  void RegisterWritesRemoveDeletes() {
    QTemporaryDir home;
    const QString dir = home.filePath(QStringLiteral(".config/autostart"));  // not there yet
    XdgAutostart entry(dir, QStringLiteral("/opt/y/yakutoki"), QStringLiteral("/opt/y/yakutoki.png"), home.path());
    QCOMPARE(entry.EntryPath(), dir + QStringLiteral("/ヤクトキ.desktop"));
    QVERIFY(!entry.IsRegistered());
    QCOMPARE(entry.Unregister(), 0);  // nothing to remove is no failure

    QCOMPARE(entry.Register(), 0);
    QVERIFY(entry.IsRegistered());
    const QByteArray written = ReadAll(entry.EntryPath());
    QCOMPARE(written, XdgAutostart::EntryText(QStringLiteral("/opt/y/yakutoki"), QStringLiteral("/opt/y/yakutoki.png"),
                                              home.path()));
    // Registering again replaces whatever stands there, and leaves no
    // temporary file behind.
    QVERIFY(WriteRaw(entry.EntryPath(), "[Desktop Entry]\nExec=/somewhere/else\n"));
    QCOMPARE(entry.Register(), 0);
    QCOMPARE(ReadAll(entry.EntryPath()), written);
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ヤクトキ.desktop")});

    QCOMPARE(entry.Unregister(), 0);
    QVERIFY(!entry.IsRegistered());
    QVERIFY(!QFileInfo::exists(entry.EntryPath()));
  }

  void ALinkToNothingCountsAsAnEntry() {
    QTemporaryDir home;
    XdgAutostart entry(home.path(), QStringLiteral("/p"), QStringLiteral("/i"), home.path());
    QVERIFY(QFile::link(home.filePath(QStringLiteral("gone.desktop")), entry.EntryPath()));
    QVERIFY(entry.IsRegistered());
    QCOMPARE(entry.Unregister(), 0);
    QVERIFY(!QFileInfo(entry.EntryPath()).isSymLink());
  }

  // Failures come back as the system's reason, and change nothing.
  void FailuresAreReported() {
    QTemporaryDir home;
    // A file where the autostart folder should be.
    const QString blocked = home.filePath(QStringLiteral("autostart"));
    QVERIFY(WriteRaw(blocked, "not a folder"));
    XdgAutostart no_folder(blocked, QStringLiteral("/p"), QStringLiteral("/i"), home.path());
    QVERIFY(no_folder.Register() != 0);
    QCOMPARE(ReadAll(blocked), QByteArray("not a folder"));

    // A folder where the entry should be: it is there, and cannot be removed
    // as an entry.
    XdgAutostart folder_in_place(home.path(), QStringLiteral("/p"), QStringLiteral("/i"), home.path());
    QVERIFY(QDir().mkpath(folder_in_place.EntryPath() + QStringLiteral("/inside")));
    QVERIFY(folder_in_place.IsRegistered());
    QVERIFY(folder_in_place.Register() != 0);
    QVERIFY(folder_in_place.Unregister() != 0);
    QVERIFY(QFileInfo(folder_in_place.EntryPath()).isDir());
  }
};

QTEST_GUILESS_MAIN(AutostartTest)
#include "test_autostart.moc"
