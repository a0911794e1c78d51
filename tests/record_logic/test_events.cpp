// Events: the event list file's bytes, what a save keeps, the conditions, the
// texts a transfer writes and the yearly transfer over the whole file.
#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>

#include "core/sjis.h"
#include "record_logic/events.h"
#include "support/crash_child.h"
#include "support/data_fixture.h"
#include "support/files.h"
#include "support/record_days.h"

namespace {

QString EventPath(const DataFixture& f) { return QDir(f.settings_dir).filePath("イベント.csv"); }

QByteArray Sjis(const QString& text) { return EncodeSjis(text).bytes; }

}  // namespace

class EventsTest : public QObject {
  Q_OBJECT

 private slots:
  void DefaultFileIsWrittenWhenMissing() {
    DataFixture f;
    std::vector<EventEntry> events;
    QVERIFY(!LoadEventFile(f.settings_dir, &events));
    QCOMPARE(
        ReadAll(EventPath(f)),
        Sjis("\"誕生日\",\"記念日\"\r\n\"結婚記念日\",\"記念日\"\r\n\"\",\"記念日\"\r\n"
             "\"びんかんペットボトル\",\"ゴミ収集日\"\r\n\"不燃・有害\",\"ゴミ収集日\"\r\n\"布類\",\"ゴミ収集日\"\r\n"
             "\"紙類\",\"ゴミ収集日\"\r\n\"可燃ゴミ\",\"ゴミ収集日\"\r\n"
             "\"その他プラスチック類容器包装\",\"ゴミ収集日\"\r\n"));
    QCOMPARE(events, DefaultEvents());
    QCOMPARE(events.size(), size_t{9});
    QCOMPARE(events[2], (EventEntry{"", "記念日"}));

    // An existing file is read as it is, not replaced.
    WriteRaw(EventPath(f), Sjis("\"お墓参り\",\"その他\"\r\n\"資源\",ゴミ収集日\r\n\"空き缶\"\r\n"));
    QVERIFY(!LoadEventFile(f.settings_dir, &events));
    QCOMPARE(events, (std::vector<EventEntry>{{"お墓参り", "その他"}, {"資源", "ゴミ収集日"}, {"空き缶", ""}}));
  }

  void SavingKeepsWhatLoadsBack_data() {
    QTest::addColumn<QString>("content");
    QTest::addRow("double quotes") << "\"おばあちゃん\"の誕生日";
    QTest::addRow("a comma") << "母,父の結婚記念日";
    QTest::addRow("both, and spaces at the ends") << " \"a\",\"b\" ";
  }
  void SavingKeepsWhatLoadsBack() {
    QFETCH(QString, content);
    DataFixture f;
    const std::vector<EventEntry> rows = {{content, "記念日"}, {"紙類", "ゴミ収集日"}};
    QVERIFY(EventRowsProblem(rows).IsEmpty());
    QVERIFY(!SaveEventFile(f.settings_dir, rows));
    std::vector<EventEntry> back;
    QVERIFY(!LoadEventFile(f.settings_dir, &back));
    QCOMPARE(back, rows);
  }

  void BlankRowsAreNotSaved() {
    DataFixture f;
    std::vector<EventEntry> rows = DefaultEvents();
    rows[1] = {"", ""};                                     // an event the user emptied
    for (int i = 0; i < 10; ++i) rows.push_back({"", ""});  // the spare rows
    rows.push_back({"  ", ""});
    QVERIFY(!SaveEventFile(f.settings_dir, rows));
    std::vector<EventEntry> back;
    QVERIFY(!LoadEventFile(f.settings_dir, &back));
    QCOMPARE(back.size(), size_t{8});
    QCOMPARE(back[1], (EventEntry{"", "記念日"}));  // a kind waiting for its text stays
    // Saving the loaded list again, spare rows and all, leaves the file as it was.
    const QByteArray once = ReadAll(EventPath(f));
    back.resize(back.size() + 10);
    QVERIFY(!SaveEventFile(f.settings_dir, back));
    QCOMPARE(ReadAll(EventPath(f)), once);
  }

