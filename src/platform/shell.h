#pragma once
#include <QString>
#include <QStringList>

// Hands documents, web pages and workbooks to the system's own programs.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual bool OpenUrl(const QString& url) = 0;
  virtual bool OpenDocument(const QString& path) = 0;
};
