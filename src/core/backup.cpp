/*
 * Makes, lists, prunes, checks and restores zip backups of the record files and the settings and
 * picture folders, using libarchive. For a backup, CollectRecords reads the files into memory; the
 * archive is then written under a hidden temporary name, synced and renamed into the backup
 * folder, and KeepBackups prunes older backups. A restore first runs the same checks as
 * CheckBackup: ReadArchive checks names and sizes, and CheckRecords checks the record structure.
 * It then takes a before-change backup of the present state and swaps the new files in by renames,
 * moving everything back on any failure.
 */
#include "core/backup.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/app_paths.h"
#include "core/day_file.h"
#include "core/medicine_file.h"
#include "core/sjis.h"
#include "platform/dialogs.h"
#include "platform/whole_file.h"

namespace {

const QString kSettingsFolder = QStringLiteral("設定Data");
const QString kPictureFolder = QStringLiteral("画像Data");
// Far above anything real (15 years of days are 2.2 MB), low enough that a
// hostile archive cannot fill the memory.
constexpr qint64 kMostPerFile = 64 << 20;
// Allows 512 MiB across all entries, and kMostPerFile allows 64 MiB per entry; an entry of unknown
// size counts as zero toward this total.
constexpr qint64 kMostInAll = 512 << 20;

// A folder is an entry whose name ends with "/" and whose bytes are empty; WriteArchive and
// ReadArchive tell folders from files by that slash.
struct ArchiveFile {
  QString name;  // relative to DataCabinet/, "/" between folder and file
  QByteArray bytes;
};

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

QString MedicineFileName() { return QString::fromUtf8(kMedicineFileName); }
QString DayFileName() { return QString::fromUtf8(kDayFileName); }

// The reason a write failed, in a sentence.
QString WriteProblem(int err) {
  // Disk-full and quota errors share one sentence, as do the three permission errors; any other
  // error quotes the system's text for err.
  switch (err) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("ディスクがいっぱいです。");
    case EACCES:
    case EPERM:
    case EROFS:
      return QStringLiteral("バックアップのフォルダーに書き込めません（読み取り専用か、書き込みの許可がありません）。");
    case EFBIG: return QStringLiteral("ファイルが大きすぎて書き込めません。");
    default: return QStringLiteral("ファイルを書き込めませんでした（%1）。").arg(QString::fromLocal8Bit(strerror(err)));
  }
}

bool ReadWhole(const QString& path, QByteArray* bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  *bytes = f.readAll();
  // readAll alone cannot tell a short read from an error, so the device error is checked after it.
  return f.error() == QFileDevice::NoError;
}

// The record files as they are now; a file that cannot be read is a problem.
bool CollectRecords(const QString& data_dir, QList<ArchiveFile>* files, QString* problem) {
  // A record file that does not exist is simply left out; one that exists but cannot be read stops
  // the whole collection.
  for (const QString& name : {MedicineFileName(), DayFileName()}) {
    const QString path = EnsureTrailingSlash(data_dir) + name;
    if (!QFileInfo::exists(path)) continue;
    ArchiveFile file{name, {}};
    if (!ReadWhole(path, &file.bytes)) {
      *problem = QStringLiteral("「%1」を読めません。").arg(name);
      return false;
    }
    files->append(file);
  }
  for (const QString& folder : {kSettingsFolder, kPictureFolder}) {
    // Each folder's entry is added even when the folder is missing or empty, so a restore always
    // recreates both folders.
    files->append(ArchiveFile{folder + u'/', {}});
    const QDir dir(EnsureTrailingSlash(data_dir) + folder);
    // Only plain files are taken, hidden ones included, sorted by name; subfolders are not walked.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
      ArchiveFile file{folder + u'/' + info.fileName(), {}};
      if (!ReadWhole(info.filePath(), &file.bytes)) {
        *problem = QStringLiteral("「%1」を読めません。").arg(file.name);
        return false;
      }
      files->append(file);
    }
  }
  return true;
}

