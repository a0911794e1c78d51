/*
 * Shows the given lines with the file's native path in one dialog and, when the first button is
 * picked, hands the file's folder to the shell, saying so with the path again if nothing opens it.
 */
#include "core/file_place.h"

#include <QDir>
#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/shell.h"

void TellFilePlace(Dialogs& dialogs, Shell& shell, const QStringList& lines, const QString& path) {
  QStringList all = lines;
  all.append(QDir::toNativeSeparators(path));
  const int choice =
      dialogs.Choose(all.join(QChar(13)), {kOpenFolderButton, kCloseButton}, 1, Dialogs::Icon::kInformation);
  // Index 0 is the open-folder button; any other result leaves the dialog closed and does nothing.
  if (choice != 0) return;
  const QString folder = QFileInfo(path).absolutePath();
  if (shell.OpenDocument(folder)) return;
  dialogs.Tell(QStringList{QStringLiteral("フォルダを表示するアプリケーションが見つかりませんでした。"),
                           QStringLiteral("ファイルは次の場所にあります。"), QDir::toNativeSeparators(path)}
                   .join(QChar(13)),
               Dialogs::Icon::kInformation);
}
