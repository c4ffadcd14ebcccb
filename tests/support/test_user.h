#pragma once
// Other users for tests of permissions: the superuser that CI runs the
// suite as is bound by none, so such a test runs its program (or a piece
// of itself, in a child) as one of these. They need no entry in the
// password file.
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace vortanex::testing {

struct TestUser {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

// "nobody", and a second unprivileged user beside it.
inline constexpr TestUser NOBODY{65534, 65534};
inline constexpr TestUser SOMEBODY_ELSE{65533, 65533};

// Only the superuser can become another user.
inline bool can_become_other_users() { return ::geteuid() == 0; }

// Becomes `user` for good: no supplementary groups, then the group, then
// the user (async-signal-safe, for a child between fork and exec). False,
// with errno set, when a step fails.
inline bool become(const TestUser& user) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

}  // namespace vortanex::testing
