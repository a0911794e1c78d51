/*
 * Hands addresses and local files to the desktop's default programs through Qt's desktop services,
 * returning whether they were accepted.
 */
#include "system/shell.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopShell::OpenUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode)); }

bool DesktopShell::OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
