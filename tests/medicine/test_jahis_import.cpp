// From a read document to medicines of the list: what the review proposes,
// what it refuses before anything is written, the registration with its
// units, hospital, stock and comment on the bytes of the file, an import that
// fails half way leaving the list as it was, and the two dialogs driven as
// the user drives them (a picture file, camera frames, no camera at all).
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <csignal>
#include <functional>
#include <memory>

#include "core/medicine_file.h"
#include "core/sjis.h"
#include "medicine/catalogue.h"
#include "medicine/catalogue_panel.h"
#include "medicine/jahis_import.h"
#include "medicine/jahis_reading.h"
#include "medicine/jahis_review_dialog.h"
#include "medicine/medicine_screen.h"
#include "medicine/qr_camera.h"
#include "medicine/qr_source_dialog.h"
#include "schedule/alarm_controller.h"
#include "support/controls.h"
#include "support/data_fixture.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/quiet_messages.h"
#include "support/when_modal.h"
#include "ui/grid.h"
#include "ui/twips.h"

namespace {

// The review dialog's controls, found by name: drug n and dispensing g count
// from 1.
struct Review {
  JahisReviewDialog* dialog;
  template <typename T>
  T* Numbered(const char* pattern, int n) const {
    return Control<T>(dialog, QString::fromUtf8(pattern).arg(n));
  }
  int Rows() const {
    return static_cast<int>(
        dialog->findChildren<QCheckBox*>(QRegularExpression(QStringLiteral("^QR登録_\\d+$"))).size());
  }
  QCheckBox* Tick(int n) const { return Numbered<QCheckBox>(JahisReviewDialog::Names::kTickPattern, n); }
  QSpinBox* Days(int n) const { return Numbered<QSpinBox>(JahisReviewDialog::Names::kDaysPattern, n); }
  QLineEdit* Stock(int n) const { return Numbered<QLineEdit>(JahisReviewDialog::Names::kStockPattern, n); }
  QComboBox* Hospital(int g) const { return Numbered<QComboBox>(JahisReviewDialog::Names::kHospitalPattern, g); }
  // slot_name: 朝, 昼, 夜 or 自由
  QLineEdit* Count(int n, const QString& slot_name) const {
    return Control<QLineEdit>(dialog, QStringLiteral("QR%1数_%2").arg(slot_name).arg(n));
  }
};

QString Fixture(const char* name) { return QFINDTESTDATA(QStringLiteral("jahis/") + QString::fromUtf8(name)); }

constexpr char kCatalogue[] =
    "# fixture catalogue\n"
    "ﾛｷｿﾆﾝ錠60mg\trokisoninjou６０ＭＧ\n"
    "ﾑｺｽﾀ点眼液UD2% 0.35mL\tmukosutatenganekiＵＤ２％\n";

JahisDocument FixtureA() {
  NotebookReader reader;
  reader.AddBytes(ReadAll(Fixture("fixture-A.cp932.txt")));
  return reader.Document();
}

MedicineRecord Med(const QString& name) {
  MedicineRecord r;
  r.MedName = name;
  r.Status = QStringLiteral("継続");
  return r;
}

// The bytes of one field of record n.
QByteArray FieldBytes(const QByteArray& file, int n, int offset, int width) {
  return file.mid((n - 1) * MedicineRecord::kSize + offset, width);
}

struct Screen {
  DataFixture data;
  FakeClock clock{QDateTime(QDate(2025, 1, 16), QTime(10, 0))};
  FakeWaiter waiter{&clock};
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  AppPaths paths;
  // Today's schedule, wired to the list as the program wires it.
  std::unique_ptr<AlarmController> alarms;
  std::unique_ptr<MedicineListScreen> screen;

