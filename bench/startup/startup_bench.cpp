// What a launch of the built program costs, as a whole process: the time
// from its start to the first prompt (standard input at its end, so the
// run stops right there with "Input past end of file"), and the peak
// memory of each kind of launch, up to a whole headless run of the 15-star
// example.
//
//   vortanex_startup_bench [--program=PATH] [benchmark options]
//
// PATH defaults to the program of this build; give another to compare
// two builds. Quote medians: --benchmark_repetitions=20
// --benchmark_report_aggregates_only=true.
//
// peak_rss_kib is the program's own peak resident memory (VmHWM), read as
// it is about to exit, from one more launch under ptrace. The kernel's
// maximum resident set of the process (wait4, /usr/bin/time) would also
// count the memory of the process that started it, before its exec: this
// benchmark's, about 4 MiB, which is as much as the program's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

std::string program = VORTANEX_BINARY;

// The environment of this process without a desktop: the automatic choice
// then takes no window, as on a server or in CI.
std::vector<std::string> environment_without_desktop() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=")) continue;
    entries.emplace_back(text);
  }
  return entries;
}

// What the program is started with: its arguments and its environment.
struct Command {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::vector<char*> argv, envp;

  explicit Command(const std::vector<std::string>& program_arguments) : environment(environment_without_desktop()) {
    arguments.push_back(program);
    arguments.insert(arguments.end(), program_arguments.begin(), program_arguments.end());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
  }
};

bool ended_well(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// One launch, timed from the spawn to the end: standard input from
// `input`, standard output and standard error to /dev/null. False when
// the program did not end with status 0.
bool timed_launch(const Command& command, const char* input, double& seconds) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int failure = posix_spawn(&child, program.c_str(), &files, nullptr, command.argv.data(), command.envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (failure != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(failure));
  int status = 0;
  if (waitpid(child, &status, 0) != child) throw std::runtime_error("lost the program's process");
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return ended_well(status);
}

long high_water_kib(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(std::strlen("VmHWM:")));
  }
  return -1;
}

// One launch under ptrace, stopped as it exits to read its own peak
// resident memory; -1 when it cannot be read or the run did not end well.
long peak_rss_kib(const Command& command, const char* input) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    const int in = open(input, O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(out, STDERR_FILENO) < 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      _exit(126);
    }
    execve(program.c_str(), command.argv.data(), command.envp.data());
    _exit(127);
  }
  long peak = -1;
  int status = 0;
  bool traced = false;
  while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    int signal = WSTOPSIG(status);
    if (!traced) {  // the stop after the exec
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
      traced = true;
      signal = 0;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = high_water_kib(child);
      signal = 0;
    }
    ptrace(PTRACE_CONT, child, nullptr, signal);
  }
  return ended_well(status) ? peak : -1;
}

void run_launches(benchmark::State& state, const std::vector<std::string>& arguments, const char* input) {
  const Command command(arguments);
  for (auto _ : state) {
    double seconds = 0;
    if (!timed_launch(command, input, seconds)) {
      state.SkipWithError("the program did not end with status 0");
      return;
    }
    state.SetIterationTime(seconds);
  }
  const long peak = peak_rss_kib(command, input);
  if (peak < 0) state.SkipWithError("the program's peak memory cannot be read");
  state.counters["peak_rss_kib"] = static_cast<double>(peak);
}

// The floor: the program's libraries loaded, nothing run.
void BM_Version(benchmark::State& state) { run_launches(state, {"--version"}, "/dev/null"); }
BENCHMARK(BM_Version)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartToFirstPrompt_Headless(benchmark::State& state) {
  run_launches(state, {"--display", "headless"}, "/dev/null");
}
BENCHMARK(BM_StartToFirstPrompt_Headless)->UseManualTime()->Unit(benchmark::kMillisecond);

// No display named and no desktop: the automatic choice ends up headless.
void BM_StartToFirstPrompt_Automatic(benchmark::State& state) { run_launches(state, {}, "/dev/null"); }
BENCHMARK(BM_StartToFirstPrompt_Automatic)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FifteenStarRun_Headless(benchmark::State& state) {
  run_launches(state, {"--display", "headless"}, VORTANEX_FIFTEEN_STARS);
}
BENCHMARK(BM_FifteenStarRun_Headless)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument.starts_with("--program=")) {
      program = std::string(argument.substr(std::strlen("--program=")));
    } else {
      rest.push_back(argv[i]);
    }
  }
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
