/*
 * Reads and writes the program's files byte by byte, without the program's own classes.
 * Fixed-width day and medicine records are cut at known offsets and decoded from windows-31j,
 * status codes map to labels and colours, and PlainTable shows a filled QStandardItemModel. The
 * writers build a zip backup through libarchive, patch bytes in place, encode padded fields, and
 * assemble an xls workbook record by record inside an OLE compound file made with libgsf. Text
 * goes through PlainText on the way in and PlainField on the way out, which undo each other for
 * strings that fit their width and do not end in spaces.
 */
#include "support/plain.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

// Returns empty for a file that cannot be opened, so callers cannot tell that from an empty file.
QByteArray ReadWhole(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QString PlainText(QByteArrayView field) {
  // One stateless decoder per thread, so no state carries from one field to the next and threads
  // do not share it.
  static thread_local QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
  // A field ends at its first NUL, or at its full width if it has none, and trailing space padding
  // is dropped before decoding. The bytes abc, two spaces, NUL, x give abc.
  qsizetype end = field.indexOf('\0');
  if (end < 0) end = field.size();
  while (end > 0 && field[end - 1] == ' ') --end;
  return decoder.decode(field.first(end));
}

namespace {

// Offsets in one day record: date text 0–9, weekday byte 10, diary 11–312, one status byte per
// slot at 313–316 (index 0 of status is left unused), anniversary 317–358, garbage 359–400. The
// record number and flag follow as little-endian 32-bit integers at 401 and 405. With texts false
// the three text fields stay empty and nothing is decoded.
PlainDay DayAt(QByteArrayView b, bool texts) {
  PlainDay d;
  d.date = QString::fromLatin1(b.first(10));
  d.weekday = static_cast<quint8>(b[10]);
  for (int s = 1; s <= 4; ++s) d.status[static_cast<size_t>(s)] = static_cast<quint8>(b[312 + s]);
  if (texts) {
    d.diary = PlainText(b.sliced(11, 302));
    d.anniversary = PlainText(b.sliced(317, 42));
    d.garbage = PlainText(b.sliced(359, 42));
  }
  d.rec = qFromLittleEndian<qint32>(b.data() + 401);
  d.flag = qFromLittleEndian<qint32>(b.data() + 405);
  return d;
}

std::vector<PlainDay> Days(QByteArrayView bytes, int first, int count, bool texts) {
  std::vector<PlainDay> days;
  days.reserve(static_cast<size_t>(count));
  for (int n = first; n < first + count; ++n) {
    // Record n is 1-based and starts at (n − 1) × kPlainDaySize. The loop stops at the first
    // record that does not fit, so fewer than count may come back.
    const qsizetype at = static_cast<qsizetype>(n - 1) * kPlainDaySize;
    if (at + kPlainDaySize > bytes.size()) break;
    days.push_back(DayAt(bytes.sliced(at, kPlainDaySize), texts));
  }
  return days;
}

}  // namespace

std::vector<PlainDay> PlainDays(QByteArrayView bytes, int first, int count) { return Days(bytes, first, count, true); }

std::vector<PlainDay> PlainStatuses(QByteArrayView bytes, int first, int count) {
  return Days(bytes, first, count, false);
}

std::vector<PlainMedicine> PlainMedicines(QByteArrayView bytes) {
  // Fourteen text fields lie back to back, 2980 bytes in all, followed by the record number as a
  // little-endian 32-bit integer at offset 2980 of each record. A trailing piece shorter than a
  // whole record is ignored.
  static constexpr int kWidths[14] = {102, 402, 5, 5, 5, 5, 12, 402, 12, 30, 1878, 105, 12, 5};
  std::vector<PlainMedicine> list;
  for (qsizetype at = 0; at + kPlainMedicineSize <= bytes.size(); at += kPlainMedicineSize) {
    PlainMedicine m;
    qsizetype pos = at;
    for (int f = 0; f < 14; ++f) {
      m.fields[static_cast<size_t>(f)] = PlainText(bytes.sliced(pos, kWidths[f]));
      pos += kWidths[f];
    }
    m.rec = qFromLittleEndian<qint32>(bytes.data() + pos);
    list.push_back(std::move(m));
  }
  return list;
}

// Codes 0 to 4 index the table, and any other code gives an empty label.
QString PlainStatusLabel(quint8 code) {
  static const QString labels[] = {QStringLiteral("なし"), QStringLiteral("待ち"), QStringLiteral("忘れ"),
                                   QStringLiteral("飲んだ"), QStringLiteral("中止")};
  return code <= 4 ? labels[code] : QString();
}

// An out-of-range code gives an invalid QColor, which Fill treats as no background.
QColor PlainStatusColour(quint8 code) {
  static const QColor colours[] = {QColor(255, 255, 255), QColor(255, 255, 160), QColor(255, 160, 160),
                                   QColor(160, 230, 160), QColor(200, 200, 200)};
  return code <= 4 ? colours[code] : QColor();
}

QString PlainWeekday(int weekday) {
  static const QString names = QStringLiteral("日月火水木金土");
  // Weekday 1 is the first character of names and 7 the last; anything outside 1..7 gives an empty
  // string.
  return weekday >= 1 && weekday <= 7 ? QString(names[weekday - 1]) : QString();
}

// The view is shown at once with an empty model, so later fills only swap models.
PlainTable::PlainTable(int width, int height) : model_(std::make_unique<QStandardItemModel>()) {
  view_.setModel(model_.get());
  view_.resize(width, height);
  view_.show();
}

void PlainTable::Fill(int rows, int cols, const std::function<QString(int, int)>& text,
                      const std::function<QColor(int, int)>& colour) {
  // Filled while no view watches it, then shown.
  auto model = std::make_unique<QStandardItemModel>(rows, cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      auto* item = new QStandardItem(text(r, c));
      if (colour) {
        const QColor bg = colour(r, c);
        if (bg.isValid()) item->setBackground(bg);
      }
      model->setItem(r, c, item);
    }
  }
  // The view moves to the new model before model_ takes it over and destroys the old one, so the
  // view never holds a deleted model.
  view_.setModel(model.get());
  model_ = std::move(model);
}

