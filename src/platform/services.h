#pragma once

class Clock;
class Waiter;
class Dialogs;
class Shell;
class TonePlayer;

// The services the program talks to the outside world through; real ones in
// the program, fakes in tests.
struct Services {
  Clock& clock;
  Waiter& waiter;
  Dialogs& dialogs;
  Shell& shell;
  TonePlayer& tones;
};
