// The line check at every program line: the path when nothing is pending,
// and a poll that finds a request.
#include <benchmark/benchmark.h>

#include "platform/headless_presenter.h"
#include "app/process.h"
#include "runtime/line_check.h"
#include "sim/program_lines.h"

namespace vortanex {
namespace {

std::unique_ptr<Process> armed_process() {
  auto process = std::make_unique<Process>();
  process->machine.presenter = make_headless_presenter(-1);
  process->special_keys.armed = true;
  begin_line(*process, Statement::update_x);  // hooks the filter in
  return process;
}

void BM_BeginLineNothingPending(benchmark::State& state) {
  auto process = armed_process();
  for (auto _ : state) {
    begin_line(*process, Statement::acceleration_ax);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BeginLineNothingPending);

// An echo-toggle request taken at every line (the slow path's cost).
void BM_BeginLineWithEchoRequest(benchmark::State& state) {
  auto process = armed_process();
  for (auto _ : state) {
    keyboard_filter(process->special_keys, KeyEvent::named(Key::print_screen, false, true));
    begin_line(*process, Statement::acceleration_ax);
  }
}
BENCHMARK(BM_BeginLineWithEchoRequest);

}  // namespace
}  // namespace vortanex
