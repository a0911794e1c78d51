// The user's medicine list as the medicine list screen shows and saves it:
// the texts of the list grid, the price pictures, the hospital list, and the
// save of one medicine's details. Plain logic over values and files; the
// screen applies the results to its controls.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/file_error.h"
#include "core/medicine_file.h"
#include "core/messages.h"
#include "core/slots.h"

// Columns of the medicine list grid.
enum MedicineListColumn {
  kColNumber = 0,
  kColName = 1,
  kColComment = 2,
  kColMorningTime = 3,
  kColMorningCount = 4,
  kColNoonTime = 5,
  kColNoonCount = 6,
  kColEveningTime = 7,
  kColEveningCount = 8,
  kColFreeTime = 9,
  kColFreeCount = 10,
  kColPrice = 11,
  kColRemarks = 12,
  kColRegDate = 13,
  kColImageFile = 14,
  kColSiteUrl = 15,
  kColHospital = 16,
  kColStatus = 17,
  kColRemainCount = 18,
  kColOwnRec = 19,
  kMedicineListCols = 20,
};
// The two header rows; medicine m is shown in row m + 1.
inline constexpr int kFirstMedicineRow = 2;

inline const QString kStatusContinued = QStringLiteral("継続");
inline const QString kStatusStopped = QStringLiteral("中止");
// ImageFile of a medicine saved while it had no picture.
inline const QString kNoPictureName = QStringLiteral("未定義");

// Where the screen reports the failures of its file work.
inline const QString kShowMedicinePlace = QStringLiteral("データ一覧表示 : 6304");
inline const QString kReadListPlace = QStringLiteral("おくすりリスト読込");
inline const QString kSaveMedicinePlace = QStringLiteral("おくすり保存");

// The 20 texts of the list grid row of record `number`: the number, then the
// fields as read (the comment without its CR and LF), with the standard dose
// time of each slot beside its units.
QStringList MedicineListRowTexts(int number, const MedicineRecord& record, const PerSlot<QString>& times);

// The comment as the list and the detail panel show it: without its CR and LF.
QString ListedComment(const MedicineRecord& record);
// The units per slot as the record stores them.
PerSlot<QString> RecordCounts(const MedicineRecord& record);

// The column of the units of a slot (1..4), and of its time.
int CountColumn(int slot);
int TimeColumn(int slot);

// The numeric value of a price text: normalised, with thousands separators
// read as such ("1,500" is 1500, not 1). Nothing when it is no number.
std::optional<double> PriceValue(const QString& text);
// The price as the count grid shows a stored one: up to 1,000 with one
// decimal ("25" → "25.0"), below 0 or above 1,000 grouped without decimals
// ("1500" → "1,500"). Empty stays empty; a text that is no number is shown
// as it is.
QString PriceDisplayText(const QString& stored);
// The price prompt's answer. kUnchanged for an empty answer; kNotANumber
// and kTooLong (more than the price field holds) change nothing either.
struct PriceAnswer {
  enum Result { kUnchanged, kSet, kNotANumber, kTooLong } result = kUnchanged;
  QString shown;  // what the count grid shows for kSet ("25.0", "1,500")
};
PriceAnswer ReadPriceAnswer(const QString& answer);
// What the price field stores for what the count grid shows: normalised,
// without thousands separators, so that every reader gets the value back.
QString PriceToStore(const QString& shown);

// The hospital list: the empty entry, then each prescribing hospital in the
// order of its first record. A name that is the end of a name already listed
// is left out ("クリニック" after "双葉クリニック"); the first record's hospital
// is always listed, even when empty.
QStringList HospitalListEntries(const std::vector<MedicineRecord>& records);

// What the detail panel holds when a medicine is saved.
struct MedicineDetails {
  QString name;
  QString comment;
  QString reg_date;
  QString image_file;
  QString site_url;
  QString hospital;
  QString status;
  PerSlot<QString> counts;
  QString price;
  QString remarks;
};

// Labels and widths of the texts the user types, for the messages below.
struct TextField {
  QString label;
  int width;
};
inline const TextField kNameField{QStringLiteral("薬名"), MedicineRecord::kMedName};
inline const TextField kCommentField{QStringLiteral("コメント"), MedicineRecord::kComment};
inline const TextField kSiteUrlField{QStringLiteral("検索サイトURL"), MedicineRecord::kSiteUrl};
inline const TextField kHospitalField{QStringLiteral("処方病院名"), MedicineRecord::kHospital};
inline const TextField kRemarksField{QStringLiteral("おくすり備考"), MedicineRecord::kRemarks};

// A typed text limited to what its field can store: characters code page 932
// cannot hold are taken out, and the rest is cut at the field's width. The
// notice says what was taken out or cut; empty when the text fits as it is.
struct FittedFieldText {
  QString text;
  Notice notice;
};
FittedFieldText FitTextToField(const QString& text, const TextField& field);

// Why a text cannot be stored in its field as it is (a character code page
// 932 cannot hold, or more than the field's width); empty when it can.
Notice TextStorageProblem(const QString& text, const TextField& field);

// What keeps the details from being stored as they are: a text that would be
// cut or a character that cannot be stored. Empty when everything fits.
Notice DetailsStorageProblem(const MedicineDetails& details);

// Reads record `number`, sets every field but RemainCount from the details
// (OwnRec = number), and writes it back; the bytes of RemainCount stay as they
// were. `old_hospital` receives the hospital the record had before.
FileError WriteMedicineDetails(const QString& data_dir, int number, const MedicineDetails& details,
                               QString* old_hospital);

// Field offsets in a medicine record, for changing some fields of a record
// while every other byte stays as it was read.
struct FieldSpan {
  int offset;
  int width;
};
inline constexpr FieldSpan kSpanMedName{0, 102};
inline constexpr FieldSpan kSpanComment{102, 402};
inline constexpr FieldSpan kSpanCountMorning{504, 5};
inline constexpr FieldSpan kSpanPrice{524, 12};
inline constexpr FieldSpan kSpanRemarks{536, 402};
inline constexpr FieldSpan kSpanRegDate{938, 12};
inline constexpr FieldSpan kSpanImageFile{950, 30};
inline constexpr FieldSpan kSpanSiteUrl{980, 1878};
inline constexpr FieldSpan kSpanHospital{2858, 105};
inline constexpr FieldSpan kSpanStatus{2963, 12};
inline constexpr FieldSpan kSpanRemainCount{2975, 5};
inline constexpr int kOwnRecOffset = 2980;
// Writes text into one field of a record's bytes.
void PutField(QByteArray& record, FieldSpan span, const QString& text);
void PutOwnRec(QByteArray& record, qint32 number);
