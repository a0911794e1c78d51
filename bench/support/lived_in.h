#pragma once
// A data folder as the program leaves it after years of daily use, written
// through the program's own writers so that every byte is what the program
// itself would have put there. Every benchmark measures on one of these.
#include <QDate>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include "core/app_paths.h"

struct LivedInSize {
  int years = 15;
  int medicines = 50;
};

// The big folder: half a century of days and a thousand medicines.
inline constexpr LivedInSize kBigLivedIn{50, 1000};

struct LivedIn {
  AppPaths paths;
  QDate today;
  QDate first_day;  // the day file's record 1
  int days = 0;     // records in the day file (kept two years ahead of today)
  int medicines = 0;
  int diaries = 0;    // days with a diary line
  int walks = 0;      // diaries that mention "散歩" (what the searches look for)
  int continued = 0;  // medicines still taken ("継続")
};

// Writes the folder into `base_dir`, which must be empty: DataCabinet/ with
// its settings, pictures and backups. `years` of answered days end at
// `today`:
// most doses taken, some missed, a few left unanswered or stopped; a diary
// on about a third of the days; birthdays, a wedding day and garbage days
// transferred into the days as the event panel does; the medicines, most of
// them stopped over the years, each with a picture; consultation dates,
// standard dose times and the backups a daily user has. Deterministic for a
// given size and today.
LivedIn WriteLivedIn(const QString& base_dir, const LivedInSize& size, const QDate& today);

// A home of its own for a benchmark's child processes: a temporary HOME with
// the lived-in folder in its data folder, a private runtime folder, and the
// environment that points the children at them, so no child ever touches
// the real home.
struct ChildHome {
  QTemporaryDir home;
  QString share;  // XDG_DATA_HOME; the folder is share/yakutoki
  LivedIn folder;
  QProcessEnvironment env;
};

// Makes the home and writes the folder of `size` ending today into it.
void MakeChildHome(ChildHome& child, const LivedInSize& size);
