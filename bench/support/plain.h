#pragma once
// The floors' toolkit: what a job has to do, done the plainest way with Qt
// alone — files read whole, fixed-length records cut at their offsets and
// decoded as code page 932, texts put into a QStandardItemModel shown by a
// QTableView. Nothing here uses the program's own readers or widgets.
#include <QByteArray>
#include <QColor>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

QByteArray ReadWhole(const QString& path);

// Code page 932 bytes cut at the first NUL or the field's end, trailing
// spaces off.
QString PlainText(QByteArrayView field);

struct PlainDay {
  QString date;  // yyyy/mm/dd
  int weekday = 0;
  QString diary;
  std::array<quint8, 5> status{};  // 1..4
  QString anniversary;
  QString garbage;
  int rec = 0;
  int flag = 0;
};
inline constexpr int kPlainDaySize = 409;
// Records first .. first + count - 1 (from 1) of the day file's bytes.
std::vector<PlainDay> PlainDays(QByteArrayView bytes, int first, int count);
// The same without the texts: date, weekday and statuses.
std::vector<PlainDay> PlainStatuses(QByteArrayView bytes, int first, int count);

struct PlainMedicine {
  std::array<QString, 14>
      fields;  // name, comment, 4 counts, price, remarks, date, picture, url, hospital, status, stock
  int rec = 0;
  const QString& Name() const { return fields[0]; }
  const QString& Count(int slot) const { return fields[static_cast<size_t>(1 + slot)]; }
  const QString& Picture() const { return fields[9]; }
  const QString& Status() const { return fields[12]; }
  const QString& Stock() const { return fields[13]; }
};
inline constexpr int kPlainMedicineSize = 2984;
std::vector<PlainMedicine> PlainMedicines(QByteArrayView bytes);

QString PlainStatusLabel(quint8 code);
QColor PlainStatusColour(quint8 code);
QString PlainWeekday(int weekday);  // 1 = Sunday

// A QTableView over a QStandardItemModel, shown at a given size.
class PlainTable {
 public:
  PlainTable(int width, int height);
  // Replaces the model's contents: rows x cols cells from `text`, with a
  // background from `colour` where it gives a valid one.
  void Fill(int rows, int cols, const std::function<QString(int, int)>& text,
            const std::function<QColor(int, int)>& colour = {});
  QTableView& View() { return view_; }
  QStandardItemModel& Model() { return *model_; }

 private:
  std::unique_ptr<QStandardItemModel> model_;
  QTableView view_;
};

// The record files of a data folder (the two lists, the settings and the
// pictures) written into a zip archive at `path` through a temporary name,
// synced, then renamed: a backup with nothing but libarchive and QFile.
void PlainBackup(const QString& data_dir, const QString& path);

// Writes `bytes` at `offset` of the file and syncs it.
void PlainPatch(const QString& path, const std::vector<std::pair<qint64, QByteArray>>& patches);

// Code page 932 bytes of a text, padded with spaces to `width`.
QByteArray PlainField(const QString& text, int width);

// The model's texts as a BIFF8 workbook of one sheet (a LABEL record per
// cell, the fewest global records a reader needs) in an OLE2 container made
// with libgsf, saved at `path`.
void PlainXls(const QStandardItemModel& model, const QStringList& headers, const QString& path);
