#pragma once
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// Message boxes and the other small dialogs. Texts built from message lines
// carry CR (13) between lines; the real dialogs show them as line breaks.
class Dialogs {
 public:
  enum class Icon { kNone, kInformation, kQuestion, kWarning, kError };
  virtual ~Dialogs() = default;
  // Yes/No question; true for Yes.
  virtual bool AskYesNo(const QString& text, Icon icon = Icon::kQuestion, const QString& title = DefaultTitle()) = 0;
  // Information with an OK button.
  virtual void Tell(const QString& text, Icon icon = Icon::kInformation, const QString& title = DefaultTitle()) = 0;
  // Information with buttons of its own, `buttons[default_button]` the one
  // Enter and Esc take; gives the index of the button pressed.
  virtual int Choose(const QString& text, const QStringList& buttons, int default_button,
                     Icon icon = Icon::kInformation, const QString& title = DefaultTitle()) = 0;
  // One line of text; false when cancelled.
  virtual bool InputText(const QString& prompt, const QString& initial, QString* result,
                         const QString& title = DefaultTitle()) = 0;
  // A file to open; empty when cancelled.
  virtual QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) = 0;
  // A file to write, starting at `suggested` (a folder and a name); empty
  // when cancelled. Replacing a file that exists is asked about.
  virtual QString SaveFileName(const QString& caption, const QString& suggested, const QString& filter) = 0;
  // A folder to write into (a USB stick, say); empty when cancelled.
  virtual QString ExistingFolder(const QString& caption, const QString& directory) = 0;
  // The next box (a question, a message) stands clear of this part of the
  // screen (global coordinates): the row a question is about stays in view.
  virtual void KeepClear(const QRect& on_screen) { (void)on_screen; }
  // The window the dialogs are shown over; none until the main window exists.
  virtual void SetOwnerWindow(QWidget* window) { (void)window; }
  static QString DefaultTitle() { return QStringLiteral("ヤクトキ"); }
};
