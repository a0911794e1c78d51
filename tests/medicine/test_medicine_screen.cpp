// The medicine list screen driven as the user drives it: the list and its
// views, the details with their edits and the question about unsaved ones,
// the save with its picture, the price and units, the hospital list,
// registration, removal and the web search, checked on the bytes of the files.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <memory>

#include "core/medicine_file.h"
#include "core/sjis.h"
#include "medicine/catalogue_panel.h"
#include "medicine/detail_panel.h"
#include "medicine/medicine_pictures.h"
#include "medicine/medicine_screen.h"
#include "medicine/picture_area.h"
#include "medicine/web_search_panel.h"
#include "medicine_logic/catalogue.h"
#include "medicine_logic/medicine_list.h"
#include "medicine_logic/web_search.h"
#include "schedule/time_entry_panel.h"
#include "support/catalogue_fixture.h"
#include "support/controls.h"
#include "support/data_fixture.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/grid_input.h"
#include "support/hover_probe.h"
#include "support/quiet_messages.h"
#include "ui/colours.h"
#include "ui/grid.h"
#include "ui/twips.h"

namespace {

// Background of a list or count cell that is neither selected nor greyed, as the list and units
// checks expect.
const QColor kNormal(239, 255, 255);
// Background the units rows take while the shown medicine is stopped.
const QColor kGrey(240, 240, 240);

// Builds a record that has only a name and the status that the continued option stands for, so
// each test sets just the fields it checks.
MedicineRecord Med(const QString& name) {
  MedicineRecord r;
  r.MedName = name;
  r.Status = QStringLiteral("継続");
  return r;
}

// A solid-colour picture of the given size in pixels, used for pasting and as files on disk; tests
// compare shown sizes against its proportions.
QImage Picture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  return image;
}

// Notes the folder every file dialog opens in.
class RecordingDialogs : public FakeDialogs {
 public:
  // Keeps each starting folder in order, then answers from the base fake's queue, so a test can
  // check where every dialog opened.
  QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override {
    folders << directory;
    return FakeDialogs::OpenFileName(caption, directory, filter);
  }
  QStringList folders;
};

// A program directory with a medicine list and the screen over it, built
// with fakes and loaded as start-up loads it.
struct ScreenFixture {
  // The data fixture owns the program directory, and every path below is taken from it.
  DataFixture data;
  // The clock is fixed, so each registration date that a save writes is that one day, whichever
  // test runs.
  FakeClock clock{QDateTime(QDate(2024, 5, 15), QTime(10, 0))};
  // Declared after the clock because it is built from the clock's address, and members are
  // constructed in declaration order.
  FakeWaiter waiter{&clock};
  RecordingDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  ScheduleState schedule;
  AppPaths paths;
  // Declared last, so it is destroyed first and never outlives the fakes and state it holds
  // references to.
  std::unique_ptr<MedicineListScreen> screen;

  // Only writes the files; the screen is not built until Start, so a test can put pictures or
  // folders in place first.
  explicit ScreenFixture(const std::vector<MedicineRecord>& medicines) {
    paths = data.Paths();
    // The image folder must exist before a test saves a picture file into it.
    QDir().mkpath(paths.image_dir);
    data.WriteMedicines(medicines);
    // These standard times are what the list shows in each time column, for example 07:00 under
    // the morning header.
    schedule.standard_times[kMorning] = QStringLiteral("07:00");
    schedule.standard_times[kEvening] = QStringLiteral("19:00");
  }

  // last_row is a grid row, and data rows begin after the two header rows, so row n + 1 holds
  // record n: Start(2) shows record 1 and Start(8) shows record 7.
  void Start(qint16 last_row, MedicineView view = MedicineView::kDetails) {
    screen = std::make_unique<MedicineListScreen>(Services{clock, waiter, dialogs, shell, tones}, paths, schedule);
    screen->resize(Twips(18000), Twips(9380));
    screen->show();
    // The window must be exposed before clicks and visibility checks mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    Catalogue()->SetCatalogue(ParseCatalogue(kCatalogueFixture));
    Catalogue()->FillCatalogueGrid();
    screen->LoadMedicineList(last_row);
    screen->ShowView(view);
    // Lets queued events from the load and the view switch run before the test asserts on them.
    QCoreApplication::processEvents();
  }

  template <typename T>
  T* Find(const QString& name) const {
    // The global qualifier reaches the namespace-scope lookup helper rather than a member.
    return ::Control<T>(screen.get(), name);
  }
  CataloguePanel* Catalogue() const { return Find<CataloguePanel>(CataloguePanel::Names::kPanel); }
  DetailPanel* Details() const { return Find<DetailPanel>(DetailPanel::Names::kPanel); }
  Grid* List() const { return Find<Grid>(MedicineListScreen::Names::kListGrid); }
  QGroupBox* ListPanel() const { return Find<QGroupBox>(MedicineListScreen::Names::kListPanel); }
  QLineEdit* TypedNameBox() const { return Find<QLineEdit>(MedicineListScreen::Names::kTypedNameBox); }
  QLabel* TransientMessageBox() const { return Find<QLabel>(MedicineListScreen::Names::kTransientMessage); }
  Grid* DetailGrid() const { return Control<Grid>(Details(), DetailPanel::Names::kDetailGrid); }
  // Rows 1 to 4 are the time slots and row 5 is the price, as the tests below use them.
  Grid* Counts() const { return Details()->CountGrid(); }
  QLineEdit* HospitalBox() const { return Control<QLineEdit>(Details(), DetailPanel::Names::kHospitalBox); }
  QListWidget* HospitalList() const { return Control<QListWidget>(Details(), DetailPanel::Names::kHospitalList); }
  QPlainTextEdit* MemoBox() const { return Control<QPlainTextEdit>(Details(), DetailPanel::Names::kMemoBox); }
  QRadioButton* ContinuedOption() const {
    return Control<QRadioButton>(Details(), DetailPanel::Names::kContinuedOption);
  }
  QRadioButton* StoppedOption() const { return Control<QRadioButton>(Details(), DetailPanel::Names::kStoppedOption); }

  // Reads the raw list file each time, so every check sees what was actually written rather than
  // what the screen holds.
  QString ListPath() const { return QDir(paths.data_dir).filePath(QString::fromUtf8(kMedicineFileName)); }
  MedicineRecord Record(int n) const {
    const QByteArray bytes = ReadAll(ListPath());
    // Records are fixed-size, and record n starts at (n - 1) * kSize; record 7, for example,
    // starts at 6 * kSize.
    return MedicineRecord::Decode(QByteArrayView(bytes).sliced((n - 1) * MedicineRecord::kSize, MedicineRecord::kSize));
  }
  // Integer division of the file size, so the count is whole records only.
  int RecordCount() const { return static_cast<int>(ReadAll(ListPath()).size() / MedicineRecord::kSize); }
  // The path a record's picture is saved under; for record 7 the saved name is G0007.jpg.
  QString PicturePath(int n) const { return paths.image_dir + PictureName(n); }
};

}  // namespace

class MedicineScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenNotes(); }

  // Two medicines give 2 header rows plus 2 data rows; Start(3) selects the second medicine, row
  // 3.
  void ListLayoutInTheThreeViews() {
    MedicineRecord a = Med(QStringLiteral("ﾉﾙﾊﾞｽｸ錠"));
    a.Comment = QStringLiteral("血圧を\r\n下げる");
    a.CountMorning = QStringLiteral("1");
    ScreenFixture f({a, Med(QStringLiteral("ﾚｷｯﾌﾟ錠"))});
    f.Start(3, MedicineView::kRegister);
    Grid* g = f.List();
    QCOMPARE(g->Rows(), 4);
    QCOMPARE(g->Cols(), 20);
    QCOMPARE(g->FixedRows(), 2);
    QCOMPARE(g->Text(0, 3), QString("朝"));
    QCOMPARE(g->Text(1, 3), QString("時間"));
    QCOMPARE(g->Text(1, 4), QString("数"));
    QCOMPARE(g->Text(0, 14), QString("画像\rファイル名"));
    QCOMPARE(g->Text(2, 0), QString("1"));
    // The comment's CR LF is dropped in the grid cell, so its two lines read as one.
    QCOMPARE(g->Text(2, 2), QString("血圧を下げる"));
    QCOMPARE(g->Text(2, 3), QString("07:00"));
    QCOMPARE(g->Text(2, 4), QString("1"));
    QCOMPARE(g->Text(3, 19), QString("2"));
    QCOMPARE(g->RowHeightTwips(0), 300);
    QCOMPARE(g->RowHeightTwips(1), 350);
    QCOMPARE(g->RowHeightTwips(2), 550);
    QCOMPARE(g->FontSize(2, 1), 10);
    // The confirmed row is marked from column 1 on.
    QCOMPARE(g->BackColor(3, 1), kLightCyan);
    QCOMPARE(g->BackColor(3, 19), kLightCyan);
    QCOMPARE(g->BackColor(2, 1), kNormal);

    const auto shown = [&] {
      QList<int> widths;
      for (int c = 0; c < 20; ++c) widths << (g->ColHidden(c) ? 0 : g->ColWidthTwips(c));
      return widths;
    };
    // The register view shows only the number and the name, with every other column hidden or zero
    // wide.
    QCOMPARE(shown(), (QList<int>{700, 3500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(f.Catalogue()->isVisible());
    QVERIFY(!f.Details()->isVisible());
    QVERIFY(f.TypedNameBox()->isVisible());

    QTest::mouseClick(f.screen->ViewButton(MedicineView::kAll), Qt::LeftButton);
    // Every field but the program's record number.
    QCOMPARE(shown(), (QList<int>{700, 1500, 1500, 600,  400, 600, 400,  600, 400,  600,
                                  400, 700,  1200, 1200, 900, 900, 1200, 900, 1000, 0}));
    QVERIFY(!f.Catalogue()->isVisible());
    QVERIFY(!f.Details()->isVisible());
    // The list takes the width of the screen, and follows it.
    const int before = f.ListPanel()->width();
    // A growth of 150 by 60 pixels; only the width is compared with the old width, and the height
    // is checked against the screen height minus 1,530 twips.
    f.screen->resize(f.screen->width() + 150, f.screen->height() + 60);
    QCOMPARE(f.ListPanel()->width(), before + 150);
    QCOMPARE(f.ListPanel()->height(), f.screen->height() - Twips(960 + 570));
    // A refresh lays the columns out with the layout's widths.
    f.screen->RefreshMedicineList();
    // After the refresh, column 1 is 3,500 and column 2 is 5,800 twips, not the all-view widths,
    // while column 19 stays hidden.
    QCOMPARE(g->ColWidthTwips(1), 3500);
    QCOMPARE(g->ColWidthTwips(2), 5800);
    QVERIFY(g->ColHidden(19));

    QTest::mouseClick(f.screen->ViewButton(MedicineView::kDetails), Qt::LeftButton);
    // Back in the details view, the selected row 3 shows its medicine in the detail grid.
    QCOMPARE(shown(), (QList<int>{700, 3500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(f.Details()->isVisible());
    QVERIFY(!f.TypedNameBox()->isVisible());
    QCOMPARE(f.DetailGrid()->Text(kDetailName, 1), QString("ﾚｷｯﾌﾟ錠"));
  }

  // Start(2) points past the two header rows at a row that does not exist, so no record is
  // selected.
  void EmptyListShowsOnlyItsHeadersAndSavesNothing() {
    ScreenFixture f({});
    f.Start(2);
    QCOMPARE(f.List()->Rows(), 2);
    QTest::mouseClick(f.Find<QPushButton>(DetailPanel::Names::kSaveButton),
                      Qt::LeftButton);  // the screen's signal only
    // Called directly, the save refuses because no record number is shown, and the file stays
    // empty.
    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kNG);
    QCOMPARE(f.dialogs.LastText(), QString("レコード番号が異常です。表示する薬を選択してください。処理を中止します。"));
    QCOMPARE(f.RecordCount(), 0);
  }

  void ShowingAMedicine() {
    MedicineRecord a = Med(QStringLiteral("ﾑｺｽﾀ錠100MG"));
    a.Comment = QStringLiteral("胃を守る");
    a.CountMorning = QStringLiteral("1");
    a.CountEvening = QStringLiteral("適量");
    a.Price = QStringLiteral("1500");
    a.Remarks = QStringLiteral("食後に\r\n飲む");
    a.Hospital = QStringLiteral("中央病院");
    a.Status = QStringLiteral("中止");
    a.ImageFile = QStringLiteral("G0001.jpg");
    a.SiteUrl = QStringLiteral("https://example.jp/");
    a.RegDate = QStringLiteral("2024/05/01");
    ScreenFixture f({a});
    // BMP data under a .jpg name checks that the picture still shows even though the bytes do not
    // match the extension.
    QVERIFY(Picture(300, 200).save(f.PicturePath(1), "BMP"));  // bitmap data named .jpg
    f.Start(2);
    Grid* d = f.DetailGrid();
    QCOMPARE(d->Text(kDetailName, 1), QString("ﾑｺｽﾀ錠100MG"));
    QCOMPARE(d->Text(kDetailComment, 1), QString("胃を守る"));
    QCOMPARE(d->Text(kDetailRegDate, 1), QString("2024/05/01"));
    QCOMPARE(d->Text(kDetailImageFile, 1), QString("G0001.jpg"));
    QCOMPARE(d->Text(kDetailSiteUrl, 1), QString("https://example.jp/"));
    QCOMPARE(d->Text(kDetailOwnRec, 1), QString("1"));
    QCOMPARE(f.Counts()->Text(1, 1), QString("1"));
    QCOMPARE(f.Counts()->Text(3, 1), QString("適量"));
    // The stored price 1500 is shown with a thousands separator, but the save writes it back as
    // 1500.
    QCOMPARE(f.Counts()->Text(5, 1), QString("1,500"));
    // The memo shows CR LF as a single line break; the save restores CR LF in Remarks.
    QCOMPARE(f.MemoBox()->toPlainText(), QString("食後に\n飲む"));
    QCOMPARE(f.HospitalBox()->text(), QString("中央病院"));
    // A stopped medicine: its option and grey units.
    QVERIFY(f.StoppedOption()->isChecked());
    for (int r = 1; r <= 4; ++r) QCOMPARE(f.Counts()->BackColor(r, 1), kGrey);
    // The picture 1,380 twips high, its width in proportion.
    QVERIFY(!f.Details()->Picture()->ShowsPlaceholder());
    // Height fixed at 1,380 twips; 300 by 200 pixels gives a width of 1,380 * 300 / 200 = 2,070.
    QCOMPARE(f.Details()->Picture()->ShownTwips(), QSize(2070, 1380));
    QCOMPARE(f.Details()->Picture()->PictureLabel()->size(), QSize(Twips(2070), Twips(1380)));
    QVERIFY(!f.Details()->HasUnsavedEdits());
    QVERIFY(f.dialogs.shown.empty());

    // Pressing "服薬 継続" and saving stores it.
    QTest::mouseClick(f.ContinuedOption(), Qt::LeftButton);
    for (int r = 1; r <= 4; ++r) QCOMPARE(f.Counts()->BackColor(r, 1), kNormal);
    // Changing the status counts once against the units area, not the texts.
    QCOMPARE(f.Details()->Modified(ModifiedArea::kUnits), qint16(1));
    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kSaved);
    QCOMPARE(f.Record(1).Status, QString("継続"));
    QCOMPARE(f.Record(1).Remarks, QString("食後に\r\n飲む"));
    QCOMPARE(f.Record(1).Price, QString("1500"));
  }

  void ADamagedPictureStillShowsTheRest() {
    MedicineRecord a = Med(QStringLiteral("一番目"));
    a.ImageFile = QStringLiteral("G0002.jpg");
    a.CountMorning = QStringLiteral("2");
    ScreenFixture f({Med(QStringLiteral("ゼロ番目")), a});
    // The second record's picture file holds text, so loading it fails.
    QVERIFY(WriteRaw(f.PicturePath(2), "not a picture"));
    f.Start(2);
    // Start(2) selected record 1, and the down key moves to record 2, whose damaged picture is
    // loaded and reported.
    QTest::keyClick(f.List()->findChild<QTableView*>("gridView"), Qt::Key_Down);
    QCOMPARE(f.DetailGrid()->Text(kDetailName, 1), QString("一番目"));
    QCOMPARE(f.Counts()->Text(1, 1), QString("2"));
    QVERIFY(f.Details()->Picture()->ShowsPlaceholder());
    QVERIFY(f.dialogs.LastText().contains(QStringLiteral("データ一覧表示 : 6304")));

    // One click, one report: onto the row from another, and on the row again.
    for (int row : {2, 3, 3}) {
      f.dialogs.shown.clear();
      ClickGridCell(f.List(), row, 1);
      QCOMPARE(f.dialogs.shown.size(), size_t(row == 3 ? 1 : 0));
      QCOMPARE(f.DetailGrid()->Text(kDetailName, 1), QString(row == 3 ? "一番目" : "ゼロ番目"));
    }
  }

  // Editing the comment of A, then choosing B: Yes saves A (its picture too)
  // and shows B; No lets the edit go and shows B.
  void UnsavedCommentAsksBeforeMoving_data() {
    // One run answers yes to the question about unsaved edits, the other answers no.
    QTest::addColumn<bool>("save");
    QTest::addRow("yes") << true;
    QTest::addRow("no") << false;
  }
  void UnsavedCommentAsksBeforeMoving() {
    QFETCH(bool, save);
    MedicineRecord a = Med(QStringLiteral("ﾉﾙﾊﾞｽｸ錠"));
    a.Comment = QStringLiteral("古いコメント");
    a.ImageFile = QStringLiteral("G0001.jpg");
    // The remaining count is not shown in the details, so the save must carry it over from the
    // stored record.
    a.RemainCount = QStringLiteral("10");
    ScreenFixture f({a, Med(QStringLiteral("ﾚｷｯﾌﾟ錠"))});
    QVERIFY(Picture(40, 30).save(f.PicturePath(1), "BMP"));
    f.Start(2);
    TypeIntoGridCell(f.DetailGrid(), kDetailComment, 1, QStringLiteral("新しいコメント"));
    QCOMPARE(f.DetailGrid()->Text(kDetailComment, 1), QString("新しいコメント"));
    QCOMPARE(f.Details()->Modified(ModifiedArea::kTexts), qint16(1));
    // A snapshot of the file before the move; the no case must leave it byte for byte the same.
    const QByteArray before = ReadAll(f.ListPath());

    // Queued before the click so that the question asked while moving takes this answer.
    f.dialogs.next_answers.push_back(save);
    ClickGridCell(f.List(), 3, 1);
    QCOMPARE(f.dialogs.Asked().size(), 1);
    QVERIFY(f.dialogs.Asked().first().startsWith(QStringLiteral("現在の表示データは修正されています。")));
    QCOMPARE(f.dialogs.shown.front().icon, Dialogs::Icon::kWarning);
    QCOMPARE(f.DetailGrid()->Text(kDetailName, 1), QString("ﾚｷｯﾌﾟ錠"));
    // The move goes ahead with either answer, and row 3 becomes current and highlighted.
    QCOMPARE(f.screen->CurrentRow(), qint16(3));
    QCOMPARE(f.List()->BackColor(3, 1), kLightCyan);
    QVERIFY(!f.Details()->HasUnsavedEdits());
    if (save) {
      const MedicineRecord saved = f.Record(1);
      QCOMPARE(saved.Comment, QString("新しいコメント"));
      // A save writes the clock's day as the registration date.
      QCOMPARE(saved.RegDate, QString("2024/05/15"));
      QCOMPARE(saved.RemainCount, QString("10"));
      QCOMPARE(saved.ImageFile, QString("G0001.jpg"));
      QImageReader reader(f.PicturePath(1));
      // The BMP saved under G0001.jpg is written again during the save, now with JPEG content.
      QCOMPARE(QString::fromLatin1(reader.format()), QString("jpeg"));  // re-saved as a JPEG
      // Record 2 is compared with its decoded bytes from before, so the save rewrote record 1
      // only.
      QCOMPARE(f.Record(2), MedicineRecord::Decode(QByteArrayView(before).sliced(MedicineRecord::kSize)));
    } else {
      QCOMPARE(ReadAll(f.ListPath()), before);
      // Back on A, the stored comment shows again.
      ClickGridCell(f.List(), 2, 1);
      QCOMPARE(f.DetailGrid()->Text(kDetailComment, 1), QString("古いコメント"));
      QCOMPARE(f.dialogs.Asked().size(), 1);
    }
  }

  void ClickingTheMemoOrTheHospitalBoxCountsAsAnEdit_data() {
    QTest::addColumn<QString>("control");
    // Each run clicks a different control; both cases must mark the units area as edited.
    QTest::addRow("memo") << QString::fromUtf8(DetailPanel::Names::kMemoBox);
    QTest::addRow("hospital box") << QString::fromUtf8(DetailPanel::Names::kHospitalBox);
  }
  void ClickingTheMemoOrTheHospitalBoxCountsAsAnEdit() {
    QFETCH(QString, control);
    ScreenFixture f({Med(QStringLiteral("一")), Med(QStringLiteral("二"))});
    f.Start(2);
    QWidget* w = f.Find<QWidget>(control);
    QVERIFY(w);
    // A plain text edit takes mouse clicks on its viewport, so the click goes there rather than to
    // the frame.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) w = memo->viewport();
    QTest::mouseClick(w, Qt::LeftButton);
    QCOMPARE(f.Details()->Modified(ModifiedArea::kUnits), qint16(1));
    const QByteArray before = ReadAll(f.ListPath());
    // Answering no must leave the file untouched, which shows the click alone was treated as an
    // unsaved edit.
    f.dialogs.next_answers.push_back(false);
    ClickGridCell(f.List(), 3, 1);
    QCOMPARE(f.dialogs.Asked().size(), 1);
    QCOMPARE(ReadAll(f.ListPath()), before);
    QCOMPARE(f.DetailGrid()->Text(kDetailName, 1), QString("二"));
  }

  void NothingChangedAsksNothing() {
    ScreenFixture f({Med(QStringLiteral("一")), Med(QStringLiteral("二"))});
    f.Start(2);
    ClickGridCell(f.List(), 3, 1);
    ClickGridCell(f.List(), 2, 1);
    // Moving between rows without edits raises no question, and the check itself reports nothing
    // unsaved.
    QVERIFY(f.screen->CheckUnsavedEdits());
    QVERIFY(f.dialogs.shown.empty());
  }

  void SavingWithoutAPictureStoresUndefined() {
    ScreenFixture f({Med(QStringLiteral("一"))});
    f.Start(2);
    QVERIFY(f.Details()->Picture()->ShowsPlaceholder());
    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kSaved);
    const MedicineRecord saved = f.Record(1);
    // With the placeholder showing, the save stores this marker name and writes no picture file.
    QCOMPARE(saved.ImageFile, QString("未定義"));
    QCOMPARE(saved.RegDate, QString("2024/05/15"));
    QCOMPARE(f.DetailGrid()->Text(kDetailRegDate, 1), QString("2024/05/15"));
    QCOMPARE(QDir(f.paths.image_dir).entryList(QDir::Files), QStringList{});
    // Nothing was changed, so no notice showed; the pauses are those of the notices.
    QCOMPARE(f.waiter.asked, (std::vector<double>{0.5, 0.1, 0.1, 0.1}));
  }

  // A picture pasted on the seventh medicine is saved as G0007.jpg, a JPEG
  // of the pasted picture's own size.
  void PastedPictureIsSavedUnderTheRecordNumber() {
    std::vector<MedicineRecord> seven;
    for (int n = 1; n <= 7; ++n) seven.push_back(Med(QStringLiteral("薬%1").arg(n)));
    ScreenFixture f(seven);
    // Row 8 is the seventh record, per row = record + 1.
    f.Start(8);
    QCOMPARE(f.DetailGrid()->Text(kDetailName, 1), QString("薬7"));
    QGuiApplication::clipboard()->setImage(Picture(300, 200));
    bool notice_seen = false;
    // The hook runs during the next pause the waiter is asked for, and records whether the
    // picture's saved notice is showing at that moment.
    f.waiter.DuringNextWait([&] { notice_seen = f.Details()->SavedNotice(ModifiedArea::kPicture)->isVisible(); });
    QTest::mouseClick(f.Find<QPushButton>(PictureArea::Names::kPasteButton), Qt::LeftButton);
    QCOMPARE(f.Details()->Picture()->ShownTwips(), QSize(2070, 1380));
    QCOMPARE(f.Details()->Modified(ModifiedArea::kPicture), qint16(1));
    // The paste empties the clipboard.
    QVERIFY(QGuiApplication::clipboard()->image().isNull());

    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kSaved);
    // The notice was visible during a pause, checked only now that the save has finished.
    QVERIFY(notice_seen);
    QCOMPARE(f.Record(7).ImageFile, QString("G0007.jpg"));
    // FF D8 FF is the JPEG start-of-image marker followed by a marker byte, so the file holds JPEG
    // data whatever its name.
    QVERIFY(ReadAll(f.PicturePath(7)).startsWith("\xFF\xD8\xFF"));
    QImageReader reader(f.PicturePath(7));
    // The file keeps the pasted 300 by 200 pixels, not the smaller shown size.
    QCOMPARE(reader.size(), QSize(300, 200));
    QVERIFY(!f.Details()->HasUnsavedEdits());
  }

  void PasteWithoutAPictureStillCountsAsAnEdit() {
    ScreenFixture f({Med(QStringLiteral("一"))});
    f.Start(2);
    // Only text is on the clipboard, so nothing can be pasted, yet the area is still marked
    // edited.
    QGuiApplication::clipboard()->setText(QStringLiteral("文字だけ"));
    QTest::mouseClick(f.Find<QPushButton>(PictureArea::Names::kPasteButton), Qt::LeftButton);
    QVERIFY(f.Details()->Picture()->ShowsPlaceholder());
    QCOMPARE(f.Details()->Modified(ModifiedArea::kPicture), qint16(1));

    // A click on the picture asks first.
    QGuiApplication::clipboard()->setImage(Picture(200, 300));
    // Answering no to the paste question leaves the placeholder in place.
    f.dialogs.next_answers.push_back(false);
    QTest::mouseClick(f.Details()->Picture()->PictureLabel(), Qt::LeftButton);
    QVERIFY(f.Details()->Picture()->ShowsPlaceholder());
    f.dialogs.next_answers.push_back(true);
    QTest::mouseClick(f.Details()->Picture()->PictureLabel(), Qt::LeftButton);
    // A 200 by 300 picture at 1,380 twips high is 1,380 * 200 / 300 = 920 twips wide.
    QCOMPARE(f.Details()->Picture()->ShownTwips(), QSize(920, 1380));
    QCOMPARE(f.dialogs.Asked().last(), QString("クリップボードの画像をはり付けます。\r  \r実行しますか?\r  \r"));
  }

  // "画像選択": the dialog opens in the folder of the picture chosen last,
  // which "MyFileDir.csv" remembers; cancelling changes nothing, and a file
  // that is no picture is reported and marks nothing.
  void ChooseAPictureFile() {
    ScreenFixture f({Med(QStringLiteral("一"))});
    f.Start(2);
    // A folder of its own, so the remembered folder can be told apart from the program and data
    // folders.
    const QString folder = f.data.dir.filePath(QStringLiteral("写真"));
    QDir().mkpath(folder);
    QVERIFY(Picture(300, 200).save(folder + QStringLiteral("/錠剤.png"), "PNG"));
    QPushButton* choose = f.Find<QPushButton>(PictureArea::Names::kChooseButton);

    f.dialogs.next_file_names.push_back(folder + QStringLiteral("/錠剤.png"));
    QTest::mouseClick(choose, Qt::LeftButton);
    // With no folder remembered yet, the first dialog opens in the program directory.
    QCOMPARE(f.dialogs.folders, QStringList{f.paths.program_dir});
    QCOMPARE(ReadAll(f.paths.settings_dir + QStringLiteral("MyFileDir.csv")),
             "\"" + EncodeSjis(folder + QStringLiteral("/")).bytes + "\"\r\n");
    QCOMPARE(f.Details()->Picture()->ShownTwips(), QSize(2070, 1380));
    QCOMPARE(f.Details()->Modified(ModifiedArea::kPicture), qint16(1));

    // Cleared so that the cancelled choice can be seen to mark nothing.
    f.Details()->ClearModified();
    f.dialogs.next_file_names.push_back(QString());  // cancelled
    QTest::mouseClick(choose, Qt::LeftButton);
    // The second dialog opens in the folder that the first choice remembered.
    QCOMPARE(f.dialogs.folders.last(), folder + QStringLiteral("/"));
    QVERIFY(!f.Details()->Picture()->ShowsPlaceholder());
    QCOMPARE(f.Details()->Modified(ModifiedArea::kPicture), qint16(0));

    QVERIFY(WriteRaw(f.data.dir.filePath(QStringLiteral("メモ.txt")), "no picture"));
    f.dialogs.next_file_names.push_back(f.data.dir.filePath(QStringLiteral("メモ.txt")));
    QTest::mouseClick(choose, Qt::LeftButton);
    // A file that is not a picture is reported, hides the picture label and marks no edit.
    QVERIFY(f.dialogs.Told().last().contains(QStringLiteral("画像読込 :  3485")));
    QVERIFY(!f.Details()->Picture()->PictureLabel()->isVisible());
    QCOMPARE(f.Details()->Modified(ModifiedArea::kPicture), qint16(0));
    f.dialogs.next_file_names.push_back(QString());
    QTest::mouseClick(choose, Qt::LeftButton);
    // The folder of the rejected file is remembered all the same, so the next dialog opens in the
    // data folder.
    QCOMPARE(f.dialogs.folders.last(), f.data.dir.path() + QStringLiteral("/"));

    // A remembered folder that cannot be read ends the choice before the dialog.
    QVERIFY(WriteRaw(f.paths.settings_dir + QStringLiteral("MyFileDir.csv"), QByteArray()));
    const int dialogs = f.dialogs.folders.size();
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(f.dialogs.folders.size(), dialogs);
  }

  // A picture that cannot be written is reported; the record keeps the name
  // it had, the rest is saved, and the picture still counts as unsaved.
  void PictureThatCannotBeWrittenKeepsTheFormerName() {
    MedicineRecord a = Med(QStringLiteral("一"));
    a.ImageFile = QStringLiteral("未定義");
    ScreenFixture f({a});
    f.Start(2);
    // A folder sits on the picture's path, so writing the picture file fails.
    QDir().mkpath(f.PicturePath(1));  // a folder where the picture would go
    QGuiApplication::clipboard()->setImage(Picture(30, 20));
    QTest::mouseClick(f.Find<QPushButton>(PictureArea::Names::kPasteButton), Qt::LeftButton);
    // A text edit goes into the same save to show that the rest of the record is still written.
    TypeIntoGridCell(f.DetailGrid(), kDetailComment, 1, QStringLiteral("保存される"));
    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kSaved);
    QVERIFY(f.dialogs.Told().join(QString()).contains(QStringLiteral("画像保存")));
    const MedicineRecord saved = f.Record(1);
    // The failed picture leaves the stored name unchanged.
    QCOMPARE(saved.ImageFile, QString("未定義"));
    QCOMPARE(saved.Comment, QString("保存される"));
    QVERIFY(f.Details()->Modified(ModifiedArea::kPicture) > 0);
  }

  void PriceEntry_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("told");
    // Answers as typed and shown: 25 becomes 25.0 and 1500 becomes 1,500.
    QTest::addRow("25") << "25"
                        << "25.0" << true << false;
    QTest::addRow("1500") << "1500"
                          << "1,500" << true << false;
    QTest::addRow("0.5") << "0.5"
                         << "0.5" << true << false;
    // An empty answer or a cancel keeps the stored 7, shown as 7.0, and marks no edit.
    QTest::addRow("empty") << ""
                           << "7.0" << false << false;
    QTest::addRow("cancelled") << FakeDialogs::kCancelled << "7.0" << false << false;
    // Text that is not a number is reported once and leaves the price as it was.
    QTest::addRow("not a number") << "高い"
                                  << "7.0" << false << true;
  }
  void PriceEntry() {
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(bool, edited);
    QFETCH(bool, told);
    MedicineRecord a = Med(QStringLiteral("一"));
    a.Price = QStringLiteral("7");
    ScreenFixture f({a});
    f.Start(2);
    f.dialogs.next_inputs.push_back(answer);
    // Clicking the price row, row 5, asks for the price through the input dialog.
    ClickGridCell(f.Counts(), 5, 1);
    QCOMPARE(f.dialogs.shown.front().text, QString("薬価を入力してください。"));
    QCOMPARE(f.Counts()->Text(5, 1), shown);
    QCOMPARE(f.Details()->Modified(ModifiedArea::kUnits) > 0, edited);
    QCOMPARE(f.dialogs.Told().size(), told ? 1 : 0);
    // Whatever the answer, the price row ends up selected and highlighted.
    QCOMPARE(f.Counts()->BackColor(5, 1), kLightCyan);
    QCOMPARE(f.Details()->CountSelectedRow(), 5);
  }

  void UnitsGoIntoTheSelectedRowOnly() {
    ScreenFixture f({Med(QStringLiteral("一"))});
    f.Start(2);
    // Picking from this list fills the selected units row.
    QListWidget* units = f.Details()->TimeEntry()->UnitsList();
    // Before a row is selected, and with the price row selected, a pick
    // changes nothing but still counts as an edit.
    units->setCurrentRow(3);
    // The current row is set before the click so that the click lands on item 3.
    QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, units->visualItemRect(units->item(3)).center());
    QCOMPARE(f.Details()->Modified(ModifiedArea::kUnits), qint16(1));
    f.Details()->ClearModified();
    // The price click below would ask for a price; cancelling keeps that row empty.
    f.dialogs.CancelNextInput();
    ClickGridCell(f.Counts(), 5, 1);
    QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, units->visualItemRect(units->item(3)).center());
    // With the price row selected, the unit pick leaves the price empty.
    QCOMPARE(f.Counts()->Text(5, 1), QString());
    QCOMPARE(f.Details()->Modified(ModifiedArea::kUnits), qint16(1));

    ClickGridCell(f.Counts(), 1, 1);
    QCOMPARE(f.Counts()->BackColor(1, 1), kLightCyan);
    QCOMPARE(f.Counts()->BackColor(5, 1), kNormal);
    QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, units->visualItemRect(units->item(3)).center());
    // Item 3 fills the morning row, row 1, with 2.
    QCOMPARE(f.Counts()->Text(1, 1), QString("2"));
    // From the keyboard: the free slot, then "適量" with Return.
    QTest::keyClick(f.Counts()->findChild<QTableView*>("gridView"), Qt::Key_Down);
    QTest::keyClick(f.Counts()->findChild<QTableView*>("gridView"), Qt::Key_Down);
    QTest::keyClick(f.Counts()->findChild<QTableView*>("gridView"), Qt::Key_Down);
    QCOMPARE(f.Details()->CountSelectedRow(), 4);
    units->setFocus();
    // The last unit in the list is the one this test expects to read 適量.
    units->setCurrentRow(units->count() - 1);
    QTest::keyClick(units, Qt::Key_Return);
    QCOMPARE(f.Counts()->Text(4, 1), QString("適量"));
    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kSaved);
    QCOMPARE(f.Record(1).CountMorning, QString("2"));
    QCOMPARE(f.Record(1).CountFree, QString("適量"));
  }

  void HospitalList() {
    MedicineRecord a = Med(QStringLiteral("一"));
    a.Hospital = QStringLiteral("双葉クリニック");
    MedicineRecord b = Med(QStringLiteral("二"));
    b.Hospital = QStringLiteral("クリニック");
    // Start(4) shows the third medicine, which has no hospital, so the box is empty.
    ScreenFixture f({a, b, Med(QStringLiteral("三"))});
    QStringList announced;
    f.Start(4);
    QListWidget* list = f.HospitalList();
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    // The list begins with an empty entry; 双葉クリニック is listed and クリニック is not.
    QCOMPARE(entries, (QStringList{"", "双葉クリニック"}));
    QCOMPARE(f.HospitalBox()->text(), QString());

    QWidget* frame = f.Find<QWidget>(DetailPanel::Names::kHospitalFrame);
    // The frame is 700 twips high while collapsed, and 2,235 while the list is open.
    QCOMPARE(frame->height(), Twips(700));
    QTest::mouseClick(f.HospitalBox(), Qt::LeftButton);
    QVERIFY(list->isVisible());
    QCOMPARE(frame->height(), Twips(2235));
    // Cleared so that only the pause made by the pick is counted.
    f.waiter.asked.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(f.HospitalBox()->text(), QString("双葉クリニック"));
    // The pick makes one pause of 0.2 s, then the list closes and the frame collapses.
    QCOMPARE(f.waiter.asked, std::vector<double>{0.2});
    QVERIFY(!list->isVisible());
    QCOMPARE(frame->height(), Twips(700));

    // Esc empties the box; a new name is in the list after the save.
    QTest::keyClick(f.HospitalBox(), Qt::Key_Escape);
    QCOMPARE(f.HospitalBox()->text(), QString());
    f.HospitalBox()->insert(QStringLiteral("東病院"));
    // Connected only now, so that only the rebuild caused by this save is captured.
    connect(f.screen.get(), &MedicineListScreen::HospitalsRebuilt, this,
            [&](const QStringList& hospitals) { announced = hospitals; });
    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kSaved);
    QCOMPARE(f.Record(3).Hospital, QString("東病院"));
    // The save puts the new name into the list and announces the whole list.
    QCOMPARE(announced, (QStringList{"", "双葉クリニック", "東病院"}));
    QCOMPARE(list->count(), 3);
  }

  // The box's prompt is no hospital; a hospital named like it is one all
  // the same, and a save keeps it.
  void AHospitalNamedLikeThePromptIsKept() {
    ScreenFixture none({});
    none.Start(1);
    // With no medicine, the box shows the prompt, but the details hold no hospital.
    QCOMPARE(none.HospitalBox()->text(), DetailPanel::kHospitalPrompt);
    QCOMPARE(none.Details()->Details().hospital, QString());

    MedicineRecord a = Med(QStringLiteral("一"));
    a.Hospital = DetailPanel::kHospitalPrompt;
    ScreenFixture f({a});
    f.Start(2);
    QCOMPARE(f.HospitalBox()->text(), DetailPanel::kHospitalPrompt);
    // Here the same text is a stored hospital, so the details report it as one.
    QCOMPARE(f.Details()->Details().hospital, DetailPanel::kHospitalPrompt);
    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kSaved);
    QCOMPARE(f.Record(1).Hospital, DetailPanel::kHospitalPrompt);
  }

  // Texts longer than their fields, and characters that cannot be stored,
  // never reach the save unannounced.
  void TypedTextsAreKeptToWhatTheFileHolds() {
    ScreenFixture f({Med(QStringLiteral("一"))});
    f.Start(2);
    // 250 characters are typed and 201 are kept, with one message that names the comment field.
    TypeIntoGridCell(f.DetailGrid(), kDetailComment, 1, QString(250, QChar(u'薬')));
    QCOMPARE(f.DetailGrid()->Text(kDetailComment, 1), QString(201, QChar(u'薬')));
    QCOMPARE(f.dialogs.Told().size(), 1);
    QVERIFY(f.dialogs.Told().first().contains(QStringLiteral("コメント")));

    f.MemoBox()->clear();
    f.MemoBox()->insertPlainText(QStringLiteral("よく効く"));
    // The emoji cannot be stored, so it is refused and named in a second message, while the text
    // before it stays.
    f.MemoBox()->insertPlainText(QStringLiteral("😀"));
    QCOMPARE(f.MemoBox()->toPlainText(), QString("よく効く"));
    QCOMPARE(f.dialogs.Told().size(), 2);
    QVERIFY(f.dialogs.Told().last().contains(QStringLiteral("😀")));

    f.HospitalBox()->clear();
    f.HospitalBox()->insert(QString(60, QChar(u'院')));
    // 60 characters are cut to 52 in the hospital box.
    QCOMPARE(f.HospitalBox()->text(), QString(52, QChar(u'院')));

    QCOMPARE(f.screen->SaveMedicineDetails(), MedicineListScreen::SaveResult::kSaved);
    const MedicineRecord saved = f.Record(1);
    // The save writes the shortened texts exactly as they were kept.
    QCOMPARE(saved.Comment, QString(201, QChar(u'薬')));
    QCOMPARE(saved.Remarks, QString("よく効く"));
    QCOMPARE(saved.Hospital, QString(52, QChar(u'院')));
  }

  void RegisterFromTheCatalogue() {
    ScreenFixture f({Med(QStringLiteral("ﾉﾙﾊﾞｽｸ錠"))});
    f.Start(2, MedicineView::kRegister);
    CataloguePanel* catalogue = f.Catalogue();
    // The romanised query narrows the catalogue, and its first row is the best hit.
    catalogue->SearchBox()->setText(QStringLiteral("reki"));
    catalogue->SearchAll();
    bool message_seen = false;
    // The hook checks that the confirmation text is showing during the first pause after the
    // registration.
    f.waiter.DuringNextWait([&] {
      message_seen =
          f.TransientMessageBox()->isVisible() && f.TransientMessageBox()->text() == QStringLiteral("登録しました。");
    });
    f.dialogs.next_answers.push_back(true);
    ClickGridCell(catalogue->CatalogueGrid(), 1, 1, /*twice=*/true);  // ﾚｷｯﾌﾟ錠, the best hit
    QCOMPARE(f.dialogs.Asked().size(), 1);
    QCOMPARE(f.dialogs.Asked().first(),
             QString("レキップ錠\r  \rが選択されました。\r  \rおくすりリストに登録しますか？\r  \r"));
    QVERIFY(message_seen);
    // Running the timers ends the message's time, and the box hides.
    f.waiter.RunTimers();  // the message stands its 3 s
    QVERIFY(!f.TransientMessageBox()->isVisible());
    QCOMPARE(f.RecordCount(), 2);
    // The new record has only the name, the clock's day, the continued status and its own number
    // 2; all other fields are empty.
    MedicineRecord expected;
    expected.MedName = QStringLiteral("ﾚｷｯﾌﾟ錠");
    expected.RegDate = QStringLiteral("2024/05/15");
    expected.Status = QStringLiteral("継続");
    expected.OwnRec = 2;
    QCOMPARE(f.Record(2), expected);
    QCOMPARE(f.List()->Text(3, 1), QString("ﾚｷｯﾌﾟ錠"));
    // Nothing is selected afterwards, and the whole catalogue shows again.
    QCOMPARE(f.screen->CurrentRow(), qint16(1));
    QCOMPARE(f.DetailGrid()->Text(kDetailName, 1), QString());
    for (int r = 1; r < catalogue->CatalogueGrid()->Rows(); ++r) QVERIFY(!catalogue->CatalogueGrid()->RowHidden(r));

    // The same entry again: refused, the listed row magenta meanwhile.
    const QByteArray before = ReadAll(f.ListPath());
    f.dialogs.next_answers.push_back(true);
    f.screen->RegisterFromCatalogue(QStringLiteral("ﾚｷｯﾌﾟ錠"));
    // Magenta marks the listed duplicate while a 0.2 s timer runs, and the row turns back to
    // normal when it fires.
    QCOMPARE(f.List()->BackColor(3, 1), QColor(255, 0, 255));
    QCOMPARE(f.waiter.timed.back(), 0.2);
    f.waiter.RunTimers();
    QCOMPARE(f.List()->BackColor(3, 1), kNormal);
    QCOMPARE(f.dialogs.Told().last(), QString("ﾚｷｯﾌﾟ錠\r  \rはすでに登録されています。\r  \r処理を中止します。\r  \r"));
    QCOMPARE(f.dialogs.shown.back().icon, Dialogs::Icon::kError);
    QCOMPARE(ReadAll(f.ListPath()), before);
  }

  void ACatalogueNameWithATrailingSpaceIsADuplicateToo() {
    ScreenFixture f({Med(QStringLiteral("膵外分泌機能検査用PFD内服液"))});
    f.Start(2, MedicineView::kRegister);
    const QByteArray before = ReadAll(f.ListPath());
    f.dialogs.next_answers.push_back(true);
    // The catalogue name has a trailing space, yet it still matches the listed name.
    f.screen->RegisterFromCatalogue(QStringLiteral("膵外分泌機能検査用PFD内服液 "));
    QVERIFY(f.dialogs.Told().last().contains(QStringLiteral("はすでに登録されています。")));
    QCOMPARE(ReadAll(f.ListPath()), before);
  }

  void RegisterATypedName() {
    ScreenFixture f({});
    f.Start(1, MedicineView::kRegister);
    QLineEdit* box = f.TypedNameBox();
    // Nothing typed: nothing asked.
    box->setText(QStringLiteral(" \u3000 "));
    QTest::mouseClick(f.Find<QPushButton>(MedicineListScreen::Names::kRegisterTypedButton), Qt::LeftButton);
    QVERIFY(f.dialogs.shown.empty());

    box->setText(QStringLiteral("ＡＢＣ錠"));
    f.dialogs.next_answers.push_back(true);
    QTest::mouseClick(f.Find<QPushButton>(MedicineListScreen::Names::kRegisterTypedButton), Qt::LeftButton);
    // The full-width letters are turned into half-width ones in the box, and the record stores the
    // same text.
    QCOMPARE(box->text(), QString("ABC錠"));
    QCOMPARE(f.dialogs.Asked().first(),
             QString("現在表示されている\r  \rABC錠 を\r  \rおくすりリストに登録します。\r  \r実行しますか?\r  \r"));
    QCOMPARE(f.RecordCount(), 1);
    QCOMPARE(f.Record(1).MedName, QString("ABC錠"));
    // The first record of an empty list gets number 1.
    QCOMPARE(f.Record(1).OwnRec, 1);

    box->setText(QStringLiteral("ａｂｃ錠"));
    f.dialogs.next_answers.push_back(true);
    // Return registers the same way as the button; the full-width lower-case name matches ABC錠 and
    // is refused.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(f.dialogs.Told().last().startsWith(QStringLiteral("ABC錠\r  \rはすでに登録されています。")));
    QCOMPARE(f.RecordCount(), 1);

    // A name the file cannot hold is refused before anything is asked.
    box->setText(QString(60, QChar(u'薬')));
    const int asked = f.dialogs.Asked().size();
    QTest::mouseClick(f.Find<QPushButton>(MedicineListScreen::Names::kRegisterTypedButton), Qt::LeftButton);
    QCOMPARE(f.dialogs.Asked().size(), asked);
    QVERIFY(f.dialogs.Told().last().contains(QStringLiteral("薬名は全角51文字")));
    QCOMPARE(f.RecordCount(), 1);
  }

  void RemoveAMedicine() {
    ScreenFixture f({Med(QStringLiteral("一")), Med(QStringLiteral("二")), Med(QStringLiteral("三"))});
    // Records 2 and 3 have picture files, so the removal's renaming can be seen.
    QVERIFY(WriteRaw(f.PicturePath(2), "picture 2"));
    QVERIFY(WriteRaw(f.PicturePath(3), "picture 3"));
    // Start(3) selects record 2, the one to be removed.
    f.Start(3, MedicineView::kRegister);
    const QByteArray before = ReadAll(f.ListPath());
    // The no answer must keep the file and give the row its colour back.
    f.dialogs.next_answers.push_back(false);
    QTest::mouseClick(f.Find<QPushButton>(MedicineListScreen::Names::kRemoveButton), Qt::LeftButton);
    QCOMPARE(f.dialogs.Asked().first(), QString("二 をおくすりリストから削除します。\r  \r"
                                                "削除の前に、いまの記録をバックアップに残します。\r  \r"
                                                "本当に削除しますか?\r  \r"));
    // The question stands clear of the row it is about, as shown.
    QCOMPARE(f.dialogs.kept_clear.size(), size_t{1});
    // The row's first two cells, from the global top-left of column 0 to the bottom-right of
    // column 1.
    const QRect row(f.List()->mapToGlobal(f.List()->CellRect(3, 0).topLeft()), f.List()->CellRect(3, 1).bottomRight());
    QVERIFY(f.dialogs.kept_clear[0].contains(row.topLeft()));
    // Both corners of the row lie inside the area the question was told to keep clear.
    QVERIFY(f.dialogs.kept_clear[0].contains(f.List()->mapToGlobal(f.List()->CellRect(3, 1).bottomRight())));
    QCOMPARE(f.List()->BackColor(3, 1), kLightCyan);  // its colour back
    QCOMPARE(ReadAll(f.ListPath()), before);

    f.dialogs.next_answers.push_back(true);
    QTest::mouseClick(f.Find<QPushButton>(MedicineListScreen::Names::kRemoveButton), Qt::LeftButton);
    QCOMPARE(f.RecordCount(), 2);
    // Record 3 moves up to position 2 and takes number 2.
    QCOMPARE(f.Record(2).MedName, QString("三"));
    QCOMPARE(f.Record(2).OwnRec, 2);
    // Its picture follows it to the second record's path, and the old third path is removed.
    QCOMPARE(ReadAll(f.PicturePath(2)), QByteArray("picture 3"));
    QVERIFY(!QFile::exists(f.PicturePath(3)));
    QCOMPARE(f.List()->Rows(), 4);
    // After the removal nothing is selected, so the next removal has no record to ask about.
    QCOMPARE(f.screen->CurrentRow(), qint16(1));

    // With nothing selected, removing asks nothing.
    const int asked = f.dialogs.Asked().size();
    QTest::mouseClick(f.Find<QPushButton>(MedicineListScreen::Names::kRemoveButton), Qt::LeftButton);
    QCOMPARE(f.dialogs.Asked().size(), asked);
  }

  void SearchTheWeb() {
    ScreenFixture f({Med(QStringLiteral("ﾚｷｯﾌﾟ錠"))});
    f.Start(2);
    WebSearchPanel* web = f.Details()->WebSearch();
    QCOMPARE(web->SiteButton(1)->text(), QString("google.com"));
    // Building the buttons again must not add a second button under the same name.
    web->BuildSiteButtons();  // a second time changes nothing
    QCOMPARE(f.screen->findChildren<QPushButton*>(QString::fromUtf8(WebSearchPanel::Names::kSiteButtonPattern).arg(1))
                 .size(),
             1);
    // Button k at -775 + k * 874.5 twips from the hidden template's top.
    QCOMPARE(web->SiteButton(1)->y(), Twips(100));
    QCOMPARE(web->SiteButton(2)->y(), Twips(974));
    QCOMPARE(web->SiteButton(5)->height(), Twips(795));

    QRadioButton* option = f.Find<QRadioButton>(QString::fromUtf8(WebSearchPanel::Names::kOptionPattern).arg(1));
    // Clicked near the left edge, on the option's indicator, so that the option becomes checked.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    QTest::mouseClick(web->SiteButton(1), Qt::LeftButton);
    const QString with_keyword = QStringLiteral("https://www.google.com/search?q=ﾚｷｯﾌﾟ錠くすりのしおり");
    QCOMPARE(f.shell.opened.size(), 1);
    // The shell receives the address built from the site, the medicine name and the checked
    // option's keyword.
    QCOMPARE(f.shell.opened.first(), SiteAddress(1, QStringLiteral("ﾚｷｯﾌﾟ錠"), QStringLiteral("くすりのしおり")));
    // The line shows the address readably.
    QCOMPARE(Control<QLineEdit>(web, WebSearchPanel::Names::kAddressLine)->text(), with_keyword);

    // The clear button unchecks all four options, so site 5 is opened with an empty keyword.
    QTest::mouseClick(f.Find<QPushButton>(WebSearchPanel::Names::kClearButton), Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
      QVERIFY(
          !Control<QRadioButton>(web, QString::fromUtf8(WebSearchPanel::Names::kOptionPattern).arg(i))->isChecked());
    QTest::mouseClick(web->SiteButton(5), Qt::LeftButton);
    QCOMPARE(f.shell.opened.last(), SiteAddress(5, QStringLiteral("ﾚｷｯﾌﾟ錠"), QString()));
    // Opening the site makes no pause at all.
    QVERIFY(f.waiter.asked.empty());  // the browser is not waited for
  }

  void OpenTheSavedAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    // An address with a scheme is opened; a bare host name is not.
    QTest::addRow("https") << "https://www.rad-ar.or.jp/siori/" << true;
    QTest::addRow("host only") << "www.rad-ar.or.jp" << false;
  }
  void OpenTheSavedAddress() {
    QFETCH(QString, address);
    QFETCH(bool, opens);
    MedicineRecord a = Med(QStringLiteral("一"));
    a.SiteUrl = address;
    ScreenFixture f({a});
    f.Start(2);
    // This notice also shows the access message while the site opens.
    QLabel* notice = f.Details()->SavedNotice(ModifiedArea::kTexts);
    QTest::mouseClick(f.Find<QPushButton>(DetailPanel::Names::kOpenUrlButton), Qt::LeftButton);
    QCOMPARE(f.shell.opened, opens ? QStringList{address} : QStringList{});
    // Opening starts one 5 s timer and no pause.
    QCOMPARE(f.waiter.timed, opens ? std::vector<double>{5} : std::vector<double>{});
    const QString during = notice->isVisible() ? notice->text() : QString();
    QCOMPARE(during, opens ? QString("指定のサイトにアクセスしています。") : QString());
    if (opens) {
      // Opened again before the notice went: the box still gets its own
      // caption back afterwards.
      f.waiter.RunTimers(1);
      QTest::mouseClick(f.Find<QPushButton>(DetailPanel::Names::kOpenUrlButton), Qt::LeftButton);
      // 4.5 s more ends the first timer but not the second, and the notice stays up.
      f.waiter.RunTimers(4.5);  // the first opening's time is up, not the second's
      QVERIFY(notice->isVisible());
    }
    // Once every timer has run, the notice hides and gets back its saved caption and its width of
    // 2,295 twips.
    f.waiter.RunTimers();
    QVERIFY(f.waiter.asked.empty());  // nothing waits for the browser
    QVERIFY(!notice->isVisible());
    QCOMPARE(notice->text(), QString("保存しました。"));
    QCOMPARE(notice->width(), Twips(2295));
  }

  void HoverTexts() {
    ScreenFixture f({Med(QStringLiteral("一"))});
    f.Start(2);
    // The probe returns the help text shown over a widget, or an empty string where there is none.
    HoverProbe probe;
    QCOMPARE(probe.Over(f.screen->ViewButton(MedicineView::kAll)),
             QString("「おくすりリスト」の全データを表示します。"));
    QCOMPARE(probe.Over(f.MemoBox()->viewport()), DetailPanel::kMemoHelp);
    QCOMPARE(probe.Over(f.HospitalBox()), DetailPanel::kHospitalBoxHelp);
    QCOMPARE(probe.Over(f.Find<QWidget>(QString::fromUtf8(WebSearchPanel::Names::kSiteButtonPattern).arg(2))),
             QString("bing.comのサイトで設定したくすりを検索します。"));
    QCOMPARE(probe.Over(f.Find<QWidget>(QString::fromUtf8(WebSearchPanel::Names::kOptionPattern).arg(4))),
             QString("サイト検索のオプションとしてKeggを設定出来ます。"));
    QCOMPARE(probe.Over(f.Details()->Picture()->PictureLabel()), QString("保存したおくすり画像を表示します。"));
    // The screen itself has no help text.
    QCOMPARE(probe.Over(f.screen.get()), QString());
    // Grid cells are not widgets, so the cell's centre is mapped into the child widget under it
    // and hovered there.
    const auto over_cell = [&](Grid* grid, int row, int col) {
      const QRect cell = grid->CellRect(row, col);
      QWidget* target = grid->childAt(cell.center());
      return probe.Over(target, target->mapFrom(grid, cell.center()));
    };
    QCOMPARE(over_cell(f.DetailGrid(), kDetailComment, 1), DetailPanel::DetailGridHelp(kDetailComment));
    QCOMPARE(over_cell(f.DetailGrid(), kDetailSiteUrl, 0), DetailPanel::DetailGridHelp(kDetailSiteUrl));
    QCOMPARE(over_cell(f.List(), 2, 1), MedicineListScreen::kListGridHelp);
    QCOMPARE(over_cell(f.Counts(), 2, 1), DetailPanel::kCountGridHelp);
  }
};

QTEST_MAIN(MedicineScreenTest)
#include "test_medicine_screen.moc"
