/*
 * Keeps the medicine list file and its numbered picture files in step. AppendMedicine adds a
 * record at the end under the next number. RemoveMedicine rebuilds the list without one record and
 * renumbers the records after it; it writes the result to a separate removal file, renames that
 * over the list, and only then renames the pictures down to match. FullWidthForm,
 * TypedNameToRegister and FindDuplicate prepare and compare names before they are registered.
 * RemoveLeftoverRemovalFile deletes a removal file that an interrupted removal left behind.
 */
#include "medicine/medicine_registry.h"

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
#include "medicine/medicine_list.h"
#include "medicine/medicine_pictures.h"

namespace {

// Half-width katakana and marks U+FF61..U+FF9F, position by position.
constexpr char16_t kFullKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    u"ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// The table must have exactly one entry per code point from U+FF61 to U+FF9F, which is 63 entries;
// FullWidthForm indexes it by c - 0xFF61.
static_assert(sizeof(kFullKana) / sizeof(char16_t) - 1 == 0xFF9F - 0xFF61 + 1);

// Combining marks are used only inside FullWidthForm, so that NFC normalisation can join a mark
// with the kana before it.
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
  // O_TRUNC empties any file already at the path, so the content always starts from byte 0.
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return FileErrorFromErrno(errno, path);
  qsizetype done = 0;
  int err = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
    // A write interrupted by a signal is retried at the same offset.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      err = errno;
      break;
    }
    // A write that makes no progress is treated as a full disk instead of looping forever.
    if (put == 0) {
      err = ENOSPC;
      break;
    }
    done += put;
  }
  // fsync runs only when every byte was written, and before close, so a success means the data
  // reached the disk.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // A close error is kept only if nothing failed earlier, so the first error is the one reported.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(native.constData());
    return FileErrorFromErrno(err, path);
  }
  return {};
}

// Makes a rename inside the directory last across a power cut.
void SyncDirectory(const QString& dir) {
  const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened is skipped silently, and the fsync result is not checked.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Builds the full-width form character by character: "ｶﾞ1" gives カ from the table, a combining
// voiced mark and １ (0x31 → 0xFF11); NFC then joins the first two, giving "ガ１".
QString FullWidthForm(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool composed = false;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == u' ') {
      out += QChar(0x3000);
    } else if (c >= 0x21 && c <= 0x7E) {
      // Printable ASCII shifts by a fixed offset into the full-width block: 'A' (0x41) becomes
      // 0xFF21.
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
  // Without a joined mark the text is not normalised, so its other characters stay exactly as
  // given.
  if (!composed) return out;
  out = out.normalized(QString::NormalizationForm_C);
  // Marks that NFC could not join become spacing marks again: "ｱﾞ" ends up as ア followed by ゛.
  out.replace(QChar(kCombiningVoiced), QChar(u'゛'));
  out.replace(QChar(kCombiningSemiVoiced), QChar(u'゜'));
  return out;
}

QString TypedNameToRegister(const QString& typed) { return NormaliseText(typed).trimmed(); }

int FindDuplicate(const QStringList& names, const QString& name) {
  // Names match if they differ only in trailing spaces ("ABC  " matches "ABC"); the first match in
  // list order is returned, and -1 means none.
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

Registration AppendMedicine(const QString& data_dir, const QString& image_dir, const QString& name,
                            const QDate& today, bool remove_leftover_picture) {
  Registration out;
  MedicineFile file(data_dir);
  if ((out.error = file.OpenMedicineFile())) return out;
  // The new record goes after the last one, so its number is always the current count plus one.
  const int number = file.MedicineCount() + 1;
  out.error = file.Write(number, NewMedicineRecord(name, today, number));
  // The file is closed before the write error is checked, so it is closed on both paths.
  file.Close();
  if (out.error) return out;
  out.number = number;
  // The leftover picture is removed only after the record has been written, and a failed removal
  // is ignored.
  if (remove_leftover_picture) QFile::remove(QDir(image_dir).filePath(PictureName(number)));
  return out;
}

FileError RemoveMedicine(const QString& data_dir, const QString& image_dir, int number) {
  const QString list_path = ListPath(data_dir);
  const QString temp_path = RemovalPath(data_dir);
  QByteArray content;
  int count = 0;
  {
    // The list file is open only inside this block, so it is closed before the removal file is
    // renamed over it.
    RecordFile list(list_path, MedicineRecord::kSize);
    if (FileError e = list.Open()) return e;
    count = list.Count();
    // Outside 1..count nothing is read or written, and the list stays as it was.
    if (number < 1 || number > count) {
      return {kErrorBadRecordNumber, QStringLiteral("レコード番号 %1 は範囲外です（1〜%2）。").arg(number).arg(count)};
    }
    // The list is rebuilt in memory without the removed record: removing 2 of 5 keeps 1, 3, 4 and
    // 5, and 3, 4 and 5 become 2, 3 and 4.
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

  // A removal file left from an earlier run is deleted before the new one is written.
  QFile::remove(temp_path);
  if (FileError e = WriteNewFile(temp_path, content)) return e;
  // The list is replaced in one rename, so a reader sees either the whole old list or the whole
  // new one; if the rename fails, the removal file is deleted and the list is untouched.
  if (::rename(QFile::encodeName(temp_path).constData(), QFile::encodeName(list_path).constData()) != 0) {
    const int err = errno;
    QFile::remove(temp_path);
    return FileErrorFromErrno(err, list_path);
  }
  SyncDirectory(data_dir);

  // The list is the new one now; its pictures follow it.
  const QDir pictures(image_dir);
  // Pictures follow only after the list has been committed: the removed number's file is deleted,
  // then each later one moves down by one.
  const QString removed = pictures.filePath(PictureName(number));
  if (QFileInfo::exists(removed) && !QFile::remove(removed)) return FileErrorFromErrno(EACCES, removed);
  // Renaming runs upward, so each target name has just been freed: 3 → 2, then 4 → 3, then 5 → 4.
  // Numbers without a file are skipped.
  for (int j = number + 1; j <= count; ++j) {
    const QString from = pictures.filePath(PictureName(j));
    if (!QFileInfo::exists(from)) continue;
    const QString to = pictures.filePath(PictureName(j - 1));
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
      return FileErrorFromErrno(errno, from);
    }
  }
  return {};
}

// Deletes a removal file that an interrupted RemoveMedicine left behind; a missing file is not an
// error.
void RemoveLeftoverRemovalFile(const QString& data_dir) { QFile::remove(RemovalPath(data_dir)); }
