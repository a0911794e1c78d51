// The maxims: the built-in collection and which diary lines a transfer fills.
#include <QTest>

#include "core/sjis.h"
#include "record_logic/maxims.h"

namespace {

// Draws the given values one after another.
std::function<double()> Draws(QList<double> values) {
  // The queue sits behind a shared pointer, so every copy of the returned function takes from the
  // same list; once the list is empty, each further draw is 0.0.
  auto queue = std::make_shared<QList<double>>(std::move(values));
  return [queue] { return queue->isEmpty() ? 0.0 : queue->takeFirst(); };
}

}  // namespace

class MaximsTest : public QObject {
  Q_OBJECT

 private slots:
  // LoadMaxims must give 540 maxims. None may already start with the marker, each must be
  // storable, and each, with the marker put in front, must measure at most 302 by SjisLength.
  void TheCollection() {
    const QStringList maxims = LoadMaxims();
    QCOMPARE(maxims.size(), 540);
    for (const QString& m : maxims) {
      QVERIFY2(!m.startsWith(kMaximMarker), qPrintable(m));
      // With its marker every maxim fits the diary field whole.
      QVERIFY2(UnstorableCharacters(m).isEmpty(), qPrintable(m));
      QVERIFY2(SjisLength(kMaximMarker + m) <= 302, qPrintable(m));
    }
  }

  void Fill_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("diaries");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QStringList>("after");
    const QStringList maxims = {"一", "二", "三", "四"};
    // In adding (2 here, as the row names read), blank and space-only lines take the draws in
    // order. 0.0×4 picks 一 and 0.99×4 = 3.96 picks 四, while 散歩 and the marked ◇古い stay as they
    // are.
    QTest::addRow("add: only empty lines") << 2 << QStringList{"", "散歩", "◇古い", "  "} << QList<double>{0.0, 0.99}
                                           << QStringList{"◇一", "散歩", "◇古い", "◇四"};
    // In replacing, the ◇ line is redrawn as well. 0.5×4 = 2 gives 三 for the blank line and 0.25×4
    // = 1 gives 二 for ◇古い, while a line under another mark, ◆別, stays.
    QTest::addRow("replace: empty and marked lines")
        << 1 << QStringList{"", "散歩", "◇古い", "◆別"} << QList<double>{0.5, 0.25}
        << QStringList{"◇三", "散歩", "◇二", "◆別"};
    // Draws are not kept apart: 0.3×4 = 1.2 picks index 1 both times.
    QTest::addRow("the same maxim may come twice")
        << 2 << QStringList{"", ""} << QList<double>{0.3, 0.3} << QStringList{"◇二", "◇二"};
    // With no line to fill, no draw is taken at all.
    QTest::addRow("nothing to fill") << 2 << QStringList{"a", "b"} << QList<double>{} << QStringList{"a", "b"};
  }
  void Fill() {
    QFETCH(int, mode);
    QFETCH(QStringList, diaries);
    QFETCH(QList<double>, draws);
    QFETCH(QStringList, after);
    const QStringList maxims = {"一", "二", "三", "四"};
    QCOMPARE(FillDiariesWithMaxims(diaries, static_cast<MaximMode>(mode), maxims, Draws(draws)), after);
  }

  void IndexRuleCoversTheWholeCollection() {
    const QStringList maxims = LoadMaxims();
    // The index is the draw times the count, cut down. 0.0 gives the first maxim and 0.9999999×540
    // = 539.99… gives index 539, the last, so no draw below 1 runs past the end.
    QCOMPARE(FillDiariesWithMaxims({""}, MaximMode::kAdd, maxims, Draws({0.0})), QStringList{"◇" + maxims[0]});
    QCOMPARE(FillDiariesWithMaxims({""}, MaximMode::kAdd, maxims, Draws({0.9999999})), QStringList{"◇" + maxims[539]});
  }

  void Questions() {
    // The two texts differ in their opening words: replacing names the blank and the
    // already-transferred lines. Each sentence ends with "\r  \r".
    QCOMPARE(MaximsQuestion(MaximMode::kReplace).text,
             QString("本日までの空白と格言転送済みの１行日記に\r  \r格言やサラリーマン川柳などを入替えます。\r  \r"
                     "実行しますか?\r  \r"));
    QCOMPARE(
        MaximsQuestion(MaximMode::kAdd).text,
        QString("本日までの空白の１行日記に\r  \r格言やサラリーマン川柳などを転送します。\r  \r実行しますか?\r  \r"));
  }
};

QTEST_GUILESS_MAIN(MaximsTest)
#include "test_maxims.moc"
