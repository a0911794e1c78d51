#pragma once
#include <QByteArray>
#include <QString>

// Starting the program with the user's desktop session. The session runs the
// entries of the user's autostart directory when the user logs in; ours is
// "ヤクトキ.desktop" there.
class Autostart {
 public:
  virtual ~Autostart() = default;
  // True when the entry is there (whoever put it there).
  virtual bool IsRegistered() const = 0;
  // Writes the entry, replacing one that is there. 0, or the errno of the
  // failure; an entry that was there stays as it was when writing fails.
  virtual int Register() = 0;
  // Removes the entry. 0, also when there was none; otherwise the errno.
  virtual int Unregister() = 0;
  // The entry's file, for the error report.
  virtual QString EntryPath() const = 0;
};

// An XDG autostart entry: a freedesktop.org desktop entry of Type=Application.
class XdgAutostart : public Autostart {
 public:
  static constexpr const char* kEntryName = "ヤクトキ.desktop";
  static constexpr const char* kComment = "ヤクトキのリンクを作成";

  // `program` is the executable the session starts, `icon` the picture file
  // it shows for it, `working_dir` the folder it starts in.
  XdgAutostart(QString autostart_dir, QString program, QString icon, QString working_dir);

  // The user's autostart directory: $XDG_CONFIG_HOME/autostart, or
  // ~/.config/autostart.
  static QString UserAutostartDirectory();

  bool IsRegistered() const override;
  int Register() override;
  int Unregister() override;
  QString EntryPath() const override { return entry_path_; }

  // The entry's text, UTF-8 with LF line ends.
  static QByteArray EntryText(const QString& program, const QString& icon, const QString& working_dir);
  // The program as the one argument of an Exec line: quoted when it holds a
  // character the Exec syntax reserves, with "%" doubled, and with the
  // escapes every string value takes.
  static QString ExecValue(const QString& program);
  // A string value with its escapes (backslash, line breaks, tabs, a
  // leading space).
  static QString EscapedValue(const QString& text);

 private:
  QString dir_;
  QString entry_path_;
  QString program_;
  QString icon_;
  QString working_dir_;
};
