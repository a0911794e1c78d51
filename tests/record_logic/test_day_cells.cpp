// The diary, anniversary and garbage texts as their fields hold them: what is
// cut, what is refused, what the user is told, and the bytes written.
#include <QTest>

#include "core/day_file.h"
#include "core/sjis.h"
#include "record_logic/day_cells.h"
#include "record_logic/day_rows.h"
#include "support/data_fixture.h"

class DayCellsTest : public QObject {
  Q_OBJECT

 private slots:
  // Widths are code page 932 byte counts, where full-width characters take two bytes and
  // half-width ones take one. For example, 21 'あ' is exactly 42, and 'a' plus 21 'あ' is 43, so one
  // whole 'あ' is cut, leaving 41. Characters with no code page 932 encoding go to refused, not
  // cut, and take no room: in "both", the emoji is refused and 22 'い' (44 bytes) keep 21.
  void Fitting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("refused");
    QTest::addRow("fits") << "誕生日" << 42 << "誕生日"
                          << ""
                          << "";
    QTest::addRow("exactly full") << QString(21, u'あ') << 42 << QString(21, u'あ') << ""
                                  << "";
    QTest::addRow("one byte over, cut at a whole character")
        << ("a" + QString(21, u'あ')) << 42 << ("a" + QString(20, u'あ')) << "あ"
        << "";
    QTest::addRow("half-width counts one byte") << QString(45, u'x') << 42 << QString(42, u'x') << "xxx"
                                                << "";
    QTest::addRow("characters code page 932 has no place for") << "薬😀飲んだ𠮷" << 42 << "薬飲んだ"
                                                               << ""
                                                               << "😀𠮷";
    QTest::addRow("both") << ("😀" + QString(22, u'い')) << 42 << QString(21, u'い') << "い"
                          << "😀";
  }
  void Fitting() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, stored);
    QFETCH(QString, cut);
    QFETCH(QString, refused);
    const FittedText f = FitText(text, width);
    QCOMPARE(f.stored, stored);
    QCOMPARE(f.cut, cut);
    QCOMPARE(f.refused, refused);
    // Changed reports any loss, whether cut or refused.
    QCOMPARE(f.Changed(), !cut.isEmpty() || !refused.isEmpty());
    QVERIFY(SjisLength(f.stored) <= width);
  }

  void TheUserIsToldWhatWasLeftOut() {
    QVERIFY(FittedTextNotice("記念日", 42, FitText("誕生日", 42)).IsEmpty());
    // 152 '日' is 304 bytes, so one is cut at 302. The notice names the limit and quotes both the
    // refused emoji and the cut character.
    const Notice n = FittedTextNotice("１行日記", 302, FitText("😀" + QString(152, u'日'), 302));
    QCOMPARE(n.icon, Dialogs::Icon::kWarning);
    QVERIFY(n.text.contains("「😀」"));
    QVERIFY(n.text.contains("１行日記は全角151文字（半角302文字）までです。"));
    QVERIFY(n.text.contains("「日」"));
  }

  void Widths() {
    QCOMPARE(DayCellWidth(kColDiary), 302);
    QCOMPARE(DayCellWidth(kColAnniversary), 42);
    QCOMPARE(DayCellWidth(kColGarbage), 42);
    // Non-text columns such as the date have width 0.
    QCOMPARE(DayCellWidth(kColDate), 0);
  }

  void WritesTheTextsAndNothingElse() {
    DataFixture files;
    files.MakeDays(QDate(2024, 1, 1), 3);
    // The statuses put non-zero bytes into the record, so the comparison shows they survive the
    // write.
    files.SetStatuses(QDate(2024, 1, 2), 3, 2, 1, 0);
    const QByteArray before = files.DayFileBytes();
    // A false result means no error. Record 2 starts at kSize, and its diary, anniversary and
    // garbage fields lie at offsets 11, 317 and 359; only those ranges may change.
    QVERIFY(!WriteDayTexts(files.data_dir, 2, "散歩した", "誕生日", "紙類"));
    QByteArray expected = before;
    const int at = DayRecord::kSize;
    expected.replace(at + 11, 302, FixedField("散歩した", 302));
    expected.replace(at + 317, 42, FixedField("誕生日", 42));
    expected.replace(at + 359, 42, FixedField("紙類", 42));
    QCOMPARE(files.DayFileBytes(), expected);

    // WriteDiary touches only record 3's diary field, leaving the earlier write intact.
    QVERIFY(!WriteDiary(files.data_dir, 3, "◇急がば回れ"));
    expected.replace(2 * at + 11, 302, FixedField("◇急がば回れ", 302));
    QCOMPARE(files.DayFileBytes(), expected);
  }
};

QTEST_GUILESS_MAIN(DayCellsTest)
#include "test_day_cells.moc"
