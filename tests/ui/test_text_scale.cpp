#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/text_scale.h"

class TextScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void FactorForTheToolkit_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<QByteArray>("factor");  // "-" for none
    QTest::addRow("normal size") << 100 << QByteArray() << QByteArray("-");
    QTest::addRow("125 percent") << 125 << QByteArray() << QByteArray("1.25");
    QTest::addRow("200 percent") << 200 << QByteArray() << QByteArray("2");
    QTest::addRow("on a desktop scaled 1.5") << 200 << QByteArray("1.5") << QByteArray("3");
    QTest::addRow("normal size on a scaled desktop") << 100 << QByteArray("1.5") << QByteArray("1.5");
    QTest::addRow("desktop factor unreadable") << 175 << QByteArray("big") << QByteArray("1.75");
    QTest::addRow("desktop factor zero") << 150 << QByteArray("0") << QByteArray("1.5");
  }
  void FactorForTheToolkit() {
    QFETCH(int, percent);
    QFETCH(QByteArray, desktop);
    QFETCH(QByteArray, factor);
    const std::optional<QByteArray> got = ScaleFactorFor(percent, desktop);
    QCOMPARE(got.value_or("-"), factor);
  }

  // Only the application object is enlarged: the environment the program
  // hands to what it starts is as it found it.
  void EnvironmentIsPutBack_data() {
    QTest::addColumn<bool>("desktop_set");
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QByteArray>("during");
    QTest::addRow("unset, 150 percent") << false << QByteArray() << 150 << QByteArray("1.5");
    QTest::addRow("unset, 100 percent") << false << QByteArray() << 100 << QByteArray();
    QTest::addRow("desktop 2, 125 percent") << true << QByteArray("2") << 125 << QByteArray("2.5");
    QTest::addRow("desktop 2, 100 percent") << true << QByteArray("2") << 100 << QByteArray("2");
  }
  void EnvironmentIsPutBack() {
    QFETCH(bool, desktop_set);
    QFETCH(QByteArray, desktop);
    QFETCH(int, percent);
    QFETCH(QByteArray, during);
    if (desktop_set)
      qputenv("QT_SCALE_FACTOR", desktop);
    else
      qunsetenv("QT_SCALE_FACTOR");
    {
      TextScale scale(percent);
      QCOMPARE(qgetenv("QT_SCALE_FACTOR"), during);
      scale.Forget();
      QCOMPARE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), desktop_set);
      QCOMPARE(qgetenv("QT_SCALE_FACTOR"), desktop);
    }
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), desktop);
    qunsetenv("QT_SCALE_FACTOR");
  }

  void SavedForTheNextStart() {
    QTemporaryDir dir;
    QCOMPARE(SavedTextSize(dir.path()), 100);
    QVERIFY(!SaveTextSize(dir.path(), 175));
    QCOMPARE(SavedTextSize(dir.path()), 175);
    QFile file(QDir(dir.path()).filePath(QString::fromUtf8("文字の大きさ.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("175\r\n"));
    QVERIFY(SaveTextSize(dir.filePath("missing"), 150));
  }

  void ChangeIsToldForTheNextStart() {
    QCOMPARE(TextSizeLabel(175), QStringLiteral("175%"));
    const Notice n = TextSizeChangedNotice(150);
    QCOMPARE(n.text, QStringLiteral("文字の大きさを 150% にしました。\r  \r"
                                    "次にヤクトキを起動したときから、この大きさで表示します。\r  \r"));
  }
};

QTEST_GUILESS_MAIN(TextScaleTest)
#include "test_text_scale.moc"
