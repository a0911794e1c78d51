// Bringing written data to the disk before the program calls it saved.
#pragma once
#include <QString>

// Flushes the file's data (and the size needed to read it back) to the
// disk: 0, or the errno of the failure. A record the user was shown as saved
// must survive a power cut, and a disk that reports a late failure here
// (a full disk with delayed allocation, a failing device) must be heard.
int SyncFileData(int fd);
// Flushes a folder, so a file renamed into it stays renamed after a power cut.
int SyncFolder(const QString& folder);

// How the flush reaches the disk. Tests put their own in place to see that
// every write path flushes before it reports success, and that a failed
// flush is reported rather than taken for success. Returns the former one.
using FileSyncFunction = int (*)(int fd);
FileSyncFunction SetFileSyncFunction(FileSyncFunction sync);
