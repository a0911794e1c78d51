// A crash at a chosen change of a multi-file change: the change runs in a
// child process that ends abruptly (no clean-up, no destructors) just before
// its step `kill_at`, as a power cut or kill -9 would leave it.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "core/change_steps.h"

// Exit status of a child ended at its kill step.
inline constexpr int kKilledAtStep = 86;

// True when the child was ended at step `kill_at`; false when the change
// ran to its end before reaching it (so there is no later step to try).
inline bool RunKilledAt(int kill_at, const std::function<void(const StepHook&)>& change) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    change([kill_at](int step) {
      if (step == kill_at) ::_exit(kKilledAtStep);
      return 0;
    });
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == kKilledAtStep;
}
