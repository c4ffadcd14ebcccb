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

TEST_F(ReplacementFileTest, ALinkStaysAndTheFileItNamesIsReplaced) {
  write_previous();
  const std::string link = dir_ + "/link.csv";
  fs::create_symlink(target_, link);
  std::string error;
  // A rename onto the link's own path would replace the link itself, so the file it points to has
  // to be found first.
  auto file = ReplacementFile::open(link, error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write(bytes_of("new\n")));
  EXPECT_EQ(file->commit(), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(target_), "new\n");
}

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
