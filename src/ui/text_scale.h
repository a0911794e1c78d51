#pragma once
// The text size the user chose (設定Data "文字の大きさ.csv"), applied to the
// whole program by the program itself: every twip, every font and every grid
// row grows by the same factor, so layouts keep their proportions, and what
// assistive technology is told of positions and sizes is what is drawn.
#include <QByteArray>
#include <QString>

#include "core/file_error.h"

// Enlarges what is built from now on: the twips (ScreenScale), and the
// application's font, from the size it had before the first call. The
// application object must exist.
void ApplyTextSize(int percent);

// For the settings screen: the size saved for the next start (100 when
// none can be read), saving a new one (one of kTextSizes; a failure is
// returned for the error report), and a size as the list shows it ("150%").
int SavedTextSize(const QString& settings_dir);
FileError SaveTextSize(const QString& settings_dir, int percent);
QString TextSizeLabel(int percent);
