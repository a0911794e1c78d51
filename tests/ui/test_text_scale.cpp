#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/fonts.h"
#include "ui/text_scale.h"
#include "ui/twips.h"

class TextScaleTest : public QObject {
  Q_OBJECT

 private slots:
  // The program enlarges itself: twips and the application's font grow by
  // the factor, from the sizes they had at the normal size, however often
  // the size changes; a size the list does not offer counts as 100 %.
  void AppliedByTheProgram_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("factor");
    QTest::addRow("150 percent") << 150 << 1.5;
    QTest::addRow("200 percent") << 200 << 2.0;
    QTest::addRow("back to 100 percent") << 100 << 1.0;
    QTest::addRow("not a size of the list") << 130 << 1.0;
  }
  void AppliedByTheProgram() {
    QFETCH(int, percent);
    QFETCH(double, factor);
    static const double normal_points = QApplication::font().pointSizeF();
    ApplyTextSize(175);
    ApplyTextSize(percent);
    QCOMPARE(ScreenScale(), factor);
    QCOMPARE(Twips(1440), qRound(LogicalDpi() * factor));
    QCOMPARE(PixelsToTwips(Twips(3000)), 3000);
    QCOMPARE(QApplication::font().pointSizeF(), normal_points * factor);
    QCOMPARE(Sized(QFont(), 10).pointSizeF(), 10 * factor);
    ApplyTextSize(100);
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

  void SizeAsTheListShowsIt() { QCOMPARE(TextSizeLabel(175), QStringLiteral("175%")); }
};

QTEST_MAIN(TextScaleTest)
#include "test_text_scale.moc"
