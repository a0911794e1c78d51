#include "medicine_logic/medicine_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/date_text.h"
#include "core/record_file.h"
#include "core/text_rules.h"
#include "medicine_logic/medicine_list.h"

namespace {

// Half-width katakana and marks U+FF61..U+FF9F, position by position.
constexpr char16_t kFullKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    u"ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(sizeof(kFullKana) / sizeof(char16_t) - 1 == 0xFF9F - 0xFF61 + 1);

constexpr char16_t kCombiningVoiced = 0x3099;
constexpr char16_t kCombiningSemiVoiced = 0x309A;

QString TrimEnd(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  return text.left(end);
}

QString ListPath(const QString& data_dir) { return QDir(data_dir).filePath(QString::fromUtf8(kMedicineFileName)); }
QString RemovalPath(const QString& data_dir) { return QDir(data_dir).filePath(QString::fromUtf8(kRemovalFileName)); }

// Writes the whole content to a new file at `path`, flushed to the disk
// before it is closed. On a failure the file is gone again.
FileError WriteNewFile(const QString& path, const QByteArray& content) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return FileErrorFromErrno(errno, path);
  qsizetype done = 0;
  int err = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      err = errno;
      break;
    }
    if (put == 0) {
      err = ENOSPC;
      break;
    }
    done += put;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(native.constData());
    return FileErrorFromErrno(err, path);
  }
  return {};
}

}  // namespace

QString PictureName(int record) { return QStringLiteral("G%1.jpg").arg(record, 4, 10, QLatin1Char('0')); }

QString FullWidthForm(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool composed = false;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == u' ') {
      out += QChar(0x3000);
    } else if (c >= 0x21 && c <= 0x7E) {
      out += QChar(static_cast<char16_t>(c - 0x21 + 0xFF01));
    } else if ((c == u'ﾞ' || c == u'ﾟ') && !out.isEmpty()) {
      // A voicing mark after a letter joins it (ｶﾞ → ガ) once the text is
      // composed; one that cannot join stays a mark of its own.
      out += QChar(c == u'ﾞ' ? kCombiningVoiced : kCombiningSemiVoiced);
      composed = true;
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      out += QChar(kFullKana[c - 0xFF61]);
    } else {
      out += ch;
    }
  }
  if (!composed) return out;
  out = out.normalized(QString::NormalizationForm_C);
  out.replace(QChar(kCombiningVoiced), QChar(u'゛'));
  out.replace(QChar(kCombiningSemiVoiced), QChar(u'゜'));
  return out;
}

QString TypedNameToRegister(const QString& typed) { return NormaliseText(typed).trimmed(); }

int FindDuplicate(const QStringList& names, const QString& name) {
  const QString wanted = TrimEnd(name);
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (TrimEnd(names[i]) == wanted) return static_cast<int>(i);
  }
  return -1;
}

MedicineRecord NewMedicineRecord(const QString& name, const QDate& today, int number) {
  MedicineRecord r;
  r.MedName = name;
  r.RegDate = FormatDate(today, QStringLiteral("yyyy/mm/dd"));
  r.Status = kStatusContinued;
  r.OwnRec = number;
  return r;
}

Registration AppendMedicine(const QString& data_dir, const QString& image_dir, const QString& name, const QDate& today,
                            bool remove_leftover_picture) {
  Registration out;
  MedicineFile file(data_dir);
  if ((out.error = file.OpenMedicineFile(/*create=*/true))) return out;
  const int number = file.MedicineCount() + 1;
  out.error = file.Write(number, NewMedicineRecord(name, today, number));
  file.Close();
  if (out.error) return out;
  out.number = number;
  if (remove_leftover_picture) QFile::remove(QDir(image_dir).filePath(PictureName(number)));
  return out;
}

namespace {

QString IntentPath(const QString& data_dir) {
  return QDir(data_dir).filePath(QString::fromUtf8(kRemovalIntentFileName));
}

// Where a picture waits while its medicine's removal is under way.
QString StagedPicture(const QDir& pictures, int number) {
  return pictures.filePath(QStringLiteral("削除中_") + PictureName(number));
}

QByteArray IntentContent(int number, int count) {
  return QByteArrayLiteral("remove\r\n") + QByteArray::number(number) + "\r\n" + QByteArray::number(count) + "\r\n";
}

// The removed record and the list's count before the removal; false when the
// file does not say them.
bool ParseIntent(const QByteArray& content, int* number, int* count) {
  const QList<QByteArray> lines = content.split('\n');
  if (lines.size() < 3 || lines[0].trimmed() != "remove") return false;
  bool ok1 = false, ok2 = false;
  *number = lines[1].trimmed().toInt(&ok1);
  *count = lines[2].trimmed().toInt(&ok2);
  return ok1 && ok2 && *number >= 1 && *number <= *count;
}

// Every staged picture goes back to its own name, the temporary list and the
// intent file go: the removal never happened.
FileError UndoRemoval(const QString& data_dir, const QString& image_dir, int number, int count) {
  const QDir pictures(image_dir);
  ChangeSteps steps({});
  for (int j = number; j <= count; ++j) {
    const QString staged = StagedPicture(pictures, j);
    if (!QFileInfo::exists(staged)) continue;
    if (FileError e = RenameFile(staged, pictures.filePath(PictureName(j)), steps)) return e;
  }
  SyncFolder(image_dir);
  if (FileError e = DeleteFile(RemovalPath(data_dir), steps)) return e;
  if (FileError e = DeleteFile(IntentPath(data_dir), steps)) return e;
  SyncFolder(data_dir);
  return {};
}

// The new list is in place: the removed medicine's picture goes, every later
// one takes the name of its new number, and the intent file goes last.
FileError CompleteRemoval(const QString& data_dir, const QString& image_dir, int number, int count,
                          ChangeSteps& steps) {
  const QDir pictures(image_dir);
  if (FileError e = DeleteFile(StagedPicture(pictures, number), steps)) return e;
  for (int j = number + 1; j <= count; ++j) {
    const QString staged = StagedPicture(pictures, j);
    if (!QFileInfo::exists(staged)) continue;
    if (FileError e = RenameFile(staged, pictures.filePath(PictureName(j - 1)), steps)) return e;
  }
  SyncFolder(image_dir);
  if (FileError e = DeleteFile(RemovalPath(data_dir), steps)) return e;
  if (FileError e = DeleteFile(IntentPath(data_dir), steps)) return e;
  SyncFolder(data_dir);
  return {};
}

}  // namespace

