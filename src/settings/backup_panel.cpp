/*
 * Lets the user go back to a saved backup of the records or copy one to a folder. Each panel
 * button opens a BackupListDialog from a fresh ListBackups call, telling it which action to make
 * the default. The dialog records the chosen action and the selected row's path. OpenList then
 * finds the BackupInfo with that path and hands it to Restore or SaveCopy. Each asks first, calls
 * the backup function and reports the outcome's problem or result through Dialogs. Only a
 * successful restore emits Restored.
 */
#include "settings/backup_panel.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"

const QString BackupPanel::kRestoreHelp =
    QStringLiteral("毎日とっているバックアップの一覧から選んで、その時点の記録に戻します。");
const QString BackupPanel::kSaveHelp = QStringLiteral("バックアップをUSBメモリなど、好きな場所に保存します。");

namespace {

QString MadeText(const BackupInfo& info) { return info.made.toString(QStringLiteral("yyyy年M月d日 H時mm分")); }

QString Counts(const BackupInfo& info) {
  // The day count is formatted in the C locale, so it does not follow the system's number
  // settings.
  return QStringLiteral("お薬 %1件、記録 %2日分").arg(info.medicines).arg(QLocale::c().toString(info.days));
}

}  // namespace

BackupListDialog::BackupListDialog(const QList<BackupInfo>& backups, Action offered, QWidget* parent)
    : QDialog(parent), backups_(backups) {
  setWindowTitle(QStringLiteral("バックアップ — ヤクトキ"));
  // Large enough to read at a glance: the list decides what comes back.
  setFont(Sized(font(), 14));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(backups.isEmpty() ? QStringLiteral("バックアップはまだありません。")
                                             : QStringLiteral("バックアップを選んでください（新しい順）。"),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  list_ = new QListWidget(this);
  list_->setObjectName(Names::kList);
  list_->setAccessibleName(QStringLiteral("バックアップの一覧"));
  for (const BackupInfo& info : backups) list_->addItem(Line(info));
  // The first row is selected so the restore and save buttons act on something without a click.
  if (!backups.isEmpty()) list_->setCurrentRow(0);
  intro->setBuddy(list_);
  layout->addWidget(list_);

  auto* buttons = new QDialogButtonBox(this);
  auto* restore = buttons->addButton(QStringLiteral("この時点に戻す"), QDialogButtonBox::ActionRole);
  restore->setObjectName(Names::kRestoreButton);
  auto* save = buttons->addButton(QStringLiteral("バックアップを保存…"), QDialogButtonBox::ActionRole);
  save->setObjectName(Names::kSaveButton);
  auto* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  close->setObjectName(Names::kCloseButton);
  // Without auto-default, focus on these buttons does not turn Return into a press of them.
  for (QPushButton* b : {restore, save}) {
    b->setEnabled(!backups.isEmpty());
    b->setAutoDefault(false);
  }
  // Return never restores by accident: the offered copy is the default
  // only when it is the harmless one.
  close->setDefault(offered != Action::kSave);
  // When save is offered but there are no backups, no button is default, since save is disabled.
  save->setDefault(offered == Action::kSave && !backups.isEmpty());
  layout->addWidget(buttons);
  connect(restore, &QPushButton::clicked, this, [this] { Choose(Action::kRestore); });
  connect(save, &QPushButton::clicked, this, [this] { Choose(Action::kSave); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 460);
  list_->setFocus();
}

QString BackupListDialog::Line(const BackupInfo& info) { return MadeText(info) + QStringLiteral("　") + Counts(info); }

QString BackupListDialog::ChosenPath() const {
  const int row = list_->currentRow();
  // A row outside the list gives an empty path, which OpenList matches to no backup.
  return row >= 0 && row < backups_.size() ? backups_[row].path : QString();
}

void BackupListDialog::Choose(Action action) {
  // With nothing selected, the dialog stays open and chosen_ stays kNone.
  if (list_->currentRow() < 0) return;
  chosen_ = action;
  accept();
}

BackupPanel::BackupPanel(Clock& clock, Dialogs& dialogs, QString data_dir, QWidget* parent)
    : QWidget(parent), clock_(clock), dialogs_(dialogs), data_dir_(std::move(data_dir)) {
  setObjectName(Names::kPanel);
  SetHoverHelp(this, QString());
  auto* restore = new QPushButton(QStringLiteral("バックアップから戻す"), this);
  restore->setObjectName(Names::kRestoreButton);
  SetHoverHelp(restore, kRestoreHelp);
  auto* save = new QPushButton(QStringLiteral("バックアップを保存…"), this);
  save->setObjectName(Names::kSaveButton);
  SetHoverHelp(save, kSaveHelp);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(restore);
  layout->addWidget(save);
  connect(restore, &QPushButton::clicked, this, [this] { OpenList(BackupListDialog::Action::kRestore); });
  connect(save, &QPushButton::clicked, this, [this] { OpenList(BackupListDialog::Action::kSave); });
}

void BackupPanel::OpenList(BackupListDialog::Action offered) {
  const QList<BackupInfo> backups = ListBackups(data_dir_);
  BackupListDialog list(backups, offered, window());
  // Close, Esc or the window's close button end here with nothing done.
  if (list.exec() != QDialog::Accepted) return;
  // The backup is found again by its path; only the first match is acted on, and an empty path
  // matches none.
  for (const BackupInfo& info : backups) {
    if (info.path != list.ChosenPath()) continue;
    if (list.Chosen() == BackupListDialog::Action::kRestore) Restore(info);
    if (list.Chosen() == BackupListDialog::Action::kSave) SaveCopy(info);
    return;
  }
}

void BackupPanel::Restore(const BackupInfo& backup) {
  const QString question =
      QStringLiteral(
          "%1 のバックアップ（%2）に記録を戻します。\rいまの記録は、戻す前にバックアップします。\r\r戻しますか?")
          .arg(MadeText(backup), Counts(backup));
  if (!dialogs_.AskYesNo(question, Dialogs::Icon::kQuestion)) return;
  // The current time from the clock is passed along with the data folder and the chosen backup.
  const BackupOutcome outcome = RestoreBackup(data_dir_, backup.path, clock_.Now());
  if (!outcome.ok()) {
    // A failed restore shows the outcome's problem followed by a line saying the records are
    // unchanged.
    dialogs_.Tell(outcome.problem + QStringLiteral("\r記録は何も変えていません。"), Dialogs::Icon::kError);
    return;
  }
  // Restored is emitted before the success message, so other screens read the records again before
  // the user dismisses the message.
  Q_EMIT Restored();
  dialogs_.Tell(QStringLiteral("%1 のバックアップに戻しました。\r戻す前の記録は「%2」に保存してあります。")
                    .arg(MadeText(backup), QDir::toNativeSeparators(outcome.kept)),
                Dialogs::Icon::kInformation);
}

void BackupPanel::SaveCopy(const BackupInfo& backup) {
  const QString folder =
      dialogs_.ExistingFolder(QStringLiteral("バックアップの保存先を選んでください"), QDir::homePath());
  // An empty folder means the user cancelled the folder choice.
  if (folder.isEmpty()) return;
  const BackupOutcome outcome = CopyBackupTo(backup.path, folder);
  if (!outcome.ok()) {
    dialogs_.Tell(outcome.problem + QStringLiteral("\rバックアップは保存していません。"), Dialogs::Icon::kError);
    return;
  }
  // The message names the path from the outcome, in the platform's separators.
  dialogs_.Tell(QStringLiteral("%1 のバックアップを「%2」に保存しました。")
                    .arg(MadeText(backup), QDir::toNativeSeparators(outcome.path)),
                Dialogs::Icon::kInformation);
}
