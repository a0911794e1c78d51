// The day's three texts (diary, anniversary, garbage) as the fields of the
// day record can hold them, and their write-back.
#pragma once
#include <QString>

#include "core/file_error.h"
#include "core/messages.h"

// What a text becomes in a field of `width` bytes of Shift_JIS: the
// characters code page 932 has no place for are left out, and what does not
// fit is cut at a whole character. `stored` is exactly the text the field
// will hold (and what a cell shows after the save).
struct FittedText {
  QString stored;
  QString cut;      // the end that did not fit
  QString refused;  // the characters that cannot be stored, each once
  bool Changed() const { return !cut.isEmpty() || !refused.isEmpty(); }
};
FittedText FitText(const QString& text, int width);

// The field width of an editable column of the day grid (diary 302,
// anniversary and garbage 42), 0 for the other columns.
int DayCellWidth(int col);
// The name of an editable column as its header shows it.
QString DayCellName(int col);

// What to tell the user when a text typed into a cell could not be stored
// whole; empty when it could.
Notice FittedTextNotice(const QString& what, int width, const FittedText& fitted);

// Writes the day's three texts into record `rec`, each cut to its field;
// statuses and flags stay as stored.
FileError WriteDayTexts(const QString& data_dir, int rec, const QString& diary, const QString& anniversary,
                        const QString& garbage);

// Writes only the diary of record `rec`, cut to its field.
FileError WriteDiary(const QString& data_dir, int rec, const QString& diary);
