#pragma once
#include <QByteArray>
#include <QString>

#include "core/record_file.h"

// One medicine of the user's list, as stored in "おくすりリスト.dat".
struct MedicineRecord {
  QString MedName;
  QString Comment;
  QString CountMorning;
  QString CountNoon;
  QString CountEvening;
  QString CountFree;
  QString Price;
  QString Remarks;
  QString RegDate;
  QString ImageFile;
  QString SiteUrl;
  QString Hospital;
  QString Status;
  QString RemainCount;
  qint32 OwnRec = 0;
  // The bytes the record was read from (empty for a new one): a rewrite
  // keeps every byte of the fields that were not changed.
  QByteArray original;

  static constexpr int kSize = 2984;
  // Field widths in bytes, in the order they lie in the record.
  static constexpr int kMedName = 102, kComment = 402, kCount = 5, kPrice = 12, kRemarks = 402,
                       kRegDate = 12, kImageFile = 30, kSiteUrl = 1878, kHospital = 105,
                       kStatus = 12, kRemainCount = 5;

  QByteArray Encode() const;
  static MedicineRecord Decode(QByteArrayView bytes);
  // Every text of the record that code page 932 cannot hold, each once.
  QString UnstorableCharacters() const;
  // Equal fields; where the record was read from does not count.
  bool operator==(const MedicineRecord& other) const;
};

inline constexpr const char* kMedicineFileName = "おくすりリスト.dat";

// The medicine list file: open, count, read, write, close.
class MedicineFile {
 public:
  explicit MedicineFile(const QString& data_dir);
  FileError OpenMedicineFile() { return file_.Open(); }
  int MedicineCount() const { return file_.Count(); }
  FileError Read(int n, MedicineRecord* record) const;
  FileError Write(int n, const MedicineRecord& record);
  void Close() { file_.Close(); }
  const QString& Path() const { return file_.Path(); }

 private:
  RecordFile file_;
};
