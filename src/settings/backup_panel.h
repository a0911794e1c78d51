// The way back from a mistake, on the settings screen: "バックアップから戻す"
// lists the backups of the records and puts one of them in place of the
// present records; "バックアップを保存…" copies one to a folder the user
// chooses (a USB stick). The list is a small window of its own.
#pragma once
#include <QDialog>
#include <QString>
#include <QWidget>

#include "core/backup.h"

class Clock;
class Dialogs;
class QListWidget;
class QPushButton;

// The backups, newest first, one line each: when it was made, how many
// medicines and days it holds.
class BackupListDialog : public QDialog {
  Q_OBJECT

 public:
  // The object names of the dialog's controls.
  struct Names {
    static constexpr char kList[] = "BackupList";
    static constexpr char kRestoreButton[] = "RestoreChosen";
    static constexpr char kSaveButton[] = "SaveChosen";
    static constexpr char kCloseButton[] = "CloseBackups";
  };

  enum class Action { kNone, kRestore, kSave };
  BackupListDialog(const QList<BackupInfo>& backups, Action offered, QWidget* parent = nullptr);

  // The line of a backup as the list shows it.
  static QString Line(const BackupInfo& info);
  Action Chosen() const { return chosen_; }
  QString ChosenPath() const;

 private:
  void Choose(Action action);

  QList<BackupInfo> backups_;
  QListWidget* list_;
  Action chosen_ = Action::kNone;
};

class BackupPanel : public QWidget {
  Q_OBJECT

 public:
  // The object names of the panel and its buttons.
  struct Names {
    static constexpr char kPanel[] = "BackupOptions";
    static constexpr char kRestoreButton[] = "RestoreBackupButton";
    static constexpr char kSaveButton[] = "SaveBackupButton";
  };

  BackupPanel(Clock& clock, Dialogs& dialogs, QString data_dir, QWidget* parent = nullptr);

  // Asks (naming the backup), backs up the present records, restores and
  // says what happened; Restored follows a restore that took place.
  void Restore(const BackupInfo& backup);
  // Asks for a folder and copies the backup there, saying where it went.
  void SaveCopy(const BackupInfo& backup);

  static const QString kRestoreHelp;
  static const QString kSaveHelp;

 Q_SIGNALS:
  // The records were replaced: every screen and the alarm read them again.
  void Restored();

 private:
  void OpenList(BackupListDialog::Action offered);

  Clock& clock_;
  Dialogs& dialogs_;
  QString data_dir_;
};
