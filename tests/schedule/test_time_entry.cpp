/*
 * Drives the time entry panel and the standard-times transfer through their widgets and an alarm
 * harness. The panel cases check the pick lists, the layout of both grids, and how a time picked
 * by mouse or keyboard lands in the grid row of the selected slot. The transfer cases start the
 * harness at 18:00 and answer the confirmation through its dialogs. They then compare the times
 * file, every message after the question, and the popup's evening time. A full disk is produced
 * for real by capping the process's file size limit around the one call under test.
 */
#include <sys/resource.h>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <csignal>

#include "core/messages.h"
#include "core/settings_csv.h"
#include "schedule/dose_schedule.h"

#include "schedule/time_entry_panel.h"
#include "support/controls.h"
#include "support_alarm_harness.h"
#include "ui/grid.h"

namespace {

// The item is scrolled into view first, so its visual rect lies in the viewport and the click
// lands on it.
void ClickEntry(QListWidget* list, int row) {
  list->show();
  QListWidgetItem* item = list->item(row);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The question the transfer asks first; every transfer case expects it as the first dialog.
const QString kAsk = QStringLiteral(
    "現在表示されているデータを\r  \r薬飲時間の標準で保存します。\r  \r薬数は保存しません。\r  \r実行しますか?\r  \r");

}  // namespace

class TimeEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void ListsHoldTheirEntries() {
    const QStringList times = TimeEntryPanel::TimeListEntries();
    // A blank entry is followed by 48 half-hour steps. Entry n is (n-1)×30 minutes, so 15 is 07:00
    // and 48 is 23:30.
    QCOMPARE(times.size(), 49);
    QCOMPARE(times[0], QString());
    QCOMPARE(times[1], QStringLiteral("  00:00"));
    QCOMPARE(times[15], QStringLiteral("  07:00"));
    QCOMPARE(times[48], QStringLiteral("  23:30"));
    // Unit entries are right-aligned in four characters and end with 適量.
    QCOMPARE(TimeEntryPanel::UnitsListEntries(), (QStringList{"", "   0", "   1", "   2", "   3", "   4", "   5",
                                                              "   6", "   7", "   8", "   9", "  10", " 適量"}));
  }

