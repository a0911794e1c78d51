#pragma once
// Stand-ins for the seams to the operating system. Only tests and benchmarks
// link them; the program itself has no way to reach them.
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/notifier.h"
#include "platform/shell.h"
#include "platform/speaker.h"
#include "platform/tone_player.h"
#include "platform/tray.h"
#include "platform/waiter.h"

class FakeClock : public Clock {
 public:
  explicit FakeClock(QDateTime now = QDateTime(QDate(2024, 5, 15), QTime(9, 0))) : now_(now) {}
  QDateTime Now() const override { return now_; }
  void Set(const QDateTime& now) { now_ = now; }
  void AdvanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }

 private:
  QDateTime now_;
};

// Handles pending events, advances the fake clock by the asked time and
// returns at once. Records every wait so a test can check the pauses a
// handler asked for, and runs scripted callbacks "during" a wait: a click or
// an exit that the user makes while the program pauses.
class FakeWaiter : public Waiter {
 public:
  explicit FakeWaiter(FakeClock* clock = nullptr) : clock_(clock) {}
  void Wait(double seconds) override;
  // Kept until their time passes in a later Wait, or RunTimers runs them.
  void After(double seconds, QObject* context, std::function<void()> action) override;
  void ProcessEvents() override;
  void EndAllWaits() override { ended_ = true; }
  bool WaitsEnded() const override { return ended_; }

  // Runs `action` inside the next wait that has not run one yet, halfway
  // through its time.
  void DuringNextWait(std::function<void()> action) { during_.push_back(std::move(action)); }

  // Lets `seconds` pass (all the time it takes, by default) for the actions
  // given to After, running each whose time comes, in the order of their times.
  void RunTimers(double seconds = 1e6);
  int PendingTimers() const { return static_cast<int>(timers_.size()); }

  double total_seconds = 0;
  int waits = 0;
  std::vector<double> asked;  // every wait's length, in order
  std::vector<double> timed;  // every After's length, in order

 private:
  struct Timer {
    qint64 due_ms;
    QPointer<QObject> context;
    std::function<void()> action;
  };
  // Runs the timers due by `until_ms` of the waiter's own time.
  void RunDue(qint64 until_ms, bool move_clock);
  qint64 now_ms_ = 0;
  std::vector<Timer> timers_;
  FakeClock* clock_;
  std::deque<std::function<void()>> during_;
  bool ended_ = false;
};

// Answers from a script and records everything shown. A question, input or
// file choice that the test did not script fails the test with its text:
// a test that forgot a confirmation must not pass by luck.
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
  // Shown as a Tell; answers from next_choices, or the default button.
  int Choose(const QString& text, const QStringList& buttons, int default_button, Icon icon,
             const QString& title) override;
  bool InputText(const QString& prompt, const QString& initial, QString* result, const QString& title) override;
  QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override;
  QString SaveFileName(const QString& caption, const QString& suggested, const QString& filter) override;
  QString ExistingFolder(const QString& caption, const QString& directory) override;
  void KeepClear(const QRect& on_screen) override { kept_clear.push_back(on_screen); }

  std::deque<bool> next_answers;        // for AskYesNo
  std::vector<QRect> kept_clear;        // what each KeepClear asked to keep in view
  std::deque<int> next_choices;         // for Choose; the default button when empty
  QStringList last_buttons;             // what Choose offered last
  std::deque<QString> next_inputs;      // for InputText
  std::deque<QString> next_file_names;  // for OpenFileName and SaveFileName; "" cancels
  QString last_suggested;               // what SaveFileName was given to start at
  std::deque<QString> next_folders;     // for ExistingFolder; "" cancels
  // Scripts a cancelled input box.
  void CancelNextInput() { next_inputs.push_back(kCancelled); }
  std::vector<Shown> shown;
  QStringList unscripted;  // texts of the dialogs nobody scripted
  QString LastText() const { return shown.empty() ? QString() : shown.back().text; }
  // Texts of every information box, in order.
  QStringList Told() const;
  QStringList Asked() const;

  static inline const QString kCancelled = QStringLiteral("\x01cancelled");

 private:
  void Unscripted(const QString& what, const QString& text);
};

class FakeShell : public Shell {
 public:
  bool OpenUrl(const QString& url) override {
    opened.append(url);
    return answer;
  }
  bool OpenDocument(const QString& path) override {
    opened.append(path);
    return answer;
  }
  QStringList opened;
  bool answer = true;
};

// Records what it was asked to say, and when among the tones.
class FakeSpeaker : public Speaker {
 public:
  QString Unavailable() const override { return unavailable; }
  void Say(const QString& text) override {
    said.append(text);
    if (on_say) on_say();
  }
  QString unavailable;
  QStringList said;
  std::function<void()> on_say;  // runs as each sentence is handed over
};

class FakeTonePlayer : public TonePlayer {
 public:
  void Play(int hz, int ms) override { played.emplace_back(hz, ms); }
  std::vector<std::pair<int, int>> played;
};

// A tray that remembers what it shows; a test clicks it by emitting its
// signals.
class FakeTray : public Tray {
 public:
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  void SetWaiting(bool w) override {
    if (w != waiting) ++mark_changes;
    waiting = w;
  }
  void SetToolTip(const QString& text) override { tool_tip = text; }
  bool shown = false;
  bool waiting = false;
  int mark_changes = 0;
  QString tool_tip;
};

// Records the notifications shown and closed; a test answers one with
// Invoke(), as the user's click on its button would.
class FakeNotifier : public Notifier {
 public:
  struct Shown {
    QString title;
    QString body;
    QList<Action> actions;
    QStringList Keys() const;
    QStringList Labels() const;
  };
  void Show(const QString& title, const QString& body, const QList<Action>& actions) override {
    shown.push_back({title, body, actions});
    open = true;
  }
  void Close() override {
    if (open) ++closes;
    open = false;
  }
  // The user presses a button of the notification on the screen.
  void Invoke(const QString& key) {
    if (open) Q_EMIT ActionInvoked(key);
  }
  std::vector<Shown> shown;
  bool open = false;
  int closes = 0;
};

// An autostart entry that lives in memory. `failure` makes the next
// registration or removal fail with that errno and change nothing.
class FakeAutostart : public Autostart {
 public:
  bool IsRegistered() const override { return registered; }
  int Register() override {
    ++registrations;
    if (int e = std::exchange(failure, 0)) return e;
    registered = true;
    return 0;
  }
  int Unregister() override {
    ++removals;
    if (int e = std::exchange(failure, 0)) return e;
    registered = false;
    return 0;
  }
  QString EntryPath() const override { return QStringLiteral("autostart/ヤクトキ.desktop"); }
  bool registered = false;
  int failure = 0;
  int registrations = 0;
  int removals = 0;
};
