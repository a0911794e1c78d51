// The settings screen driven as the user drives it: the startup button over
// a real autostart folder, the panels each button shows and hides, the romaji
// picture's scroll buttons, the all-data list over the day file and its
// export read back by an independent reader.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "core/day_file.h"
#include "core/messages.h"
#include "platform/autostart.h"
#include "record/event_editor.h"
#include "report_logic/spreadsheet_export.h"
#include "settings/romaji_panel.h"
#include "settings/settings_screen.h"
#include "settings/settings_texts.h"
#include "settings_logic/all_data.h"
#include "support/controls.h"
#include "support/data_fixture.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/grid_input.h"
#include "support/hover_probe.h"
#include "support/xls_reader.h"
#include "ui/colours.h"
#include "ui/grid.h"
#include "ui/twips.h"

namespace {

// Builds expected texts through the same notice formatting the screen uses, so comparisons hold
// whatever the layout of the lines.
QString Lines(std::initializer_list<QString> lines) { return LinesNotice(lines, Dialogs::Icon::kInformation).text; }

// The program and icon paths given to the autostart entry; EntryText comparisons use the same
// pair.
const QString kProgram = QStringLiteral("/opt/ヤクトキ/yakutoki");
const QString kIcon = QStringLiteral("/opt/ヤクトキ/yakutoki.png");

// The helpers look up the romaji panel's children by their object names.
QPushButton* UpButton(const RomajiPanel* panel) { return Control<QPushButton>(panel, RomajiPanel::Names::kUpButton); }
QPushButton* DownButton(const RomajiPanel* panel) {
  return Control<QPushButton>(panel, RomajiPanel::Names::kDownButton);
}
RomajiPicture* PictureOf(const RomajiPanel* panel) {
  return Control<RomajiPicture>(panel, RomajiPanel::Names::kPicture);
}
QWidget* PictureWindow(const RomajiPanel* panel) { return Control<QWidget>(panel, RomajiPanel::Names::kPictureWindow); }

// A program directory with a day file, an autostart folder of its own, and
// the screen over them as the main window shows it.
struct Fixture {
  // Members are built in declaration order: the waiter takes the clock's address, and the screen
  // takes the autostart object, so each comes after what it uses. Destruction runs in reverse, so
  // the screen goes before the autostart object.
  DataFixture data;
  QTemporaryDir home;
  FakeClock clock{QDateTime(QDate(2024, 5, 15), QTime(10, 0))};
  FakeWaiter waiter{&clock};
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  std::unique_ptr<XdgAutostart> autostart;
  std::unique_ptr<SettingsScreen> screen;

  // By default there are 100 days from 2024-05-01, and the clock is at 2024-05-15 10:00, so today
  // is row 15 of the all-data list.
  explicit Fixture(const QDate& first_day = QDate(2024, 5, 1), int days = 100) {
    data.MakeDays(first_day, days);
    autostart = std::make_unique<XdgAutostart>(AutostartDir(), kProgram, kIcon, home.path());
    // The editor is created before the screen and given to it; its event list is loaded only after
    // the screen exists.
    auto* editor = new EventEditor(dialogs, data.Paths().settings_dir);
    screen = std::make_unique<SettingsScreen>(Services{clock, waiter, dialogs, shell, tones}, data.Paths(), *autostart,
                                              editor);
    editor->LoadEventList();
    // 17900 by 9400 twips is the baseline size the list-size rows compute from.
    screen->resize(Twips(17900), Twips(9400));
    screen->show();
    // Waiting for exposure makes visibility and geometry checks see a laid-out window.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
  }
  // The autostart folder lies under the temporary home and is not created by the fixture, so the
  // first registration must create it.
  QString AutostartDir() const { return home.filePath(QStringLiteral(".config/autostart")); }
  QString Entry() const { return autostart->EntryPath(); }
  template <typename T>
  T* Control(const QString& name) const {
    return ::Control<T>(screen.get(), name);
  }
  QPushButton* AllDataButton() const { return Control<QPushButton>(SettingsScreen::Names::kAllDataButton); }
  QPushButton* StartupButton() const { return Control<QPushButton>(SettingsScreen::Names::kStartupButton); }
  QPushButton* RomajiButton() const { return Control<QPushButton>(SettingsScreen::Names::kRomajiButton); }
  QPushButton* EditorButton() const { return Control<QPushButton>(SettingsScreen::Names::kEditorButton); }
  QPushButton* ExportButton() const { return Control<QPushButton>(SettingsScreen::Names::kExportButton); }
  Grid* AllDataGrid() const { return Control<Grid>(SettingsScreen::Names::kAllDataGrid); }
  EventEditor* Editor() const { return Control<EventEditor>(SettingsScreen::Names::kEditor); }
  QWidget* Options() const { return Control<QWidget>(SettingsScreen::Names::kOptions); }
  QString Caption() const { return StartupButton()->text(); }
  RomajiPanel* Romaji() const { return Control<RomajiPanel>(RomajiPanel::Names::kPanel); }
  QString ExportPath() const { return data.Paths().ExportDir() + QStringLiteral("全データ出力.xls"); }
  bool NothingUnscripted() const { return dialogs.unscripted.isEmpty(); }
};

// Pixel positions are converted back to twips for comparison with the layout constants.
QPoint TwipsPos(const QWidget* w) { return {PixelsToTwips(w->x()), PixelsToTwips(w->y())}; }

}  // namespace

class SettingsScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // ------------------------------------------------ start with the computer

  void CheckSetsTheCaptionFromTheEntry() {
    // With this word, StartupShortcut only checks: it returns the word, sets the caption from
    // whether the entry file exists, and shows no dialog.
    Fixture f;
    QCOMPARE(f.screen->StartupShortcut(QStringLiteral("検査")), QStringLiteral("検査"));
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップへ登録"));
    QVERIFY(QDir().mkpath(f.AutostartDir()));
    QVERIFY(WriteRaw(f.Entry(), "[Desktop Entry]\n"));
    f.screen->StartupShortcut(QStringLiteral("検査"));
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップから解除"));
    QVERIFY(f.dialogs.shown.empty());
  }

  // Each click asks once and then reports once; the caption flips with the file, and the written
  // file equals EntryText for the fixture's paths.
  void RegisterThenRemove() {
    Fixture f;
    f.screen->StartupShortcut(QStringLiteral("検査"));
    f.dialogs.next_answers = {true};
    f.StartupButton()->click();
    QCOMPARE(f.dialogs.Asked(), QStringList{LinesNotice({QStringLiteral("このアプリをスタートアップに登録できます。"),
                                                         QStringLiteral("実行しますか?")},
                                                        Dialogs::Icon::kQuestion)
                                                .text});
    QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::kQuestion);
    QCOMPARE(f.dialogs.Told(), QStringList{Lines({QStringLiteral("登録が完了しました。")})});
    QCOMPARE(f.dialogs.shown[1].icon, Dialogs::Icon::kInformation);
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップから解除"));
    QCOMPARE(ReadAll(f.Entry()), XdgAutostart::EntryText(kProgram, kIcon, f.home.path()));

    f.dialogs.shown.clear();
    f.dialogs.next_answers = {true};
    f.StartupButton()->click();
    QCOMPARE(f.dialogs.Asked(),
             QStringList{LinesNotice({QStringLiteral("スタートアップからこのアプリの登録を解除できます。"),
                                      QStringLiteral("実行しますか?")},
                                     Dialogs::Icon::kQuestion)
                             .text});
    QCOMPARE(f.dialogs.Told(), QStringList{Lines({QStringLiteral("登録を解除しました。")})});
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップへ登録"));
    QVERIFY(!QFileInfo::exists(f.Entry()));
    QVERIFY(f.NothingUnscripted());
  }

  // An entry that is there already (put there by hand, or by an older
  // version) is overwritten; registering again keeps the caption.
  void RegisteringTwiceKeepsTheRemoveCaption() {
    // The entry appears after the screen was built, so the caption still offers to register until
    // an action updates it.
    Fixture f;
    QVERIFY(QDir().mkpath(f.AutostartDir()));
    QVERIFY(WriteRaw(f.Entry(), "[Desktop Entry]\nExec=/old/place/yakutoki\n"));
    // The caption was set before the entry appeared.
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップへ登録"));
    f.dialogs.next_answers = {true};
    f.StartupButton()->click();
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップから解除"));
    QCOMPARE(ReadAll(f.Entry()), XdgAutostart::EntryText(kProgram, kIcon, f.home.path()));

    f.dialogs.next_answers = {true};
    // Registering through the shortcut when already registered returns its word, rewrites the file
    // and keeps the remove caption.
    QCOMPARE(f.screen->StartupShortcut(QStringLiteral("登録")), QStringLiteral("登録"));
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップから解除"));
    QCOMPARE(ReadAll(f.Entry()), XdgAutostart::EntryText(kProgram, kIcon, f.home.path()));
    QVERIFY(f.NothingUnscripted());
  }

  void NoChangesNothing_data() {
    QTest::addColumn<bool>("registered");
    QTest::addRow("register, No") << false;
    QTest::addRow("remove, No") << true;
  }
  // Rows cover No to the register question and No to the remove question.
  void NoChangesNothing() {
    QFETCH(bool, registered);
    Fixture f;
    const QByteArray before = "[Desktop Entry]\nExec=/by/hand\n";
    if (registered) {
      QVERIFY(QDir().mkpath(f.AutostartDir()));
      QVERIFY(WriteRaw(f.Entry(), before));
    }
    f.screen->StartupShortcut(QStringLiteral("検査"));
    const QString caption = f.Caption();
    f.dialogs.next_answers = {false};
    f.StartupButton()->click();
    // After No, the question is the only dialog, and the caption and file are untouched.
    QCOMPARE(f.dialogs.shown.size(), size_t(1));  // the question, nothing after it
    QCOMPARE(f.Caption(), caption);
    QCOMPARE(QFileInfo::exists(f.Entry()), registered);
    if (registered) QCOMPARE(ReadAll(f.Entry()), before);
    f.dialogs.next_answers = {false};
    // Answered No, the shortcut returns the cancel word instead of the word it was given.
    QCOMPARE(f.screen->StartupShortcut(registered ? QStringLiteral("削除") : QStringLiteral("登録")),
             QStringLiteral("キャンセル"));
  }

  // After the file is deleted by hand, the caption still offers removal; the click then finds
  // nothing, asks nothing, and reports with one information notice.
  void EntryDeletedByHandThenRemove() {
    Fixture f;
    f.dialogs.next_answers = {true};
    f.StartupButton()->click();
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップから解除"));
    QVERIFY(QFile::remove(f.Entry()));
    f.dialogs.shown.clear();
    f.StartupButton()->click();
    QCOMPARE(f.dialogs.Told(),
             QStringList{Lines({QStringLiteral("このアプリはスタートアップに登録されていません。")})});
    QCOMPARE(f.dialogs.shown.size(), size_t(1));
    QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::kInformation);
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップへ登録"));
    QVERIFY(f.NothingUnscripted());
  }

  // A registration or removal that fails is reported with the file and the
  // reason, and the caption says what is there.
  void FailuresAreReportedNotSwallowed() {
    // Registration fails because a plain file blocks the folder: an error report follows the
    // question, and the caption stays on register.
    Fixture f;
    // A file where the autostart folder should be.
    QVERIFY(QDir().mkpath(f.home.filePath(QStringLiteral(".config"))));
    QVERIFY(WriteRaw(f.AutostartDir(), "in the way"));
    f.dialogs.next_answers = {true};
    f.StartupButton()->click();
    QCOMPARE(f.dialogs.shown.size(), size_t(2));
    QCOMPARE(f.dialogs.shown[1].title, kErrorReportTitle);
    QVERIFY2(f.dialogs.shown[1].text.contains(QStringLiteral("スタートアップ登録")),
             qPrintable(f.dialogs.shown[1].text));
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップへ登録"));

    // A folder standing where the entry is: it cannot be removed.
    QVERIFY(QFile::remove(f.AutostartDir()));
    // A folder at the entry's path counts as registered but cannot be removed, so an error report
    // follows and the remove caption stays.
    QVERIFY(QDir().mkpath(f.Entry() + QStringLiteral("/inside")));
    f.screen->StartupShortcut(QStringLiteral("検査"));
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップから解除"));
    f.dialogs.shown.clear();
    f.dialogs.next_answers = {true};
    f.StartupButton()->click();
    QCOMPARE(f.dialogs.shown.size(), size_t(2));
    QCOMPARE(f.dialogs.shown[1].title, kErrorReportTitle);
    QVERIFY(!f.dialogs.Told().contains(Lines({QStringLiteral("登録を解除しました。")})));
    QCOMPARE(f.Caption(), QStringLiteral("スタートアップから解除"));
    QVERIFY(f.NothingUnscripted());
  }

  // ------------------------------------------------ panels

  void FirstOpening() {
    // On the first opening, the editor at 2880 twips and the romaji table at 6840 are shown
    // together, both at top 240; the list, its export button, the kind picker and the options are
    // hidden.
    Fixture f;
    QVERIFY(f.Romaji()->isVisible());
    QCOMPARE(TwipsPos(f.Romaji()), QPoint(6840, 240));
    QCOMPARE(f.Romaji()->size(), QSize(Twips(10455), Twips(8355)));
    QVERIFY(f.Editor()->isVisible());
    QCOMPARE(TwipsPos(f.Editor()), QPoint(2880, 240));
    // Side by side, neither over the other.
    QVERIFY(f.Editor()->geometry().right() < f.Romaji()->x());
    QVERIFY(!f.AllDataGrid()->isVisible());
    QVERIFY(!f.ExportButton()->isVisible());
    QVERIFY(!f.Editor()->KindPicker()->isVisible());
    QVERIFY(!f.Options()->isVisible());

    // Esc leaves the table; the keyboard is back on the button that shows it.
    QTest::keyClick(f.Romaji(), Qt::Key_Escape);
    QVERIFY(!f.Romaji()->isVisible());
    QCOMPARE(f.screen->focusWidget(), f.RomajiButton());
  }

  // Each button's effect on the panels, from the first opening on.
  // Letters: a all-data, e event editor, r romaji, s startup.
  // Expected: romaji left in twips or -1 when hidden; editor likewise; the
  // list and its export button shown.
  void ButtonsSwitchThePanels_data() {
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("romaji");
    QTest::addColumn<int>("editor");
    QTest::addColumn<bool>("list");
    // Traced: a first r moves the romaji to 2700 and hides the editor, a second hides it, and a
    // third shows it at 2820, a different left. After any press, a shown editor sits at top 360,
    // not the 240 of the first opening.
    QTest::addRow("romaji with both shown: beside, editor hidden") << "r" << 2700 << -1 << false;
    QTest::addRow("romaji again hides it") << "rr" << -1 << -1 << false;
    QTest::addRow("and once more shows it") << "rrr" << 2820 << -1 << false;
    QTest::addRow("all data") << "a" << -1 << -1 << true;
    QTest::addRow("romaji after all data") << "ar" << 2820 << -1 << false;
    QTest::addRow("editor after all data") << "ae" << -1 << 2700 << false;
    QTest::addRow("editor with the romaji shown keeps both") << "rrre" << 6840 << 2700 << false;
    QTest::addRow("romaji then hides the editor") << "rrrer" << 2700 << -1 << false;
    // Startup is answered No here, and still every panel is hidden.
    QTest::addRow("startup hides everything") << "as" << -1 << -1 << false;
  }
  void ButtonsSwitchThePanels() {
    QFETCH(QString, presses);
    QFETCH(int, romaji);
    QFETCH(int, editor);
    QFETCH(bool, list);
    Fixture f;
    // The letters are pressed in order; the startup answer is scripted to No so that no file
    // changes.
    for (QChar p : presses) {
      if (p == u'a') f.AllDataButton()->click();
      if (p == u'e') f.EditorButton()->click();
      if (p == u'r') f.RomajiButton()->click();
      if (p == u's') {
        f.dialogs.next_answers = {false};
        f.StartupButton()->click();
      }
    }
    QCOMPARE(f.Romaji()->isVisible(), romaji >= 0);
    if (romaji >= 0) QCOMPARE(PixelsToTwips(f.Romaji()->x()), romaji);
    QCOMPARE(f.Editor()->isVisible(), editor >= 0);
    if (editor >= 0) QCOMPARE(TwipsPos(f.Editor()), QPoint(editor, 360));
    QCOMPARE(f.AllDataGrid()->isVisible(), list);
    QCOMPARE(f.ExportButton()->isVisible(), list);
    QVERIFY(!f.Editor()->KindPicker()->isVisible());
    if (romaji >= 0 && editor >= 0) QVERIFY(f.Editor()->geometry().right() < f.Romaji()->x());
    // Alone, the editor has the room for longer events.
    if (romaji < 0 && editor >= 0) QCOMPARE(f.Editor()->width(), Twips(4600));
  }

  // The kind picker comes up just right of the editor, over the romaji
  // table, sets the kind, and goes when the user turns elsewhere.
  void KindPickerStandsBesideTheEditor() {
    // The window must be active so that moving focus elsewhere can hide the picker.
    Fixture f;
    f.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
    EventEditor* editor = f.Editor();
    QListWidget* picker = editor->KindPicker();
    // Clicking cell (3, 2) of the editor grid opens the kind picker.
    ClickGridCell(editor->EditorGrid(), 3, 2);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->parentWidget(), f.screen.get());
    QVERIFY(picker->x() > editor->geometry().right());
    QVERIFY(picker->geometry().right() < f.Romaji()->geometry().right());
    QVERIFY(picker->y() >= editor->y());
    // Above the romaji table, not under it.
    QCOMPARE(f.screen->childAt(picker->geometry().center()), picker->viewport());
    // Item 3 writes its kind into the cell, and the picker stays open until focus moves to the
    // picture window.
    QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, picker->visualItemRect(picker->item(3)).center());
    QCOMPARE(editor->EditorGrid()->Text(3, 2), QStringLiteral("その他"));
    QVERIFY(picker->isVisible());
    PictureWindow(f.Romaji())->setFocus();
    QVERIFY(!picker->isVisible());
  }

  // HoverProbe returns the hover text over a widget or point; empty areas return an empty string.
  void HoverTexts() {
    Fixture f;
    HoverProbe hover;
    f.AllDataButton()->click();
    QCOMPARE(hover.Over(f.AllDataButton()), QStringLiteral("服薬実績、１行日記の全データを表示します。（Alt+D）"));
    QCOMPARE(hover.Over(f.StartupButton()),
             QStringLiteral("このアプリをPC起動時に自動的に実行するように設定および解除します。"));
    QCOMPARE(hover.Over(f.RomajiButton()),
             QStringLiteral("ヘボン式ローマ字綴方表を表示します。おくすりリストの検索時、濁音、半濁音、吃音に迷ったとき"
                            "参照してください。"));
    QCOMPARE(hover.Over(f.EditorButton()), QStringLiteral("記念日などのイベントを修正、登録できます。"));
    QCOMPARE(hover.Over(f.screen.get(), QPoint(Twips(1000), Twips(8000))), QString());
    f.RomajiButton()->click();
    for (QPushButton* b : {UpButton(f.Romaji()), DownButton(f.Romaji())})
      QCOMPARE(hover.Over(b), QStringLiteral("画像を上下に移動します。+Shiftで大きく移動できます。"));
    QCOMPARE(hover.Over(PictureWindow(f.Romaji()), QPoint(100, 100)), QString());
  }

  // ------------------------------------------------ romaji picture

  void ScrollStepsAndLimits_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("big");
    QTest::addColumn<int>("to");
    // Steps are 640 twips, or 2560 when big. The limits are -15000 upward and 300 downward, tested
    // before moving: from -14999 a step still goes to -15639, and a big step from -14080 reaches
    // -16640.
    QTest::addRow("up") << 0 << true << false << -640;
    QTest::addRow("up, big") << 0 << true << true << -2560;
    QTest::addRow("up at the limit") << -15000 << true << false << -15000;
    QTest::addRow("up just above it passes it") << -14999 << true << false << -15639;
    QTest::addRow("big step passes it by less than a step") << -14080 << true << true << -16640;
    QTest::addRow("down") << -640 << false << false << 0;
    QTest::addRow("down at the limit") << 300 << false << false << 300;
    // From 299, below the lower limit of 300, a big step down still moves, to 2859.
    QTest::addRow("down just below it") << 299 << false << true << 2859;
  }
  void ScrollStepsAndLimits() {
    QFETCH(int, from);
    QFETCH(bool, up);
    QFETCH(bool, big);
    QFETCH(int, to);
    QCOMPARE(ScrollRomaji(from, up ? RomajiDirection::kUp : RomajiDirection::kDown, big), to);
  }

  // Pressed with the mouse, as the user does, 24 times up and 25 down.
  void PressingUpStopsAtTheBottomOfThePicture() {
    Fixture f;
    RomajiPanel* panel = f.Romaji();
    QCOMPARE(panel->Position(), 0);
    // 23 presses give -14720, still above -15000, so the 24th reaches -15360 and later presses do
    // nothing.
    for (int i = 0; i < 30; ++i) {
      QTest::mousePress(UpButton(panel), Qt::LeftButton);
      QTest::mouseRelease(UpButton(panel), Qt::LeftButton);
      if (i == 23) QCOMPARE(panel->Position(), -15360);
    }
    QCOMPARE(panel->Position(), -15360);
    QCOMPARE(PictureOf(panel)->y(), Twips(-15360));
    // The picture's last line of text (down to pixel row 1545 of its 1580)
    // is in the window there.
    const int last_text = PictureOf(panel)->y() + PictureOf(panel)->height() * 1545 / 1580;
    QVERIFY2(last_text <= PictureWindow(panel)->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(last_text).arg(PictureWindow(panel)->height())));
    // From -15360, 24 presses reach 0 and the 25th reaches 640, past the limit of 300; right
    // clicks alternate with left clicks and scroll as well.
    for (int i = 0; i < 30; ++i) {
      QTest::mousePress(DownButton(panel), i % 2 ? Qt::RightButton : Qt::LeftButton);
      QTest::mouseRelease(DownButton(panel), i % 2 ? Qt::RightButton : Qt::LeftButton);
      if (i == 24) QCOMPARE(panel->Position(), 640);
    }
    QCOMPARE(panel->Position(), 640);
    QCOMPARE(PictureOf(panel)->y(), Twips(640));
  }

  void ModifiersMakeBigSteps_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    // Any of Shift, Ctrl or Alt turns one press into a big step of 2560.
    QTest::addRow("none") << int(Qt::NoModifier) << -640;
    QTest::addRow("Shift") << int(Qt::ShiftModifier) << -2560;
    QTest::addRow("Ctrl") << int(Qt::ControlModifier) << -2560;
    QTest::addRow("Alt") << int(Qt::AltModifier) << -2560;
  }
  void ModifiersMakeBigSteps() {
    QFETCH(int, modifiers);
    QFETCH(int, to);
    Fixture f;
    QTest::mousePress(UpButton(f.Romaji()), Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    QTest::mouseRelease(UpButton(f.Romaji()), Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.Romaji()->Position(), to);
  }

  // Without a mouse: the buttons with Space, the picture window with the
  // arrow and page keys (Down shows what lies below) and the wheel.
  void KeyboardMovesThePicture() {
    Fixture f;
    RomajiPanel* panel = f.Romaji();
    UpButton(panel)->setFocus();
    QTest::keyClick(UpButton(panel), Qt::Key_Space);
    QCOMPARE(panel->Position(), -640);
    QTest::keyClick(DownButton(panel), Qt::Key_Space);
    QCOMPARE(panel->Position(), 0);
    QWidget* window = PictureWindow(panel);
    QCOMPARE(window->focusPolicy(), Qt::StrongFocus);
    // Traced: Down -640, PageDown -2560 to -3200, Shift+Up +2560 to -640, PageUp +2560 to 1920,
    // and a second PageUp stays put because 1920 is past 300.
    QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(panel->Position(), -640);
    QTest::keyClick(window, Qt::Key_PageDown);
    QCOMPARE(panel->Position(), -3200);
    QTest::keyClick(window, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(panel->Position(), -640);
    QTest::keyClick(window, Qt::Key_PageUp);
    QCOMPARE(panel->Position(), 1920);
    QTest::keyClick(window, Qt::Key_PageUp);  // past the lower limit: no further
    QCOMPARE(panel->Position(), 1920);
    // One wheel notch of -120 moves one small step, from 1920 to 1280.
    QWheelEvent wheel(QPointF(50, 50), window->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
    QCOMPARE(panel->Position(), 1280);
  }

  // ------------------------------------------------ all data

  void AllDataListsEveryDay() {
    // 120 days from 2024-05-01 give 121 rows with the header; record 10 is 2024-05-10.
    Fixture f(QDate(2024, 5, 1), 120);
    f.data.SetStatuses(QDate(2024, 5, 10), 3, 2, 4, 0);
    {
      // Writes record 10 directly through DayFile, reading it first so that only three fields
      // change.
      DayFile file(f.data.data_dir);
      QVERIFY(!file.OpenDayFile());
      DayRecord r;
      QVERIFY(!file.Read(10, &r));
      r.Anniversary = QStringLiteral("誕生日");
      r.Garbage = QStringLiteral("可燃ゴミ");
      r.SaveFlag = 1;
      QVERIFY(!file.Write(10, r));
    }
    f.AllDataButton()->click();
    Grid* g = f.AllDataGrid();
    QCOMPARE(g->Cols(), 12);
    QCOMPARE(g->Rows(), 121);
    const QStringList headers = {"No",           "日付",     "曜日",   "朝服薬",   "昼服薬", "夜服薬",
                                 "自由設定服薬", "１行日記", "記念日", "ゴミだし", "＃Rec5", "保存FLG"};
    for (int c = 0; c < 12; ++c) QCOMPARE(g->Text(0, c), headers[c]);
    const QStringList day10 = {"10",      "2024/05/10", "金",     "飲んだ(3)", "忘れ(2)", "中止(4)",
                               "なし(0)", "日記10",     "誕生日", "可燃ゴミ",  "10",      "1"};
    for (int c = 0; c < 12; ++c) QCOMPARE(g->Text(10, c), day10[c]);
    // May 1 plus 119 days is August 28.
    QCOMPARE(g->Text(120, kAllDate), QStringLiteral("2024/08/28"));
    QCOMPARE(g->Text(120, kAllWeekday), QStringLiteral("水"));
    QVERIFY(!g->Editable());

    // Today (2024/05/15) is row 15: coloured from the date on, with three
    // days above it at the top.
    for (int c = 1; c < 12; ++c) QCOMPARE(g->BackColor(15, c), kLightCyan);
    QVERIFY(g->BackColor(15, 0) != kLightCyan);
    QVERIFY(g->BackColor(14, 1) != kLightCyan);
    QTRY_COMPARE(g->TopRow(), 12);
    QVERIFY(f.NothingUnscripted());
  }

  // The list covers the file's own days, however far they reach, and a
  // file that does not hold today colours nothing and starts at the top.
  void AllDataFollowsTheFilesRange_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("today_row");
    // Traced: December has 31 days, so 2038-01-05 is row 36; 2024 to 2039 is 16 years with 4 leap
    // days, 5844 days, so 2039-12-31 is row 5844.
    QTest::addRow("past 2037") << QDate(2037, 12, 1) << 800 << QDate(2038, 1, 5) << 36;
    QTest::addRow("fifteen years and more") << QDate(2024, 1, 1) << 5479 + 731 << QDate(2039, 12, 31) << 5844;
    // When today lies outside the file, no row is coloured and the list starts at row 1.
    QTest::addRow("today after the file") << QDate(2024, 1, 1) << 30 << QDate(2024, 5, 15) << 0;
    QTest::addRow("today before the file") << QDate(2024, 6, 1) << 30 << QDate(2024, 5, 15) << 0;
  }
  void AllDataFollowsTheFilesRange() {
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QDate, today);
    QFETCH(int, today_row);
    Fixture f(first, days);
    f.clock.Set(QDateTime(today, QTime(9, 0)));
    f.AllDataButton()->click();
    Grid* g = f.AllDataGrid();
    QCOMPARE(g->Rows(), days + 1);
    QCOMPARE(g->Text(days, kAllDate), first.addDays(days - 1).toString(QStringLiteral("yyyy/MM/dd")));
    int coloured = 0;
    for (int r = 1; r <= days; ++r)
      if (g->BackColor(r, kAllDate) == kLightCyan) ++coloured;
    QCOMPARE(coloured, today_row > 0 ? 1 : 0);
    if (today_row > 0) {
      QCOMPARE(g->Text(today_row, kAllDate), today.toString(QStringLiteral("yyyy/MM/dd")));
      QCOMPARE(g->BackColor(today_row, kAllSaveFlag), kLightCyan);
    }
    // The top row is today's row minus 3, but not above row 1.
    QTRY_COMPARE(g->TopRow(), std::max(1, today_row - 3));
  }

  void AllDataReadsTheFileAgainEachTime() {
    Fixture f;
    f.AllDataButton()->click();
    QCOMPARE(f.AllDataGrid()->Text(15, kAllMorning), QStringLiteral("なし(0)"));
    // The statuses change while the list is hidden; showing it again must show the new values.
    f.data.SetStatuses(QDate(2024, 5, 15), 3, 1, 1, 0);
    f.RomajiButton()->click();
    f.AllDataButton()->click();
    QCOMPARE(f.AllDataGrid()->Text(15, kAllMorning), QStringLiteral("飲んだ(3)"));
    QCOMPARE(f.AllDataGrid()->Text(15, kAllNoon), QStringLiteral("待ち(1)"));
  }

  void AMissingDayFileIsReported() {
    Fixture f;
    // With the day file gone, showing the list reports an error and leaves only the header row;
    // showing it does not create the file again.
    QVERIFY(QFile::remove(QDir(f.data.data_dir).filePath(QStringLiteral("Myイベント.dat"))));
    f.AllDataButton()->click();
    QCOMPARE(f.dialogs.shown.size(), size_t(1));
    QCOMPARE(f.dialogs.shown[0].title, kErrorReportTitle);
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("全データ表示")));
    QCOMPARE(f.AllDataGrid()->Rows(), 1);
    QVERIFY(!QFileInfo::exists(QDir(f.data.data_dir).filePath(QStringLiteral("Myイベント.dat"))));
  }

  // The list fills the screen from its corner; a resize follows the
  // screen's size unless that leaves the list too small.
  void ListFollowsTheScreensSize_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("list_width");
    QTest::addColumn<int>("list_height");
    // Traced: 22000 wide gives 22000 - 3000 - 350 = 18650 and 12000 high gives 11120; 13000 is too
    // narrow, so the first width of 14200 stays; a height of 5500 keeps 8520, but the width
    // follows with the 350 margin.
    QTest::addRow("larger") << 22000 << 12000 << 22000 - 3000 - 350 << 12000 - 180 - 700;
    QTest::addRow("too narrow keeps the width") << 13000 << 9400 << 17900 - 3000 - 700 << 9400 - 180 - 700;
    QTest::addRow("too low keeps the height") << 17900 << 5500 << 17900 - 3000 - 350 << 9400 - 180 - 700;
  }
  void ListFollowsTheScreensSize() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, list_width);
    QFETCH(int, list_height);
    Fixture f;
    f.AllDataButton()->click();
    Grid* g = f.AllDataGrid();
    // Twips go through whole pixels: a pixel either way.
    const auto near = [](int pixels, int twips) { return std::abs(pixels - Twips(twips)) <= 1; };
    // Before any resize, the list starts at 3000,180 with a margin of 700 on the right.
    QCOMPARE(TwipsPos(g), QPoint(3000, 180));
    QVERIFY(near(g->width(), 17900 - 3000 - 700));
    QVERIFY(near(g->height(), 9400 - 180 - 700));
    f.screen->resize(Twips(width), Twips(height));
    QVERIFY2(near(g->width(), list_width), qPrintable(QString::number(g->width())));
    QVERIFY2(near(g->height(), list_height), qPrintable(QString::number(g->height())));
  }

  // ------------------------------------------------ export

  void ExportWritesTheListAnIndependentReaderOpens() {
    Fixture f(QDate(2024, 5, 1), 40);
    f.data.SetStatuses(QDate(2024, 5, 14), 3, 3, 2, 0);
    QVERIFY(QDir().mkpath(f.data.Paths().ExportDir()));
    // A previous export is there, to show that it gets replaced.
    QVERIFY(WriteRaw(f.ExportPath(), "the previous export"));
    f.AllDataButton()->click();
    f.dialogs.next_answers = {true};
    f.ExportButton()->click();
    QCOMPARE(f.dialogs.Asked(),
             QStringList{LinesNotice({QStringLiteral("現在表示されているデータをエクセル形式で出力し表示します。"),
                                      QStringLiteral("前回出力した「全データ出力.xls」は新しい内容に置き換わります。"),
                                      QStringLiteral("表示にはマイクロソフトエクセルが必要です。"),
                                      QStringLiteral("実行しますか?")},
                                     Dialogs::Icon::kQuestion)
                             .text});
    // Yes writes the file and then hands it to the shell to open.
    QCOMPARE(f.shell.opened, QStringList{f.ExportPath()});

    QJsonObject sheet;
    QString error;
    QVERIFY2(ReadWorkbook(f.ExportPath(), &sheet, &error), qPrintable(error));
    Grid* g = f.AllDataGrid();
    // 40 days plus the header give 41 rows, and every cell must match the grid.
    QCOMPARE(sheet.value(QStringLiteral("rows")).toInt(), 41);
    QCOMPARE(sheet.value(QStringLiteral("cols")).toInt(), 12);
    for (int r = 0; r < g->Rows(); ++r)
      for (int c = 0; c < 12; ++c) QCOMPARE(SheetText(sheet, r, c), g->Text(r, c));
    QCOMPARE(SheetText(sheet, 14, kAllMorning), QStringLiteral("飲んだ(3)"));
    QCOMPARE(SheetText(sheet, 14, kAllEvening), QStringLiteral("忘れ(2)"));
    // Today's row keeps its colour in the sheet.
    QCOMPARE(SheetCell(sheet, 15, kAllDate).value(QStringLiteral("fill")).toString(), QStringLiteral("00ffff"));
    // Only the export itself is left in the folder, with no temporary file.
    QCOMPARE(QDir(f.data.Paths().ExportDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("全データ出力.xls")});
    QVERIFY(f.NothingUnscripted());
  }

  // Alt+D shows all data and Alt+E exports it, from anywhere on the screen;
  // Alt+E does nothing while there is nothing shown to export.
  void KeysShowAndExport() {
    Fixture f;
    f.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
    f.StartupButton()->setFocus();
    // Before the list is shown, Alt+E opens no dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QVERIFY(f.dialogs.shown.empty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QVERIFY(f.AllDataGrid()->isVisible());
    f.dialogs.next_answers = {true};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QVERIFY(QFileInfo::exists(f.ExportPath()));
    QCOMPARE(f.shell.opened, QStringList{f.ExportPath()});
  }

  // No writes no file and opens nothing; the question is the only dialog.
  void ExportAnsweredNoWritesNothing() {
    Fixture f;
    f.AllDataButton()->click();
    f.dialogs.next_answers = {false};
    f.ExportButton()->click();
    QVERIFY(!QFileInfo::exists(f.ExportPath()));
    QVERIFY(f.shell.opened.isEmpty());
    QCOMPARE(f.dialogs.shown.size(), size_t(1));
  }

  void ExportFailureIsReportedAndKeepsTheFormerFile() {
    Fixture f;
    f.AllDataButton()->click();
    // A folder stands where the export goes.
    QVERIFY(QDir().mkpath(f.ExportPath()));
    f.dialogs.next_answers = {true};
    f.ExportButton()->click();
    QCOMPARE(f.dialogs.shown.size(), size_t(2));
    QCOMPARE(f.dialogs.shown[1].title, kErrorReportTitle);
    QVERIFY(f.dialogs.shown[1].text.contains(QStringLiteral("エクセル出力")));
    QVERIFY(f.shell.opened.isEmpty());
    QVERIFY(QFileInfo(f.ExportPath()).isDir());
  }

  void WithoutASpreadsheetProgramTheFileIsNamed() {
    Fixture f;
    f.AllDataButton()->click();
    // The shell reports that it could not open the file, so one notice gives the path of the file
    // that was written.
    f.shell.answer = false;
    f.dialogs.next_answers = {true};
    f.ExportButton()->click();
    QVERIFY(QFileInfo::exists(f.ExportPath()));
    QCOMPARE(f.dialogs.Told().size(), 1);
    QVERIFY(f.dialogs.Told()[0].contains(f.ExportPath()));
  }

  // ------------------------------------------------ options

  void OptionsAreaShowsWhatIsPutThere() {
    // The options area stays hidden until something is added, and then lies below the export
    // button.
    Fixture f;
    QVERIFY(!f.Options()->isVisible());
    auto* option = new QPushButton(QStringLiteral("option"));
    f.screen->AddOption(option);
    QVERIFY(f.Options()->isVisible());
    QVERIFY(option->isVisible());
    QCOMPARE(option->parentWidget(), f.Options());
    QVERIFY(f.Options()->mapTo(f.screen.get(), QPoint(0, 0)).y() > f.ExportButton()->geometry().bottom());
  }
};

QTEST_MAIN(SettingsScreenTest)
#include "test_settings_screen.moc"