bool SyncPath(const QString& path, bool folder) {
  // Opening a folder with O_DIRECTORY lets fsync persist its entries, which is what makes a rename
  // durable.
  const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes the files as a zip archive at `path`; 0 or the errno that stopped it.
int WriteArchive(const QString& path, const QList<ArchiveFile>& files, const QDateTime& made) {
  ArchivePtr a(archive_write_new(), archive_write_free);
  archive_write_set_format_zip(a.get());
  // Names are stored as UTF-8 whatever the locale of the moment.
  archive_write_set_options(a.get(), "hdrcharset=UTF-8");
  if (archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK) {
    // When libarchive sets no errno, EIO is returned instead, so a failure never yields 0.
    return archive_errno(a.get()) ? archive_errno(a.get()) : EIO;
  }
  // Every entry gets this same time, and ReadArchive later takes the first entry's time as the
  // moment the backup was made.
  const time_t stamp = made.toSecsSinceEpoch();
  for (const ArchiveFile& file : files) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    const bool folder = file.name.endsWith(u'/');
    archive_entry_set_pathname_utf8(entry.get(), file.name.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), folder ? 0755 : 0644);
    archive_entry_set_size(entry.get(), folder ? 0 : file.bytes.size());
    archive_entry_set_mtime(entry.get(), stamp, 0);
    if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK)
      return archive_errno(a.get()) ? archive_errno(a.get()) : EIO;
    // An empty file gets a header only; the zero-byte write is skipped.
    if (!folder && !file.bytes.isEmpty() &&
        archive_write_data(a.get(), file.bytes.constData(), file.bytes.size()) != file.bytes.size()) {
      return archive_errno(a.get()) ? archive_errno(a.get()) : EIO;
    }
  }
  if (archive_write_close(a.get()) != ARCHIVE_OK) return archive_errno(a.get()) ? archive_errno(a.get()) : EIO;
  return 0;
}

// Whether a name in an archive is one of the record files.
bool ExpectedName(const QString& name, bool folder) {
  // Only the two folders themselves are accepted as folder entries.
  if (folder) return name == kSettingsFolder + u'/' || name == kPictureFolder + u'/';
  if (name == MedicineFileName() || name == DayFileName()) return true;
  for (const QString& f : {kSettingsFolder, kPictureFolder}) {
    if (!name.startsWith(f + u'/')) continue;
    // rest is what follows the folder name and its slash. It must be a single plain file name, so
    // nothing nested, no backslash and no "." or ".." is accepted, and the loop returns at the
    // first folder whose prefix matches.
    const QString rest = name.mid(f.size() + 1);
    return !rest.isEmpty() && !rest.contains(u'/') && !rest.contains(u'\\') && rest != u'.' &&
           rest != QStringLiteral("..");
  }
  return false;
}

QString ArchiveProblem(archive* a, const QString& what) {
  // When libarchive gives no message, the fixed fallback text is used.
  const char* message = archive_error_string(a);
  return QStringLiteral("バックアップ「%1」を読めません（%2）。")
      .arg(what, message ? QString::fromUtf8(message) : QStringLiteral("壊れています"));
}

