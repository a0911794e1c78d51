#pragma once
// Telling the user where a file is — one the program wrote, or one it needs
// and cannot show — with a button that opens the folder holding it, so a
// result never just vanishes into a folder nobody can find.

#include <QString>
#include <QStringList>

class Dialogs;
class Shell;

inline const QString kOpenFolderButton = QStringLiteral("フォルダを開く");
inline const QString kCloseButton = QStringLiteral("閉じる");

// Shows `lines` followed by the path, with "フォルダを開く" and "閉じる"
// (the default, which Enter and Esc take). "フォルダを開く" hands the folder to
// the desktop's file manager; when nothing can show it, that is said, with
// the path again.
void TellFilePlace(Dialogs& dialogs, Shell& shell, const QStringList& lines, const QString& path);
