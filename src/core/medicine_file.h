#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "core/messages.h"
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
  static constexpr int kMedName = 102, kComment = 402, kCount = 5, kPrice = 12, kRemarks = 402, kRegDate = 12,
                       kImageFile = 30, kSiteUrl = 1878, kHospital = 105, kStatus = 12, kRemainCount = 5;

  QByteArray Encode() const;
  static MedicineRecord Decode(QByteArrayView bytes);
  // Every text of the record that code page 932 cannot hold, each once.
  QString UnstorableCharacters() const;
  // Equal fields; where the record was read from does not count.
  bool operator==(const MedicineRecord& other) const;
};

inline constexpr const char* kMedicineFileName = "おくすりリスト.dat";

// The medicine list as a whole. The alarms are derived from it, so a list
// that is missing, empty or damaged must never pass as "no medicines due":
// start-up checks it once and tells the user what it found.
struct MedicineListCheck {
  enum class Kind { kFine, kMissing, kEmpty, kDamaged, kUnreadable };
  Kind kind = Kind::kFine;
  QString what;     // the damage found, in the user's words
  FileError error;  // why it could not be read (kUnreadable)
};
// Damage is what the program never writes: a length that is not a whole
// number of records, a record whose own number is not its place (zeros,
// garbage), a name or status whose bytes do not decode. Nothing is written.
MedicineListCheck CheckMedicineList(const QString& data_dir);
// The message for what the check found, naming the file and saying what it
// means for the alarms; empty for a sound list.
Notice MedicineListNotice(const MedicineListCheck& check);
inline const QString kMedicineListPlace = QStringLiteral("おくすりリスト読込");

// The medicine list file: open, count, read, write, close.
class MedicineFile {
 public:
  explicit MedicineFile(const QString& data_dir);
  // Opens the list for an operation. A list that is not there holds no
  // medicines; it is made only with `create` (a registration, the first
  // run), never by reading it, so that a list that went missing stays
  // missing for start-up to tell.
  FileError OpenMedicineFile(bool create = false);
  int MedicineCount() const { return missing_ ? 0 : file_.Count(); }
  FileError Read(int n, MedicineRecord* record) const;
  // Refused when the file ends in a record cut short: it would be written
  // over, and the user restores it from a backup instead.
  FileError Write(int n, const MedicineRecord& record);
  void Close() { file_.Close(); }
  const QString& Path() const { return file_.Path(); }

 private:
  RecordFile file_;
  bool missing_ = false;
};

// Every record of the medicine list file, in order. On a failure the records
// read before it are kept.
FileError ReadAllMedicines(const QString& data_dir, std::vector<MedicineRecord>* records);
// Record `number` of the medicine list file.
FileError ReadMedicine(const QString& data_dir, int number, MedicineRecord* record);
