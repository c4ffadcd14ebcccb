// An output file is the previous one or the whole new one, never a part.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/replacement_file.h"
#include "support/binary_run.h"
#include "support/files.h"
#include "support/in_child.h"
#include "support/test_user.h"

namespace vortanex {
namespace {

namespace fs = std::filesystem;
using testing::exit_code_in_child;
using testing::read_file;

// Gives a view of the text's bytes without copying them, so the text must outlive the view. A
// temporary string passed inside a call lives until that whole expression is done.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// GoogleTest builds a new fixture for each test, so each works in a scratch folder of its own. The
// target doesn't exist until write_previous makes it.
class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path();
    target_ = dir_ + "/out.csv";
  }
  void write_previous(mode_t mode = 0640) {
    std::FILE* f = std::fopen(target_.c_str(), "w");
    std::fputs("previous\n", f);
    std::fclose(f);
    // fopen's permissions depend on the process's umask, so the mode is set explicitly afterwards.
    chmod(target_.c_str(), mode);
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename().string());
    return found;
  }

  testing::TempDir scratch_{"vortanex-replacement"};
  std::string dir_, target_;
};

TEST_F(ReplacementFileTest, TheTargetChangesOnlyAtCommitAndKeepsItsPermissions) {
  write_previous(0640);
  std::string error;
  auto file = ReplacementFile::open(target_, error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write(bytes_of("new\n")));
  EXPECT_EQ(read_file(target_), "previous\n");
  EXPECT_EQ(fs::path(file->temporary_path()).parent_path(), fs::path(dir_)) << "beside the target";
  EXPECT_EQ(names().size(), 2u);
  EXPECT_EQ(file->commit(), "");
  EXPECT_EQ(read_file(target_), "new\n");
  EXPECT_EQ(names(), (std::set<std::string>{"out.csv"}));
  struct stat status {};
  ASSERT_EQ(stat(target_.c_str(), &status), 0);
  // The mask 07777 drops the file type bits that st_mode also holds and keeps the permission bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(ReplacementFileTest, ANewFileGetsTheUsualPermissions) {
  // A known umask makes the result predictable: 0666 without the bits of 022 is 0644. The old mask
  // is put back before the first assertion, since a failed ASSERT leaves the test at once.
  const mode_t mask = umask(022);
  std::string error;
  auto file = ReplacementFile::open(target_, error);
  umask(mask);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->commit(), "");
  struct stat status {};
  ASSERT_EQ(stat(target_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(ReplacementFileTest, WithoutCommitTheTargetStaysAndNothingIsLeft) {
  write_previous();
  std::string error;
  {
    // The inner block ends the object's life without a commit, so its destructor has to remove the
    // temporary.
    auto file = ReplacementFile::open(target_, error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_TRUE(file->write(bytes_of("half a ro")));
  }
  EXPECT_EQ(read_file(target_), "previous\n");
  EXPECT_EQ(names(), (std::set<std::string>{"out.csv"}));
}

// Under a file-size limit (`ulimit -f`), with SIGXFSZ ignored as the
// program does: the write fails, the temporary goes, the target stays.
TEST_F(ReplacementFileTest, AFailedWriteRemovesTheTemporaryAndLeavesTheTarget) {
  write_previous();
  // The size limit and the ignored signal hold for a whole process, so they are set in a child and
  // can't disturb other tests. Codes 10 to 14 tell which step went wrong; 0 means all went as
  // expected.
  const std::optional<int> outcome = exit_code_in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    // 8192 bytes can't fit in 4096, so the first write must fail. Without the ignored SIGXFSZ the
    // kernel would end the child instead of returning an error.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    auto file = ReplacementFile::open(target_, error);
    if (!file) return 10;
    if (file->write(bytes_of(std::string(8192, 'x')))) return 11;
    if (file->error() != "File too large") return 12;
    // The failure sticks: four more bytes are refused too, and commit gives the first error again.
    if (file->write(bytes_of("more"))) return 13;
    return file->commit() == "File too large" ? 0 : 14;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(read_file(target_), "previous\n");
  EXPECT_EQ(names(), (std::set<std::string>{"out.csv"}));
}

// A link is followed: the file it names is replaced, or made when it is
// not there yet, and the link stays a link.
TEST_F(ReplacementFileTest, ALinkStaysAndTheFileItNamesIsReplacedOrMade) {
  for (const bool previous : {true, false}) {
    SCOPED_TRACE(previous ? "a file to replace" : "a dangling link");
    fs::remove(target_);
    if (previous) write_previous();
    const std::string link = dir_ + "/link.csv";
    fs::remove(link);
    fs::create_symlink("out.csv", link);
    std::string error;
    auto file = ReplacementFile::open(link, error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_TRUE(file->write(bytes_of("new\n")));
    EXPECT_EQ(file->commit(), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(target_), "new\n");
    EXPECT_EQ(names(), (std::set<std::string>{"link.csv", "out.csv"}));
  }
}

// Links in the folders of the path are followed as well, and a chain of
// them: the temporary lies beside the file at the end.
TEST_F(ReplacementFileTest, LinksOnTheWayAreFollowed) {
  fs::create_directory(dir_ + "/real");
  fs::create_directory_symlink("real", dir_ + "/folder");
  fs::create_symlink("../folder/out.csv", dir_ + "/real/step");
  fs::create_symlink("real/step", dir_ + "/first");
  std::string error;
  auto file = ReplacementFile::open(dir_ + "/first", error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(fs::canonical(fs::path(file->temporary_path()).parent_path()), fs::canonical(dir_ + "/real"));
  EXPECT_EQ(file->commit(), "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ + "/real/out.csv")));
}

TEST_F(ReplacementFileTest, ALoopOfLinksIsRefused) {
  fs::create_symlink("b", dir_ + "/a");
  fs::create_symlink("a", dir_ + "/b");
  std::string error;
  EXPECT_EQ(ReplacementFile::open(dir_ + "/a", error), nullptr);
  EXPECT_EQ(error, "Too many levels of symbolic links");
}

struct RefusedTarget {
  const char* what;
  std::string (*path)(const std::string& dir);
  const char* error;
};

class ReplacementFileRefused : public ReplacementFileTest, public ::testing::WithParamInterface<RefusedTarget> {};

// Refused at the open, and nothing is left behind.
TEST_P(ReplacementFileRefused, WithTheReason) {
  write_previous();
  fs::create_directory(dir_ + "/folder");
  std::string error;
  EXPECT_EQ(ReplacementFile::open(GetParam().path(dir_), error), nullptr);
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(names(), (std::set<std::string>{"out.csv", "folder"}));
  EXPECT_TRUE(fs::is_empty(dir_ + "/folder"));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplacementFileRefused,
    ::testing::Values(
        RefusedTarget{"a_folder", [](const std::string& d) { return d + "/folder"; }, "Is a directory"},
        RefusedTarget{"a_name_ending_in_a_slash", [](const std::string& d) { return d + "/new/"; }, "Is a directory"},
        RefusedTarget{"in_a_missing_folder", [](const std::string& d) { return d + "/missing/new.csv"; },
                      "No such file or directory"},
        RefusedTarget{"in_a_file", [](const std::string& d) { return d + "/out.csv/new.csv"; }, "Not a directory"},
        RefusedTarget{"no_name", [](const std::string&) { return std::string(); }, "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.what); });

// The longest name a folder takes has a temporary too: its name is
// shortened, not refused.
TEST_F(ReplacementFileTest, TheLongestNameHasATemporary) {
  const std::string target = dir_ + "/" + std::string(255, 'n');
  std::string error;
  auto file = ReplacementFile::open(target, error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_LE(fs::path(file->temporary_path()).filename().string().size(), 255u);
  ASSERT_TRUE(file->write(bytes_of("new\n")));
  EXPECT_EQ(file->commit(), "");
  EXPECT_EQ(read_file(target), "new\n");
}

// The names come from all 64 bits of the seed (a 32-bit long once made
// every name the same), and a name that exists, as a temporary a killed
// run left, is passed over for the next.
TEST_F(ReplacementFileTest, TemporaryNamesUseTheWholeSeedAndPassOverStaleOnes) {
  std::set<std::string> names_seen;
  for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1} << 32,
                                   std::uint64_t{1} << 40, std::uint64_t{1} << 63}) {
    names_seen.insert(temporary_name(target_, next_name_draw(seed)));
  }
  EXPECT_EQ(names_seen.size(), 5u);
  const std::uint64_t seed = 12345;
  const std::string stale = temporary_name(target_, next_name_draw(seed));
  testing::write_file(stale, "left by a killed run");
  std::string error;
  auto file = ReplacementFile::open(target_, error, seed);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->temporary_path(), temporary_name(target_, next_name_draw(next_name_draw(seed))));
  EXPECT_EQ(read_file(stale), "left by a killed run");
}

TEST_F(ReplacementFileTest, TheSameTargetByAnyName) {
  fs::create_symlink("out.csv", dir_ + "/link.csv");
  std::string error;
  auto direct = ReplacementFile::open(target_, error);
  auto linked = ReplacementFile::open(dir_ + "/link.csv", error);
  auto other = ReplacementFile::open(dir_ + "/other.csv", error);
  auto device = ReplacementFile::open("/dev/null", error);
  auto device_again = ReplacementFile::open("/dev/null", error);
  ASSERT_TRUE(direct && linked && other && device && device_again) << error;
  EXPECT_TRUE(direct->same_target(*linked));
  EXPECT_FALSE(direct->same_target(*other));
  EXPECT_TRUE(device->same_target(*device_again));
  EXPECT_FALSE(device->same_target(*direct));
}

// What the user could not write is refused at the open, tried as an
// unprivileged user: a read-only file of another user's, though the folder
// takes new files; a folder that takes no new file, for a file to replace
// (its replacement is made beside it) or a new one; and another user's
// file in a sticky folder, which the commit could not rename over.
struct PermissionCase {
  const char* what;
  mode_t file_mode;  // 0: no file there yet
  mode_t folder_mode;
  const char* error;
};

class ReplacementFilePermissions : public ReplacementFileTest,
                                   public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(ReplacementFilePermissions, WhatTheUserMayNotWriteIsRefused) {
  if (!testing::can_become_other_users()) GTEST_SKIP() << "needs the superuser, to act as another user";
  const PermissionCase& c = GetParam();
  if (c.file_mode != 0) write_previous(c.file_mode);
  const std::set<std::string> before = names();
  chmod(dir_.c_str(), c.folder_mode);
  const std::optional<int> outcome = exit_code_in_child([&] {
    if (!testing::become(testing::NOBODY)) return 10;
    std::string error;
    if (ReplacementFile::open(target_, error) != nullptr) return 11;
    return error == c.error ? 0 : 12;
  });
  chmod(dir_.c_str(), 0700);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(names(), before);
  if (c.file_mode != 0) {
    EXPECT_EQ(read_file(target_), "previous\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplacementFilePermissions,
                         ::testing::Values(
                             PermissionCase{"read_only_file_in_an_open_folder", 0444, 0777, "Permission denied"},
                             PermissionCase{"writable_file_in_a_read_only_folder", 0666, 0555, "Permission denied"},
                             PermissionCase{"new_file_in_a_read_only_folder", 0, 0555, "Permission denied"},
                             // Only its owner or the folder's may rename over it.
                             PermissionCase{"another_users_file_in_a_sticky_folder", 0666, 01777,
                                            "Operation not permitted"}),
                         [](const auto& info) { return std::string(info.param.what); });

// In a sticky folder that anyone may write to, a link is followed only
// when it belongs to the user who follows it or to the folder's owner,
// whatever fs.protected_symlinks says on this machine.
struct StickyLinkCase {
  const char* what;
  testing::TestUser folder_owner, link_owner, runner;
  bool followed;
};

class StickyFolderLink : public ReplacementFileTest, public ::testing::WithParamInterface<StickyLinkCase> {};

TEST_P(StickyFolderLink, IsFollowedOnlyWhenItsOwnerMayBeTrusted) {
  if (!testing::can_become_other_users()) GTEST_SKIP() << "needs the superuser, to act as other users";
  const StickyLinkCase& c = GetParam();
  // The file the link names, writable by all: only the link rule stops it.
  const testing::TempDir elsewhere("vortanex-victim");
  chmod(elsewhere.path().c_str(), 0777);
  const std::string victim = elsewhere.file("victim");
  testing::write_file(victim, "victim\n");
  chmod(victim.c_str(), 0666);
  chmod(dir_.c_str(), 01777);
  ASSERT_EQ(chown(dir_.c_str(), c.folder_owner.uid, c.folder_owner.gid), 0);
  const std::string link = dir_ + "/link.csv";
  fs::create_symlink(victim, link);
  ASSERT_EQ(lchown(link.c_str(), c.link_owner.uid, c.link_owner.gid), 0);
  const std::optional<int> outcome = exit_code_in_child([&] {
    if (!testing::become(c.runner)) return 10;
    std::string error;
    auto file = ReplacementFile::open(link, error);
    if (!c.followed) {
      return file == nullptr && error.find("is not followed") != std::string::npos ? 0 : 11;
    }
    if (file == nullptr) return 12;
    return file->write(bytes_of("new\n")) && file->commit().empty() ? 0 : 13;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(read_file(victim), c.followed ? "new\n" : "victim\n");
  EXPECT_TRUE(fs::is_symlink(link));
}

constexpr testing::TestUser ROOT{0, 0};
INSTANTIATE_TEST_SUITE_P(
    Owners, StickyFolderLink,
    ::testing::Values(
        StickyLinkCase{"another_users_link_followed_by_the_superuser", ROOT, testing::NOBODY, ROOT, false},
        StickyLinkCase{"another_users_link_followed_by_a_user", ROOT, testing::NOBODY, testing::SOMEBODY_ELSE, false},
        StickyLinkCase{"the_users_own_link", ROOT, testing::NOBODY, testing::NOBODY, true},
        StickyLinkCase{"the_folder_owners_link", testing::NOBODY, testing::NOBODY, testing::SOMEBODY_ELSE, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ReplacementFileDevice, IsWrittenInPlaceAndItsFailureIsTold) {
  std::string error;
  auto null_device = ReplacementFile::open("/dev/null", error);
  ASSERT_NE(null_device, nullptr) << error;
  EXPECT_EQ(null_device->temporary_path(), "/dev/null");
  EXPECT_TRUE(null_device->write(bytes_of("gone")));
  EXPECT_EQ(null_device->commit(), "");

  auto full = ReplacementFile::open("/dev/full", error);
  ASSERT_NE(full, nullptr) << error;
  EXPECT_FALSE(full->write(bytes_of("x")));
  EXPECT_EQ(full->commit(), "No space left on device");

  EXPECT_EQ(ReplacementFile::open("/nonexistent-folder/out.csv", error), nullptr);
  EXPECT_EQ(error, "No such file or directory");
}

// /dev/fd/N and /dev/stdout name a pipe through a link that only the
// kernel follows ("pipe:[...]"): it is written in place all the same.
TEST(ReplacementFilePipe, ThroughTheKernelsOwnLinkIsWrittenInPlace) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  std::string error;
  auto file = ReplacementFile::open("/dev/fd/" + std::to_string(pipe_ends[1]), error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write(bytes_of("rows\n")));
  EXPECT_EQ(file->commit(), "");
  char read_back[8] = {};
  EXPECT_EQ(read(pipe_ends[0], read_back, sizeof read_back), 5);
  EXPECT_EQ(std::string(read_back), "rows\n");
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

TEST_F(ReplacementFileTest, AFifoWithoutAReaderFailsAtOnce) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::optional<int> outcome = exit_code_in_child([&] {
    std::string error;
    // Opening a FIFO for writing blocks until a reader comes, unless O_NONBLOCK is given; then it
    // fails with ENXIO, whose text is compared here.
    return ReplacementFile::open(fifo, error) == nullptr && error == "No such device or address" ? 0 : 1;
  });
  EXPECT_EQ(outcome, 0) << "no hang, and the open fails";
}

TEST(FileSystemSpace, IsKnownForAFileOnlyAndFitsItsFileSystem) {
  std::FILE* file = std::tmpfile();
  const std::optional<FileSystemSpace> space = file_system_space(fileno(file));
  std::fclose(file);
  ASSERT_TRUE(space.has_value());
  EXPECT_GT(space->total, 0u);
  EXPECT_LE(space->available, space->total);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_FALSE(file_system_space(pipe_ends[1]).has_value());
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

}  // namespace
}  // namespace vortanex
