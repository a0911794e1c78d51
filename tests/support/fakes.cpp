/*
 * Implements the fake waiter's own millisecond timeline and the scripted dialogs. The waiter keeps
 * `now_ms_` apart from the optional FakeClock, which it moves alongside. Wait and RunTimers both
 * hand timers to RunDue, which runs them in order of due time. Wait also runs one queued "during"
 * action halfway through the wait. FakeDialogs records each box in `shown` before it takes the
 * front answer of the matching queue.
 */
#include "support/fakes.h"

#include <algorithm>

#include <QCoreApplication>
#include <QTest>

void FakeWaiter::Wait(double seconds) {
  ++waits;
  total_seconds += seconds;
  asked.push_back(seconds);
  // Pending events run before the check, so one of them can end all waits before any time passes.
  ProcessEvents();
  if (ended_) return;
  // Rounds to the nearest millisecond: 1.5 s gives 1500, and 0.0004 s gives 0.9, which becomes 0.
  const qint64 ms = static_cast<qint64>(seconds * 1000.0 + 0.5);
  if (!during_.empty()) {
    std::function<void()> action = std::move(during_.front());
    during_.pop_front();
    // The two halves always add up to `ms`: for 1001 ms the clock moves 500, the action runs, then
    // it moves 501.
    if (clock_ != nullptr) clock_->AdvanceMs(ms / 2);
    action();
    if (clock_ != nullptr) clock_->AdvanceMs(ms - ms / 2);
  } else if (clock_ != nullptr) {
    clock_->AdvanceMs(ms);
  }
  // The clock has already moved above, so only the waiter's own time advances here; timers due by
  // the end of the wait run now.
  RunDue(now_ms_ + ms, /*move_clock=*/false);
  ProcessEvents();
}

void FakeWaiter::After(double seconds, QObject* context, std::function<void()> action) {
  timed.push_back(seconds);
  // Zero or negative lengths are due at once, but every timer only runs in a later Wait or
  // RunTimers.
  const qint64 ms = seconds <= 0 ? 0 : static_cast<qint64>(seconds * 1000.0 + 0.5);
  timers_.push_back({now_ms_ + ms, context, std::move(action)});
}

void FakeWaiter::RunTimers(double seconds) {
  qint64 until = now_ms_ + static_cast<qint64>(seconds * 1000.0 + 0.5);
  // With the default length, `until` becomes the latest due time, so the clock moves only as far
  // as the last timer. With no timers it stays put. A timer that an action sets beyond that point
  // stays pending.
  if (seconds >= 1e6) {
    until = now_ms_;
    for (const Timer& t : timers_) until = std::max(until, t.due_ms);
  }
  RunDue(until, /*move_clock=*/true);
  ProcessEvents();
}

void FakeWaiter::RunDue(qint64 until_ms, bool move_clock) {
  // An action may set another timer; it runs too when its time comes.
  for (;;) {
    // min_element returns the first of equal times, so timers due together run in the order they
    // were set.
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.due_ms < b.due_ms; });
    if (next == timers_.end() || next->due_ms > until_ms) break;
    // The timer is taken out before its action runs, because an action that calls After may
    // reallocate `timers_`.
    Timer timer = std::move(*next);
    timers_.erase(next);
    // The action sees the time it was due. An overdue timer never moves the clock back.
    if (move_clock && clock_ != nullptr && timer.due_ms > now_ms_) clock_->AdvanceMs(timer.due_ms - now_ms_);
    now_ms_ = std::max(now_ms_, timer.due_ms);
    // A destroyed context nulls the QPointer, and such timers are dropped. After EndAllWaits every
    // due timer is dropped too.
    if (timer.context && !ended_) timer.action();
  }
  // Time reaches `until_ms` even when no timer was due.
  if (move_clock && clock_ != nullptr && until_ms > now_ms_) clock_->AdvanceMs(until_ms - now_ms_);
  now_ms_ = std::max(now_ms_, until_ms);
}

void FakeWaiter::ProcessEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void FakeDialogs::Unscripted(const QString& what, const QString& text) {
  unscripted << text;
  // Records the text and marks the current test failed; the caller still returns its declining
  // answer.
  QTest::qFail(qPrintable(QStringLiteral("unscripted %1: %2").arg(what, text)), __FILE__, __LINE__);
}

bool FakeDialogs::AskYesNo(const QString& text, Icon icon, const QString& title) {
  shown.push_back({Shown::kAsk, text, title, icon});
  if (next_answers.empty()) {
    Unscripted(QStringLiteral("question"), text);
    return false;
  }
  const bool answer = next_answers.front();
  next_answers.pop_front();
  return answer;
}

void FakeDialogs::Tell(const QString& text, Icon icon, const QString& title) {
  shown.push_back({Shown::kTell, text, title, icon});
}

int FakeDialogs::Choose(const QString& text, const QStringList& buttons, int default_button, Icon icon,
                        const QString& title) {
  // Recorded as kTell, so Told() includes choice boxes.
  shown.push_back({Shown::kTell, text, title, icon});
  last_buttons = buttons;
  if (next_choices.empty()) return default_button;
  const int choice = next_choices.front();
  next_choices.pop_front();
  return choice;
}

bool FakeDialogs::InputText(const QString& prompt, const QString& initial, QString* result, const QString& title) {
  shown.push_back({Shown::kInput, prompt, title, Icon::kQuestion});
  if (next_inputs.empty()) {
    Unscripted(QStringLiteral("input box"), prompt);
    return false;
  }
  const QString input = next_inputs.front();
  next_inputs.pop_front();
  // The kCancelled entry scripts a cancel and leaves `result` untouched.
  if (input == kCancelled) return false;
  if (result != nullptr) *result = input;
  return true;
}

QString FakeDialogs::ExistingFolder(const QString& caption, const QString& directory) {
  // Folder choices are recorded as kOpenFile, with the caption as both text and title.
  shown.push_back({Shown::kOpenFile, caption, caption, Icon::kQuestion});
  if (next_folders.empty()) {
    Unscripted(QStringLiteral("folder dialog"), caption);
    return QString();
  }
  QString folder = next_folders.front();
  next_folders.pop_front();
  return folder;
}

QString FakeDialogs::OpenFileName(const QString& caption, const QString& directory, const QString& filter) {
  shown.push_back({Shown::kOpenFile, caption, caption, Icon::kQuestion});
  if (next_file_names.empty()) {
    Unscripted(QStringLiteral("file dialog"), caption);
    return QString();
  }
  QString name = next_file_names.front();
  next_file_names.pop_front();
  return name;
}

QString FakeDialogs::SaveFileName(const QString& caption, const QString& suggested, const QString& filter) {
  last_suggested = suggested;
  // Recorded and answered as an open-file dialog, so it takes from `next_file_names`.
  return OpenFileName(caption, suggested, filter);
}

QStringList FakeDialogs::Told() const {
  QStringList out;
  for (const Shown& s : shown)
    if (s.kind == Shown::kTell) out << s.text;
  return out;
}

QStringList FakeDialogs::Asked() const {
  QStringList out;
  for (const Shown& s : shown)
    if (s.kind == Shown::kAsk) out << s.text;
  return out;
}

// Keys and Labels follow the same order, so index i pairs a key with its label.
QStringList FakeNotifier::Shown::Keys() const {
  QStringList keys;
  for (const Action& a : actions) keys << a.key;
  return keys;
}

QStringList FakeNotifier::Shown::Labels() const {
  QStringList labels;
  for (const Action& a : actions) labels << a.label;
  return labels;
}
