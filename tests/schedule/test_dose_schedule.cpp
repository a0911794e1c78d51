/*
 * Checks the dose schedule rules against fixtures on disk: slot totals summed from medicine
 * records, the standard times file being read, created and written, and the check that totals and
 * times agree. Each case builds a fresh DataFixture with its own data and settings directories and
 * a fresh ScheduleState, so no case sees another case's files. The helpers below pass each notice
 * the schedule code returns to a FakeDialogs, so the cases assert on the exact text, title and
 * icon a user would see. Slots are indexed 1 to 4 throughout, in the order the messages name them:
 * 朝, 昼, 夜, 自由.
 */
#include <QTest>

#include "core/sjis.h"
#include "platform/dialogs.h"
#include "schedule/dose_schedule.h"
#include "support/data_fixture.h"
#include "support/fakes.h"

namespace {

// Fixed date passed to every load, save and check, so no case depends on the real date.
const QDate kToday(2024, 5, 15);

// "m,n,e,f,status;..." → medicines of the fixture.
void AddMedicines(DataFixture& f, const QString& list) {
  // Empty items between semicolons are skipped, so "" adds no medicine. Missing fields read as
  // empty strings through QStringList::value, so "0.5,,," is a whole record with status 継続.
  for (const QString& med : list.split(u';', Qt::SkipEmptyParts)) {
    const QStringList p = med.split(u',');
    const QString status = p.value(4).isEmpty() ? QStringLiteral("継続") : p.value(4);
    f.AddMedicine(p.value(0), p.value(1), p.value(2), p.value(3), status);
  }
}

// Slot 0 is left out; the cases compare slots 1 to 4 only.
QList<int> Totals(const ScheduleState& s) {
  return {s.slot_totals[1], s.slot_totals[2], s.slot_totals[3], s.slot_totals[4]};
}

QStringList Times(const ScheduleState& s) {
  return {s.standard_times[1], s.standard_times[2], s.standard_times[3], s.standard_times[4]};
}

QByteArray Sjis(const QString& text) { return EncodeSjis(text).bytes; }

// What a screen shows for each result, so that the cases check what the user
// is told.
bool LoadTimes(const QString& settings_dir, ScheduleState& state, FakeDialogs& dialogs) {
  // A FileError that tests true means the load failed. Its notice is shown and false is returned,
  // while the state keeps whatever the load put in it.
  if (FileError e = LoadStandardTimes(settings_dir, state, kToday)) {
    Show(dialogs, LoadTimesFailure(e));
    return false;
  }
  return true;
}

SaveTimesResult SaveTimes(const PerSlot<QString>& cells, const QString& settings_dir, ScheduleState& state,
                          FakeDialogs& dialogs) {
  // The notice is shown even on success. The save cases expect no dialog then, so a successful
  // save carries a notice that shows nothing.
  const SaveTimesOutcome outcome = SaveStandardTimes(cells, settings_dir, state, kToday);
  Show(dialogs, outcome.notice);
  return outcome.result;
}

// A quiet check tells nothing; a loud one tells what it found.
bool Check(bool quiet, const DataFixture& f, ScheduleState& state, FakeDialogs& dialogs) {
  // Quiet and loud run the same check on the same state; quiet only withholds the notice, so the
  // result must not differ.
  const ConsistencyCheck check = CheckScheduleConsistency(f.data_dir, f.settings_dir, state, kToday);
  if (!quiet) Show(dialogs, check.notice);
  return check.consistent;
}

}  // namespace

class DoseScheduleTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected totals fit rounding each amount half to even before summing (0.5→0, 1.5→2, 2.5→2)
  // and saturating each sum at the 16-bit limits. In the last row, slot 1: 99999 stops at 32767,
  // adding 99999 stays at 32767, adding -1 gives 32766. Slot 2 would reach -39996 with the fourth
  // -9999 and stops at -32768.
  void SlotTotals_data() {
    QTest::addColumn<QString>("medicines");
    QTest::addColumn<QList<int>>("totals");
    QTest::addRow("no medicines") << "" << QList<int>{0, 0, 0, 0};
    QTest::addRow("plain counts summed") << "1,0,2,,;2,1,1,3," << QList<int>{3, 1, 3, 3};
    QTest::addRow("two halves each round to nothing") << "0.5,,,;0.5,,," << QList<int>{0, 0, 0, 0};
    QTest::addRow("one and a half gives two") << "1.5,2.5,,," << QList<int>{2, 2, 0, 0};
    // Only a leading number counts: 2錠 gives 2, while 適量 and x3, which start with no digit, give
    // 0.
    QTest::addRow("words and units") << "適量,2錠,x3,," << QList<int>{0, 2, 0, 0};
    QTest::addRow("full-width digits count") << "２,１０,,," << QList<int>{2, 10, 0, 0};
    // Only the exact status 継続 counts. 中止 and 継続中 leave their units out, so only the third record
    // adds its 1 to slot 1.
    QTest::addRow("stopped and unknown statuses count nothing")
        << "1,1,1,1,中止;5,5,5,5,継続中;1,,,,継続" << QList<int>{1, 0, 0, 0};
    // Each addition is brought back into the 16-bit range at once.
    QTest::addRow("beyond 16 bits stops at the end")
        << "99999,-9999,,;99999,-9999,,;-1,-9999,,;,-9999,," << QList<int>{32766, -32768, 0, 0};
  }
  void SlotTotals() {
    QFETCH(QString, medicines);
    QFETCH(QList<int>, totals);
    DataFixture f;
    AddMedicines(f, medicines);
    ScheduleState state;
    state.slot_totals = {9, 9, 9, 9};  // stale totals must not survive
    // ComputeSlotTotals reports success as a false value. Every slot is rewritten, which the 9s
    // set above prove.
    QVERIFY(!ComputeSlotTotals(f.data_dir, state));
    QCOMPARE(Totals(state), totals);
  }

  void MissingTimesFileIsCreatedWithTheDefault() {
    DataFixture f;
    FakeDialogs dialogs;
    ScheduleState state;
    QVERIFY(LoadTimes(f.settings_dir, state, dialogs));
    // With no file, the load writes the defaults, one quoted value per CRLF-ended line, and fills
    // the state from them without any dialog.
    QCOMPARE(f.TimesBytes(), QByteArray("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n"));
    QCOMPARE(Times(state), (QStringList{"07:00", "", "19:00", ""}));
    QVERIFY(dialogs.shown.empty());
  }

  void TimesAreReadAndFormatted_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("times");
    QTest::addRow("one per line") << QByteArray("\"06:30\"\r\n\"12:00\"\r\n\"\"\r\n\"21:15\"\r\n")
                                  << QStringList{"06:30", "12:00", "", "21:15"};
    // Hours and minutes are padded to two digits: 7:5 becomes 07:05.
    QTest::addRow("short forms padded") << QByteArray("\"7:5\"\r\n\"12:0\"\r\n\"\"\r\n\"\"\r\n")
                                        << QStringList{"07:05", "12:00", "", ""};
    // Loading keeps text that is no time, even an hour of 25; saving refuses the same text (see
    // SaveRefusesATextThatIsNoTime).
    QTest::addRow("letters stay as they are")
        << QByteArray("\"abc\"\r\n\"\"\r\n\"25:00\"\r\n\"\"\r\n") << QStringList{"abc", "", "25:00", ""};
    // All four values may sit on one line, and an unquoted value is read and padded like a quoted
    // one.
    QTest::addRow("four values on one line")
        << QByteArray("\"07:00\",\"\",8:00,\"\"\r\n") << QStringList{"07:00", "", "08:00", ""};
    QTest::addRow("seconds dropped") << QByteArray("\"07:00:30\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n")
                                     << QStringList{"07:00", "", "", ""};
  }
  void TimesAreReadAndFormatted() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, times);
    DataFixture f;
    f.WriteTimes(content);
    FakeDialogs dialogs;
    ScheduleState state;
    QVERIFY(LoadTimes(f.settings_dir, state, dialogs));
    QCOMPARE(Times(state), times);
    QCOMPARE(f.TimesBytes(), content);  // loading never rewrites an existing file
  }

  void ShortTimesFileIsReportedAndKeepsWhatWasRead() {
    DataFixture f;
    f.WriteTimes("\"8:00\"\r\n\"12:00\"\r\n");
    FakeDialogs dialogs;
    ScheduleState state;
    // Slots 3 and 4 are preset to show that a short file updates only the slots it holds and
    // leaves the rest untouched.
    state.standard_times = {"x", "x", "x", "22:00"};
    // A file with two of the four values fails the load, yet slots 1 and 2 keep what was read.
    QVERIFY(!LoadTimes(f.settings_dir, state, dialogs));
    QCOMPARE(Times(state), (QStringList{"08:00", "12:00", "x", "22:00"}));
    QCOMPARE(dialogs.shown.size(), size_t{1});
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("エラー発生表示"));
    QVERIFY(dialogs.shown[0].text.contains(QStringLiteral("エラーの場所： 服薬時間読込 :  4002\r")));
  }

  // A times file that is empty, cut short or holds bytes that are no text
  // is told in words that say the alarms are off and how to set the times
  // again; no slot shows garbage, and the file is left as it is.
  void UnreadableTimesFileIsTold_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QString>("told");
    // Each row's times show what the load kept: values before the fault stay, and an unreadable
    // value becomes empty rather than garbage.
    QTest::addRow("empty") << QByteArray() << QStringList{"", "", "", ""} << QString("が空か、途中で切れています");
    // The value cut off after "19 still lands in slot 3 as 19.
    QTest::addRow("cut short") << QByteArray("\"07:00\"\r\n\"\"\r\n\"19") << QStringList{"07:00", "", "19", ""}
                               << QString("が空か、途中で切れています");
    // Only the second value is bad; slots 1 and 3 are still read.
    QTest::addRow("invalid Shift_JIS") << QByteArray("\"07:00\"\r\n\"\xFF\xFE\xFD\"\r\n\"19:00\"\r\n\"\"\r\n")
                                       << QStringList{"07:00", "", "19:00", ""} << QString("に読めない文字があります");
    // Zeros are noise in any settings file: a file of them is empty.
    QTest::addRow("zeros") << QByteArray(40, '\0') << QStringList{"", "", "", ""}
                           << QString("が空か、途中で切れています");
    QTest::addRow("control codes") << QByteArray("\"07:00\"\r\n\"\x01\x02\"\r\n\"\"\r\n\"\"\r\n")
                                   << QStringList{"07:00", "", "", ""} << QString("に読めない文字があります");
  }
  void UnreadableTimesFileIsTold() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, times);
    QFETCH(QString, told);
    DataFixture f;
    f.WriteTimes(content);
    FakeDialogs dialogs;
    ScheduleState state;
    QVERIFY(!LoadTimes(f.settings_dir, state, dialogs));
    QCOMPARE(dialogs.shown.size(), size_t{1});
    const QString text = dialogs.shown[0].text;
    QVERIFY2(text.contains(told), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("標準服薬時間.csv")));
    QVERIFY(text.contains(QStringLiteral("アラームは鳴りません")));
    QVERIFY(text.contains(QStringLiteral("「標準時間の転送」")));
    QCOMPARE(Times(state), times);
    QCOMPARE(f.TimesBytes(), content);
  }

  void SaveWritesTheCellsAsTheyStand() {
    DataFixture f;
    FakeDialogs dialogs;
    ScheduleState state;
    const PerSlot<QString> cells = {"06:30", "", "19:00", "22:30"};
    // Cells are written in order, each quoted on its own CRLF line, and the state takes them as
    // given.
    QCOMPARE(SaveTimes(cells, f.settings_dir, state, dialogs), SaveTimesResult::kSaved);
    QCOMPARE(f.TimesBytes(), QByteArray("\"06:30\"\r\n\"\"\r\n\"19:00\"\r\n\"22:30\"\r\n"));
    QCOMPARE(Times(state), (QStringList{"06:30", "", "19:00", "22:30"}));
    QVERIFY(dialogs.shown.empty());
  }

  void SaveRefusesATextThatIsNoTime_data() {
    QTest::addColumn<QString>("cell");
    QTest::addRow("letters") << "abc";
    QTest::addRow("hour out of range") << "25:00";
    QTest::addRow("bare number") << "7";
  }
  void SaveRefusesATextThatIsNoTime() {
    QFETCH(QString, cell);
    DataFixture f;
    const QByteArray before("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n");
    f.WriteTimes(before);
    FakeDialogs dialogs;
    ScheduleState state;
    // The state matches the file, so the case can see that a refused save changes neither.
    state.standard_times = {"07:00", "", "19:00", ""};
    const PerSlot<QString> cells = {"08:00", cell, "19:00", ""};
    // One bad cell refuses the whole save; the valid 08:00 in slot 1 isn't written either.
    QCOMPARE(SaveTimes(cells, f.settings_dir, state, dialogs), SaveTimesResult::kRejected);
    QCOMPARE(f.TimesBytes(), before);
    QCOMPARE(Times(state), (QStringList{"07:00", "", "19:00", ""}));
    QCOMPARE(dialogs.shown.size(), size_t{1});
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("HH:MM　の時間データで\r  \r入力してください。\r  \r"));
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::kError);
  }

  void SaveThatCannotWriteIsNoSuccess() {
    DataFixture f;
    FakeDialogs dialogs;
    ScheduleState state;
    state.standard_times = {"07:00", "", "19:00", ""};
    const PerSlot<QString> cells = {"08:00", "", "", ""};
    // A settings directory that doesn't exist makes the write fail. The result is kRejected, as
    // for a refused cell, and the state keeps its former times.
    const QString missing_dir = f.dir.filePath(QStringLiteral("nowhere"));
    QCOMPARE(SaveTimes(cells, missing_dir, state, dialogs), SaveTimesResult::kRejected);
    QCOMPARE(Times(state), (QStringList{"07:00", "", "19:00", ""}));
    QCOMPARE(dialogs.shown.size(), size_t{1});
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("エラー発生表示"));
  }

  void Consistency_data() {
    QTest::addColumn<QString>("medicines");
    QTest::addColumn<QByteArray>("times");
    QTest::addColumn<bool>("consistent");
    QTest::addColumn<QString>("problem");  // line 2 of the message
    // "1,,1,," gives totals {1,0,1,0}, which match the morning and evening times.
    QTest::addRow("units and times agree")
        << "1,,1,," << QByteArray("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n") << true << "";
    // Totals are {1,2,0,0}: noon has units without a time and evening a time without units. Only
    // the time-without-units fault is reported.
    QTest::addRow("time without units comes first")
        << "1,2,,," << QByteArray("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n") << false
        << "夜の服薬数が０なのに服薬時間 「19:00」が設定されています。";
    QTest::addRow("units without a time") << "1,,1,,;,,,1," << QByteArray("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n")
                                          << false << "自由時間の服薬数があるのに服薬時間が設定されていません。";
    // With no medicines, noon and evening both have times without units; noon is named as the
    // earlier slot.
    QTest::addRow("first slot of the kind is named")
        << ",,,," << QByteArray("\"\"\r\n\"12:00\"\r\n\"19:00\"\r\n\"\"\r\n") << false
        << "昼の服薬数が０なのに服薬時間 「12:00」が設定されています。";
    // The stopped record adds nothing, so the evening time stands alone.
    QTest::addRow("stopped medicine has no units")
        << "1,,1,,中止" << QByteArray("\"\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n") << false
        << "夜の服薬数が０なのに服薬時間 「19:00」が設定されています。";
  }
  void Consistency() {
    QFETCH(QString, medicines);
    QFETCH(QByteArray, times);
    QFETCH(bool, consistent);
    QFETCH(QString, problem);
    DataFixture f;
    AddMedicines(f, medicines);
    f.WriteTimes(times);
    FakeDialogs dialogs;
    ScheduleState state;
    // The quiet check runs first. The loud one then runs on the same state and must reach the same
    // result.
    QCOMPARE(Check(true, f, state, dialogs), consistent);
    QVERIFY(dialogs.shown.empty());
    QCOMPARE(Check(false, f, state, dialogs), consistent);
    if (consistent) {
      QVERIFY(dialogs.shown.empty());
    } else {
      QCOMPARE(dialogs.shown.size(), size_t{1});
      const QStringList lines = dialogs.shown[0].text.split(QStringLiteral("\r  \r"));
      QCOMPARE(lines.value(1), problem);
      QCOMPARE(lines.value(2), QStringLiteral("見直しをお願いします。"));
      QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::kError);
    }
  }

  void ConsistencyMessageNamesEveryTotal() {
    // Noon has units without a time and evening a time without units: only
    // the evening is reported, because that kind is looked for first.
    DataFixture f;
    // Totals are {3,1,0,3}: morning and free have both units and times, noon has units only,
    // evening a time only.
    AddMedicines(f, "2,1,,3,;1,,,,");
    f.WriteTimes("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"21:00\"\r\n");
    FakeDialogs dialogs;
    ScheduleState state;
    QVERIFY(!Check(false, f, state, dialogs));
    QCOMPARE(dialogs.shown.size(), size_t{1});
    // Every segment, the last one too, ends with the separator.
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("朝服薬数=3  昼服薬数=1  夜服薬数=0  自由服薬数=3\r  \r"
                                                   "夜の服薬数が０なのに服薬時間 「19:00」が設定されています。\r  \r"
                                                   "見直しをお願いします。\r  \r"));
  }

  void ConsistencyWithoutTimesFileReportsOnlyWhenLoud() {
    DataFixture f;
    FakeDialogs dialogs;
    ScheduleState state;
    // Without a times file the check fails whether quiet or loud; only the loud check shows the
    // load error.
    QVERIFY(!Check(true, f, state, dialogs));
    QVERIFY(dialogs.shown.empty());
    QVERIFY(!Check(false, f, state, dialogs));
    QCOMPARE(dialogs.shown.size(), size_t{1});
    QVERIFY(dialogs.shown[0].text.contains(QStringLiteral("服薬時間読込 :  4002")));
    // LoadStandardTimes writes the defaults when the file is missing, as
    // MissingTimesFileIsCreatedWithTheDefault shows; the check does not.
    QVERIFY(!QFile::exists(f.TimesPath()));  // the check reads, it never creates
  }

  void TimesFileIsShiftJis() {
    DataFixture f;
    FakeDialogs dialogs;
    ScheduleState state;
    // Unlike the bare "7" refused above, this text is accepted by the save.
    const PerSlot<QString> cells = {"7時30分", "", "", ""};
    QCOMPARE(SaveTimes(cells, f.settings_dir, state, dialogs), SaveTimesResult::kSaved);
    // The file holds the text as entered, in Shift_JIS bytes; only loading turns it into 07:30.
    QCOMPARE(f.TimesBytes(), "\"" + Sjis("7時30分") + "\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n");
    QVERIFY(LoadTimes(f.settings_dir, state, dialogs));
    QCOMPARE(state.standard_times[1], QStringLiteral("07:30"));
  }
};

// Runs without a GUI application, since no case here builds a widget.
QTEST_GUILESS_MAIN(DoseScheduleTest)
#include "test_dose_schedule.moc"