// Reads and checks every entry. With `contents` null only the headers are
// read (for the list); `made` gets the moment stored in the entries.
QString ReadArchive(const QString& path, QList<ArchiveFile>* contents, QMap<QString, qint64>* sizes, QDateTime* made) {
  const QString shown = QFileInfo(path).fileName();
  ArchivePtr a(archive_read_new(), archive_read_free);
  archive_read_support_format_zip(a.get());
  if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) != ARCHIVE_OK) {
    return ArchiveProblem(a.get(), shown);
  }
  // total adds up the entry sizes across the archive, and seen catches a name that appears twice.
  qint64 total = 0;
  QSet<QString> seen;
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) return ArchiveProblem(a.get(), shown);
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const QString name = utf8 ? QString::fromUtf8(utf8) : QString();
    const bool folder = archive_entry_filetype(entry) == AE_IFDIR;
    const bool regular = archive_entry_filetype(entry) == AE_IFREG;
    // An entry is refused when its name is empty, absolute or climbs with "..", when it is neither
    // a file nor a folder, when it is not a record name, or when it repeats; the message quotes
    // the name, or "?" when there is none.
    if (name.isEmpty() || name.startsWith(u'/') || name.split(u'/').contains(QStringLiteral("..")) ||
        (!folder && !regular) || !ExpectedName(name, folder) || seen.contains(name)) {
      return QStringLiteral(
                 "「%1」はこのプログラムのバックアップではありません（「%2」という見知らぬファイルがあります）。")
          .arg(shown, name.isEmpty() ? QStringLiteral("?") : name);
    }
    seen.insert(name);
    // Only the first entry with a set time fills made, and only when made was passed in unset.
    if (made && !made->isValid() && archive_entry_mtime_is_set(entry)) {
      *made = QDateTime::fromSecsSinceEpoch(archive_entry_mtime(entry));
    }
    const qint64 size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    // An unknown size is -1 here and adds nothing to total; the per-file cap is checked again
    // while reading, because the header size may be missing.
    if (size > kMostPerFile || (total += qMax<qint64>(size, 0)) > kMostInAll) {
      return QStringLiteral("「%1」は大きすぎて、このプログラムのバックアップとは思えません。").arg(shown);
    }
    if (!folder && sizes) sizes->insert(name, size);
    // When no contents are wanted, and for every folder, the data is skipped; sizes then hold
    // header sizes, which may be -1.
    if (!contents || folder) {
      if (archive_read_data_skip(a.get()) != ARCHIVE_OK) return ArchiveProblem(a.get(), shown);
      continue;
    }
    ArchiveFile file{name, {}};
    // The data is read 64 KiB at a time into this stack buffer.
    char buffer[64 * 1024];
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
      if (n < 0) return ArchiveProblem(a.get(), shown);
      if (n == 0) break;
      file.bytes.append(buffer, n);
      if (file.bytes.size() > kMostPerFile) {
        return QStringLiteral("「%1」は大きすぎて、このプログラムのバックアップとは思えません。").arg(shown);
      }
    }
    // A body whose length differs from the header's size is treated as a broken archive.
    if (size >= 0 && file.bytes.size() != size) return ArchiveProblem(a.get(), shown);
    if (sizes) sizes->insert(name, file.bytes.size());
    contents->append(file);
  }
  // Both record files must be present, while the settings and picture folders may be absent.
  for (const QString& needed : {MedicineFileName(), DayFileName()}) {
    if (!seen.contains(needed)) {
      return QStringLiteral("「%1」には「%2」が入っていません。").arg(shown, needed);
    }
  }
  return {};
}

// The record files' own rules: whole records, days one after another,
// names that decode.
QString CheckRecords(const QString& shown, const QList<ArchiveFile>& files) {
  for (const ArchiveFile& file : files) {
    if (file.name == MedicineFileName()) {
      // An empty medicine file passes this check as zero records, unlike the day file below.
      if (file.bytes.size() % MedicineRecord::kSize != 0) {
        return QStringLiteral("「%1」の「%2」は途中で切れています。").arg(shown, file.name);
      }
      for (qsizetype at = 0; at < file.bytes.size(); at += MedicineRecord::kSize) {
        const QByteArrayView name(file.bytes.constData() + at, MedicineRecord::kMedName);
        // Each name field must contain no NUL byte and must decode through DecodeSjis without
        // producing U+FFFD; the message counts medicines from 1.
        if (name.contains('\0') || DecodeSjis(name).contains(QChar(0xFFFD))) {
          return QStringLiteral("「%1」の「%2」の %3 番目の薬の名前が読めません。")
              .arg(shown, file.name)
              .arg(at / MedicineRecord::kSize + 1);
        }
      }
    } else if (file.name == DayFileName()) {
      // A day file needs at least one whole record.
      if (file.bytes.isEmpty() || file.bytes.size() % DayRecord::kSize != 0) {
        return QStringLiteral("「%1」の「%2」は途中で切れています。").arg(shown, file.name);
      }
      QDate previous;
      for (qsizetype at = 0; at < file.bytes.size(); at += DayRecord::kSize) {
        const QDate day = QDate::fromString(QString::fromLatin1(file.bytes.constData() + at, DayRecord::kDayDate),
                                            QStringLiteral("yyyy/MM/dd"));
        // Each date must be exactly one day after the previous one. For example, records dated the
        // 1st and then the 3rd of a month fail at the second record, which the message reports as
        // day 2.
        if (!day.isValid() || (previous.isValid() && previous.addDays(1) != day)) {
          return QStringLiteral("「%1」の「%2」の日付が %3 番目の日で続いていません。")
              .arg(shown, file.name)
              .arg(at / DayRecord::kSize + 1);
        }
        previous = day;
      }
    }
  }
  return {};
}

