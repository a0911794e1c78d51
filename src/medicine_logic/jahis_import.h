// From a read medicine-notebook document to medicines of the user's list:
// what the review shows for each drug (the name as it will be stored, the
// proposed units per slot beside the original usage text, the hospital, the
// stock, the cautions for the comment), the check of what the user chose
// before anything is written, and the writing of the details of a medicine
// once it has been registered.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/file_error.h"
#include "core/messages.h"
#include "core/slots.h"
#include "medicine_logic/catalogue.h"
#include "medicine_logic/jahis_document.h"
#include "medicine_logic/jahis_usage.h"

// One drug of the document as the review shows it.
struct ImportCandidate {
  QString name;                 // as it will be stored
  QString original_name;        // as the pharmacy wrote it
  bool in_catalogue = false;    // the name is the catalogue's own
  bool name_cut = false;        // the name was longer than the name field
  bool already_listed = false;  // a medicine of that name is in the list
  bool repeated = false;        // the same name came earlier in this document

  QString amount_text;  // 用量 as written, with its unit ("3錠")
  std::optional<double> amount;
  QString usage;  // the usage text as written
  SlotProposal proposal;
  int quantity = 0;       // days for a regular medicine, doses for one taken when needed
  QString quantity_unit;  // 日分, 回分 ...
  // The stock is the amount times the quantity (a daily amount times the
  // days, or a dose times the doses); false when the amount is a total.
  bool stock_follows_quantity = false;

  QDate date;  // of the dispensing; invalid when unknown
  QString date_text;
  QString pharmacy;
  QString hospital;  // as the hospital field will hold it
  bool hospital_cut = false;

  QString comment;           // the cautions for the comment field, as it will hold them
  bool comment_cut = false;  // not all the cautions fit

  // Ticked at first: named, not in the list yet and not a repeat.
  bool Suggested() const { return !already_listed && !repeated && !name.isEmpty(); }
};

// The names the catalogue grid shows (normalised), so that a drug matched to
// an entry is stored exactly as registering that entry would store it.
class CatalogueNames {
 public:
  CatalogueNames() = default;
  explicit CatalogueNames(const CatalogueTable& table);
  // The catalogue's name for a normalised drug name, compared without
  // spaces; empty when the catalogue has none.
  QString Match(const QString& normalised) const;

 private:
  QHash<QString, QString> by_key_;
};

// The drugs of every dispensing of the document, in order. `listed` holds
// the names of the medicines in the list.
std::vector<ImportCandidate> ImportCandidates(const JahisDocument& document, const QStringList& listed,
                                              const CatalogueNames& catalogue);

// The stock for an amount and a quantity, as the stock field holds it;
// empty when it does not fit or is no whole number of thousandths.
QString StockText(std::optional<double> amount, int quantity);

// What the review hands back for each drug the user ticked.
struct ImportChoice {
  QString name;
  PerSlot<QString> counts;  // as typed; stored normalised
  QString hospital;
  QString stock;
  QString comment;
};

// Why the choices cannot be registered as they are (no name, a name already
// in the list or chosen twice, a count or stock the field cannot hold, a hospital
// that does not fit); empty when they can. Checked before anything is written.
Notice ImportChoicesProblem(const std::vector<ImportChoice>& choices, const QStringList& listed);

// Sets the units per slot, the hospital, the stock and the comment of the
// freshly registered record `number`; every other byte stays as registering
// wrote it.
FileError WriteImportedDetails(const QString& data_dir, int number, const ImportChoice& choice);

// Where the list ended before an import: its whole records, and the bytes of
// a record cut short behind them (which an appended record writes over).
struct ListEnd {
  int count = 0;
  QByteArray tail;
};
FileError ReadListEnd(const QString& data_dir, ListEnd* end);
// Takes back every record appended since `end` was read: the list is left
// byte for byte as it was before an import that failed half way.
FileError RemoveAppendedMedicines(const QString& data_dir, const ListEnd& end);
