#pragma once

class Clock;
class Waiter;
class Dialogs;
class Shell;
class TonePlayer;
class Tray;
class Notifier;
class Speaker;

// The services the program talks to the outside world through; real ones in
// the program, fakes in tests.
struct Services {
  Clock& clock;
  Waiter& waiter;
  Dialogs& dialogs;
  Shell& shell;
  TonePlayer& tones;
  // What reaches the user beyond the program's own windows: the tray icon
  // and desktop notifications. Either may be missing (none given): the
  // alarm popup then works alone.
  Tray* tray = nullptr;
  Notifier* notifier = nullptr;
  // Says the due dose aloud, when the user wants it; may be missing.
  Speaker* speaker = nullptr;
};