bool WriteAndSync(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // flush moves Qt's buffer to the descriptor before fsync, so all of the data is synced.
  if (f.write(bytes) != bytes.size() || !f.flush()) return false;
  const bool synced = ::fsync(f.handle()) == 0;
  f.close();
  // Closing can still fail, so the device error is checked after close as well.
  return synced && f.error() == QFileDevice::NoError;
}

const QRegularExpression& BackupNamePattern() {
  // Matches the names BackupFileName makes, yyyy-MM-dd.zip or yyyy-MM-dd_HHmmss.zip; the temporary
  // .writing- files never match.
  static const QRegularExpression pattern(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(_\\d{6})?\\.zip$"));
  return pattern;
}

}  // namespace

QString BackupFolder(const QString& data_dir) {
  return EnsureTrailingSlash(data_dir) + QStringLiteral("バックアップ/");
}

QString BackupFileName(BackupKind kind, const QDateTime& now) {
  // A daily backup has one name per date, so a second daily backup on the same day is renamed over
  // the first.
  return kind == BackupKind::kDaily ? now.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip")
                                    : now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral(".zip");
}

bool HasDailyBackup(const QString& data_dir, const QDate& day) {
  // Only whether the file exists is checked, not whether it can be read.
  return QFileInfo::exists(BackupFolder(data_dir) + BackupFileName(BackupKind::kDaily, QDateTime(day, QTime(0, 0))));
}

BackupOutcome WriteBackup(const QString& data_dir, BackupKind kind, const QDateTime& now) {
  BackupOutcome outcome;
  const QString folder = BackupFolder(data_dir);
  outcome.path = folder + BackupFileName(kind, now);
  QList<ArchiveFile> files;
  // The records are read before the backup folder is made, so an unreadable record leaves nothing
  // behind.
  if (!CollectRecords(data_dir, &files, &outcome.problem)) return outcome;
  if (!MakeDirectoryPath(folder)) {
    outcome.problem = WriteProblem(errno ? errno : EACCES);
    return outcome;
  }
  // The leading dot hides the unfinished file and keeps it out of the name pattern until the
  // rename.
  const QString temporary = folder + QStringLiteral(".writing-") + QFileInfo(outcome.path).fileName();
  int err = WriteArchive(temporary, files, now);
  // The file is synced before the rename, so the final name never points at data that is not yet
  // on disk.
  if (err == 0 && !SyncPath(temporary, false)) err = errno ? errno : EIO;
  if (err == 0 &&
      ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(outcome.path).constData()) != 0) {
    err = errno;
  }
  if (err != 0) {
    // Any partial temporary file is removed, whichever step failed.
    QFile::remove(temporary);
    outcome.problem = WriteProblem(err);
    return outcome;
  }
  // Syncing the folder makes the rename itself durable; its result is not checked.
  SyncPath(folder, true);
  KeepBackups(data_dir, now.date());
  return outcome;
}