void PlainBackup(const QString& data_dir, const QString& path) {
  const QDir data(data_dir);
  // The two data files plus every file of the two subfolders, kept as relative paths inside the
  // zip.
  QStringList names = {QStringLiteral("おくすりリスト.dat"), QStringLiteral("Myイベント.dat")};
  for (const QString& folder : {QStringLiteral("設定Data"), QStringLiteral("画像Data")}) {
    for (const QString& f : QDir(data.filePath(folder)).entryList(QDir::Files)) names.append(folder + u'/' + f);
  }
  const QString temporary = path + QStringLiteral(".part");
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, QFile::encodeName(temporary).constData());
  for (const QString& name : names) {
    // A file that cannot be read becomes an empty entry.
    const QByteArray bytes = ReadWhole(data.filePath(name));
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, bytes.size());
    archive_write_header(a, entry);
    archive_write_data(a, bytes.constData(), static_cast<size_t>(bytes.size()));
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  // The zip is written under .part, flushed to disk and only then renamed over path, so path holds
  // either the previous archive or a complete new one.
  const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY);
  ::fsync(fd);
  ::close(fd);
  ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
}

void PlainPatch(const QString& path, const std::vector<std::pair<qint64, QByteArray>>& patches) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
  // Patches are written in order at their absolute offsets. The first short write stops the rest,
  // and whatever was written is still flushed.
  for (const auto& [offset, bytes] : patches) {
    if (::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), offset) != bytes.size()) break;
  }
  ::fsync(fd);
  ::close(fd);
}

QByteArray PlainField(const QString& text, int width) {
  static thread_local QStringEncoder encoder("windows-31j", QStringEncoder::Flag::Stateless);
  // The text is encoded, cut to width bytes and padded with spaces to exactly width, the shape
  // PlainText reads back.
  QByteArray bytes = encoder.encode(text);
  bytes.truncate(width);
  return bytes.leftJustified(width, ' ');
}

