// The trace writer's cost per pass: rows formatted and buffered, written
// to /dev/null so that no disk is measured. Bytes per second here bound
// how fast a trace can grow; a whole run grows it more slowly, since the
// run's own steps come between the passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/trace_writer.h"

namespace vortanex {
namespace {

void BM_TraceOnePass(benchmark::State& state) {
  std::string error;
  auto writer = TraceWriter::open("/dev/null", error);
  if (!writer) {
    state.SkipWithError(error.c_str());
    return;
  }
  RunParameters run;
  run.n = static_cast<Real>(state.range(0));
  StarTable stars;
  for (std::size_t i = 0; i < MAX_STARS; ++i) {
    stars.x[i] = std::sin(static_cast<Real>(i)) * 3.7f;
    stars.y[i] = std::cos(static_cast<Real>(i)) * 1.3f;
    stars.vx[i] = 0.123456789f * static_cast<Real>(i);
    stars.vy[i] = -6.2831853f / static_cast<Real>(i + 1);
    stars.m[i] = 1.0f / static_cast<Real>(i + 3);
  }
  std::uint64_t pass = 0;
  for (auto _ : state) {
    run.t += 0.001f;
    writer->write_pass(++pass, run, stars);
  }
  writer->finish();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TraceOnePass)->Arg(3)->Arg(15);

}  // namespace
}  // namespace vortanex