void KeepBackups(const QString& data_dir, const QDate& today) {
  const QDir dir(BackupFolder(data_dir));
  // Newest first: the names sort by their moment.
  QStringList names;
  for (const QString& name : dir.entryList(QDir::Files)) {
    if (BackupNamePattern().match(name).hasMatch()) names << name;
  }
  // Because of the name format, text order is also time order, so a descending sort lists the
  // newest first.
  std::sort(names.begin(), names.end(), std::greater<>());
  QSet<QString> kept_days;
  QSet<QString> kept_months;
  // Twelve months, counting the current one: for any today in May, months from June of the
  // previous year onward count.
  const QDate oldest_month = QDate(today.year(), today.month(), 1).addMonths(-11);
  for (const QString& name : names) {
    const QString day_text = name.left(10);
    const QDate day = QDate::fromString(day_text, QStringLiteral("yyyy-MM-dd"));
    bool keep = false;
    // Backups from the 14 newest distinct days are kept, with every backup of each of those days,
    // because one day's names sort next to each other.
    if (kept_days.contains(day_text) || kept_days.size() < 14) {
      kept_days.insert(day_text);
      keep = true;
    }
    const QString month = name.left(7);
    // Also kept is the newest backup of each of those twelve months, even when it is older than
    // the 14 days.
    if (day.isValid() && day >= oldest_month && !kept_months.contains(month)) {
      kept_months.insert(month);
      keep = true;
    }
    if (!keep) QFile::remove(dir.filePath(name));
  }
}

QList<BackupInfo> ListBackups(const QString& data_dir) {
  QList<BackupInfo> list;
  const QDir dir(BackupFolder(data_dir));
  for (const QString& name : dir.entryList(QDir::Files)) {
    const QRegularExpressionMatch match = BackupNamePattern().match(name);
    if (!match.hasMatch()) continue;
    BackupInfo info;
    info.path = dir.filePath(name);
    QMap<QString, qint64> sizes;
    // The problem text from the header read is ignored, so a broken archive is still listed with
    // whatever sizes and time it gave.
    ReadArchive(info.path, nullptr, &sizes, &info.made);
    if (!info.made.isValid()) {
      // Without a stored time, midnight of the date in the name is used.
      info.made = QDateTime(QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    }
    // The counts are file sizes divided by the record size; a missing or unknown size counts as 0.
    info.medicines = static_cast<int>(qMax<qint64>(sizes.value(MedicineFileName()), 0) / MedicineRecord::kSize);
    info.days = static_cast<int>(qMax<qint64>(sizes.value(DayFileName()), 0) / DayRecord::kSize);
    list.append(info);
  }
  // Sorted newest first by stored time; the stable sort keeps directory order among equal times.
  std::stable_sort(list.begin(), list.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.made > b.made; });
  return list;
}

QString CheckBackup(const QString& archive) {
  QList<ArchiveFile> files;
  // Unlike ListBackups, this reads the whole archive body before checking the records.
  if (QString problem = ReadArchive(archive, &files, nullptr, nullptr); !problem.isEmpty()) return problem;
  return CheckRecords(QFileInfo(archive).fileName(), files);
}

