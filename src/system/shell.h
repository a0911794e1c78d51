#pragma once

#include "platform/shell.h"

// The desktop's own programs, through Qt's desktop services.
class DesktopShell : public Shell {
 public:
  bool OpenUrl(const QString& url) override;
  bool OpenDocument(const QString& path) override;
};
