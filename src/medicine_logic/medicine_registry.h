// Registering and removing medicines: the only operations that change how
// many records the medicine list file holds. A medicine's record number is
// its place in the file and names its picture, so registering appends, and
// removing closes the gap by moving every later record and picture down.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/change_steps.h"
#include "core/file_error.h"
#include "core/medicine_file.h"
#include "core/messages.h"

inline const QString kRegisterPlace = QStringLiteral("おくすり登録");
inline const QString kRemovePlace = QStringLiteral("おくすり削除");

// The temporary list a removal writes before it takes the list's place.
inline constexpr char kRemovalFileName[] = "おくすりリスト_KILL.dat";

// A medicine's picture file: "G" + the record number with at least four
// digits + ".jpg".
QString PictureName(int record);

// The name as the question shows it: half-width katakana and ASCII turned
// into their full-width forms (ﾚｷｯﾌﾟ錠 → レキップ錠, ABC → ＡＢＣ).
QString FullWidthForm(const QString& text);

// A typed name as it is registered: normalised, spaces cut from both ends.
QString TypedNameToRegister(const QString& typed);

// The index in `names` of the first name equal to `name`, trailing spaces
// ignored on both sides; -1 when there is none.
int FindDuplicate(const QStringList& names, const QString& name);

// A new medicine: the name, today's date, "継続", its own record number, and
// every other field empty.
MedicineRecord NewMedicineRecord(const QString& name, const QDate& today, int number);

struct Registration {
  FileError error;
  int number = 0;  // the new record's number
};
// Appends the medicine as record count + 1. With `remove_leftover_picture`, a
// picture file already lying under the new record's picture name is deleted
// (it belonged to a medicine removed outside the program).
Registration AppendMedicine(const QString& data_dir, const QString& image_dir, const QString& name, const QDate& today,
                            bool remove_leftover_picture);

// Removes record `number`: every later record moves down by one (its OwnRec
// and its picture name follow), the removed medicine's picture is deleted and
// every later picture is renamed down by one.
//
// The list and the pictures change as one step that a crash cannot leave
// half done: the new list is written whole to the temporary file, an intent
// file says what is under way, the pictures concerned are moved aside to
// staging names, the temporary list is renamed over the list, and only then
// do the staged pictures take their new names. Start-up finishes or undoes a
// removal whose intent file it finds (FinishInterruptedRemoval). A failure
// before the list is replaced puts everything back as it was; a folder
// standing in a picture's place refuses the removal before anything changes.
FileError RemoveMedicine(const QString& data_dir, const QString& image_dir, int number, const StepHook& hook = {});

// The intent file of a removal under way, in the data directory.
inline constexpr char kRemovalIntentFileName[] = "おくすりリスト_削除中.txt";

// At start-up, before anything reads the list: a removal that was cut off is
// finished when the new list was already in place, and undone otherwise, so
// the list and the pictures agree; a temporary list left behind is deleted.
// The notice says what was done (empty when nothing was under way); what
// could not be done is reported as `error`, and the intent file stays for
// the next start.
struct RemovalRecovery {
  Notice notice;
  FileError error;
};
RemovalRecovery FinishInterruptedRemoval(const QString& data_dir, const QString& image_dir);
