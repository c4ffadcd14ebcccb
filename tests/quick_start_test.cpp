// The package installer of the quick start (tools/install-packages.sh), run
// against stand-ins for dpkg-query, apt-get and id on PATH, so that nothing
// is installed: which packages each set asks for, and a package lock held
// by another process, which is waited for with a message.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"

namespace vortanex::testing {
namespace {

const std::string TOOLS = std::string(VORTANEX_SOURCE_DIR) + "/tools";

// The packages of one section of tools/debian-packages.txt.
std::set<std::string> listed(const std::string& section) {
  std::istringstream lines(read_file(TOOLS + "/debian-packages.txt"));
  std::set<std::string> packages;
  std::string line, current;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      current = line.substr(1, line.size() - 2);
    } else if (current == section) {
      packages.insert(line);
    }
  }
  return packages;
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing is installed, we are root, and apt-get records its arguments;
    // it fails with the lock message while the file "held" counts down.
    stub("dpkg-query", "exit 1");
    stub("id", "echo 0");
    stub("apt-get",
         "echo \"$*\" >> " + shell_quote(dir_.file("calls")) + "\n"
         "held=" + shell_quote(dir_.file("held")) + "\n"
         "if [ -s \"$held\" ] && [ \"$(cat \"$held\")\" -gt 0 ]; then\n"
         "  echo $(( $(cat \"$held\") - 1 )) > \"$held\"\n"
         "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)' >&2\n"
         "  exit 100\n"
         "fi\n"
         "[ -z \"$APT_FAILS\" ] || { echo \"E: $APT_FAILS\" >&2; exit 100; }\n");
  }
  void stub(const std::string& name, const std::string& body) {
    write_file(dir_.file(name), "#!/bin/sh\n" + body + "\n");
    chmod(dir_.file(name).c_str(), 0755);
  }
  ShellResult install(const std::string& set, const std::map<std::string, std::optional<std::string>>& extra = {}) {
    std::map<std::string, std::optional<std::string>> environment = extra;
    environment["PATH"] = dir_.path() + ":/usr/bin:/bin";
    environment["VORTANEX_LOCK_POLL_SECONDS"] = "0";
    return run_shell("bash " + shell_quote(TOOLS + "/install-packages.sh") + " " + set + " 2>" +
                         shell_quote(dir_.file("stderr")),
                     environment);
  }
  std::vector<std::string> calls() const {
    std::istringstream lines(read_file(dir_.file("calls")));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    return all;
  }
  // The packages of the last apt-get install.
  std::set<std::string> installed() const {
    std::istringstream words(calls().back());
    std::set<std::string> packages;
    for (std::string word; words >> word;) {
      if (word != "install" && word[0] != '-') packages.insert(word);
    }
    return packages;
  }
  TempDir dir_{"vortanex-installer"};
};

TEST_F(Installer, TheBuildSetIsWhatBuildingAndRunningNeed) {
  const ShellResult result = install("build");
  ASSERT_EQ(result.exit_code, 0) << read_file(dir_.file("stderr"));
  EXPECT_EQ(installed(), listed("build"));
  for (const char* test_tool : {"clang", "xvfb", "xterm", "imagemagick", "tmux", "libgtest-dev"}) {
    EXPECT_EQ(installed().count(test_tool), 0u) << test_tool;
  }
}

TEST_F(Installer, AllIsTheBuildSetAndTheTestSet) {
  ASSERT_EQ(install("").exit_code, 0) << read_file(dir_.file("stderr"));
  std::set<std::string> both = listed("build");
  both.merge(listed("test"));
  EXPECT_EQ(installed(), both);
  EXPECT_FALSE(listed("test").empty());
}

TEST_F(Installer, AHeldLockIsWaitedForWithAMessage) {
  write_file(dir_.file("held"), "2\n");  // the first two calls find it held
  const ShellResult result = install("build");
  const std::string errors = read_file(dir_.file("stderr"));
  ASSERT_EQ(result.exit_code, 0) << errors;
  EXPECT_NE(errors.find("the package lock is held by process 4242 (apt-get); waiting"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("E: Could not get lock"), std::string::npos) << "apt's own error is not shown";
  EXPECT_EQ(calls().size(), 4u) << "update twice while held, then update and install";
}

TEST_F(Installer, AnotherFailureEndsAtOnceWithAptsMessage) {
  const ShellResult result = install("build", {{"APT_FAILS", "Unable to locate package libgif-dev"}});
  const std::string errors = read_file(dir_.file("stderr"));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(errors.find("E: Unable to locate package libgif-dev"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("waiting"), std::string::npos);
  EXPECT_EQ(calls().size(), 1u);
}

}  // namespace
}  // namespace vortanex::testing
