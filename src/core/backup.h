// Copies of the user's records as zip archives in DataCabinet/バックアップ/:
// one a day, one before each change that cannot be taken back (a medicine
// removal, a yearly event transfer, a restore), kept for a while and then
// thinned out, and the way back from any of them.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Dialogs;

// What a backup holds, as the restore list shows it.
struct BackupInfo {
  QString path;
  QDateTime made;
  int medicines = 0;
  int days = 0;
};

// Why a backup is made: the daily one is named after its date
// ("2026-12-13.zip"), the others after their moment ("2026-12-13_081500.zip").
enum class BackupKind { kDaily, kBeforeChange };

// The outcome of a backup, a copy or a restore: empty problem when it worked.
struct BackupOutcome {
  QString path;     // the archive written (or restored from)
  QString problem;  // a sentence for the user when it failed
  QString kept;     // a restore: the backup of the records it replaced
  bool ok() const { return problem.isEmpty(); }
};

// DataCabinet/バックアップ/ of the data folder `data_dir` (DataCabinet/).
QString BackupFolder(const QString& data_dir);
// The archive's file name for a backup made at `now`.
QString BackupFileName(BackupKind kind, const QDateTime& now);
// Whether the day's daily backup exists already.
bool HasDailyBackup(const QString& data_dir, const QDate& day);

// Writes the record files (medicine list, day file, settings folder,
// pictures) into DataCabinet/バックアップ/ through a temporary name and a
// rename, then thins out the old ones (KeepBackups). Never touches the
// records themselves.
BackupOutcome WriteBackup(const QString& data_dir, BackupKind kind, const QDateTime& now);

// Deletes the backups that are no longer kept: all of the 14 most recent
// days that have one are kept, and the newest of each of the 12 months up
// to `today`'s. Files that are not backups are left alone.
void KeepBackups(const QString& data_dir, const QDate& today);

// The backups in the folder, newest first, with what each holds. An archive
// that cannot be read is listed with 0 medicines and 0 days.
QList<BackupInfo> ListBackups(const QString& data_dir);

// Checks an archive without touching anything: only the record files' names,
// no absolute or ".." paths, whole records (2984 and 409 bytes), days that run
// one after another, medicine names that decode. Empty when it can be restored.
QString CheckBackup(const QString& archive);

// Puts the records of the archive in place of the present ones. The archive
// is checked first and the present records are backed up before anything is
// replaced; a refused or failed restore changes nothing.
BackupOutcome RestoreBackup(const QString& data_dir, const QString& archive, const QDateTime& now);

// A backup before a change that cannot be taken back (`change` names it:
// "お薬の削除"). When it cannot be made the user is told why and asked
// whether to go on, with No as the default; true when the change may go on.
bool BackupBeforeChange(const QString& data_dir, const QDateTime& now, Dialogs& dialogs, const QString& change);

// Copies an archive into a folder the user chose (a USB stick, say).
BackupOutcome CopyBackupTo(const QString& archive, const QString& folder);
