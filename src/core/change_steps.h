// Changes that touch several files (a removal renumbering the pictures, a
// yearly transfer writing one day per year) leave an intent file first, so
// that a start after a crash finds what was under way and finishes or undoes
// it. These are the pieces such a change is built from.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include "platform/file_sync.h"

#include "core/file_error.h"

// Called before each change made on the disk, numbered from 1. Tests end the
// process there to play a crash, or return an errno to make that change
// fail; 0 lets it go ahead.
using StepHook = std::function<int(int step)>;

class ChangeSteps {
 public:
  explicit ChangeSteps(StepHook hook) : hook_(std::move(hook)) {}
  // The errno the next change is to fail with; 0 normally.
  int Next() { return hook_ ? hook_(++step_) : 0; }

 private:
  StepHook hook_;
  int step_ = 0;
};

// Writes the intent file whole (temporary file, rename), synced.
FileError WriteIntentFile(const QString& path, const QByteArray& content, ChangeSteps& steps);
// SyncFolder (platform/file_sync.h) makes the renames and deletions inside a
// folder last across a power cut.
// A rename inside one folder, as one change.
FileError RenameFile(const QString& from, const QString& to, ChangeSteps& steps);
// Deletes a file, as one change; a file that is not there is no failure.
FileError DeleteFile(const QString& path, ChangeSteps& steps);
