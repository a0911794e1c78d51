#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "core/app_paths.h"
#include "core/day_file.h"
#include "core/medicine_file.h"

// A program directory in a temporary place: the data directory with a
// medicine list and a daily record file, and the settings directory.
struct DataFixture {
  QTemporaryDir dir;
  QString data_dir;
  QString settings_dir;

  DataFixture();
  // The program's paths over this data directory (the program directory is
  // the temporary directory itself).
  AppPaths Paths() const;

  // Appends a medicine with its units per slot.
  // A medicine list of these records, numbered in order (OwnRec set).
  void WriteMedicines(const std::vector<MedicineRecord>& medicines) const;
  void AddMedicine(const QString& morning, const QString& noon, const QString& evening, const QString& free,
                   const QString& status = QStringLiteral("継続"));
  // A daily record file of `count` consecutive days from `first`.
  void MakeDays(const QDate& first, int count);
  DayRecord Day(const QDate& date) const;
  void SetStatuses(const QDate& date, int morning, int noon, int evening, int free);

  QString TimesPath() const;
  void WriteTimes(const QByteArray& content) const;
  QByteArray TimesBytes() const;
  QByteArray DayFileBytes() const;
};