BackupOutcome RestoreBackup(const QString& data_dir, const QString& archive, const QDateTime& now) {
  BackupOutcome outcome{archive, {}};
  const QString root = EnsureTrailingSlash(data_dir);
  QList<ArchiveFile> files;
  outcome.problem = ReadArchive(archive, &files, nullptr, nullptr);
  // The record checks run only when the archive itself read without a problem.
  if (outcome.problem.isEmpty()) outcome.problem = CheckRecords(QFileInfo(archive).fileName(), files);
  if (!outcome.problem.isEmpty()) return outcome;

  // The present state first, so the restore itself can be undone.
  const BackupOutcome before = WriteBackup(data_dir, BackupKind::kBeforeChange, now);
  if (!before.ok()) {
    // Nothing in the data folder has been changed at this point.
    outcome.problem = QStringLiteral("いまの記録のバックアップを作れないので、戻すのをやめました。") + before.problem;
    return outcome;
  }
  // kept tells the caller where the pre-restore state was saved.
  outcome.kept = before.path;

  // Everything is written beside the records, then put in place by renames.
  const QString staging = root + QStringLiteral(".restore-new/");
  const QString old = root + QStringLiteral(".restore-old/");
  // Leftovers from an interrupted earlier restore are cleared first; both folders lie inside the
  // data folder, so every rename stays on one file system.
  QDir(staging).removeRecursively();
  QDir(old).removeRecursively();
  bool written = MakeDirectoryPath(staging + kSettingsFolder) && MakeDirectoryPath(staging + kPictureFolder) &&
                 MakeDirectoryPath(old);
  for (const ArchiveFile& file : files) {
    if (!written) break;
    // Each staged file is synced, and the first failure stops the loop.
    written = WriteAndSync(staging + file.name, file.bytes);
  }
  if (!written) {
    // errno is read before the cleanup calls can change it.
    const int err = errno ? errno : EIO;
    QDir(staging).removeRecursively();
    QDir(old).removeRecursively();
    outcome.problem = WriteProblem(err);
    return outcome;
  }
  SyncPath(staging + kSettingsFolder, true);
  SyncPath(staging + kPictureFolder, true);
  SyncPath(staging, true);

  // Swap order: for each name, the present item moves to old, then the staged item comes in,
  // before the next name is handled.
  const QStringList names{MedicineFileName(), DayFileName(), kSettingsFolder, kPictureFolder};
  QStringList moved_aside;
  QStringList moved_in;
  const auto move = [](const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
  };
  bool swapped = true;
  for (const QString& name : names) {
    // A name missing from the data folder is not moved aside, and one missing from staging is not
    // moved in.
    if (QFileInfo::exists(root + name)) {
      if (!move(root + name, old + name)) {
        swapped = false;
        break;
      }
      moved_aside << name;
    }
    if (QFileInfo::exists(staging + name)) {
      if (!move(staging + name, root + name)) {
        swapped = false;
        break;
      }
      moved_in << name;
    }
  }
  if (!swapped) {
    const int err = errno ? errno : EIO;
    // Back as it was.
    for (const QString& name : moved_in) move(root + name, staging + name);
    for (const QString& name : moved_aside) move(old + name, root + name);
    QDir(staging).removeRecursively();
    QDir(old).removeRecursively();
    outcome.problem = WriteProblem(err);
    return outcome;
  }
  // Once the new tree is in place the old one is deleted; the pre-restore state then remains only
  // in the before-change backup.
  SyncPath(root, true);
  QDir(staging).removeRecursively();
  QDir(old).removeRecursively();
  return outcome;
}

BackupOutcome CopyBackupTo(const QString& archive, const QString& folder) {
  BackupOutcome outcome;
  // The copy keeps the backup's file name inside the target folder.
  outcome.path = QDir(folder).filePath(QFileInfo(archive).fileName());
  QByteArray bytes;
  if (!ReadWhole(archive, &bytes)) {
    outcome.problem = QStringLiteral("バックアップ「%1」を読めません。").arg(QFileInfo(archive).fileName());
    return outcome;
  }
  // A nonzero result from WriteFileAtomically is treated as an errno and turned into a sentence.
  if (const int err = WriteFileAtomically(outcome.path, bytes)) outcome.problem = WriteProblem(err);
  return outcome;
}

bool BackupBeforeChange(const QString& data_dir, const QDateTime& now, Dialogs& dialogs, const QString& change) {
  const BackupOutcome outcome = WriteBackup(data_dir, BackupKind::kBeforeChange, now);
  if (outcome.ok()) return true;
  // A failed backup becomes a yes/no question that names the change and the problem; the answer is
  // returned, so true means the change may go ahead without a backup.
  return dialogs.AskYesNo(
      QStringLiteral("%1の前のバックアップを作れませんでした。\r%2\r\rバックアップなしで%1をしますか?")
          .arg(change, outcome.problem),
      Dialogs::Icon::kWarning);
}