  void RowsThatCannotBeStored() {
    QVERIFY(EventRowsProblem(DefaultEvents()).IsEmpty());
    const Notice emoji = EventRowsProblem({{"紙類", "ゴミ収集日"}, {"誕生日🎂", "記念日"}});
    QVERIFY(emoji.text.startsWith("2行目に保存できない文字があります。"));
    QVERIFY(emoji.text.contains("「🎂」"));
    QVERIFY(EventRowsProblem({{"a\nb", "記念日"}}).text.startsWith("1行目に改行があります。"));
  }

  void ShownKinds() {
    QCOMPARE(ShownKind("記念日"), QString("記念日"));
    QCOMPARE(ShownKind("ゴミ収集日"), QString("ゴミ収集日"));
    QCOMPARE(ShownKind("その他"), QString("その他"));
    QCOMPARE(ShownKind(""), QString("その他"));
    QCOMPARE(ShownKind("区分"), QString("その他"));
    QCOMPARE(KindOfEvent("ゴミ収集日"), EventKind::kGarbage);
    QCOMPARE(KindOfEvent("区分"), EventKind::kOther);
    // Before any event was chosen the label names the field.
    QCOMPARE(KindText(EventKind::kNone), QString("区分"));
  }

  void Conditions_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    const QDate d(2022, 5, 3);
    QTest::addRow("same day") << static_cast<int>(TransferMode::kSameDay) << "表示範囲で2022/05/03 当日に設定します。";
    QTest::addRow("weekly") << static_cast<int>(TransferMode::kWeekly)
                            << "表示範囲で毎週火曜日にイベントを設定します。";
    QTest::addRow("monthly") << static_cast<int>(TransferMode::kMonthly) << "表示範囲で毎月3日にイベントを設定します。";
    QTest::addRow("yearly") << static_cast<int>(TransferMode::kYearly) << "全データの毎年5月3日に設定します。";
  }
  void Conditions() {
    QFETCH(int, mode);
    QFETCH(QString, text);
    QCOMPARE(ConditionText(static_cast<TransferMode>(mode), QDate(2022, 5, 3), "火"), text);
  }

  void Repeats() {
    const QDate tue(2022, 5, 31);
    constexpr int kTuesday = 3, kWednesday = 4, kThursday = 5, kSunday = 1;
    QVERIFY(RepeatsOn(TransferMode::kWeekly, tue, QDate(2022, 6, 7), kTuesday));
    QVERIFY(!RepeatsOn(TransferMode::kWeekly, tue, QDate(2022, 6, 8), kWednesday));
    QVERIFY(RepeatsOn(TransferMode::kMonthly, tue, QDate(2022, 7, 31), kSunday));
    QVERIFY(!RepeatsOn(TransferMode::kMonthly, tue, QDate(2022, 6, 30), kThursday));
    QVERIFY(!RepeatsOn(TransferMode::kSameDay, tue, QDate(2022, 5, 31), kTuesday));
    // A row whose stored weekday or date is none goes without.
    QVERIFY(!RepeatsOn(TransferMode::kWeekly, tue, QDate(2022, 6, 7), 0));
    QVERIFY(!RepeatsOn(TransferMode::kMonthly, tue, std::nullopt, kSunday));
  }

  void AnniversaryTexts() {
    // The holiday name is moved behind the event; what stood before it stays.
    QCOMPARE(SameDayAnniversary("元日", "誕生日", "元日"), QString(" 誕生日 元日"));
    QCOMPARE(SameDayAnniversary("誕生日 元日", "結婚記念日", "元日"), QString("誕生日  結婚記念日 元日"));
    QCOMPARE(SameDayAnniversary("お墓参り", "誕生日", ""), QString("誕生日"));
    QCOMPARE(RepeatedAnniversary("結婚記念日", "憲法記念日"), QString("結婚記念日 憲法記念日"));
    QCOMPARE(RepeatedAnniversary("誕生日", ""), QString("誕生日 "));
  }

  // A text too long for the field with the holiday's name loses its own
  // end: the name stays whole, and the caller hears of the cut.
  void LongTextsKeepTheHolidayName_data() {
    QTest::addColumn<bool>("same_day");
    QTest::addColumn<QString>("old_text");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("cut");
    const QString grandpa = QStringLiteral("おじいちゃん八十八歳米寿のお誕生日のお祝い");  // 21 characters
    QTest::addRow("same day, empty before")
        << true << "憲法記念日" << grandpa << " おじいちゃん八十八歳米寿のお誕 憲法記念日" << true;
    QTest::addRow("repeated") << false << "" << grandpa << "おじいちゃん八十八歳米寿のお誕 憲法記念日" << true;
    QTest::addRow("fits exactly") << false << "" << QString(15, u'祝') + "a" << QString(15, u'祝') + "a 憲法記念日"
                                  << false;
    QTest::addRow("one byte over") << false << "" << QString(15, u'祝') + "ab" << QString(15, u'祝') + "a 憲法記念日"
                                   << true;
  }
  void LongTextsKeepTheHolidayName() {
    QFETCH(bool, same_day);
    QFETCH(QString, old_text);
    QFETCH(QString, event);
    QFETCH(QString, stored);
    QFETCH(bool, cut);
    bool was_cut = false;
    const QString text = same_day ? SameDayAnniversary(old_text, event, "憲法記念日", &was_cut)
                                  : RepeatedAnniversary(event, "憲法記念日", &was_cut);
    QCOMPARE(text, stored);
    QVERIFY(SjisLength(text) <= DayRecord::kAnniversary);
    QCOMPARE(was_cut, cut);
  }

  void EventTextsWrittenIntoARecord() {
    DataFixture f;
    f.MakeDays(QDate(2022, 1, 1), 5);
    f.SetStatuses(QDate(2022, 1, 3), 3, 2, 1, 0);
    QByteArray expected = f.DayFileBytes();
    const QString long_text = QString(22, u'長');
    QVERIFY(!WriteEventTexts(f.data_dir, 3, long_text, "紙類"));
    const int at = 2 * DayRecord::kSize;
    expected.replace(at + 317, 42, FixedField(QString(21, u'長'), 42));
    expected.replace(at + 359, 42, FixedField("紙類", 42));
    QCOMPARE(f.DayFileBytes(), expected);
  }

  void YearlyTransferOverTheWholeFile() {
    DataFixture f;
    MakeHolidayDays(f.data_dir, QDate(2022, 1, 1), 2191);  // 2022 .. 2027
    // A day the user marked before is replaced; other days keep their bytes.
    QVERIFY(!WriteEventTexts(f.data_dir, 488, "お祝い", ""));  // 2023/05/03
    const QByteArray before = f.DayFileBytes();
    HolidayTable holidays;
    holidays.Load();
    YearlyTransfer done;
    QVERIFY(!TransferYearly(f.data_dir, QDate(2022, 5, 3), "結婚記念日", holidays, &done));
    QCOMPARE(done.written, 6);
    QVERIFY(!done.cut);
    QByteArray expected = before;
    for (int year = 2022; year <= 2027; ++year) {
      const int rec = static_cast<int>(QDate(2022, 1, 1).daysTo(QDate(year, 5, 3))) + 1;
      expected.replace((rec - 1) * DayRecord::kSize + 317, 42, FixedField("結婚記念日 憲法記念日", 42));
    }
    QCOMPARE(f.DayFileBytes(), expected);
  }

  void YearlyTransferWritesEachDaysOwnHoliday() {
    DataFixture f;
    MakeHolidayDays(f.data_dir, QDate(2022, 1, 1), 2191);
    HolidayTable holidays;
    holidays.Load();
    YearlyTransfer done;
    QVERIFY(!TransferYearly(f.data_dir, QDate(2022, 1, 10), "誕生日", holidays, &done));
    QCOMPARE(done.written, 6);
    // 成人の日 moves: January 10 is it in 2022 only among these years.
    QCOMPARE(f.Day(QDate(2022, 1, 10)).Anniversary, QString("誕生日 成人の日"));
    QCOMPARE(f.Day(QDate(2023, 1, 10)).Anniversary, QString("誕生日"));
    QCOMPARE(f.Day(QDate(2027, 1, 10)).Anniversary, QString("誕生日"));
    // The real 成人の日 of 2023 keeps its name.
    QCOMPARE(f.Day(QDate(2023, 1, 9)).Anniversary, QString("成人の日"));
  }

  void YearlyTransferCutsTheText() {
    DataFixture f;
    MakeHolidayDays(f.data_dir, QDate(2022, 1, 1), 400);
    HolidayTable holidays;
    holidays.Load();
    YearlyTransfer done;
    QVERIFY(!TransferYearly(f.data_dir, QDate(2022, 1, 1), QString(20, u'祝'), holidays, &done));
    QCOMPARE(done.written, 2);
    QVERIFY(done.cut);
    QVERIFY(done.holiday_kept);
    // The holiday's name stays; the event gives up its end.
    const int rec = 366;  // 2023/01/01
    QCOMPARE(f.DayFileBytes().mid((rec - 1) * DayRecord::kSize + 317, 42),
             FixedField(QString(18, u'祝') + " 元日", 42));
    QCOMPARE(f.Day(QDate(2023, 1, 1)).Anniversary, QString(18, u'祝') + " 元日");
  }

  // The process is killed before each change of a yearly transfer in turn
  // (the intent file, each year's record, the intent file's removal), or a
  // year's write fails: after the next start's recovery every year holds
  // the event, or none does and nothing was started; the user is told when
  // a transfer was finished for them.
  void YearlyTransferCutOffIsFinishedAtTheNextStart() {
    HolidayTable holidays;
    holidays.Load();
    const QDate d(2022, 5, 3);
    QByteArray before, all;
    {
      DataFixture f;
      MakeHolidayDays(f.data_dir, QDate(2022, 1, 1), 2191);
      before = f.DayFileBytes();
      YearlyTransfer done;
      QVERIFY(!TransferYearly(f.data_dir, d, "結婚記念日", holidays, &done));
      all = f.DayFileBytes();
      QVERIFY(!QFile::exists(QDir(f.data_dir).filePath(QString::fromUtf8(kYearlyIntentFileName))));
    }
    bool killed = true;
    int kill_at = 1;
    for (; killed; ++kill_at) {
      DataFixture f;
      MakeHolidayDays(f.data_dir, QDate(2022, 1, 1), 2191);
      killed = RunKilledAt(kill_at, [&](const StepHook& hook) {
        YearlyTransfer done;
        TransferYearly(f.data_dir, d, "結婚記念日", holidays, &done, hook);
      });
      const YearlyRecovery recovered = FinishInterruptedYearlyTransfer(f.data_dir, holidays);
      QVERIFY(!recovered.error);
      const QByteArray after = f.DayFileBytes();
      QVERIFY2(after == all || (kill_at == 1 && after == before), qPrintable(QString::number(kill_at)));
      QCOMPARE(recovered.notice.IsEmpty(), !killed || kill_at == 1);
      if (!recovered.notice.IsEmpty()) QVERIFY(recovered.notice.text.contains("5月3日の「結婚記念日」"));
    }
    QCOMPARE(kill_at, 10);  // the intent, six years, its removal; the ninth is never reached

    DataFixture f;
    MakeHolidayDays(f.data_dir, QDate(2022, 1, 1), 2191);
    YearlyTransfer done;
    const FileError e =
        TransferYearly(f.data_dir, d, "結婚記念日", holidays, &done, [](int step) { return step == 4 ? ENOSPC : 0; });
    QCOMPARE(e.code, kErrorDiskFull);
    QCOMPARE(done.written, 2);
    QVERIFY(!FinishInterruptedYearlyTransfer(f.data_dir, holidays).error);
    QCOMPARE(f.DayFileBytes(), all);
  }

  void DamagedYearlyIntentIsReported() {
    DataFixture f;
    MakeHolidayDays(f.data_dir, QDate(2022, 1, 1), 400);
    const QString intent = QDir(f.data_dir).filePath(QString::fromUtf8(kYearlyIntentFileName));
    WriteRaw(intent, QByteArray(20, '\0'));
    const QByteArray before = f.DayFileBytes();
    HolidayTable holidays;
    holidays.Load();
    const YearlyRecovery recovered = FinishInterruptedYearlyTransfer(f.data_dir, holidays);
    QCOMPARE(recovered.error.cause, FileError::Cause::kDamaged);
    QCOMPARE(f.DayFileBytes(), before);
    QVERIFY(QFile::exists(intent));
  }
};

QTEST_GUILESS_MAIN(EventsTest)
#include "test_events.moc"
