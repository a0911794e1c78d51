#pragma once
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

// While it lives, the calling thread loses the rights that let root ignore
// file permissions, so a write-protected file or folder refuses it as it
// refuses any user. Tests run as root in containers; what they check of a
// read-only file must hold there too. Does nothing for an ordinary user.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2];
    std::memcpy(lowered, saved_, sizeof saved_);
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      lowered[cap / 32].effective &= ~(1u << (cap % 32));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~AsOrdinaryUser() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};