  explicit Screen(const std::vector<MedicineRecord>& medicines) {
    paths = data.Paths();
    QDir().mkpath(paths.image_dir);
    data.WriteMedicines(medicines);
    const Services services{clock, waiter, dialogs, shell, tones};
    alarms = std::make_unique<AlarmController>(services, paths);
    screen = std::make_unique<MedicineListScreen>(services, paths, alarms->State());
    QObject::connect(screen.get(), &MedicineListScreen::MedicinesChanged, alarms.get(),
                     &AlarmController::RefreshTodayStates);
    screen->resize(Twips(18000), Twips(9380));
    screen->show();
    auto* catalogue = Control<CataloguePanel>(screen.get(), CataloguePanel::Names::kPanel);
    catalogue->SetCatalogue(ParseCatalogue(kCatalogue));
    catalogue->FillCatalogueGrid();
    screen->LoadMedicineList(1);
    screen->ShowView(MedicineView::kRegister);
  }
  QString ListPath() const { return QDir(paths.data_dir).filePath(QString::fromUtf8(kMedicineFileName)); }
  QByteArray Bytes() const { return ReadAll(ListPath()); }
  MedicineRecord Record(int n) const {
    return MedicineRecord::Decode(
        QByteArrayView(Bytes()).sliced((n - 1) * MedicineRecord::kSize, MedicineRecord::kSize));
  }
};

ImportChoice Choice(const QString& name, std::initializer_list<const char*> counts, const QString& stock = {}) {
  ImportChoice c;
  c.name = name;
  int s = kFirstSlot;
  for (const char* count : counts) c.counts[s++] = QString::fromUtf8(count);
  c.hospital = QStringLiteral("さくら整形外科クリニック");
  c.stock = stock;
  return c;
}

}  // namespace

class JahisImportTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QuietOffscreenNotes({QStringLiteral("No RHI backend")});
    qRegisterMetaType<std::vector<QrSymbol>>();
  }

  // Fixture A as the review shows it: names as the catalogue stores them,
  // the proposal, the stock, the hospital, the cautions for the comment; a
  // drug already in the list is marked and not suggested.
  void CandidatesOfFixtureA() {
    const std::vector<ImportCandidate> c =
        ImportCandidates(FixtureA(), {QStringLiteral("ﾑｺｽﾀ錠100MG ")}, CatalogueNames(ParseCatalogue(kCatalogue)));
    QCOMPARE(c.size(), size_t{2});
    QCOMPARE(c[0].name, QStringLiteral("ﾑｺｽﾀ錠100MG"));
    QVERIFY(!c[0].in_catalogue);
    QVERIFY(c[0].already_listed);
    QVERIFY(!c[0].Suggested());
    QCOMPARE(c[0].usage, QStringLiteral("１日３回毎食後"));
    QCOMPARE(c[0].proposal.units, (PerSlot<QString>{"1", "1", "1", ""}));
    QCOMPARE(StockText(c[0].amount, c[0].quantity), QStringLiteral("21"));
    QVERIFY(c[0].stock_follows_quantity);
    QCOMPARE(c[0].comment, QString());

    QCOMPARE(c[1].name, QStringLiteral("ﾛｷｿﾆﾝ錠60MG"));
    QVERIFY(c[1].in_catalogue);
    QVERIFY(c[1].Suggested());
    QCOMPARE(c[1].proposal.kind, UsageKind::kAsNeeded);
    QCOMPARE(c[1].proposal.units, (PerSlot<QString>{"", "", "", ""}));
    // Ten doses of one tablet.
    QVERIFY(c[1].stock_follows_quantity);
    QCOMPARE(StockText(c[1].amount, c[1].quantity), QStringLiteral("10"));
    QCOMPARE(c[1].comment,
             QStringLiteral("胃の不快感が続くときは薬剤師にご相談ください。\r\n服用間隔は６時間以上あけてください。"));
    QVERIFY(!c[1].comment_cut);
    QCOMPARE(c[1].hospital, QStringLiteral("医療法人社団青空会 さくら整形外科クリニック"));
    QCOMPARE(c[1].date, QDate(2025, 1, 15));
    QCOMPARE(c[1].pharmacy, QStringLiteral("みどり調剤薬局 本町店"));
  }

  // Texts longer than their fields are cut to them, and the review says so;
  // a drug named twice is suggested once.
  void LongTextsAreCutWithAWord() {
    const QString caution = QString(250, QChar(u'注'));
    const QString hospital = QString(60, QChar(u'病'));
    const QString text =
        QStringLiteral("JAHISTC08,1\r\n5,20250115,1\r\n51,") + hospital +
        QStringLiteral(",13,1,1312345,1\r\n201,1,薬Ａ,3,錠,1,,1\r\n291,1,") + caution +
        QStringLiteral(",1\r\n301,1,毎食後,7,日分,1,1,,1\r\n201,2,薬Ａ,1,錠,1,,1\r\n301,2,疼痛時,5,回分,3,1,,1\r\n");
    const JahisParse parse = ParseNotebookText(text);
    QCOMPARE(parse.problem, JahisProblem::kNone);
    const std::vector<ImportCandidate> c = ImportCandidates(parse.document, {}, {});
    QCOMPARE(c.size(), size_t{2});
    QVERIFY(c[0].comment_cut);
    QCOMPARE(SjisLength(c[0].comment), MedicineRecord::kComment);
    QVERIFY(c[0].hospital_cut);
    QCOMPARE(SjisLength(c[0].hospital), 104);  // whole characters only
    QVERIFY(c[0].Suggested());
    QVERIFY(c[1].repeated);
    QVERIFY(!c[1].Suggested());
  }

  // Everything is checked before anything is written.
  void ChoicesThatCannotBeRegistered_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("morning");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("hospital");
    QTest::addColumn<QString>("says");  // empty: fine
    QTest::addRow("fine") << "ﾛｷｿﾆﾝ錠60MG"
                          << "1"
                          << "10"
                          << "病院"
                          << "";
    QTest::addRow("full-width count fits once stored") << "ﾛｷｿﾆﾝ錠60MG"
                                                       << "１２３４５"
                                                       << ""
                                                       << ""
                                                       << "";
    QTest::addRow("no name") << ""
                             << "1"
                             << ""
                             << ""
                             << "薬名の無い薬";
    QTest::addRow("already in the list") << "ﾉﾙﾊﾞｽｸ錠"
                                         << "1"
                                         << ""
                                         << ""
                                         << "はすでに登録されています。";
    QTest::addRow("chosen twice") << "ﾑｺｽﾀ錠100MG"
                                  << "1"
                                  << ""
                                  << ""
                                  << "に二つ印が付いています。";
    QTest::addRow("count too long") << "ﾛｷｿﾆﾝ錠60MG"
                                    << "123456"
                                    << ""
                                    << ""
                                    << "朝の数「123456」は半角5文字までです。";
    QTest::addRow("stock too long") << "ﾛｷｿﾆﾝ錠60MG"
                                    << "1"
                                    << "100000"
                                    << ""
                                    << "残薬数「100000」は半角5文字までです。";
    QTest::addRow("hospital too long") << "ﾛｷｿﾆﾝ錠60MG"
                                       << "1"
                                       << "" << QString(53, QChar(u'病')) << "処方病院名は全角52文字";
    QTest::addRow("unstorable hospital") << "ﾛｷｿﾆﾝ錠60MG"
                                         << "1"
                                         << ""
                                         << "😀病院"
                                         << "処方病院名に保存できない文字があります";
  }
  void ChoicesThatCannotBeRegistered() {
    QFETCH(QString, name);
    QFETCH(QString, morning);
    QFETCH(QString, stock);
    QFETCH(QString, hospital);
    QFETCH(QString, says);
    ImportChoice c = Choice(name, {"", "", "", ""}, stock);
    c.counts[kMorning] = morning;
    c.hospital = hospital;
    std::vector<ImportChoice> choices{Choice(QStringLiteral("ﾑｺｽﾀ錠100MG"), {"1", "1", "1", ""}), c};
    const Notice problem = ImportChoicesProblem(choices, {QStringLiteral("ﾉﾙﾊﾞｽｸ錠")});
    if (says.isEmpty()) {
      QVERIFY2(problem.IsEmpty(), qPrintable(problem.text));
    } else {
      QVERIFY2(problem.text.contains(says), qPrintable(problem.text));
    }
  }

  // The drugs are registered as a registration from the catalogue registers
  // them, then get their units, hospital, stock and comment; the schedule
  // is told.
  void RegisteringWritesTheDetails() {
    Screen s({Med(QStringLiteral("ﾉﾙﾊﾞｽｸ錠"))});
    QSignalSpy changed(s.screen.get(), &MedicineListScreen::MedicinesChanged);
    QSignalSpy imported(s.screen.get(), &MedicineListScreen::MedicinesImported);
    ImportChoice loxonin = Choice(QStringLiteral("ﾛｷｿﾆﾝ錠60MG"), {"", "", "", ""}, QStringLiteral("10"));
    loxonin.comment =
        QStringLiteral("胃の不快感が続くときは薬剤師にご相談ください。\r\n服用間隔は６時間以上あけてください。");
    const int registered = s.screen->RegisterImported(
        {Choice(QStringLiteral("ﾑｺｽﾀ錠100MG"), {"1", "1", "1", ""}, QStringLiteral("21")), loxonin});
    QCOMPARE(registered, 2);
    const QByteArray bytes = s.Bytes();
    QCOMPARE(bytes.size(), 3 * MedicineRecord::kSize);
    QCOMPARE(FieldBytes(bytes, 2, 0, 12), QByteArray("\xd1\xba\xbd\xc0\x8f\xf9"
                                                     "100MG "));
    QCOMPARE(FieldBytes(bytes, 2, 504, 20), QByteArray("1    1    1         "));
    QCOMPARE(FieldBytes(bytes, 2, 2975, 5), QByteArray("21   "));
    QCOMPARE(FieldBytes(bytes, 3, 504, 20), QByteArray(20, ' '));
    QCOMPARE(FieldBytes(bytes, 3, 2975, 5), QByteArray("10   "));
    const MedicineRecord mucosta = s.Record(2);
    QCOMPARE(mucosta.Hospital, QStringLiteral("さくら整形外科クリニック"));
    QCOMPARE(mucosta.Status, QStringLiteral("継続"));
    QCOMPARE(mucosta.RegDate, QStringLiteral("2025/01/16"));
    QCOMPARE(mucosta.OwnRec, 2);
    QCOMPARE(mucosta.ImageFile, QString());
    QCOMPARE(s.Record(3).Comment, loxonin.comment);
    QCOMPARE(s.Record(3).OwnRec, 3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(imported.count(), 1);
    // The list and the units per slot follow at once.
    QCOMPARE(s.screen->ListedNames(),
             (QStringList{QStringLiteral("ﾉﾙﾊﾞｽｸ錠"), QStringLiteral("ﾑｺｽﾀ錠100MG"), QStringLiteral("ﾛｷｿﾆﾝ錠60MG")}));
    QCOMPARE(s.alarms->State().slot_totals[kNoon], qint16{1});
  }

  // A name already in the list stops the whole import, with the message a
  // registration from the catalogue gives; nothing is written.
  void ADuplicateStopsEverything() {
    Screen s({Med(QStringLiteral("ﾛｷｿﾆﾝ錠60MG"))});
    const QByteArray before = s.Bytes();
    QCOMPARE(s.screen->RegisterImported({Choice(QStringLiteral("ﾑｺｽﾀ錠100MG"), {"1", "1", "1", ""}),
                                         Choice(QStringLiteral("ﾛｷｿﾆﾝ錠60MG"), {"", "", "", ""})}),
             0);
    QCOMPARE(s.Bytes(), before);
    QVERIFY(s.dialogs.LastText().contains(QStringLiteral("ﾛｷｿﾆﾝ錠60MG\r  \rはすでに登録されています。")));
  }

  // The disk fills after the first drug: the one failure is reported and
  // the list is byte for byte what it was, a cut-short record at its end
  // included.
  void AFailureHalfWayLeavesTheListAsItWas() {
    Screen s({Med(QStringLiteral("ﾉﾙﾊﾞｽｸ錠"))});
    {
      QFile f(s.ListPath());
      QVERIFY(f.open(QIODevice::Append));
      f.write("torn record");
    }
    const QByteArray before = s.Bytes();
    struct rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2 * MedicineRecord::kSize + 100;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const int registered = s.screen->RegisterImported({Choice(QStringLiteral("ﾑｺｽﾀ錠100MG"), {"1", "1", "1", ""}),
                                                       Choice(QStringLiteral("ﾛｷｿﾆﾝ錠60MG"), {"", "", "", ""})});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    QCOMPARE(registered, 0);
    QCOMPARE(s.Bytes(), before);
    QCOMPARE(s.dialogs.Told().size(), 1);
    QVERIFY(s.dialogs.Told().front().contains(QStringLiteral("おくすり登録")));
    QCOMPARE(s.screen->ListedNames(), QStringList{QStringLiteral("ﾉﾙﾊﾞｽｸ錠")});
  }

  // The whole way as the user goes it: the button, a picture file chosen,
  // the review, "登録する".
  void FromAPictureToTheList() {
    Screen s({Med(QStringLiteral("ﾉﾙﾊﾞｽｸ錠"))});
    s.dialogs.next_file_names.push_back(Fixture("fixture-A.single.png"));
    bool reviewed = false;
    WhenModal<QrSourceDialog>(
        [&](QrSourceDialog* source) {
          WhenModal<JahisReviewDialog>(
              [&](JahisReviewDialog* review) {
                reviewed = true;
                const Review r{review};
                QCOMPARE(r.Rows(), 2);
                QVERIFY(r.Tick(1)->isChecked());
                QVERIFY(r.Tick(2)->isChecked());
                QCOMPARE(r.Count(1, QStringLiteral("昼"))->text(), QStringLiteral("1"));
                QCOMPARE(r.Hospital(1)->currentText(),
                         QStringLiteral("医療法人社団青空会 さくら整形外科クリニック"));
                QTest::mouseClick(Control<QPushButton>(review, JahisReviewDialog::Names::kRegisterButton),
                                  Qt::LeftButton);
              },
              "JahisReviewDialog");
          QTest::mouseClick(Control<QPushButton>(source, QrSourceDialog::Names::kImageButton), Qt::LeftButton);
        },
        "QrSourceDialog");
    QTest::mouseClick(Control<QPushButton>(s.screen.get(), MedicineListScreen::Names::kQrButton), Qt::LeftButton);
    QVERIFY(reviewed);
    QCOMPARE(s.screen->ListedNames(),
             (QStringList{QStringLiteral("ﾉﾙﾊﾞｽｸ錠"), QStringLiteral("ﾑｺｽﾀ錠100MG"), QStringLiteral("ﾛｷｿﾆﾝ錠60MG")}));
    const MedicineRecord mucosta = s.Record(2);
    QCOMPARE((QStringList{mucosta.CountMorning, mucosta.CountNoon, mucosta.CountEvening, mucosta.CountFree}),
             (QStringList{"1", "1", "1", ""}));
    QCOMPARE(mucosta.Hospital, QStringLiteral("医療法人社団青空会 さくら整形外科クリニック"));
    QCOMPARE(mucosta.RemainCount, QStringLiteral("21"));
    QCOMPARE(s.Record(3).RemainCount, QStringLiteral("10"));
    QVERIFY(s.dialogs.unscripted.isEmpty());
  }

  // Closing either dialog writes nothing.
  void NothingWithoutConfirmation() {
    Screen s({Med(QStringLiteral("ﾉﾙﾊﾞｽｸ錠"))});
    const QByteArray before = s.Bytes();
    s.dialogs.next_file_names.push_back(Fixture("fixture-A.single.png"));
    WhenModal<QrSourceDialog>(
        [&](QrSourceDialog* source) {
          WhenModal<JahisReviewDialog>(
              [](JahisReviewDialog* review) {
                QTest::mouseClick(Control<QPushButton>(review, JahisReviewDialog::Names::kCancelButton),
                                  Qt::LeftButton);
              },
              "JahisReviewDialog");
          source->OpenImageFile();
        },
        "QrSourceDialog");
    s.screen->RegisterFromQrCode();
    QCOMPARE(s.Bytes(), before);
  }

  // A picture with only some of a set, then one with the rest.
  void PicturesAddUpToTheSet() {
    FakeDialogs dialogs;
    QrSourceDialog source(dialogs, /*camera_available=*/false);
    dialogs.next_file_names = {Fixture("fixture-A.sa-03.png"), Fixture("fixture-A.sa-01.png")};
    source.OpenImageFile();
    source.OpenImageFile();
    QVERIFY2(dialogs.LastText().contains(QStringLiteral("QRコード 4 個のうち 2 個")), qPrintable(dialogs.LastText()));
    QVERIFY(Control<QLabel>(&source, QrSourceDialog::Names::kStatusLine)->text().contains(QStringLiteral("2・4 番目")));
    QCOMPARE(Control<QLabel>(&source, QrSourceDialog::Names::kStatusLine)->accessibleName(),
             Control<QLabel>(&source, QrSourceDialog::Names::kStatusLine)->text());
    QCOMPARE(source.result(), int(QDialog::Rejected));
    dialogs.next_file_names = {Fixture("fixture-A.sa-04.png"), Fixture("fixture-A.sa-02.png")};
    source.OpenImageFile();
    source.OpenImageFile();
    QCOMPARE(source.result(), int(QDialog::Accepted));
    QCOMPARE(source.Document().DrugCount(), 2);
  }

  // Without a camera its button cannot be pressed, and the dialog says why.
  void NoCamera() {
    FakeDialogs dialogs;
    QrSourceDialog source(dialogs, /*camera_available=*/false);
    QVERIFY(!Control<QPushButton>(&source, QrSourceDialog::Names::kCameraButton)->isEnabled());
    QCOMPARE(Control<QLabel>(&source, QrSourceDialog::Names::kCameraReason)->text(), QrSourceDialog::kNoCameraReason);
    QVERIFY(!QrSourceDialog::kNoCameraReason.isEmpty());
    source.StartCamera();
    QVERIFY(dialogs.shown.empty());
    // A camera offered: the button can be pressed.
    QrSourceDialog with_camera(dialogs, /*camera_available=*/true);
    QVERIFY(Control<QPushButton>(&with_camera, QrSourceDialog::Names::kCameraButton)->isEnabled());
  }

  // Camera frames are searched in the worker thread one at a time, the set
  // is collected over the frames with "n of m" shown, and the dialog closes
  // once it is whole.
  void CameraFramesCollectTheSet() {
    FakeDialogs dialogs;
    QrSourceDialog source(dialogs, /*camera_available=*/false);
    QrCameraReader* camera = source.CameraReader();
    QSignalSpy read(camera, &QrCameraReader::SymbolsRead);
    // The first frame comes as the camera delivers it.
    const QImage first = QImage(Fixture("fixture-A.sa-02.png")).convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(first.size(), QVideoFrameFormat::Format_BGRA8888));
    QVERIFY(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < first.height(); ++y) {
      memcpy(frame.bits(0) + y * frame.bytesPerLine(0), first.constScanLine(y), static_cast<size_t>(first.width()) * 4);
    }
    frame.unmap();
    QVERIFY(camera->SubmitFrame(frame));
    // While it is being searched, the next frame is dropped.
    QVERIFY(!camera->SubmitImage(QImage(Fixture("fixture-A.sa-01.png"))));
    QVERIFY(read.wait(5000));
    QVERIFY2(Control<QLabel>(&source, QrSourceDialog::Names::kStatusLine)
                 ->text()
                 .contains(QStringLiteral("QRコード 4 個のうち 1 個")),
             qPrintable(Control<QLabel>(&source, QrSourceDialog::Names::kStatusLine)->text()));
    for (const char* name : {"fixture-A.sa-04.png", "fixture-A.sa-01.png", "fixture-A.sa-03.png"}) {
      QVERIFY(camera->SubmitImage(QImage(Fixture(name))));
      QVERIFY(read.wait(5000));
    }
    QCOMPARE(source.result(), int(QDialog::Accepted));
    QCOMPARE(source.Document().DrugCount(), 2);
    // Problems from the camera are shown, never asked about.
    QVERIFY(dialogs.shown.empty());
  }

  // Text pasted in two parts, and a prescription code refused with its reason.
  void PastedText() {
    FakeDialogs dialogs;
    QrSourceDialog source(dialogs, false);
    Control<QPlainTextEdit>(&source, QrSourceDialog::Names::kText)
        ->setPlainText(QStringLiteral("JAHIS5\r\n1,1,1234567\r\n"));
    source.ReadPastedText();
    QVERIFY(dialogs.LastText().contains(QStringLiteral("処方箋のQRコード")));
    Control<QPlainTextEdit>(&source, QrSourceDialog::Names::kText)
        ->setPlainText(DecodeSjis(ReadAll(Fixture("fixture-B-part1.cp932.txt"))));
    source.ReadPastedText();
    QVERIFY(Control<QPlainTextEdit>(&source, QrSourceDialog::Names::kText)->toPlainText().isEmpty());
    QVERIFY(dialogs.LastText().contains(QStringLiteral("2 つ目")));
    Control<QPlainTextEdit>(&source, QrSourceDialog::Names::kText)
        ->setPlainText(DecodeSjis(ReadAll(Fixture("fixture-B-part2.cp932.txt"))));
    source.ReadPastedText();
    QCOMPARE(source.result(), int(QDialog::Accepted));
  }

  // The review: edits come back as typed, the stock follows the days, and
  // a refused choice keeps the dialog open with the reason told.
  void ReviewEdits() {
    FakeDialogs dialogs;
    const std::vector<ImportCandidate> candidates =
        ImportCandidates(FixtureA(), {QStringLiteral("ﾑｺｽﾀ錠100MG")}, CatalogueNames(ParseCatalogue(kCatalogue)));
    JahisReviewDialog review(
        candidates, {QString(), QStringLiteral("双葉クリニック")}, dialogs,
        [](const std::vector<ImportChoice>& c) { return ImportChoicesProblem(c, {QStringLiteral("ﾑｺｽﾀ錠100MG")}); });
    const Review r{&review};
    QVERIFY(!r.Tick(1)->isChecked());
    QVERIFY(Control<QLabel>(&review, QString::fromUtf8(JahisReviewDialog::Names::kMarkPattern).arg(1))
                ->text()
                .contains(QStringLiteral("登録済み")));
    QVERIFY(Control<QLabel>(&review, QString::fromUtf8(JahisReviewDialog::Names::kOriginalPattern).arg(2))
                ->text()
                .contains(QStringLiteral("疼痛時")));
    QCOMPARE(r.Stock(1)->text(), QStringLiteral("21"));
    r.Days(1)->setValue(14);
    QCOMPARE(r.Stock(1)->text(), QStringLiteral("42"));
    QCOMPARE(r.Hospital(1)->findText(QStringLiteral("双葉クリニック")), 0);
    r.Hospital(1)->setCurrentText(QStringLiteral("双葉クリニック"));
    r.Count(2, QStringLiteral("自由"))->setText(QStringLiteral("１"));
    std::vector<ImportChoice> choices = review.Choices();
    QCOMPARE(choices.size(), size_t{1});
    QCOMPARE(choices[0].name, QStringLiteral("ﾛｷｿﾆﾝ錠60MG"));
    QCOMPARE(choices[0].counts[kFree], QStringLiteral("１"));
    QCOMPARE(choices[0].hospital, QStringLiteral("双葉クリニック"));
    QCOMPARE(choices[0].stock, QStringLiteral("10"));
    // Nothing ticked: nothing to press.
    r.Tick(2)->setChecked(false);
    QVERIFY(!Control<QPushButton>(&review, JahisReviewDialog::Names::kRegisterButton)->isEnabled());
    // A drug already in the list ticked anyway is refused, the dialog stays.
    r.Tick(1)->setChecked(true);
    review.Register();
    QCOMPARE(review.result(), int(QDialog::Rejected));
    QVERIFY(dialogs.LastText().contains(QStringLiteral("はすでに登録されています。")));
    r.Tick(1)->setChecked(false);
    r.Tick(2)->setChecked(true);
    review.Register();
    QCOMPARE(review.result(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(JahisImportTest)
#include "test_jahis_import.moc"
