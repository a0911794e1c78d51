// The medicine-notebook data a pharmacy hands out with the dispensed
// medicines (printed as QR codes on the drug-information sheet, or exported
// by a phone notebook app): comma-separated records in code page 932, one per
// line, the first line naming the format version ("JAHISTC08").
//
// Plain logic over values, Qt Core only: reading the bytes as text, joining a
// document that was split into numbered parts, and parsing the records that
// carry the medicines. Nothing here writes anything.
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// Why a text is not a notebook document that can be imported.
enum class JahisProblem {
  kNone,
  kEmpty,         // nothing but blank lines
  kNotText,       // bytes that read neither as Shift_JIS nor as UTF-8
  kNotNotebook,   // some other text or code: no version line of the notebook format
  kPrescription,  // a clinic's prescription code ("JAHIS5"): a prescription, not what was dispensed
  kSplitPart,     // one numbered part of a split document (its last line is a split record 911)
  kBadSplit,      // a split record that cannot be read (numbers missing or out of range)
  kNoMedicines,   // a notebook document without any medicine
};

// One medicine of a prescription (record 201, with its 281 and 291).
struct JahisDrug {
  QString name;         // as the pharmacy wrote it ("ムコスタ錠１００ｍｇ")
  QString amount_text;  // 用量 as written; for regular medicines the amount per day
  std::optional<double> amount;
  QString unit;       // 錠, Ｃ, g ...
  int code_kind = 0;  // 1 none, 2 receipt code, 3 price-list code, 4 YJ code, 6 HOT code
  QString code;
  QStringList supplements;  // 281: e.g. uneven doses "朝：３Ｃ、昼：２Ｃ、夕：１Ｃ"
  QStringList cautions;     // 291
};

// Dosage forms (剤形) of the usage record.
enum JahisForm {
  kFormUnknown = 0,
  kFormOral = 1,       // 内服: amount per day, quantity in days
  kFormDrops = 2,      // 内滴
  kFormAsNeeded = 3,   // 屯服: amount per dose, quantity in doses
  kFormInjection = 4,  // 注射
  kFormExternal = 5,   // 外用
  kFormDecoction = 6,  // 浸煎
  kFormKampo = 7,      // 湯
  kFormMaterial = 9,   // 材料
  kFormOther = 10,     // その他
};

// One prescription group (RP): drugs taken the same way, and that way
// (record 301 with its 311 and 391).
struct JahisRp {
  int number = 0;
  std::vector<JahisDrug> drugs;
  bool has_usage = false;
  QString usage;          // 用法名称 as written ("１日３回毎食後")
  int quantity = 0;       // days for regular medicines, doses for as-needed ones
  QString quantity_unit;  // 日分, 回分, 調剤 ...
  int form = kFormUnknown;
  QString usage_code;             // a 16-character usage code when one is given
  QStringList usage_supplements;  // 311
  QStringList cautions;           // 391
  QString doctor;
};

// One dispensing (record 5 and what follows it up to the next 5).
struct JahisDispensing {
  QString date_text;
  QDate date;        // invalid when the text is no date
  QString pharmacy;  // 11: the pharmacy, or the clinic that dispensed itself
  QString pharmacy_code;
  // The prescribing hospital or clinic (51); the clinic of record 11 itself
  // when it dispensed its own prescription (a medical or dental clinic, no 51).
  QString hospital;
  std::vector<JahisRp> rps;
};

struct JahisDocument {
  int version = 0;      // 8 for "JAHISTC08"
  int output_kind = 0;  // 1 from a pharmacy to the patient, 2 from the patient
  std::vector<JahisDispensing> dispensings;
  int DrugCount() const;
};

// The text of notebook data read from a QR code or a file: code page 932 as
// the format prescribes, or UTF-8 as some apps export it (a byte order mark
// is dropped). Trailing end-of-file bytes (0x1A) are dropped first. Nothing
// when the bytes read as neither without damage.
std::optional<QString> DecodeNotebookBytes(QByteArrayView bytes);

// The lines of a text: split at CR LF, LF or CR, a trailing end-of-file
// character dropped, blank lines left out.
QStringList NotebookLines(const QString& text);

// What the first lines say about a text before it is parsed.
JahisProblem ClassifyNotebookText(const QString& text);

// The split record (911) that ends every part of a split document.
struct JahisSplit {
  QString id;        // データ固有ID: the same in every part of one document
  int total = 0;     // 分割数
  int sequence = 0;  // データ連番, 1..total
};
// The split record of a text, when its last line is one; kBadSplit in
// `problem` when that record cannot be read.
std::optional<JahisSplit> ReadSplitRecord(const QString& text, JahisProblem* problem = nullptr);

// Collects the parts of a split document, in any order, and joins them once
// all are there: one version line, then every part's records in part order
// without their version and split lines. A record a later part repeats from
// an earlier one (patient, date, pharmacy, doctor) is kept once.
class JahisSplitAssembler {
 public:
  enum class Result {
    kAdded,          // a new part; more are missing
    kRepeated,       // a part already held; nothing changed
    kComplete,       // every part is here: Joined() holds the document
    kOtherDocument,  // a part of another split document than the one collected
  };
  Result Add(const QString& text, const JahisSplit& split);
  bool Empty() const { return parts_.empty(); }
  int Total() const { return total_; }
  int Held() const { return static_cast<int>(parts_.size()); }
  // The part numbers still missing, in order.
  QList<int> Missing() const;
  QString Joined() const;
  void Clear();

 private:
  QString id_;
  int total_ = 0;
  std::map<int, QString> parts_;
};

struct JahisParse {
  JahisDocument document;
  JahisProblem problem = JahisProblem::kNone;
};
// Parses a whole (or joined) document. Fields are taken by position, missing
// trailing fields read as empty and extra ones are ignored, so every version
// from the first onward reads. Records the import does not need are skipped.
JahisParse ParseNotebookText(const QString& text);

// A date as the format writes it: "20250115", or with a Japanese era letter
// "R070115" (M, T, S, H, R).
std::optional<QDate> ReadNotebookDate(const QString& text);