namespace {

// Each record is a little-endian 16-bit id and a 16-bit data length, followed by the data.
void Record(QByteArray& out, quint16 id, const QByteArray& data) {
  char head[4];
  qToLittleEndian<quint16>(id, head);
  qToLittleEndian<quint16>(static_cast<quint16>(data.size()), head + 2);
  out.append(head, 4);
  out.append(data);
}

QByteArray U16(std::initializer_list<quint16> values) {
  QByteArray b;
  for (quint16 v : values) {
    char c[2];
    qToLittleEndian<quint16>(v, c);
    b.append(c, 2);
  }
  return b;
}

QByteArray U32(quint32 v) {
  char c[4];
  qToLittleEndian<quint32>(v, c);
  return QByteArray(c, 4);
}

// The length is one byte when short_length is set and two bytes otherwise, followed by a 0x01 byte
// and the text as little-endian UTF-16 units.
QByteArray Utf16String(const QString& text, bool short_length) {
  QByteArray b =
      short_length ? QByteArray(1, static_cast<char>(text.size())) : U16({static_cast<quint16>(text.size())});
  b.append('\x01');
  for (QChar ch : text) b.append(U16({ch.unicode()}));
  return b;
}

QByteArray Bof(quint16 kind) { return U16({0x0600, kind, 0x0DBB, 0x07CC}) + U32(0) + U32(0x06); }

}  // namespace

void PlainXls(const QStandardItemModel& model, const QStringList& headers, const QString& path) {
  // One row more than the model, for the header line.
  const int rows = model.rowCount() + 1;
  const int cols = model.columnCount();
  QByteArray sheet;
  Record(sheet, 0x0809, Bof(0x0010));
  Record(sheet, 0x0200, U32(0) + U32(static_cast<quint32>(rows)) + U16({0, static_cast<quint16>(cols), 0}));
  auto label = [&](int r, int c, const QString& text) {
    Record(sheet, 0x0204,
           U16({static_cast<quint16>(r), static_cast<quint16>(c), 15}) + Utf16String(text.left(255), false));
  };
  // Missing headers give empty labels, while empty or absent cells write no record at all.
  for (int c = 0; c < cols; ++c) label(0, c, headers.value(c));
  for (int r = 1; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const QStandardItem* item = model.item(r - 1, c);
      if (item != nullptr && !item->text().isEmpty()) label(r, c, item->text());
    }
  }
  Record(sheet, 0x023E, U16({0x06B6, 0, 0, 0, 0, 0, 0, 0, 0}));
  Record(sheet, 0x000A, {});

  QByteArray book;
  Record(book, 0x0809, Bof(0x0005));
  Record(book, 0x0042, U16({1200}));
  Record(book, 0x003D, U16({0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258}));
  for (int f = 0; f < 4; ++f)
    Record(book, 0x0031,
           U16({200, 0, 0x7FFF, 400, 0}) + QByteArray(3, '\0') + Utf16String(QStringLiteral("Arial"), true));
  for (int x = 0; x < 16; ++x)
    Record(book, 0x00E0,
           U16({0, 0, static_cast<quint16>(x < 15 ? 0xFFF5 : 0x0001), 0x0020, 0}) + U32(0) + U32(0) + U16({0x20C0}));
  // The sheet's start offset is only known once the book part is complete. So the first four data
  // bytes of this record are written as zero and patched after the closing record; the + 4 skips
  // the record header.
  const qsizetype boundsheet_at = book.size();
  Record(book, 0x0085, U32(0) + U16({0}) + Utf16String(QStringLiteral("Sheet1"), true));
  Record(book, 0x000A, {});
  qToLittleEndian<quint32>(static_cast<quint32>(book.size()), book.data() + boundsheet_at + 4);
  book += sheet;

  // The book and sheet bytes go into one stream named Workbook inside an OLE file built in memory,
  // and QSaveFile replaces path only on commit.
  gsf_init();
  GsfOutput* sink = gsf_output_memory_new();
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  GsfOutput* workbook = gsf_outfile_new_child(ole, "Workbook", FALSE);
  gsf_output_write(workbook, static_cast<size_t>(book.size()), reinterpret_cast<const guint8*>(book.constData()));
  gsf_output_close(workbook);
  g_object_unref(workbook);
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  QSaveFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
             static_cast<qint64>(gsf_output_size(sink)));
  file.commit();
  if (!gsf_output_is_closed(sink)) gsf_output_close(sink);
  g_object_unref(sink);
}
