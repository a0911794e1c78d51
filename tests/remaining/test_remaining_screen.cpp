// The remaining-medicine screen driven as the user drives it: opening it,
// the date fields and their file, the date list panel, the calculation and
// its refusals, the hospital filter, the write-back of an edited row and the
// report, checked on the cells, the dialogs and the bytes of the files.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

#include "core/medicine_file.h"
#include "remaining/date_list_panel.h"
#include "remaining/remaining_screen.h"
#include "remaining_logic/consultation_dates.h"
#include "remaining_logic/remaining_table.h"
#include "report_logic/spreadsheet_export.h"
#include "support/controls.h"
#include "support/data_fixture.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/grid_input.h"
#include "support/hover_probe.h"
#include "support/xls_reader.h"
#include "ui/grid.h"
#include "ui/timed_notice.h"
#include "ui/twips.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

struct Med {
  QString name;
  QString m, n, e, f;
  QString stock;
  QString hospital;
  QString status = QStringLiteral("継続");
};

// Three medicines of two hospitals, one of them stopped.
const std::vector<Med> kThree = {
    {"アムロジピン錠５ｍｇ", "1", "0", "1", "0", "20", "双葉クリニック"},
    {"ロキソニン錠６０ｍｇ", "1", "1", "1", "", "40", "中央病院"},
    {"ガスター錠１０ｍｇ", "1", "", "1", "", "12", "双葉クリニック", "中止"},
};

// A program directory with a medicine list and the screen over it, opened
// as the menu opens it.
struct Fixture {
  DataFixture data;
  FakeClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0))};
  FakeWaiter waiter{&clock};
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  AppPaths paths;
  std::unique_ptr<RemainingScreen> screen;

  explicit Fixture(const std::vector<Med>& medicines) {
    paths = data.Paths();
    MedicineFile file(paths.data_dir);
    file.OpenMedicineFile(/*create=*/true);
    int n = 0;
    for (const Med& m : medicines) {
      MedicineRecord r;
      r.MedName = m.name;
      r.CountMorning = m.m;
      r.CountNoon = m.n;
      r.CountEvening = m.e;
      r.CountFree = m.f;
      r.RemainCount = m.stock;
      r.Hospital = m.hospital;
      r.Status = m.status;
      r.Comment = QStringLiteral("コメント%1").arg(n + 1);
      r.OwnRec = ++n;
      file.Write(n, r);
    }
    file.Close();
    screen = std::make_unique<RemainingScreen>(Services{clock, waiter, dialogs, shell, tones}, paths);
    screen->resize(Twips(18000), Twips(9380));
    screen->SetHospitalEntries({QString(), QStringLiteral("双葉クリニック"), QStringLiteral("中央病院")});
    screen->show();
  }

  void Open() {
    screen->OpenRemainingScreen();
    QCoreApplication::processEvents();
  }
  template <typename T>
  T* Control(const QString& name) const {
    return ::Control<T>(screen.get(), name);
  }
  Grid* Table() const { return screen->Table(); }
  DateListPanel* Panel() const { return Control<DateListPanel>(DateListPanel::Names::kPanel); }
  Grid* List() const { return Control<Grid>(DateListPanel::Names::kList); }
  QLineEdit* Field(int k) const { return screen->DateFieldBox(k); }
  QLabel* Caption(int k) const { return Control<QLabel>(RemainingScreen::Names::DateCaption(k)); }
  QComboBox* HospitalSelector() const { return Control<QComboBox>(RemainingScreen::Names::kHospitalSelector); }
  QPushButton* CalculateButton() const { return Control<QPushButton>(RemainingScreen::Names::kCalculateButton); }
  QPushButton* DateListButton() const { return Control<QPushButton>(RemainingScreen::Names::kDateListButton); }
  QPushButton* ReportButton() const { return Control<QPushButton>(RemainingScreen::Names::kReportButton); }
  QLabel* Prompt() const { return Control<QLabel>(RemainingScreen::Names::kPrompt); }
  QString DatesPath() const { return ConsultationDatesPath(paths.settings_dir); }
  QByteArray DatesBytes() const { return ReadAll(DatesPath()); }
  QString ListPath() const { return QDir(paths.data_dir).filePath(QString::fromUtf8(kMedicineFileName)); }
  MedicineRecord Record(int n) const {
    const QByteArray bytes = ReadAll(ListPath());
    return MedicineRecord::Decode(QByteArrayView(bytes).sliced((n - 1) * MedicineRecord::kSize, MedicineRecord::kSize));
  }
  void SetDates(const QString& check, const QString& next, const QString& after) {
    Field(1)->setText(check);
    Field(2)->setText(next);
    Field(3)->setText(after);
  }
  void Enter(int k, const QString& text) {
    Field(k)->setText(text);
    QTest::keyClick(Field(k), Qt::Key_Return);
  }
  QStringList Row(int r, int from, int to) const {
    QStringList out;
    for (int c = from; c <= to; ++c) out << Table()->Text(r, c);
    return out;
  }
};

QByteArray DatesFile(const QString& a, const QString& b, const QString& c, const QString& d) {
  return ("\"" + a + "\"\r\n\"" + b + "\"\r\n\"" + c + "\"\r\n\"" + d + "\"\r\n").toUtf8();
}

// A click into a date field, and what it sets off.
void ClickField(QLineEdit* field) {
  QTest::mouseClick(field, Qt::LeftButton);
  QCoreApplication::processEvents();
}

}  // namespace

class RemainingScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // A fresh installation opened on 2024/05/01: the table of the three
  // medicines in its layout, and the dates file made with its defaults.
  void FirstOpening() {
    Fixture f(kThree);
    QVERIFY(!QFile::exists(f.DatesPath()));
    f.Open();
    Grid* t = f.Table();
    QCOMPARE(t->Rows(), 4);
    QCOMPARE(t->Cols(), 16);
    QCOMPARE(t->FixedRows(), 1);
    QCOMPARE(f.Row(0, 0, 15),
             (QStringList{"No", "くすり名", "朝数", "昼数", "夜数", "その他", "合計", "残薬数", "処方病院名",
                          "服薬中止Flg", "残薬ゼロ日", "必要数", "処方依頼数", "日数分", "週数分", "#Rec"}));
    QCOMPARE(f.Row(1, 0, 15), (QStringList{"1", "アムロジピン錠５ｍｇ", "1", "0", "1", "0", "2", "20", "双葉クリニック",
                                           "継続", "", "", "", "", "", "1"}));
    QCOMPARE(f.Row(2, 2, 7), (QStringList{"1", "1", "1", "0", "3", "40"}));
    QCOMPARE(f.Row(3, 8, 9), (QStringList{"双葉クリニック", "中止"}));
    QVERIFY(t->ColHidden(15));
    QList<int> widths;
    for (int c = 0; c < 16; ++c) widths << t->ColWidthTwips(c);
    QCOMPARE(widths,
             (QList<int>{700, 2300, 700, 700, 700, 700, 700, 700, 1900, 1100, 1300, 1100, 1100, 1100, 1100, 50}));
    QCOMPARE(t->RowHeightTwips(0), 350);
    QCOMPARE(t->RowHeightTwips(3), 550);
    QCOMPARE(t->FontSize(0, 5), 9);
    QCOMPARE(t->Alignment(0, 1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(t->Alignment(2, 1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(t->BackColor(2, 7), QColor(192, 255, 255));
    QCOMPARE(t->BackColor(2, 1), QColor(245, 245, 245));
    QCOMPARE(t->BackColor(2, 12), QColor(245, 245, 245));
    QCOMPARE(t->BackColor(2, 3), QColor(255, 255, 255));

    QCOMPARE(f.DatesBytes(), DatesFile("2024/05/01", "2024/05/04", "2024/06/01", ""));
    QCOMPARE((QStringList{f.Field(1)->text(), f.Field(2)->text(), f.Field(3)->text(), f.Field(4)->text()}),
             (QStringList{"2024/05/01", "2024/05/04", "2024/06/01", ""}));
    QCOMPARE(f.Caption(4)->text(), QStringLiteral("診察日\n間隔(週)"));
    QCOMPARE(f.screen->HospitalText(), QStringLiteral("処方病院名を選択"));
    QVERIFY(!f.Panel()->isVisible());
    QCOMPARE(f.DateListButton()->text(), QStringLiteral("日付入力リスト表示"));
    QVERIFY(f.dialogs.shown.empty());

    // Opened again another day: the file is read, not made anew.
    QVERIFY(WriteRaw(f.DatesPath(), DatesFile("2024/05/01", "2024/05/15", "2024/06/12", "4.0")));
    f.clock.Set(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    f.Open();
    QCOMPARE(f.Field(2)->text(), QStringLiteral("2024/05/15"));
    QCOMPARE(f.Field(4)->text(), QStringLiteral("4.0"));
  }

  void EmptyMedicineList() {
    Fixture f({});
    f.Open();
    QCOMPARE(f.Table()->Rows(), 2);
    QCOMPARE(f.screen->MedicineRows(), 0);
    f.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    // The empty row stands for no medicine: nothing is calculated into it.
    QCOMPARE(f.Row(1, 0, 15).join(QString()), QString());
    QCOMPARE(f.Field(4)->text(), QStringLiteral("4.0"));
  }

  // The worked examples: 20 counted runs out on 2024/05/11 (red, before the
  // next consultation), 40 counted on 2024/05/21 (black); the stopped one is
  // left out.
  void Calculation() {
    Fixture f({{"薬A", "1", "0", "1", "0", "20", "A"}, {"薬B", "1", "0", "1", "0", "40", "A"}, kThree[2]});
    f.Open();
    f.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    QTest::mouseClick(f.DateListButton(), Qt::LeftButton);
    QVERIFY(f.Panel()->isVisible());
    QCOMPARE(f.DateListButton()->text(), QStringLiteral("入力リスト非表示"));
    f.waiter.asked.clear();
    QTest::mouseClick(f.Panel()->CalculateButton(), Qt::LeftButton);
    QCOMPARE(f.Row(1, 10, 14), (QStringList{"2024/05/11", "84", "92", "46", "6.6"}));
    QCOMPARE(f.Table()->ForeColor(1, 10), kRed);
    QCOMPARE(f.Row(2, 10, 14), (QStringList{"2024/05/21", "84", "72", "36", "5.1"}));
    QCOMPARE(f.Table()->ForeColor(2, 10), kBlack);
    QCOMPARE(f.Row(3, 10, 14), (QStringList{"対象外", "", "", "", ""}));
    QCOMPARE(f.Field(4)->text(), QStringLiteral("4.0"));
    QCOMPARE(f.Table()->Text(3, 0), QStringLiteral("3"));
    // Then the panel goes away.
    QCOMPARE(f.waiter.asked, (std::vector<double>{0.5}));
    QVERIFY(!f.Panel()->isVisible());
    QCOMPARE(f.DateListButton()->text(), QStringLiteral("日付入力リスト表示"));
    QVERIFY(f.dialogs.shown.empty());
  }

  // A medicine that will run out before the next consultation (here the
  // default one, three days on) has its name marked; one that lasts and a
  // stopped one do not.
  void ShortMedicinesAreMarked() {
    Fixture f({{"薬A", "1", "0", "1", "0", "5", "A"},
               {"薬B", "1", "0", "1", "0", "20", "A"},
               {"薬C", "1", "", "1", "", "1", "A", "中止"}});
    f.data.MakeDays(QDate(2024, 4, 1), 60);
    f.Open();
    const QColor marked(255, 200, 200);
    QCOMPARE(f.Table()->BackColor(1, kRemName), marked);
    QVERIFY(f.Table()->Bold(1, kRemName));
    QVERIFY(f.Table()->BackColor(2, kRemName) != marked);
    QVERIFY(f.Table()->BackColor(3, kRemName) != marked);
  }

  void CalculationRefused_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("told");    // the message, or empty
    QTest::addColumn<QString>("prompt");  // the message box's prompt, or empty
    QTest::addRow("next and after next on one day")
        << QStringList{"2024/05/01", "2024/05/15", "2024/05/15"} << "次々回診察日は次回診察日以降に設定してください。"
        << "";
    QTest::addRow("check day on the next consultation")
        << QStringList{"2024/05/15", "2024/05/15", "2024/06/12"} << "残薬確認日は次回診察日以前に設定してください。"
        << "";
    QTest::addRow("typed, not a date") << QStringList{"2024/05/01", "来週", "2024/06/12"} << ""
                                       << "次回の診察日を入力してください。";
  }
  void CalculationRefused() {
    QFETCH(QStringList, dates);
    QFETCH(QString, told);
    QFETCH(QString, prompt);
    Fixture f(kThree);
    f.Open();
    const QByteArray dates_file = f.DatesBytes();
    f.SetDates(dates[0], dates[1], dates[2]);
    f.Field(4)->setText(QStringLiteral("9.9"));
    f.waiter.asked.clear();
    f.waiter.timed.clear();
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    QVERIFY(f.waiter.asked.empty());
    if (!told.isEmpty()) {
      QCOMPARE(f.dialogs.Told(), QStringList{told + QStringLiteral("\r  \r処理を中止します。\r  \r")});
      QCOMPARE(f.dialogs.shown.back().icon, Dialogs::Icon::kError);
      QVERIFY(f.waiter.timed.empty());
    } else {
      QVERIFY(f.dialogs.shown.empty());
      QCOMPARE(f.Prompt()->text(), prompt);
      QCOMPARE(f.waiter.timed, (std::vector<double>{kLeastNoticeSeconds}));
      QVERIFY(f.Prompt()->isVisible());
      f.waiter.RunTimers();
      QVERIFY(!f.Prompt()->isVisible());
    }
    for (int r = 1; r <= 3; ++r) QCOMPARE(f.Row(r, 10, 14).join(QString()), QString());
    QCOMPARE(f.Field(4)->text(), QStringLiteral("9.9"));
    QCOMPARE(f.DatesBytes(), dates_file);
  }

  // Enter in a field: the date is written out in full and saved with the
  // others; a wrong text shows the field's prompt and changes nothing.
  void EnterInTheFields() {
    Fixture f(kThree);
    f.Open();
    f.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    f.Enter(1, QStringLiteral("2024/5/1"));
    QCOMPARE(f.Field(1)->text(), QStringLiteral("2024/05/01"));
    QCOMPARE(f.screen->ActiveField(), 1);
    QCOMPARE(f.DatesBytes(), DatesFile("2024/05/01", "2024/05/15", "2024/06/12", ""));

    f.Enter(3, QStringLiteral("2024/6/14"));
    QCOMPARE(f.Field(4)->text(), QStringLiteral("4.3"));
    QCOMPARE(f.screen->ActiveField(), 3);

    // "6" weeks from the next consultation.
    f.Enter(4, QStringLiteral("6"));
    QCOMPARE(f.Field(3)->text(), QStringLiteral("2024/06/26"));
    QCOMPARE(f.Field(4)->text(), QStringLiteral("6.0"));
    QCOMPARE(f.Field(4)->palette().color(QPalette::Base), QColor(255, 255, 0));
    QCOMPARE(f.screen->ActiveField(), 3);
    QCOMPARE(f.DatesBytes(), DatesFile("2024/05/01", "2024/05/15", "2024/06/26", "6.0"));

    const QByteArray saved = f.DatesBytes();
    f.waiter.asked.clear();
    f.waiter.timed.clear();
    f.Enter(2, QStringLiteral("5月３２日"));
    QCOMPARE(f.Prompt()->text(), QStringLiteral("次回の診察日を入力してください。"));
    QVERIFY(f.waiter.asked.empty());
    QCOMPARE(f.waiter.timed, (std::vector<double>{kLeastNoticeSeconds}));
    QCOMPARE(f.Field(2)->text(), QStringLiteral("5月３２日"));  // kept as typed
    QCOMPARE(f.DatesBytes(), saved);
    f.Enter(4, QStringLiteral("六"));
    QCOMPARE(f.Prompt()->text(), QStringLiteral("次回から次々回の週間隔を入力してください。"));
    QCOMPARE(f.DatesBytes(), saved);

    // Esc empties a field.
    QTest::keyClick(f.Field(2), Qt::Key_Escape);
    QVERIFY(f.Field(2)->text().isEmpty());
    QVERIFY(f.dialogs.shown.empty());
  }

  // A file with fewer than four values: what it has is shown, and the first
  // field it lacks is asked for.
  void ShortDatesFile() {
    Fixture f(kThree);
    QVERIFY(WriteRaw(f.DatesPath(), "\"2024/05/01\"\r\n\"2024/05/15\"\r\n"));
    f.Open();
    QCOMPARE(f.Field(1)->text(), QStringLiteral("2024/05/01"));
    QCOMPARE(f.Field(2)->text(), QStringLiteral("2024/05/15"));
    QVERIFY(f.Field(3)->text().isEmpty());
    QCOMPARE(f.Prompt()->text(), QStringLiteral("次々回の診察日を入力してください。"));
    QVERIFY(f.dialogs.shown.empty());
    // The calculation asks for it as well, and computes nothing.
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    QCOMPARE(f.Prompt()->text(), QStringLiteral("次々回の診察日を入力してください。"));
    QVERIFY(f.Table()->Text(1, 10).isEmpty());
  }

  // The list a date field opens never covers the results: the table ends
  // above it, on the screen of a small laptop as on a large one, and gets
  // its height back when the list goes.
  void DateListLeavesTheResultsInView_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addRow("1366x768") << QSize(1180, 560);
    QTest::addRow("1920x1080") << QSize(1780, 860);
  }
  void DateListLeavesTheResultsInView() {
    QFETCH(QSize, screen);
    Fixture f(kThree);
    f.Open();
    f.screen->resize(screen);
    const int full = f.Table()->height();
    ClickField(f.Field(2));
    QVERIFY(f.Panel()->isVisible());
    QVERIFY2(f.Table()->geometry().bottom() < f.Panel()->geometry().top(),
             qPrintable(QStringLiteral("table ends at %1, the list starts at %2")
                            .arg(f.Table()->geometry().bottom())
                            .arg(f.Panel()->geometry().top())));
    QVERIFY(f.Table()->height() >= Twips(2000));
    f.Panel()->CloseRequested();
    QVERIFY(!f.Panel()->isVisible());
    QCOMPARE(f.Table()->height(), full);
  }

  // Clicking a date field opens the list at that field's day; clicking a day
  // of the list puts it into the field.
  void DatePicking() {
    Fixture f(kThree);
    f.Open();
    f.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    ClickField(f.Field(2));
    QVERIFY(f.Panel()->isVisible());
    QCOMPARE(f.screen->ActiveField(), 2);
    QCOMPARE(f.Panel()->Instruction()->text(), QStringLiteral("次回診察日のセルをクリックしてください。"));
    QCOMPARE(f.Caption(2)->palette().color(QPalette::WindowText), kRed);
    QCOMPARE(f.Caption(1)->palette().color(QPalette::WindowText), kBlack);
    Grid* list = f.List();
    QCOMPARE(list->Text(0, 0), QStringLiteral("診察日　日付"));
    QCOMPARE(list->Text(0, 4), QStringLiteral("日付間隔"));
    QCOMPARE(list->Text(45, 0), QStringLiteral("次回診察日"));
    QCOMPARE(list->Text(45, 1), QStringLiteral("2024/05/15"));
    QCOMPARE(list->Text(45, 2), QStringLiteral("水"));
    QCOMPARE(list->BackColor(45, 0), QColor(255, 224, 192));
    QCOMPARE(list->BackColor(31, 5), QColor(192, 192, 255));
    QCOMPARE(list->BackColor(73, 0), QColor(255, 255, 128));
    QCOMPARE(list->Text(73, 5), QStringLiteral("43"));
    // Today is blue and bold.
    QCOMPARE(list->ForeColor(31, 1), QColor(0, 0, 255));
    QVERIFY(list->Bold(31, 1));
    QCOMPARE(list->ColWidthTwips(0), 1400);
    QCOMPARE(list->ColWidthTwips(1), 1500);
    QCOMPARE(list->ColWidthTwips(3), 600);
    QCOMPARE(list->RowHeightTwips(1), 500);
    QCOMPARE(list->FontSize(40, 0), 9);
    QCOMPARE(list->FontSize(40, 1), 10);
    QCoreApplication::processEvents();
    QCOMPARE(list->TopRow(), 45);

    // 2024/05/22 is row 52.
    f.waiter.asked.clear();
    ClickGridCell(list, 52, 2);
    QCOMPARE(f.Field(2)->text(), QStringLiteral("2024/05/22"));
    QCOMPARE(f.Field(4)->text(), QStringLiteral("3.0"));
    QCOMPARE(f.DatesBytes(), DatesFile("2024/05/01", "2024/05/22", "2024/06/12", "3.0"));
    QCOMPARE(f.waiter.asked, (std::vector<double>{0.5, 0.2, 1.0}));
    QCOMPARE(f.Field(2)->palette().color(QPalette::Base), QColor(255, 224, 192));
    QCOMPARE(list->CurrentRow(), 52);
    QCOMPARE(list->Text(52, 0), QStringLiteral("次回診察日"));

    // Return on a row of the list picks it too.
    list->SetCurrentCell(50, 1);
    QTest::keyClick(list->findChild<QTableView*>(QStringLiteral("gridView")), Qt::Key_Return);
    QCOMPARE(f.Field(2)->text(), QStringLiteral("2024/05/20"));

    // With field 4 active, a click in the list does nothing; field 4 opens no list.
    QTest::mouseClick(f.DateListButton(), Qt::LeftButton);
    QVERIFY(!f.Panel()->isVisible());
    ClickField(f.Field(4));
    QCOMPARE(f.screen->ActiveField(), 4);
    QVERIFY(!f.Panel()->isVisible());
    QTest::mouseClick(f.DateListButton(), Qt::LeftButton);
    const QByteArray saved = f.DatesBytes();
    ClickGridCell(list, 60, 1);
    QCOMPARE(f.Field(2)->text(), QStringLiteral("2024/05/20"));
    QCOMPARE(f.Field(3)->text(), QStringLiteral("2024/06/12"));
    QCOMPARE(f.DatesBytes(), saved);
    QVERIFY(f.dialogs.shown.empty());
  }

  // The check day is the next consultation: one row says both.
  void CheckDayOnTheNextConsultationInTheList() {
    Fixture f(kThree);
    f.Open();
    f.SetDates("2024/05/15", "2024/05/15", "2024/06/12");
    ClickField(f.Field(1));
    QCOMPARE(f.List()->Text(31, 0), QStringLiteral("残薬確認・次回診察日"));
    QCOMPARE(f.List()->BackColor(31, 3), QColor(255, 192, 255));
    QCOMPARE(f.List()->Text(31, 3), QStringLiteral("1"));
    QCoreApplication::processEvents();
    QCOMPARE(f.List()->TopRow(), 31);
  }

  // A field that is not a date when the list is built: the error report.
  void DateListOverANonDate() {
    Fixture f(kThree);
    f.Open();
    f.SetDates("2024/05/01", "未定", "2024/06/12");
    ClickField(f.Field(1));
    QCOMPARE(f.dialogs.shown.size(), size_t(1));
    QCOMPARE(f.dialogs.shown[0].title, QStringLiteral("エラー発生表示"));
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("エラーの場所：  残薬計算 :  8390")));
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("未定")));
    QCOMPARE(f.List()->Rows(), 1);
  }

  void HospitalFilter() {
    Fixture f(kThree);
    f.Open();
    QComboBox* selector = f.HospitalSelector();
    QStringList entries;
    for (int i = 0; i < selector->count(); ++i) entries << selector->itemText(i);
    QCOMPARE(entries, (QStringList{"全病院", "双葉クリニック", "中央病院"}));
    const auto shown = [&f] {
      QList<int> rows;
      for (int r = 1; r < f.Table()->Rows(); ++r)
        if (!f.Table()->RowHidden(r)) rows << r;
      return rows;
    };
    QCOMPARE(shown(), (QList<int>{1, 2, 3}));
    // A hospital: its medicines still taken.
    selector->setCurrentIndex(1);
    Q_EMIT selector->activated(1);
    QCOMPARE(shown(), (QList<int>{1}));
    QCOMPARE(f.screen->HospitalText(), QStringLiteral("双葉クリニック"));
    selector->setCurrentIndex(2);
    Q_EMIT selector->activated(2);
    QCOMPARE(shown(), (QList<int>{2}));
    // All hospitals: every row again, stopped ones too.
    selector->setCurrentIndex(0);
    Q_EMIT selector->activated(0);
    QCOMPARE(shown(), (QList<int>{1, 2, 3}));
    // Opening the screen again shows the whole table, and the selector says so.
    selector->setCurrentIndex(2);
    Q_EMIT selector->activated(2);
    f.Open();
    QCOMPARE(shown(), (QList<int>{1, 2, 3}));
    QCOMPARE(f.screen->HospitalText(), QStringLiteral("処方病院名を選択"));
  }

  // 30 counted: RemainCount holds "30" and nothing else of the record
  // changes; the next opening shows 30.
  void StockWrittenBack() {
    Fixture f(kThree);
    f.Open();
    QSignalSpy changed(f.screen.get(), &RemainingScreen::MedicinesChanged);
    QByteArray expected = ReadAll(f.ListPath());
    f.waiter.asked.clear();
    TypeIntoGridCell(f.Table(), 2, 7, QStringLiteral("30"));
    QCOMPARE(f.waiter.asked, (std::vector<double>{0.2}));
    QCOMPARE(changed.count(), 1);
    expected.replace(MedicineRecord::kSize + 2975, 5, "30   ");
    QCOMPARE(ReadAll(f.ListPath()), expected);
    QCOMPARE(f.Table()->BackColor(2, 7), QColor(192, 255, 255));
    f.Open();
    QCOMPARE(f.Table()->Text(2, 7), QStringLiteral("30"));
    QVERIFY(f.dialogs.shown.empty());
  }

  // A unit changed: the units per day follow at once, and figures of the
  // last calculation go until the next one.
  void UnitsWrittenBack() {
    Fixture f(kThree);
    f.Open();
    f.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    QCOMPARE(f.Table()->Text(1, 12), QStringLiteral("92"));
    TypeIntoGridCell(f.Table(), 1, 3, QStringLiteral("１"));
    QCOMPARE(f.Table()->Text(1, 3), QStringLiteral("1"));
    QCOMPARE(f.Table()->Text(1, 6), QStringLiteral("3"));
    QCOMPARE(f.Row(1, 10, 14).join(QString()), QString());
    QCOMPARE(f.Record(1).CountNoon, QStringLiteral("1"));
    QCOMPARE(f.Row(2, 10, 14), (QStringList{"2024/05/14", "126", "128", "43", "6.1"}));
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    QCOMPARE(f.Row(1, 10, 14), (QStringList{"2024/05/07", "126", "148", "49", "7.0"}));
  }

  void EditsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addRow("letters") << "abc";
    QTest::addRow("too long for the file") << "123456";
    QTest::addRow("negative") << "-5";
  }
  void EditsRefused() {
    QFETCH(QString, typed);
    Fixture f(kThree);
    f.Open();
    const QByteArray before = ReadAll(f.ListPath());
    QSignalSpy changed(f.screen.get(), &RemainingScreen::MedicinesChanged);
    TypeIntoGridCell(f.Table(), 1, 7, typed);
    QCOMPARE(f.Table()->Text(1, 7), QStringLiteral("20"));
    QCOMPARE(f.dialogs.Told().size(), 1);
    QVERIFY(f.dialogs.Told()[0].contains(typed));
    QCOMPARE(ReadAll(f.ListPath()), before);
    QCOMPARE(changed.count(), 0);
  }

  // Only the units and the stock of a medicine row can be edited.
  void EditableCells() {
    Fixture f(kThree);
    f.Open();
    for (int c = 0; c < 15; ++c) {
      f.Table()->SetCurrentCell(1, c);
      QCOMPARE(f.Table()->Editable(), (c >= 2 && c <= 5) || c == 7);
    }
    Fixture empty({});
    empty.Open();
    empty.Table()->SetCurrentCell(1, 7);
    QVERIFY(!empty.Table()->Editable());
  }

  // The list file changed behind the screen: the row is not written over
  // another medicine, and the table is read again.
  void WriteBackAfterTheListChanged() {
    Fixture f(kThree);
    f.Open();
    MedicineFile file(f.paths.data_dir);
    QVERIFY(!file.OpenMedicineFile(/*create=*/true));
    MedicineRecord other;
    QVERIFY(!file.Read(2, &other));
    other.MedName = QStringLiteral("別の薬");
    QVERIFY(!file.Write(2, other));
    file.Close();
    const QByteArray before = ReadAll(f.ListPath());
    TypeIntoGridCell(f.Table(), 2, 7, QStringLiteral("30"));
    QCOMPARE(ReadAll(f.ListPath()), before);
    QCOMPARE(f.dialogs.Told().size(), 1);
    QCOMPARE(f.Table()->Text(2, 1), QStringLiteral("別の薬"));
  }

  // What happens inside the screen's pauses: the program ending, or the
  // table read anew with the edited row gone, stops the step before it
  // writes; nothing is written over another medicine or after the exit.
  void PausesEndedOrOvertaken_data() {
    QTest::addColumn<bool>("exit");
    QTest::addRow("the program ends") << true;
    QTest::addRow("the list is read anew without the row") << false;
  }
  void PausesEndedOrOvertaken() {
    QFETCH(bool, exit);
    Fixture f(kThree);
    f.Open();
    QSignalSpy changed(f.screen.get(), &RemainingScreen::MedicinesChanged);
    QByteArray expected = ReadAll(f.ListPath());
    f.waiter.DuringNextWait([&] {
      if (exit) {
        f.waiter.EndAllWaits();
        return;
      }
      expected.truncate(MedicineRecord::kSize);
      QFile list(f.ListPath());
      QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
      list.write(expected);
      list.close();
      f.Open();
    });
    TypeIntoGridCell(f.Table(), 2, 7, QStringLiteral("30"));
    QCOMPARE(ReadAll(f.ListPath()), expected);
    QCOMPARE(changed.count(), 0);
    QVERIFY(f.dialogs.shown.empty());

    // A date picked from the list: ended in its first pause, the dates file
    // keeps what it held.
    if (!exit) return;
    Fixture g(kThree);
    g.Open();
    g.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    ClickField(g.Field(2));
    const QByteArray dates = g.DatesBytes();
    g.waiter.DuringNextWait([&] { g.waiter.EndAllWaits(); });
    ClickGridCell(g.List(), 52, 2);
    QCOMPARE(g.DatesBytes(), dates);
    QVERIFY(g.dialogs.shown.empty());
  }

  // The report of all hospitals read back with an independent reader: the
  // head, the table as the grid shows it, numbers as numbers, and the foot.
  void ReportOfAllHospitals() {
    Fixture f(kThree);
    f.clock.Set(QDateTime(QDate(2024, 5, 15), QTime(9, 30)));
    f.Open();
    f.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    QTest::mouseClick(f.ReportButton(), Qt::LeftButton);
    const QString path = f.paths.ExportDir() + QStringLiteral("全病院2024_05_15_001.xls");
    QCOMPARE(f.shell.opened, QStringList{path});
    // The message says where the file went.
    QCOMPARE(f.dialogs.Told().size(), 1);
    QVERIFY(f.dialogs.LastText().endsWith(path));

    QJsonObject sheet;
    QString error;
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(SheetText(sheet, 0, 0), QStringLiteral("出力日 ：2024/05/15 09:30"));
    QCOMPARE(SheetText(sheet, 1, 0), QStringLiteral("処方病院名 ：全病院"));
    QCOMPARE(SheetText(sheet, 2, 0), QStringLiteral("「全病院」の場合は中止を含めて全データを出力しています。"));
    QCOMPARE(SheetText(sheet, 3, 0), QStringLiteral("ファイル名：全病院2024_05_15_001.xls"));
    QStringList header;
    for (int c = 0; c < 14; ++c) header << SheetText(sheet, 5, c);
    QCOMPARE(header, (QStringList{"くすり名", "朝数", "昼数", "夜数", "その他", "合計", "残薬数", "処方病院名",
                                  "服薬中止Flg", "残薬ゼロ日", "必要数", "処方依頼数", "日数分", "週数分"}));
    QCOMPARE(SheetCell(sheet, 5, 0).value("align").toInt(), 2);  // centred
    for (int r = 1; r <= 3; ++r) {
      for (int c = 1; c <= 14; ++c) QCOMPARE(SheetText(sheet, 5 + r, c - 1), f.Table()->Text(r, c));
    }
    QCOMPARE(SheetText(sheet, 6, 0), QStringLiteral("アムロジピン錠５ｍｇ"));
    QCOMPARE(SheetCell(sheet, 6, 11).value("type").toString(), QStringLiteral("number"));
    QCOMPARE(SheetCell(sheet, 6, 11).value("value").toDouble(), 92.0);
    QCOMPARE(SheetText(sheet, 6, 13), QStringLiteral("6.6"));
    QCOMPARE(SheetCell(sheet, 6, 13).value("type").toString(), QStringLiteral("number"));
    QCOMPARE(SheetText(sheet, 8, 9), QStringLiteral("対象外"));
    // The zero day's red stays on the screen; the sheet is all black.
    QVERIFY(QStringList({"auto", "000000"}).contains(SheetCell(sheet, 6, 9).value("fore").toString()));
    QCOMPARE(SheetText(sheet, 10, 0), QStringLiteral("①残薬数：残薬確認日 2024年05月01日 時点での残薬数"));
    QCOMPARE(SheetText(sheet, 13, 0), QStringLiteral("④次回診察日：2024年05月15日"));
    QCOMPARE(SheetText(sheet, 14, 0), QStringLiteral("⑤次々回診察日：2024年06月12日"));
    QCOMPARE(SheetText(sheet, 15, 0), QStringLiteral("⑥ ⑤－④の週間間隔：4.0"));
    QVERIFY(sheet.value("row_height").toObject().contains("17"));
    QVERIFY(!sheet.value("row_height").toObject().contains("18"));
    // The name column is five times as wide as a unit column.
    const QJsonObject widths = sheet.value("col_width").toObject();
    QVERIFY(qAbs(widths.value("0").toInt() - 5 * widths.value("1").toInt()) <= 5);

    // The next reports of the day take the next numbers; a deleted one's
    // number is the lowest free one again.
    QTest::mouseClick(f.ReportButton(), Qt::LeftButton);
    QTest::mouseClick(f.ReportButton(), Qt::LeftButton);
    QCOMPARE(f.shell.opened.mid(1), (QStringList{f.paths.ExportDir() + QStringLiteral("全病院2024_05_15_002.xls"),
                                                 f.paths.ExportDir() + QStringLiteral("全病院2024_05_15_003.xls")}));
    QVERIFY(QFile::remove(path));
    QTest::mouseClick(f.ReportButton(), Qt::LeftButton);
    QCOMPARE(f.shell.opened.last(), path);
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(SheetText(sheet, 3, 0), QStringLiteral("ファイル名：全病院2024_05_15_001.xls"));
  }

  // Figures worked out from other dates never reach a report: a change of
  // any date field empties them, and the report waits, saying why, until
  // the next calculation.
  void DateChangeEmptiesTheFiguresAndTheReportWaits_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addRow("check day") << 1 << "2024/05/02";
    QTest::addRow("next visit") << 2 << "2024/05/16";
    QTest::addRow("visit after next") << 3 << "2024/06/19";
    QTest::addRow("weeks") << 4 << "5.0";
  }
  void DateChangeEmptiesTheFiguresAndTheReportWaits() {
    QFETCH(int, field);
    QFETCH(QString, text);
    Fixture f(kThree);
    f.clock.Set(QDateTime(QDate(2024, 5, 15), QTime(9, 30)));
    f.Open();
    f.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    QVERIFY(!f.Table()->Text(1, 10).isEmpty());
    f.Field(field)->setText(text);
    for (int r = 1; r <= 3; ++r) QCOMPARE(f.Row(r, 10, 14), QStringList(5, QString()));
    QTest::mouseClick(f.ReportButton(), Qt::LeftButton);
    QCOMPARE(f.dialogs.Told().size(), 1);
    QVERIFY2(f.dialogs.Told().first().contains(QStringLiteral("「処方数計算」を押してから")),
             qPrintable(f.dialogs.Told().first()));
    QVERIFY(f.shell.opened.isEmpty());
    QVERIFY(QDir(f.paths.ExportDir()).entryList({"*.xls"}).isEmpty());
    // Calculated again, the figures and the report are back.
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    QVERIFY(!f.Table()->Text(1, 10).isEmpty());
    QTest::mouseClick(f.ReportButton(), Qt::LeftButton);
    QCOMPARE(f.shell.opened.size(), 1);
  }

  // A hospital's report holds the header and that hospital's medicines still
  // taken, and is named and headed for it.
  void ReportOfOneHospital() {
    Fixture f(kThree);
    f.clock.Set(QDateTime(QDate(2024, 5, 15), QTime(9, 30)));
    f.Open();
    QComboBox* selector = f.HospitalSelector();
    selector->setCurrentIndex(1);
    Q_EMIT selector->activated(1);
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    QTest::mouseClick(f.ReportButton(), Qt::LeftButton);
    const QString path = f.paths.ExportDir() + QStringLiteral("双葉クリニック2024_05_15_001.xls");
    QCOMPARE(f.shell.opened, QStringList{path});
    QJsonObject sheet;
    QString error;
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(SheetText(sheet, 1, 0), QStringLiteral("処方病院名 ：双葉クリニック"));
    QCOMPARE(SheetText(sheet, 2, 0), QStringLiteral("服薬が継続のみを出力しています。"));
    QCOMPARE(SheetText(sheet, 5, 0), QStringLiteral("くすり名"));
    QCOMPARE(SheetText(sheet, 6, 0), QStringLiteral("アムロジピン錠５ｍｇ"));
    QCOMPARE(SheetText(sheet, 7, 0), QString());
    QCOMPARE(SheetText(sheet, 8, 0), QStringLiteral("①残薬数：残薬確認日 2024年05月15日 時点での残薬数"));
  }

  // No export folder can be made (a file stands in its place): the error
  // report, and nothing opened.
  void ReportWithoutAnExportFolder() {
    Fixture f(kThree);
    f.Open();
    QString folder = f.paths.ExportDir();
    folder.chop(1);
    QVERIFY(WriteRaw(folder, "not a folder"));
    QTest::mouseClick(f.CalculateButton(), Qt::LeftButton);
    f.dialogs.shown.clear();
    QTest::mouseClick(f.ReportButton(), Qt::LeftButton);
    QCOMPARE(f.dialogs.shown.size(), size_t(1));
    QCOMPARE(f.dialogs.shown[0].title, QStringLiteral("エラー発生表示"));
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("エクセル出力")));
    QVERIFY(f.shell.opened.isEmpty());
    QCOMPARE(ReadAll(folder), QByteArray("not a folder"));
  }

  void PanelCanBeDragged() {
    Fixture f(kThree);
    f.Open();
    QTest::mouseClick(f.DateListButton(), Qt::LeftButton);
    DateListPanel* panel = f.Panel();
    const QPoint start = panel->pos();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(20, 8));
    QMouseEvent move(QEvent::MouseMove, QPointF(20 - 100, 8 + 40), panel->mapToGlobal(QPointF(20 - 100, 8 + 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(20 - 100, 8 + 40));
    QCOMPARE(panel->pos(), start + QPoint(-100, 40));
    // Escape puts it away.
    QTest::keyClick(panel, Qt::Key_Escape);
    QVERIFY(!panel->isVisible());
    QCOMPARE(f.DateListButton()->text(), QStringLiteral("日付入力リスト表示"));
  }

  void HoverHelp() {
    Fixture f(kThree);
    f.Open();
    QTest::mouseClick(f.DateListButton(), Qt::LeftButton);
    HoverProbe probe;
    QCOMPARE(probe.Over(f.Field(1)), QStringLiteral("残薬数を数えた日を入力します。"));
    QCOMPARE(probe.Over(f.Field(2)), QStringLiteral("次回診察する日を入力します。"));
    QCOMPARE(probe.Over(f.Field(3)),
             QStringLiteral("次々回診察する日を入力します。次回との日付差で処方依頼数を計算します。"));
    QCOMPARE(probe.Over(f.Field(4)),
             QStringLiteral("次回と次々回の日付差を週で表示します。入力すると次々回診察日を再計算します。"));
    QCOMPARE(probe.Over(f.DateListButton()), QStringLiteral("カレンダーの表示／非表示を切り換えます。"));
    const QString calculate = QStringLiteral(
        "入力された残薬数と日付から　残薬がゼロ日,必要数および残薬を引いた処方依頼数を計算します。（Alt+K）");
    QCOMPARE(probe.Over(f.CalculateButton()), calculate);
    QCOMPARE(probe.Over(f.Panel()->CalculateButton()), calculate);
    QCOMPARE(probe.Over(f.Panel()), QStringLiteral("この画面移動できます。"));
    QCOMPARE(probe.Over(f.Control<QLabel>(RemainingScreen::Names::kHospitalCaption)),
             QStringLiteral("処方した病院名を選択"));
    QCOMPARE(
        probe.Over(f.ReportButton()),
        QStringLiteral(
            "処方病院ごとにエクセル形式で表示画面を出力します。印刷時の装飾はエクセル側で対応してください。（Alt+P）"));
    QCOMPARE(probe.Over(f.Field(1)), QStringLiteral("残薬数を数えた日を入力します。"));
    QCOMPARE(probe.Over(f.Caption(1)), QString());
    QCOMPARE(probe.Over(f.Field(1)), QStringLiteral("残薬数を数えた日を入力します。"));
    QCOMPARE(probe.Over(f.Table()->findChild<QTableView*>(QStringLiteral("gridView"))->viewport()), QString());
    QCOMPARE(probe.Over(f.Field(1)), QStringLiteral("残薬数を数えた日を入力します。"));
    QCOMPARE(probe.Over(f.screen.get()), QString());
  }

  // Every control is found by name and reached with Tab.
  void Keyboard() {
    Fixture f(kThree);
    f.Open();
    for (int k = 1; k <= 4; ++k) QVERIFY(!f.Field(k)->accessibleName().isEmpty());
    QCOMPARE(f.Field(4)->accessibleName(), QStringLiteral("診察日間隔(週)"));
    QCOMPARE(f.HospitalSelector()->accessibleName(), QStringLiteral("処方病院名"));
    f.screen->activateWindow();
    f.Field(1)->setFocus();
    QStringList order;
    for (int i = 0; i < 9; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"Text1_2", "Text1_3", "Text1_4", "Command2", "Command1_0", "Combo1", "Command3",
                                 "CommandVisitReport", "gridView"}));
    // Tab into a date field opens the list as a click does.
    QVERIFY(f.Panel()->isVisible());
    QCOMPARE(f.screen->ActiveField(), 4);

    // Alt+K calculates from wherever the keyboard is on the screen.
    f.SetDates("2024/05/01", "2024/05/15", "2024/06/12");
    QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    QCOMPARE(f.Table()->Text(1, 10), QStringLiteral("2024/05/11"));
    // Alt+P writes the report, Alt+J asks for the visit report.
    QVERIFY(f.shell.opened.isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(f.shell.opened.size(), 1);
    QVERIFY(f.shell.opened[0].endsWith(QStringLiteral(".xls")));
    QSignalSpy visit(f.screen.get(), &RemainingScreen::VisitReportRequested);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
    QCOMPARE(visit.size(), 1);
  }
};

QTEST_MAIN(RemainingScreenTest)
#include "test_remaining_screen.moc"
