#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include "app/visit_report_source.h"
#include "core/day_file.h"
#include "remaining/consultation_dates.h"
#include "support/data_fixture.h"

namespace {

const QDate kToday(2024, 5, 15);

MedicineRecord Med(const QString& name, const QString& stock, const QString& status = QStringLiteral("継続")) {
  MedicineRecord m;
  m.MedName = name;
  m.CountMorning = QStringLiteral("1");
  m.CountEvening = QStringLiteral("1");
  m.RemainCount = stock;
  m.Status = status;
  m.Hospital = QStringLiteral("双葉クリニック");
  m.ImageFile = QStringLiteral("未定義");
  m.RegDate = QStringLiteral("2024/01/01");
  return m;
}

}  // namespace

class VisitReportSourceTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // From the files as the program keeps them: stopped medicines left out,
  // the picture found, the stock with the remaining screen's calculation,
  // the chosen diary lines only.
  void FilledFromTheFiles() {
    DataFixture f;
    MedicineRecord pictured = Med(QStringLiteral("ﾑｺｽﾀ錠100mg"), QStringLiteral("20"));
    pictured.ImageFile = QStringLiteral("G0001.jpg");
    f.WriteMedicines({pictured, Med(QStringLiteral("ﾛｷｿﾆﾝ錠60mg"), QStringLiteral("40"), QStringLiteral("中止")),
                      Med(QStringLiteral("ﾚｷｯﾌﾟ錠"), QString())});
    const AppPaths paths = f.Paths();
    QDir().mkpath(paths.image_dir);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Written as PNG, which needs no image plugin: the report only needs the
    // file to be there.
    QVERIFY(picture.save(QDir(paths.image_dir).filePath(QStringLiteral("G0001.jpg")), "PNG"));
    f.MakeDays(QDate(2024, 1, 1), 200);
    f.SetStatuses(QDate(2024, 5, 3), 3, 0, 2, 0);
    DayFile days(f.data_dir);
    QVERIFY(!days.OpenDayFile());
    DayRecord d;
    const int may3 = static_cast<int>(QDate(2024, 1, 1).daysTo(QDate(2024, 5, 3))) + 1;
    QVERIFY(!days.Read(may3, &d));
    d.Diary = QStringLiteral("めまい");
    QVERIFY(!days.Write(may3, d));
    QVERIFY(!days.Read(may3 + 1, &d));
    d.Diary = QStringLiteral("散歩");
    QVERIFY(!days.Write(may3 + 1, d));
    days.Close();
    DateFields fields{};
    fields[kCheckDay] = QStringLiteral("2024/05/01");
    fields[kNextVisit] = QStringLiteral("2024/05/15");
    fields[kVisitAfterNext] = QStringLiteral("2024/06/12");
    fields[kIntervalWeeks] = QStringLiteral("4.0");
    QVERIFY(!SaveConsultationDates(f.settings_dir, fields));

    FileError failure;
    const VisitReport r = BuildVisitReport(paths, {"07:00", "", "19:00", ""}, kToday.addDays(-83), kToday,
                                           kToday, {QDate(2024, 5, 3)}, &failure);
    QVERIFY(!failure);
    QCOMPARE(r.medicines.size(), size_t(2));
    QCOMPARE(r.medicines[0].name, QStringLiteral("ムコスタ錠100mg"));
    QCOMPARE(r.medicines[0].picture, QDir(paths.image_dir).filePath(QStringLiteral("G0001.jpg")));
    QCOMPARE(r.medicines[1].name, QStringLiteral("レキップ錠"));
    QVERIFY(r.medicines[1].picture.isEmpty());
    // Only the counted medicine has a stock line: 20 at 2 a day from 5/01.
    QCOMPARE(r.stock.size(), size_t(1));
    QCOMPARE(r.stock[0].stock, QStringLiteral("20"));
    QCOMPARE(r.stock[0].zero_day, QStringLiteral("2024/05/11"));
    QCOMPARE(r.check_day, QStringLiteral("2024/05/01"));
    QCOMPARE(r.tally[kEvening].forgotten, 1);
    QCOMPARE(r.diary, (std::vector<std::pair<QDate, QString>>{{QDate(2024, 5, 3), QStringLiteral("めまい")}}));
    const auto lines = DiaryLines(f.data_dir, QDate(2024, 5, 1), QDate(2024, 5, 10));
    QCOMPARE(lines.size(), size_t(10));  // every day of the fixture has a line
    QCOMPARE(lines[2], std::make_pair(QDate(2024, 5, 3), QStringLiteral("めまい")));
    QCOMPARE(lines[3], std::make_pair(QDate(2024, 5, 4), QStringLiteral("散歩")));
    QVERIFY(r.first_week > 0 && r.last_week >= r.first_week);
  }

  // No day file: the failure comes back, never a report that looks complete.
  void MissingDayFileIsTold() {
    DataFixture f;
    f.WriteMedicines({Med(QStringLiteral("薬"), QStringLiteral("10"))});
    FileError failure;
    BuildVisitReport(f.Paths(), {}, kToday.addDays(-83), kToday, kToday, {}, &failure);
    QVERIFY(failure);
  }
};

QTEST_MAIN(VisitReportSourceTest)
#include "test_visit_report_source.moc"
