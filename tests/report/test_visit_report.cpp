#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "report/visit_report_dialog.h"
#include "report/visit_report_pdf.h"
#include "report_logic/visit_report.h"
#include "report_logic/weekly_table.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support_days.h"

namespace {

const QDate kToday(2024, 5, 15);

// The wave dash may come back as either of its two forms.
QString Kc(const QString& text) {
  return text.normalized(QString::NormalizationForm_KC).replace(QChar(0x301C), u'~').replace(QChar(0xFF5E), u'~');
}

// The text of every page of a PDF, as a reader of PDFs extracts it. A
// reader may give some ideographs as their radicals (⽇ for 日): compared
// in compatibility form, on both sides (see Has).
QString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return Kc(QString::fromUtf8(p.readAllStandardOutput()));
}

bool Has(const QString& text, const QString& part) { return text.contains(Kc(part)); }
// A row of a table as the text shows it: its cells in order, spaces between,
// starting a line.
bool HasRow(const QString& text, const QStringList& cells) {
  QStringList parts;
  for (const QString& cell : cells) parts << QRegularExpression::escape(Kc(cell));
  return text.contains(
      QRegularExpression(QStringLiteral("(^|\\n) *") + parts.join(QStringLiteral(" +")) + QStringLiteral("(\\s|$)")));
}

// A run of days with answers drawn from a fixed seed: mostly taken, some
// forgotten, a few stopped, and today's evening still waiting.
std::vector<DayRecord> LivedInDays(const QDate& first, int count, int forgotten_in_100) {
  QRandomGenerator random(20240515);
  return MakeDayRecords(first, count, [&](const QDate& d) {
    DayCodes codes{};
    for (int s = 0; s < 3; ++s) {
      const int roll = static_cast<int>(random.bounded(100));
      codes[static_cast<size_t>(s)] = roll < forgotten_in_100 ? 2 : roll < forgotten_in_100 + 3 ? 4 : 3;
    }
    if (d == kToday) codes[2] = 1;
    return codes;
  });
}

VisitReport ReportOf(const std::vector<DayRecord>& days, int medicines) {
  VisitReport r;
  r.to = kToday;
  r.from = kToday.addDays(-(kVisitReportWeeks * 7 - 1));
  r.made = kToday;
  r.slot_times = {QStringLiteral("07:00"), QStringLiteral("12:00"), QStringLiteral("19:00"), QString()};
  for (int i = 1; i <= medicines; ++i) {
    VisitMedicine m;
    m.name = ReadableName(QStringLiteral("ﾑｺｽﾀ錠%1mg").arg(i));
    m.units = {QStringLiteral("1"), QString(), QStringLiteral("1"), QString()};
    m.hospital = QStringLiteral("さくら整形外科クリニック");
    r.medicines.push_back(m);
    r.stock.push_back({m.name, QStringLiteral("%1").arg(20 + i),
                       QStringLiteral("2024/06/%1").arg(10 + i % 15, 2, 10, QChar(u'0')), QStringLiteral("84"),
                       QStringLiteral("%1").arg(60 + i)});
  }
  r.check_day = QStringLiteral("2024/05/10");
  TallyPeriod(days, r.from, r.to, kToday, &r);
  WeeklyTable table = WeeklyTableOf(days, days.back().DayRec);
  r.weeks = table;
  std::tie(r.first_week, r.last_week) = WeeksInPeriod(r.weeks, r.from, r.to);
  return r;
}

}  // namespace

class VisitReportTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Counted per slot over the period only; today's waiting slot is not yet
  // unanswered; forgotten doses listed in order and by weekday.
  void Tally() {
    const std::vector<DayRecord> days = MakeDayRecords(QDate(2024, 5, 10), 6, [](const QDate& d) -> DayCodes {
      if (d == QDate(2024, 5, 10)) return {2, 2, 2, 0};  // before the period
      if (d == QDate(2024, 5, 11)) return {3, 2, 1, 0};  // Saturday
      if (d == QDate(2024, 5, 12)) return {4, 3, 2, 0};  // Sunday
      if (d == kToday) return {3, 1, 1, 0};              // still to come
      return {3, 3, 3, 0};
    });
    VisitReport r;
    TallyPeriod(days, QDate(2024, 5, 11), kToday, kToday, &r);
    QCOMPARE(r.tally[kMorning].taken, 4);
    QCOMPARE(r.tally[kMorning].stopped, 1);
    QCOMPARE(r.tally[kNoon].forgotten, 1);
    QCOMPARE(r.tally[kNoon].unanswered, 0);
    QCOMPARE(r.tally[kEvening].unanswered, 1);  // 5/11; today's waits
    QCOMPARE(r.tally[kEvening].TakenPercent(), 2 * 100 / 4);
    QCOMPARE(r.tally[kFree].TakenPercent(), -1);
    QCOMPARE(r.forgotten, (std::vector<ForgottenDose>{{QDate(2024, 5, 11), kNoon}, {QDate(2024, 5, 12), kEvening}}));
    QCOMPARE(r.forgotten_by_weekday[6][kNoon], 1);
    QCOMPARE(r.forgotten_by_weekday[7][kEvening], 1);
  }

  void ReadableNames_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addRow("half-width kana") << "ﾑｺｽﾀ錠100mg"
                                     << "ムコスタ錠100mg";
    QTest::addRow("voiced marks joined") << "ﾛｷｿﾆﾝ錠60mg"
                                         << "ロキソニン錠60mg";
    QTest::addRow("full-width letters") << "ＰＬ配合顆粒"
                                        << "PL配合顆粒";
    QTest::addRow("spaces around") << "  ﾚｷｯﾌﾟ錠  "
                                   << "レキップ錠";
  }
  void ReadableNames() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(ReadableName(stored), shown);
  }

  // Twelve weeks of a lived-in folder and 50 medicines: the PDF's text holds
  // every medicine, the counts per slot worked out here from the days, the
  // forgotten doses by weekday (more than 20 of them), page numbers on every
  // page.
  void PdfOfTwelveWeeks() {
    const QDate first = kToday.addDays(-200);
    const std::vector<DayRecord> days = LivedInDays(first, static_cast<int>(first.daysTo(kToday)) + 1, 15);
    const VisitReport r = ReportOf(days, 50);

    // Counted again here, straight from the days.
    PerSlot<std::array<int, 5>> expected{};
    std::array<PerSlot<int>, 8> by_weekday{};
    int forgotten = 0;
    for (const DayRecord& d : days) {
      const QDate day = QDate::fromString(d.DayDate, QStringLiteral("yyyy/MM/dd"));
      if (day < r.from) continue;
      for (int s = kMorning; s <= kEvening; ++s) {
        const int code = StatusCode(d.Status(s));
        if (code == 1 && day == kToday) continue;
        ++expected[s][static_cast<size_t>(code)];
        if (code == 2) {
          ++forgotten;
          ++by_weekday[static_cast<size_t>(day.dayOfWeek())][s];
        }
      }
    }
    QVERIFY(forgotten > kForgottenListed);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("受診用レポート.pdf"));
    int pages = 0;
    QVERIFY(!SaveVisitReportPdf(r, path, &pages));
    QVERIFY(pages >= 2);
    const QString text = PdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    for (const VisitMedicine& m : r.medicines) QVERIFY2(Has(text, m.name), qPrintable(m.name));
    QVERIFY(Has(text, QStringLiteral("期間：2024年2月22日～2024年5月15日")));
    const PerSlot<QString> names{QStringLiteral("朝 07:00"), QStringLiteral("昼 12:00"), QStringLiteral("夜 19:00"),
                                 QString()};
    for (int s = kMorning; s <= kEvening; ++s) {
      const auto& c = expected[s];
      const int due = c[3] + c[2] + c[1];
      // One line of the slot table: the slot, taken, forgotten, stopped,
      // unanswered, the share taken.
      const QStringList row{names[s].section(u' ', 0, 0),
                            names[s].section(u' ', 1),
                            QString::number(c[3]),
                            QString::number(c[2]),
                            QString::number(c[4]),
                            QString::number(c[1]),
                            QStringLiteral("%1％").arg(c[3] * 100 / due)};
      QVERIFY2(HasRow(text, row), qPrintable(row.join(u' ')));
    }
    QVERIFY(Has(text, QStringLiteral("飲み忘れは %1 回ありました").arg(forgotten)));
    const QStringList weekdays{"", "月", "火", "水", "木", "金", "土", "日"};
    for (int d = 1; d <= 7; ++d) {
      const QStringList row{weekdays[d], QString::number(by_weekday[d][kMorning]),
                            QString::number(by_weekday[d][kNoon]), QString::number(by_weekday[d][kEvening])};
      QVERIFY2(HasRow(text, row), qPrintable(row.join(u' ')));
    }
    for (int p = 1; p <= pages; ++p) QVERIFY(Has(text, QStringLiteral("%1 / %2 ページ").arg(p).arg(pages)));
  }

  // Few forgotten doses are listed by date and slot.
  void FewForgottenDosesAreListed() {
    const QDate first = kToday.addDays(-90);
    std::vector<DayRecord> days = MakeDayRecords(first, 91, [](const QDate& d) -> DayCodes {
      if (d == QDate(2024, 5, 5)) return {2, 3, 3, 0};
      if (d == QDate(2024, 4, 21)) return {3, 3, 2, 0};
      return {3, 3, 3, 0};
    });
    VisitReport r = ReportOf(days, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    QVERIFY(!SaveVisitReportPdf(r, path));
    const QString text = PdfText(path);
    QVERIFY(HasRow(text, {QStringLiteral("2024年4月21日（日）"), QStringLiteral("夜")}));
    QVERIFY(HasRow(text, {QStringLiteral("2024年5月5日（日）"), QStringLiteral("朝")}));
    QVERIFY(!Has(text, QStringLiteral("曜日と時間帯ごと")));
  }

  // A diary line goes in only when chosen; none is the default.
  void DiaryLinesChosen() {
    VisitReport r = ReportOf(MakeDayRecords(kToday.addDays(-10), 11), 1);
    QTemporaryDir dir;
    QVERIFY(!SaveVisitReportPdf(r, dir.filePath(QStringLiteral("a.pdf"))));
    QVERIFY(!Has(PdfText(dir.filePath(QStringLiteral("a.pdf"))), QStringLiteral("日記から")));
    r.diary = {{QDate(2024, 5, 3), QStringLiteral("めまいがして夕方の薬を飲まずに寝た")}};
    QVERIFY(!SaveVisitReportPdf(r, dir.filePath(QStringLiteral("b.pdf"))));
    const QString text = PdfText(dir.filePath(QStringLiteral("b.pdf")));
    QVERIFY(Has(text, QStringLiteral("日記から")));
    QVERIFY(Has(text, QStringLiteral("めまいがして夕方の薬を飲まずに寝た")));
  }

  // The window: no diary line goes in until ticked; "PDFで保存…" writes where
  // the user chose, suggests a dated name, and says where it went.
  void WindowSavesWhereChosen() {
    FakeDialogs dialogs;
    std::vector<QDate> asked_diary;
    VisitReportDialog::Source source;
    source.report = [&](const QDate& from, const QDate& to, const std::vector<QDate>& diary) {
      asked_diary = diary;
      VisitReport r = ReportOf(MakeDayRecords(kToday.addDays(-10), 11), 1);
      r.from = from;
      r.to = to;
      for (const QDate& d : diary) r.diary.emplace_back(d, QStringLiteral("めまい"));
      return r;
    };
    source.diary = [](const QDate&, const QDate&) {
      return std::vector<std::pair<QDate, QString>>{{QDate(2024, 5, 3), QStringLiteral("めまい")}};
    };
    QTemporaryDir dir;
    FakeShell shell;
    VisitReportDialog window(dialogs, shell, source, kToday, dir.path());
    QCOMPARE(window.Report().from, kToday.addDays(-83));
    QVERIFY(window.Report().diary.empty());
    auto* diary = Control<QListWidget>(&window, QStringLiteral("reportDiary"));
    QCOMPARE(diary->count(), 1);
    QCOMPARE(diary->item(0)->checkState(), Qt::Unchecked);
    diary->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(asked_diary, std::vector<QDate>{QDate(2024, 5, 3)});
    QCOMPARE(window.Report().diary.size(), size_t(1));

    const QString chosen = dir.filePath(QStringLiteral("先生へ"));
    dialogs.next_file_names.push_back(chosen);
    QTest::mouseClick(Control<QPushButton>(&window, QStringLiteral("reportSave")), Qt::LeftButton);
    QCOMPARE(dialogs.last_suggested, dir.filePath(QStringLiteral("受診用レポート_2024_05_15.pdf")));
    QVERIFY(QFile::exists(chosen + QStringLiteral(".pdf")));
    QVERIFY(dialogs.Told().last().contains(chosen + QStringLiteral(".pdf")));
    QVERIFY(Has(PdfText(chosen + QStringLiteral(".pdf")), QStringLiteral("めまい")));

    // Cancelled: nothing written, nothing said.
    const int told = dialogs.Told().size();
    dialogs.next_file_names.push_back(QString());
    window.SaveAsPdf();
    QCOMPARE(dialogs.Told().size(), told);
  }

  // A folder that cannot take the file: told, and nothing left behind.
  void SaveFailureIsReported() {
    VisitReport r = ReportOf(MakeDayRecords(kToday.addDays(-10), 11), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
    QVERIFY(SaveVisitReportPdf(r, path));
    QVERIFY(!QFile::exists(path));
  }
};

QTEST_MAIN(VisitReportTest)
#include "test_visit_report.moc"