  void GridsAreLaidOut() {
    TimeEntryPanel panel;
    const Grid* t = Control<Grid>(&panel, TimeEntryNames::kTimeGrid);
    // Row 0 is a hidden header; rows 1 to 4 are the four slots, with row 4 labelled 自由設定.
    QCOMPARE(t->Rows(), 5);
    QCOMPARE(t->Cols(), 2);
    QVERIFY(t->RowHidden(0));
    QCOMPARE(t->Text(4, 0), QStringLiteral("自由設定"));
    QCOMPARE(t->ColWidthTwips(0), 900);
    QCOMPARE(t->ColWidthTwips(1), 800);
    QCOMPARE(t->RowHeightTwips(3), 400);
    QVERIFY(!t->Editable());
    QCOMPARE(t->Alignment(1, 0) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(t->Alignment(1, 1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The count grid has one more row, its last labelled 薬価.
    const Grid* c = panel.CountGrid();
    QCOMPARE(c->objectName(), QStringLiteral("VSFlexGrid6"));
    QCOMPARE(c->Rows(), 6);
    QVERIFY(c->RowHidden(0));
    QCOMPARE(c->Text(5, 0), QStringLiteral("薬価"));
    QCOMPARE(c->ColWidthTwips(0), 800);
    QCOMPARE(c->ColWidthTwips(1), 400);
    QVERIFY(!c->Editable());
  }

  void PickGoesIntoTheSelectedSlot() {
    TimeEntryPanel panel;
    panel.ShowStandardTimes({"07:00", "", "19:00", ""});
    panel.show();
    // With no slot chosen yet, a pick changes no cell.
    ClickEntry(Control<QListWidget>(&panel, TimeEntryNames::kTimeList), 25);  // before any slot is chosen
    QCOMPARE(panel.TimeCells(), (PerSlot<QString>{"07:00", "", "19:00", ""}));

    // The grid row chooses the slot. The chosen row turns cyan, and the other slot rows keep the
    // pale colour.
    Control<Grid>(&panel, TimeEntryNames::kTimeGrid)->SetCurrentCell(2, 1);
    QCOMPARE(panel.SelectedSlot(), 2);
    QCOMPARE(Control<Grid>(&panel, TimeEntryNames::kTimeGrid)->BackColor(2, 1), QColor(0, 255, 255));
    QCOMPARE(Control<Grid>(&panel, TimeEntryNames::kTimeGrid)->BackColor(1, 1), QColor(239, 255, 255));
    QCOMPARE(Control<Grid>(&panel, TimeEntryNames::kTimeGrid)->BackColor(4, 1), QColor(239, 255, 255));
    // Entry 25 is (25-1)×30 minutes, which is 12:00.
    ClickEntry(Control<QListWidget>(&panel, TimeEntryNames::kTimeList), 25);
    QCOMPARE(panel.TimeCells()[2], QStringLiteral("12:00"));

    // Column 0 also chooses the slot row, and blank entry 0 clears the evening cell.
    Control<Grid>(&panel, TimeEntryNames::kTimeGrid)->SetCurrentCell(3, 0);
    ClickEntry(Control<QListWidget>(&panel, TimeEntryNames::kTimeList), 0);
    QCOMPARE(panel.TimeCells(), (PerSlot<QString>{"07:00", "12:00", "", ""}));
  }

  // The list works from the keyboard alone: the arrows set the time as they
  // go, Return sets the highlighted entry.
  void PickByKeyboard() {
    TimeEntryPanel panel;
    panel.ShowStandardTimes({"07:00", "", "19:00", ""});
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    Control<Grid>(&panel, TimeEntryNames::kTimeGrid)->SetCurrentCell(1, 1);
    QListWidget* list = Control<QListWidget>(&panel, TimeEntryNames::kTimeList);
    list->setFocus();
    list->setCurrentRow(15);  // 07:00
    QTest::keyClick(list, Qt::Key_Down);
    // Row 15 is 07:00. Down moves to row 16, 07:30, and writes it into noon at once.
    QCOMPARE(panel.TimeCells()[1], QStringLiteral("07:30"));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // After a second Down to 08:00, Return must leave that entry in the cell.
    QCOMPARE(panel.TimeCells()[1], QStringLiteral("08:00"));
  }

  void TransferStandardTimes_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("noon");      // noon cell before the transfer
    QTest::addColumn<QString>("evening");   // evening cell
    QTest::addColumn<QByteArray>("file");   // the times file afterwards
    QTest::addColumn<QStringList>("told");  // messages after the question
    // The popup's evening time: only a consistent transfer refreshes today.
    QTest::addColumn<QString>("evening_label");
    // The times file may grow to 8 bytes only (a full disk, for the save).
    QTest::addColumn<bool>("disk_full");
    // Matches the panel's cells at start, as the test asserts after Start.
    const QByteArray before("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n");
    QTest::addRow("no changes nothing") << false << "12:00"
                                        << "19:00" << before << QStringList{} << "19時00分" << false;
    QTest::addRow("consistent") << true << ""
                                << "20:30" << QByteArray("\"07:00\"\r\n\"\"\r\n\"20:30\"\r\n\"\"\r\n")
                                << QStringList{"標準時間に設定しました。"} << "20時30分" << false;
    // The harness totals are {1,0,1,0}, so a noon time with no noon units is saved and then
    // reported, and the popup keeps 19時00分.
    QTest::addRow("inconsistent") << true << "12:00"
                                  << "" << QByteArray("\"07:00\"\r\n\"12:00\"\r\n\"\"\r\n\"\"\r\n")
                                  << QStringList{"標準時間に設定しました。 服薬数と時間の整合性チェックをします。",
                                                 "朝服薬数=1  昼服薬数=0  夜服薬数=1  自由服薬数=0\r  \r"
                                                 "昼の服薬数が０なのに服薬時間 「12:00」が設定されています。\r  \r"
                                                 "見直しをお願いします。\r  \r"}
                                  << "19時00分" << false;
    // A refused cell leaves the file as it was and sends only the time-format message.
    QTest::addRow("no time refused") << true << "abc"
                                     << "19:00" << before
                                     << QStringList{"HH:MM　の時間データで\r  \r入力してください。\r  \r"} << "19時00分"
                                     << false;
    // The save fails: the user hears why, the former times stay, in the file
    // and in the alarm.
    const FileError full{kErrorDiskFull, QString(), FileError::Cause::kFileSizeLimit,
                         QString::fromUtf8(kStandardTimesFileName)};
    // The file stays as before; the failed save doesn't leave it cut to 8 bytes.
    QTest::addRow("disk full") << true << ""
                               << "20:30" << before << QStringList{ErrorNotice(kSaveTimesPlace, full).text}
                               << "19時00分" << true;
  }
  static bool IsSavedNotice(const QStringList& told) {
    // Only a save notice is checked for having no icon.
    return !told.isEmpty() && told.first().startsWith(QString::fromUtf8("標準時間に設定しました。"));
  }
  void TransferStandardTimes() {
    QFETCH(bool, yes);
    QFETCH(QString, noon);
    QFETCH(QString, evening);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, told);
    QFETCH(QString, evening_label);
    QFETCH(bool, disk_full);
    Harness h(At(18, 0));
    TimeEntryPanel panel;
    // Start loads the default times into the panel.
    h.Start(&panel);
    QCOMPARE(panel.TimeCells(), (PerSlot<QString>{"07:00", "", "19:00", ""}));
    Control<Grid>(&panel, TimeEntryNames::kTimeGrid)->SetText(2, 1, noon);
    Control<Grid>(&panel, TimeEntryNames::kTimeGrid)->SetText(3, 1, evening);
    // Start-up messages are cleared, so index 0 is the question.
    h.dialogs.shown.clear();
    h.dialogs.next_answers = {yes};
    int screens_rebuilt = 0;

    rlimit unlimited{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
    // SIGXFSZ is ignored, so writing past the limit fails with an error instead of ending the test
    // process. The limit and the handler are restored right after the call.
    const auto size_signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = unlimited;
    // 8 bytes is less than any whole times file these cases would write.
    small.rlim_cur = 8;
    if (disk_full) QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const bool saved = h.controller->TransferStandardTimes(panel.TimeCells(), [&] { ++screens_rebuilt; });
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, size_signal);

    QCOMPARE(h.files.TimesBytes(), file);
    QCOMPARE(h.dialogs.shown.at(0).text, kAsk);
    QStringList shown;
    for (size_t i = 1; i < h.dialogs.shown.size(); ++i) shown << h.dialogs.shown[i].text;
    QCOMPARE(shown, told);
    // The notice after a save is a plain one, without an icon.
    if (IsSavedNotice(told)) QCOMPARE(h.dialogs.shown.at(1).icon, Dialogs::Icon::kNone);
    // A save is inferred from the file changing; the declined, refused and disk-full rows keep the
    // start file.
    const bool expect_saved = file != QByteArray("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n");
    QCOMPARE(saved, expect_saved);
    // The rebuild callback runs once after a successful save and not at all otherwise.
    QCOMPARE(screens_rebuilt, expect_saved ? 1 : 0);
    // Popup time 3 is the evening slot.
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::Time(3))->text(), evening_label);
  }
};

// A full application, since these cases build and show widgets.
QTEST_MAIN(TimeEntryTest)
#include "test_time_entry.moc"
