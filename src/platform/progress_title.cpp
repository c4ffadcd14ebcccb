#include "platform/progress_title.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vortanex {
namespace {

std::string pace_text(const RunPace& pace) {
  if (!pace.limited()) return "no speed limit";
  char text[32];
  std::snprintf(text, sizeof text, "%u lines/s", static_cast<unsigned>(pace.lines_per_second));
  return text;
}

// How much of the run length the simulated time has covered, 0 to 1.
double fraction_done(const RunProgress& progress) {
  if (!(progress.run_length > 0)) return 0;
  return std::clamp(progress.years / progress.run_length, 0.0, 1.0);
}

}  // namespace

std::string clock_text(std::chrono::seconds time) {
  const long long total = std::max<long long>(time.count(), 0);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

std::string progress_title(const Machine& machine, bool holding, std::optional<std::chrono::seconds> time_left) {
  const RunProgress& progress = machine.progress;
  std::string details;
  if (progress.started) {
    char text[96];
    std::snprintf(text, sizeof text, " - %.3f of %g years, pass %llu", progress.years, progress.run_length,
                  static_cast<unsigned long long>(progress.pass));
    details = text;
  }
  // Put together by appending: "literal" + std::string makes g++ 12 warn
  // (-Wrestrict) about a copy that cannot overlap.
  std::string title = "vortanex";
  if (holding) {
    title += ": press a key to close";
    title += details;
    return title;
  }
  if (!progress.started) return title;
  title += ' ';
  title += std::to_string(static_cast<int>(fraction_done(progress) * 100));
  title += '%';
  if (progress.paused) {
    title += " paused";
    title += details;
    return title;
  }
  if (time_left) {
    title += ' ';
    title += clock_text(*time_left);
    title += " left";
  }
  title += details;
  title += " - ";
  title += pace_text(machine.pace);
  return title;
}

std::optional<std::chrono::seconds> TimeLeftEstimate::at(const Machine& machine, Clock::time_point now) {
  const RunProgress& progress = machine.progress;
  const double fraction = fraction_done(progress);
  // A new stretch to measure: the run began, the pace changed, or it was
  // paused (the pause's time says nothing of the run's speed).
  if (!progress.started || progress.paused) {
    measuring_ = false;
    return std::nullopt;
  }
  if (!measuring_ || machine.pace.lines_per_second != pace_since_) {
    measuring_ = true;
    since_ = now;
    fraction_since_ = fraction;
    pace_since_ = machine.pace.lines_per_second;
    return std::nullopt;
  }
  const double covered = fraction - fraction_since_;
  const auto elapsed = std::chrono::duration<double>(now - since_);
  if (elapsed < SETTLING || !(covered > 0)) return std::nullopt;
  const double left = elapsed.count() * (1 - fraction) / covered;
  return std::chrono::seconds(std::llround(left));
}

}  // namespace vortanex
