/*
 * Tests the backup panel and the backup list dialog over a data folder holding two medicines and
 * 20 days. Each test first writes a real backup with WriteBackup. It then drives restore, copy or
 * the list with answers scripted on FakeDialogs. It checks the Restored signal, the bytes of the
 * medicine list file, and the texts the dialogs received.
 */
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/backup.h"
#include "settings/backup_panel.h"
#include "support/controls.h"
#include "support/data_fixture.h"
#include "support/fakes.h"
#include "support/files.h"

namespace {

// The time the backups are stamped with; the fake clock runs one hour later, at 08:05.
const QDateTime kMade(QDate(2026, 12, 13), QTime(7, 5));

// Members are built in declaration order, so data, clock and dialogs exist before the panel takes
// references to them.
struct Fixture {
  Fixture() : clock(kMade.addSecs(3600)), panel(clock, dialogs, data.data_dir) {
    data.AddMedicine("1", "0", "0", "0");
    data.AddMedicine("0", "1", "0", "0");
    data.MakeDays(QDate(2026, 12, 1), 20);
  }
  // The medicine list file, whose bytes show whether a restore took place.
  QString ListPath() const { return data.data_dir + QString::fromUtf8("/おくすりリスト.dat"); }
  DataFixture data;
  FakeClock clock;
  FakeDialogs dialogs;
  BackupPanel panel;
};

}  // namespace

class BackupPanelTest : public QObject {
  Q_OBJECT

 private slots:
  // The question names the backup; No changes nothing, Yes puts it back,
  // says where the replaced records went, and the program reloads.
  void RestoreAsksNamesAndReloads_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  // The list is emptied after the backup, so its bytes tell the two outcomes apart: Yes brings
  // back the two-medicine file, and No leaves it empty.
  void RestoreAsksNamesAndReloads() {
    QFETCH(bool, yes);
    Fixture f;
    const QByteArray two = ReadAll(f.ListPath());
    QVERIFY(WriteBackup(f.data.data_dir, BackupKind::kDaily, kMade).ok());
    QFile list(f.ListPath());
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.close();
    const BackupInfo backup = ListBackups(f.data.data_dir).first();
    QSignalSpy restored(&f.panel, &BackupPanel::Restored);
    f.dialogs.next_answers.push_back(yes);
    f.panel.Restore(backup);
    // The question names the backup's time and what it holds, which matches the fixture's 2
    // medicines and 20 days.
    QVERIFY(f.dialogs.Asked().first().contains(QString::fromUtf8("2026年12月13日 7時05分")));
    QVERIFY(f.dialogs.Asked().first().contains(QString::fromUtf8("お薬 2件、記録 20日分")));
    QCOMPARE(restored.count(), yes ? 1 : 0);
    QCOMPARE(ReadAll(f.ListPath()), yes ? two : QByteArray());
    if (yes) {
      QVERIFY(f.dialogs.LastText().contains(QString::fromUtf8("戻しました")));
      // The replaced records are named after the clock's time, 08:05:00, not the backup's 07:05.
      QVERIFY(f.dialogs.LastText().contains(QString::fromUtf8("2026-12-13_080500.zip")));
    }
  }

  // A third of the archive is kept, so the restore fails even after Yes: no Restored signal, a
  // message that nothing changed, and list bytes as before.
  void DamagedBackupRefusedWithASentence() {
    Fixture f;
    const QByteArray before = ReadAll(f.ListPath());
    QVERIFY(WriteBackup(f.data.data_dir, BackupKind::kDaily, kMade).ok());
    BackupInfo backup = ListBackups(f.data.data_dir).first();
    QFile cut(backup.path);
    QVERIFY(cut.resize(cut.size() / 3));
    QSignalSpy restored(&f.panel, &BackupPanel::Restored);
    f.dialogs.next_answers.push_back(true);
    f.panel.Restore(backup);
    QCOMPARE(restored.count(), 0);
    QVERIFY(f.dialogs.LastText().contains(QString::fromUtf8("記録は何も変えていません")));
    QCOMPARE(ReadAll(f.ListPath()), before);
  }

  // An empty folder answer stands for a cancelled choice; the copy itself is named only by the
  // backup's date, 2026-12-13.zip.
  void CopySaysWhereItWent() {
    Fixture f;
    QVERIFY(WriteBackup(f.data.data_dir, BackupKind::kDaily, kMade).ok());
    const BackupInfo backup = ListBackups(f.data.data_dir).first();
    const QString stick = f.data.dir.filePath("stick");
    QVERIFY(QDir().mkpath(stick));
    f.dialogs.next_folders.push_back(QString());  // cancelled: nothing said, nothing written
    f.panel.SaveCopy(backup);
    QVERIFY(QDir(stick).isEmpty());
    f.dialogs.next_folders.push_back(stick);
    f.panel.SaveCopy(backup);
    QCOMPARE(ReadAll(stick + "/2026-12-13.zip"), ReadAll(backup.path));
    QVERIFY(f.dialogs.LastText().contains(stick + "/2026-12-13.zip"));
  }

  // Newest first, one line each; Return closes the list unless the copy
  // was asked for, and nothing can be chosen from an empty list.
  void ListShowsEachBackup() {
    // The second backup is 10 minutes later, at 07:15, so it is listed first.
    Fixture f;
    QVERIFY(WriteBackup(f.data.data_dir, BackupKind::kDaily, kMade).ok());
    QVERIFY(WriteBackup(f.data.data_dir, BackupKind::kBeforeChange, kMade.addSecs(600)).ok());
    const QList<BackupInfo> backups = ListBackups(f.data.data_dir);
    BackupListDialog restore(backups, BackupListDialog::Action::kRestore);
    QCOMPARE(Control<QListWidget>(&restore, BackupListDialog::Names::kList)->count(), 2);
    QCOMPARE(Control<QListWidget>(&restore, BackupListDialog::Names::kList)->item(0)->text(),
             QString::fromUtf8("2026年12月13日 7時15分　お薬 2件、記録 20日分"));
    // The chosen path starts at the first, newest entry.
    QCOMPARE(restore.ChosenPath(), backups.first().path);
    // In the restore list, Return closes the dialog; in the save list, Return saves.
    QVERIFY(Control<QPushButton>(&restore, BackupListDialog::Names::kCloseButton)->isDefault());
    QVERIFY(!Control<QPushButton>(&restore, BackupListDialog::Names::kRestoreButton)->isDefault());
    BackupListDialog save(backups, BackupListDialog::Action::kSave);
    QVERIFY(Control<QPushButton>(&save, BackupListDialog::Names::kSaveButton)->isDefault());
    // With no backups, the restore button cannot be pressed.
    BackupListDialog empty({}, BackupListDialog::Action::kRestore);
    QVERIFY(!Control<QPushButton>(&empty, BackupListDialog::Names::kRestoreButton)->isEnabled());
  }
};

// The panel and dialogs are widgets, so a full application is needed.
QTEST_MAIN(BackupPanelTest)
#include "test_backup_panel.moc"
