#pragma once
#include <QString>
#include <QStringList>
#include <deque>

class QWidget;

// Message boxes and the other small dialogs. Texts built from message lines
// carry CR (13) between lines; the real dialogs show them as line breaks.
class Dialogs {
 public:
  enum class Icon { kNone, kInformation, kQuestion, kWarning, kError };
  virtual ~Dialogs() = default;
  // Yes/No question; true for Yes.
  virtual bool AskYesNo(const QString& text, Icon icon = Icon::kQuestion,
                        const QString& title = DefaultTitle()) = 0;
  // Information with an OK button.
  virtual void Tell(const QString& text, Icon icon = Icon::kInformation,
                    const QString& title = DefaultTitle()) = 0;
  // One line of text; false when cancelled.
  virtual bool InputText(const QString& prompt, const QString& initial, QString* result,
                         const QString& title = DefaultTitle()) = 0;
  // A file to open; empty when cancelled.
  virtual QString OpenFileName(const QString& caption, const QString& directory,
                               const QString& filter) = 0;
  static QString DefaultTitle() { return QStringLiteral("ヤクトキ"); }
};

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  bool AskYesNo(const QString& text, Icon icon, const QString& title) override;
  void Tell(const QString& text, Icon icon, const QString& title) override;
  bool InputText(const QString& prompt, const QString& initial, QString* result,
                 const QString& title) override;
  QString OpenFileName(const QString& caption, const QString& directory,
                       const QString& filter) override;
  // CR alone is not a line break for a label; turn it into one.
  static QString DisplayText(const QString& text);

 private:
  QWidget* parent_;
};

// For tests: answers from a script, records everything shown.
class FakeDialogs : public Dialogs {
 public:
  struct Shown {
    enum Kind { kAsk, kTell, kInput, kOpenFile } kind;
    QString text;
    QString title;
    Icon icon;
  };
  bool AskYesNo(const QString& text, Icon icon, const QString& title) override;
  void Tell(const QString& text, Icon icon, const QString& title) override;
  bool InputText(const QString& prompt, const QString& initial, QString* result,
                 const QString& title) override;
  QString OpenFileName(const QString& caption, const QString& directory,
                       const QString& filter) override;

  std::deque<bool> next_answers;       // for AskYesNo; Yes when empty
  std::deque<QString> next_inputs;     // for InputText; cancelled when empty
  std::deque<QString> next_file_names; // for OpenFileName; cancelled when empty
  std::vector<Shown> shown;
  QString LastText() const { return shown.empty() ? QString() : shown.back().text; }
};