FileError RemoveMedicine(const QString& data_dir, const QString& image_dir, int number, const StepHook& hook) {
  const QString list_path = ListPath(data_dir);
  const QString temp_path = RemovalPath(data_dir);
  QByteArray content;
  int count = 0;
  {
    RecordFile list(list_path, MedicineRecord::kSize);
    if (FileError e = list.Open(false)) return e;
    count = list.Count();
    // The new list would drop the bytes of a record cut short.
    if (list.TrailingBytes() != 0) {
      return DamagedFile(list_path, QStringLiteral("最後のおくすりの記録が途中で切れています。"));
    }
    if (number < 1 || number > count) {
      return {kErrorBadRecordNumber, QStringLiteral("レコード番号 %1 は範囲外です（1〜%2）。").arg(number).arg(count)};
    }
    content.reserve(static_cast<qsizetype>(count - 1) * MedicineRecord::kSize);
    for (int i = 1; i <= count; ++i) {
      if (i == number) continue;
      QByteArray record;
      if (FileError e = list.Read(i, &record)) return e;
      if (i > number) {
        // Every byte but the two fields that carry the number stays as it was.
        PutField(record, kSpanImageFile, PictureName(i - 1));
        PutOwnRec(record, i - 1);
      }
      content += record;
    }
  }

  // A folder where a picture concerned, or its staging name, should be
  // could not be moved: refused before anything changes.
  const QDir pictures(image_dir);
  for (int j = number; j <= count; ++j) {
    for (const QString& path : {pictures.filePath(PictureName(j)), StagedPicture(pictures, j)}) {
      if (QFileInfo(path).isDir()) return FileErrorFromErrno(EISDIR, path);
    }
  }
  // Left by a removal nobody can finish any more (its intent file is gone).
  for (int j = number; j <= count; ++j) QFile::remove(StagedPicture(pictures, j));

  ChangeSteps steps(hook);
  QFile::remove(temp_path);
  if (const int err = steps.Next()) return FileErrorFromErrno(err, temp_path);
  if (FileError e = WriteNewFile(temp_path, content)) return e;
  if (FileError e = WriteIntentFile(IntentPath(data_dir), IntentContent(number, count), steps)) {
    QFile::remove(temp_path);
    return e;
  }
  auto undo = [&](const FileError& e) {
    UndoRemoval(data_dir, image_dir, number, count);
    return e;
  };
  for (int j = number; j <= count; ++j) {
    const QString picture = pictures.filePath(PictureName(j));
    if (!QFileInfo::exists(picture)) continue;
    if (FileError e = RenameFile(picture, StagedPicture(pictures, j), steps)) return undo(e);
  }
  SyncFolder(image_dir);
  if (FileError e = RenameFile(temp_path, list_path, steps)) return undo(e);
  SyncFolder(data_dir);
  // The list is the new one now; its pictures follow it. What cannot be
  // done now the next start finishes.
  return CompleteRemoval(data_dir, image_dir, number, count, steps);
}

RemovalRecovery FinishInterruptedRemoval(const QString& data_dir, const QString& image_dir) {
  RemovalRecovery out;
  const QString intent_path = IntentPath(data_dir);
  QFile intent(intent_path);
  if (!intent.exists()) {
    // A temporary list without an intent file was never going to replace
    // the list.
    QFile::remove(RemovalPath(data_dir));
    return out;
  }
  int number = 0, count = 0;
  if (!intent.open(QIODevice::ReadOnly) || !ParseIntent(intent.readAll(), &number, &count)) {
    out.error = DamagedFile(intent_path, QStringLiteral("中断したおくすりの削除を続けられません。"));
    return out;
  }
  intent.close();
  RecordFile list(ListPath(data_dir), MedicineRecord::kSize);
  if ((out.error = list.Open(false))) return out;
  const int now = list.Count();
  const bool cut_short = list.TrailingBytes() != 0;
  list.Close();
  if (!cut_short && now == count - 1) {
    ChangeSteps steps({});
    if ((out.error = CompleteRemoval(data_dir, image_dir, number, count, steps))) return out;
    out.notice = LinesNotice({QStringLiteral("前回、おくすりの削除が途中で止まっていました。"),
                              QStringLiteral("削除を最後まで行い、おくすりリストと画像を合わせました。")},
                             Dialogs::Icon::kInformation);
  } else if (!cut_short && now == count) {
    if ((out.error = UndoRemoval(data_dir, image_dir, number, count))) return out;
    out.notice = LinesNotice({QStringLiteral("前回、おくすりの削除が途中で止まっていました。"),
                              QStringLiteral("削除は取り消され、おくすりリストと画像は元のままです。"),
                              QStringLiteral("必要でしたら、もう一度削除してください。")},
                             Dialogs::Icon::kInformation);
  } else {
    out.error = DamagedFile(list.Path(), QStringLiteral("中断したおくすりの削除の前とも後とも合いません。"));
  }
  return out;
}
