// Reading replies: the number scan on the replies the dialogue sees, the
// splitter with its conversion, and a whole typed-ahead exchange through
// the editor (keys entered sixteen at a time, one screen update each).
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/line_input/line_input.h"
#include "numeric/number_scan.h"
#include "console/line_input/reply_fields.h"
#include "app/process.h"

namespace vortanex {
namespace {

void BM_ParseNumber(benchmark::State& state) {
  const std::vector<std::string> replies = {"1", "0.05", "-1.5E2", "6.283185307179586", "1 000", "&H1F", "3.0e-12"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse_number(replies[i]));
    i = (i + 1) % replies.size();
  }
}
BENCHMARK(BM_ParseNumber);

void BM_ConvertReply(benchmark::State& state) {
  const std::vector<FieldKind> kinds = {FieldKind::real, FieldKind::real};
  for (auto _ : state) benchmark::DoNotOptimize(convert_reply("0.0123, -6.2831853", kinds));
}
BENCHMARK(BM_ConvertReply);

// A presenter that never has keys: every key of the exchange is typed
// ahead, so the exchange must be accepted at once.
class SilentPresenter : public Presenter {
 public:
  const char* name() const override { return "silent"; }
  void service(Machine&) override {}
  void wait_for_input(Machine&, std::chrono::milliseconds) override {
    throw std::logic_error("the exchange waited for a key: the typed-ahead reply was refused");
  }
  void bell(Machine&) override {}
  void give_back(Machine&) override {}
};

void BM_TypedAheadReply(benchmark::State& state) {
  auto process = std::make_unique<Process>();
  process->machine.presenter = std::make_unique<SilentPresenter>();
  // Blanks inside a number are ignored: "1 1 1 ...,2.5" is one short number.
  std::string reply = "1";
  while (reply.size() < static_cast<std::size_t>(state.range(0)) - 4) reply += reply.size() < 12 ? "1" : " ";
  reply += ",2.5\r";
  const InputRequest request{"VELOCITY ", true, true, {FieldKind::real, FieldKind::real}};
  for (auto _ : state) {
    for (const char c : reply) process->machine.keyboard.deliver(KeyEvent::byte(static_cast<std::uint8_t>(c)));
    process->console.row = 1;
    process->console.column = 1;
    benchmark::DoNotOptimize(input_fields(*process, request));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TypedAheadReply)->Arg(10)->Arg(40)->Arg(200);

}  // namespace
}  // namespace vortanex
