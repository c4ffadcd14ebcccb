// The certified statements against the checked ones, on every arithmetic,
// every stored bit and every fault: random operands, operands built to lie
// on both sides of each bound and near the half-way points between two
// Reals, the store threshold, 2^-149 and zeros of both signs. On the x87
// unit also the bounds themselves: every double result lies within its
// bound of the extended one, and some lie beyond half of it, so that a
// halved bound fails. Then whole certified steps against the checked step.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numeric/arithmetic_choice.h"
#include "numeric/certified_store.h"
#include "numeric/count_up.h"
#include "numeric/floating_point.h"
#include "numeric/real.h"
#include "sim/certified_step.h"
#include "sim/certified_step_entry.h"
#include "sim/step_formulas.h"
#include "support/bare_step.h"
#include "support/exact_arithmetics.h"
#include "support/number_types.h"
#if VORTANEX_HAS_X87
#include "numeric/hardware_arithmetic.h"
#endif

namespace vortanex {
namespace {

// The statements as the program states them, written here a second time:
// a formula file that drifts from them is caught.
template <typename N>
Real checked_separation(Real to, Real from) {
  return round_to_real(N(to) - from);
}
template <typename N>
Real checked_distance(Real dx, Real dy) {
  return round_to_real(square_root(N(dx) * dx + N(dy) * dy));
}
template <typename N>
Real checked_acceleration(Real m, Real r) {
  return round_to_real(N(m) / (N(r) * r) * GRAVITY_CONSTANT);
}
template <typename N>
Real checked_pulled(Real d, Real r, Real accel, Real sum) {
  return round_to_real(N(d) / r * accel + sum);
}
template <typename N>
Real checked_advanced(Real value, Real rate, Real dt) {
  return round_to_real(N(rate) * dt + value);
}

// What a statement stores: its bits, or its fault.
struct Stored {
  std::uint32_t bits = 0;
  std::optional<MessageNumber> fault;
  bool operator==(const Stored&) const = default;
};

std::string describe(const Stored& s) {
  if (s.fault) return "fault " + std::to_string(*s.fault);
  char text[64];
  std::snprintf(text, sizeof text, "%08x (%.9g)", s.bits, static_cast<double>(std::bit_cast<Real>(s.bits)));
  return text;
}

template <typename F>
Stored stored_by(F&& statement) {
  Stored result;
  Real value = 0;
  const auto caught = under_local_handler([&] { value = statement(); });
  if (caught) {
    result.fault = caught->number;
  } else {
    result.bits = std::bit_cast<std::uint32_t>(value);
  }
  return result;
}

Real real_of(std::uint32_t bits) { return std::bit_cast<Real>(bits); }

// Operands as a program meets them: mostly of moderate size, now and then
// anywhere in the range, subnormal or zero, of either sign.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  Real any() {
    const std::uint32_t kind = pick(16);
    const std::uint32_t sign = pick(2) << 31;
    if (kind == 0) return real_of(sign);                                   // a zero
    if (kind == 1) return real_of(sign | pick(0x800000));                  // subnormal
    if (kind == 2) return real_of(sign | (pick(254) + 1) << 23 | pick(0x800000));  // anywhere
    return moderate(sign, 40);
  }
  // Of magnitude 2^-spread to 2^spread.
  Real moderate(std::uint32_t sign, int spread) {
    const auto exponent = static_cast<std::uint32_t>(127 - spread + static_cast<int>(pick(2 * spread + 1)));
    return real_of(sign | exponent << 23 | pick(0x800000));
  }
  Real moderate(int spread) { return moderate(pick(2) << 31, spread); }
  Real positive(int spread) { return moderate(0, spread); }
  // A value near `value`, a few units of its last place away, or `value`.
  Real near(Real value) {
    const auto offset = static_cast<std::int32_t>(pick(9)) - 4;
    return real_of(std::bit_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(offset));
  }
  std::uint32_t pick(std::uint32_t count) { return static_cast<std::uint32_t>(random_() % count); }
  std::mt19937_64& engine() { return random_; }

 private:
  std::mt19937_64 random_;
};

// How many random operand sets each test draws, and steps the step test
// takes; the long run sets more (tests/CMakeLists.txt).
std::uint64_t setting(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtoull(text, nullptr, 10) : fallback;
}

template <typename Exact>
class CertifiedStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    NumericState numeric;
    reset_floating_point(numeric);
  }

  // The certified statement against the checked one.
  template <typename Certified, typename Checked>
  void compare(const char* name, Certified&& certified, Checked&& checked, const std::string& operands) {
    const Stored a = stored_by(certified);
    const Stored b = stored_by(checked);
    ++compared;
    if (a == b) return;
    if (++mismatches <= 10) {
      ADD_FAILURE() << name << "(" << operands << "): certified " << describe(a) << ", checked " << describe(b);
    }
  }

  void distance(Real dx, Real dy) {
    compare("distance", [&] { return statements.distance(dx, dy); },
            [&] { return checked_distance<Exact>(dx, dy); }, text(dx, dy));
  }
  void acceleration(Real m, Real r) {
    compare("acceleration", [&] { return statements.acceleration(m, r); },
            [&] { return checked_acceleration<Exact>(m, r); }, text(m, r));
  }
  void pulled(Real d, Real r, Real accel, Real sum) {
    compare("pulled", [&] { return statements.pulled(d, r, accel, sum); },
            [&] { return checked_pulled<Exact>(d, r, accel, sum); }, text(d, r, accel, sum));
  }
  void advanced(Real value, Real rate, Real dt) {
    compare("advanced", [&] { return statements.advanced(value, rate, dt); },
            [&] { return checked_advanced<Exact>(value, rate, dt); }, text(value, rate, dt));
  }
  void separation(Real to, Real from) {
    compare("separation", [&] { return statements.separation(to, from); },
            [&] { return checked_separation<Exact>(to, from); }, text(to, from));
  }

  template <typename... R>
  static std::string text(R... values) {
    std::string result;
    for (const Real v : {values...}) {
      char item[32];
      std::snprintf(item, sizeof item, "%s%a", result.empty() ? "" : ", ", static_cast<double>(v));
      result += item;
    }
    return result;
  }

  void TearDown() override {
    this->RecordProperty("compared", std::to_string(compared));
    this->RecordProperty("exact", std::to_string(statements.exact));
  }

  certified::Statements<Exact> statements;
  std::uint64_t compared = 0;
  std::uint64_t mismatches = 0;
};

using Arithmetics = testing::HostNumberTypes;
TYPED_TEST_SUITE(CertifiedStatements, Arithmetics);

TYPED_TEST(CertifiedStatements, StoreAsTheCheckedStatementsOnRandomOperands) {
  Operands o(0xCE27u);
  const std::uint64_t count = setting("VORTANEX_CERTIFIED_OPERANDS", 100000);
  for (std::uint64_t k = 0; k < count; ++k) {
    this->separation(o.any(), o.any());
    this->distance(o.any(), o.any());
    this->acceleration(o.any(), o.any());
    this->pulled(o.any(), o.any(), o.any(), o.any());
    this->advanced(o.any(), o.any(), o.any());
  }
  EXPECT_EQ(this->mismatches, 0u);
  // As a step meets them: a distance at least each difference, sums of
  // moderate terms. These almost never come near a half-way point.
  const std::uint64_t compared_before = this->compared;
  const std::uint32_t exact_before = this->statements.exact;
  for (std::uint64_t k = 0; k < count; ++k) {
    const Real dx = o.moderate(6);
    const Real dy = o.moderate(6);
    const Real r = checked_distance<TypeParam>(dx, dy);
    const Real accel = checked_acceleration<TypeParam>(o.positive(4), r);
    this->distance(dx, dy);
    this->acceleration(o.positive(10), r);
    this->pulled(dx, r, accel, o.moderate(8));
    this->advanced(o.moderate(4), o.moderate(6), o.positive(10));
  }
  EXPECT_EQ(this->mismatches, 0u);
  EXPECT_LT(this->statements.exact - exact_before, (this->compared - compared_before) / 10000);
}

// Half the gap between a Real and its neighbour away from zero.
double half_gap_above(Real f) {
  const Real next = std::nextafter(f, std::copysign(std::numeric_limits<Real>::infinity(), f));
  return std::fabs(static_cast<double>(next) - static_cast<double>(f)) / 2;
}

// The Real nearest `value`'s half-way point above it (away from zero).
double half_way_above(double value) {
  const auto f = static_cast<Real>(value);
  return static_cast<double>(f) + std::copysign(half_gap_above(f), value);
}

// Operands whose exact result lies near a half-way point between two
// Reals, within a few bounds of it on either side, so that some are
// certified close to their bound and some go the exact way.
TYPED_TEST(CertifiedStatements, StoreAsTheCheckedStatementsNearHalfWayPoints) {
  Operands o(0x4A1Fu);
  const std::uint64_t count = setting("VORTANEX_CERTIFIED_OPERANDS", 100000) / 10;
  std::uint64_t near_bound = 0;
  const std::uint32_t exact_before = this->statements.exact;
  for (std::uint64_t k = 0; k < count; ++k) {
    // value = rate * dt + value: the product is exact; the old value, small
    // beside it, is what the product lacks to reach the half-way point.
    {
      const Real rate = o.moderate(8);
      const Real dt = o.positive(8);
      const double product = static_cast<double>(rate) * dt;
      const double half_way = half_way_above(product);
      const auto value = static_cast<Real>(half_way - product);
      this->advanced(value, rate, dt);
      this->advanced(o.near(value), rate, dt);
      const double result = product + static_cast<double>(value);
      near_bound += std::fabs(result - half_way) < 4 * step_formulas::advanced_bound(result);
    }
    // The same for a sum of the acceleration: its term in double, then an
    // old sum that brings the result near a half-way point.
    {
      const Real d = o.moderate(6);
      const Real r = std::fabs(o.moderate(6));
      const Real accel = o.positive(6);
      const double term = static_cast<double>(d) / r * accel;
      const double half_way = half_way_above(term);
      const auto sum = static_cast<Real>(half_way - term);
      this->pulled(d, r, accel, sum);
      this->pulled(d, r, accel, o.near(sum));
      const double result = term + static_cast<double>(sum);
      near_bound += std::fabs(result - half_way) < 4 * step_formulas::pulled_bound(result, sum);
    }
    // r near a half-way point: dx a Real, dy small, chosen among its
    // neighbours for the root nearest the point above dx.
    {
      const Real dx = o.positive(6);
      const double half_way = static_cast<double>(dx) + half_gap_above(dx);
      const auto dy_guess = static_cast<Real>(std::sqrt(half_way * half_way - static_cast<double>(dx) * dx));
      Real best = dy_guess;
      long double best_distance = std::numeric_limits<long double>::infinity();
      for (int step = -64; step <= 64; ++step) {
        const Real dy = real_of(std::bit_cast<std::uint32_t>(dy_guess) + static_cast<std::uint32_t>(step));
        const long double root = std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy);
        const long double distance = std::fabs(root - half_way);
        if (distance < best_distance) {
          best_distance = distance;
          best = dy;
        }
      }
      this->distance(dx, best);
      this->distance(-best, dx);
      const double result = step_formulas::distance<DoubleNumber>(dx, best);
      near_bound += std::fabs(result - half_way) < 4 * step_formulas::distance_bound<TypeParam>(result);
    }
    // A difference whose exact value is near, or at, a half-way point.
    {
      const Real to = o.moderate(20);
      const auto half = static_cast<Real>(half_gap_above(to));
      this->separation(to, std::copysign(half, -to));
      this->separation(to, std::copysign(o.near(half), -to));
    }
  }
  EXPECT_EQ(this->mismatches, 0u);
  EXPECT_GT(this->statements.exact - exact_before, 0u) << "some went the exact way";
  EXPECT_GT(near_bound, count) << "many lay within a few bounds of a half-way point";
}

// The corners: the store threshold, the smallest subnormal and below it,
// zeros of both signs, infinities from overflowing differences.
TYPED_TEST(CertifiedStatements, StoreAsTheCheckedStatementsInTheCorners) {
  const Real largest = std::numeric_limits<Real>::max();
  const Real tiny = std::numeric_limits<Real>::denorm_min();  // 2^-149
  const Real zeros[] = {0.0f, -0.0f};
  for (const Real a : zeros) {
    for (const Real b : zeros) {
      this->separation(a, b);
      this->distance(a, b);
      this->advanced(a, b, 0.5f);
      this->advanced(a, b, -0.5f);
      this->acceleration(a, 2.0f);
      this->acceleration(a, -2.0f);
      this->pulled(a, 1.0f, 3.0f, b);
      this->pulled(1.0f, 1.0f, a, b);
      this->pulled(a, -1.0f, -3.0f, b);
      this->pulled(2.0f, 1.0f, 1.0f, -2.0f);  // an exact cancellation
    }
  }
  for (const Real dt : {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f}) {
    this->advanced(0.0f, tiny, dt);  // 2^-151 .. 2^-148
    this->advanced(-0.0f, -tiny, dt);
    this->advanced(tiny, -tiny, dt);
    this->advanced(largest, 0x1p103f, dt);  // the threshold, and either side of it
    this->advanced(-largest, -0x1p103f, dt);
    this->advanced(largest, 0x1p102f, dt);
  }
  this->advanced(largest, 0x1p103f, 1.0f);  // exactly 2^128 - 2^103: "Overflow"
  this->advanced(largest, std::nextafter(0x1p103f, 0.0f), 1.0f);
  this->separation(largest, -largest);
  this->separation(-largest, 0x1p103f);
  this->separation(-largest, std::nextafter(0x1p103f, 0.0f));
  this->separation(tiny, -tiny);
  this->separation(tiny, tiny);
  this->distance(tiny, 0.0f);
  this->distance(tiny, tiny);
  this->distance(0x1p-75f, 0x1p-75f);
  this->distance(largest, largest);  // overflows
  this->distance(0x1p127f, 0x1p127f);
  this->distance(0x1.6a09e6p126f, 0x1.6a09e6p126f);
  this->acceleration(1.0f, 1e-20f);  // overflows
  this->acceleration(tiny, 1e10f);   // underflows to 0, or to 2^-149
  this->acceleration(1e-30f, 1e7f);  // a subnormal
  this->acceleration(2.8e-45f, 10.0f);  // about 1.1e-45: 2^-149 on the x87, 0 under NO87
  this->pulled(largest, 1.0f, 2.0f, 0.0f);
  this->pulled(largest, 1.0f, 1.0f, 0x1p103f);
  this->pulled(tiny, 1.0f, 0.5f, 0.0f);
  this->pulled(tiny, 2.0f, 0.75f, -0.0f);
  this->pulled(1.0f, 0x1p100f, 0x1p-100f, 0.0f);
  EXPECT_EQ(this->mismatches, 0u);
}

// The loop counter's advance, one float addition, against counter + 1 on
// the arithmetic.
TYPED_TEST(CertifiedStatements, TheLoopCounterIsOneFloatAddition) {
  Operands o(0xC0u);
  std::vector<Real> counters = {0.0f, -0.0f, 1.0f, -1.0f, 15.0f, 16.0f, 0.5f, 1.5f, -0.5f, 0x1p24f, 0x1p24f - 1,
                                0x1p25f - 2, 0x1p23f + 0.5f, std::numeric_limits<Real>::max(),
                                -std::numeric_limits<Real>::max(), std::numeric_limits<Real>::denorm_min(),
                                -1.0f + 0x1p-24f, 0x1.fffffep-1f};
  for (int k = 0; k < 100000; ++k) counters.push_back(o.any());
  for (const Real counter : counters) {
    this->compare("count_up", [&] { return count_up(counter); },
                  [&] { return round_to_real(TypeParam(counter) + Real{1}); }, this->text(counter));
  }
  EXPECT_EQ(this->mismatches, 0u);
}

// A statement of one operation on two Reals (the time advance, a field's
// edge), one float addition, against the sum on the arithmetic: every bit,
// the sign of a zero (NO87 stores +0), and "Overflow" at the threshold.
TYPED_TEST(CertifiedStatements, AStoredSumIsOneFloatAddition) {
  Operands o(0x5A0Du);
  const Real largest = std::numeric_limits<Real>::max();
  const Real tiny = std::numeric_limits<Real>::denorm_min();
  std::vector<std::pair<Real, Real>> sums = {
      {0.0f, 0.0f}, {-0.0f, -0.0f}, {-0.0f, 0.0f}, {1.0f, -1.0f}, {largest, largest}, {largest, 0x1p103f},
      {largest, std::nextafter(0x1p103f, 0.0f)}, {-largest, -0x1p103f}, {tiny, -tiny}, {tiny, tiny},
      {0x1p24f, 1.0f}, {0x1p24f, 0.5f}, {97.65576171875f, 0.0009765625f}, {-8.0f, 0.25f}, {1e30f, -8.0f}};
  for (int k = 0; k < 100000; ++k) {
    sums.emplace_back(o.any(), o.any());
    sums.emplace_back(o.moderate(30), o.moderate(30));
  }
  for (const auto& sum : sums) {
    const Real a = sum.first, b = sum.second;
    this->compare("stored_sum", [&] { return stored_sum<TypeParam>(a, b); },
                  [&] { return round_to_real(TypeParam(a) + b); }, this->text(a, b));
  }
  EXPECT_EQ(this->mismatches, 0u);
}

// A planted mistake in a formula: the certified statement with its double
// evaluation written differently from the checked one. The differential
// comparison must catch each.
TYPED_TEST(CertifiedStatements, APlantedFormulaMistakeIsCaught) {
  using Exact = TypeParam;
  Operands o(0xBADu);
  struct Mutant {
    const char* name;
    std::function<Real(Real, Real, std::uint32_t&)> certified;
    std::function<Real(Real, Real)> checked;
  };
  const std::vector<Mutant> mutants = {
      {"the constant rounded to a Real first",
       [](Real m, Real r, std::uint32_t& exact) {
         return certified_statement<Exact>(
             [&]<typename N>() { return round_to_real(N(m) / (N(r) * r) * static_cast<Real>(GRAVITY_CONSTANT)); },
             step_formulas::acceleration_bound, [](double v) { return v == 0; }, exact);
       },
       checked_acceleration<Exact>},
      {"the sum of squares with a Real square",
       [](Real dx, Real dy, std::uint32_t& exact) {
         return certified_statement<Exact>(
             [&]<typename N>() { return round_to_real(square_root(N(dx * dx) + N(dy) * dy)); },
             [](double v) { return step_formulas::distance_bound<Exact>(v); }, [](double v) { return v == 0; },
             exact);
       },
       checked_distance<Exact>},
  };
  for (const Mutant& mutant : mutants) {
    int caught = 0;
    std::uint32_t exact = 0;
    for (int k = 0; k < 10000; ++k) {
      const Real a = o.positive(6);
      const Real b = o.positive(6);
      caught += stored_by([&] { return mutant.certified(a, b, exact); }) != stored_by([&] { return mutant.checked(a, b); });
    }
    EXPECT_GT(caught, 0) << mutant.name;
  }
}

// The bounds themselves, on the unit (where an extended value can be held
// as it is): |double result - extended result| <= bound for every operand
// set, and above half the bound for some, so that a bound halved by mistake
// fails here.
#if VORTANEX_HAS_X87

long double as_long_double(ExtendedReal x) { return x.value(); }
template <typename A>
long double as_long_double(ExtendedNumber<A> x) {
  return to_extended_real(x.value()).value();
}

// A number type that evaluates a formula on `N` and keeps the value before
// its store.
template <typename N>
class Unrounded {
 public:
  Unrounded(Real value) : value_(value) {}    // NOLINT: as N widens it
  Unrounded(double value) : value_(value) {}  // NOLINT
  static constexpr bool root_may_miss_one_unit = N::root_may_miss_one_unit;
  static Unrounded of(N value) {
    Unrounded result(Real{0});
    result.value_ = value;
    return result;
  }
  friend Unrounded operator+(Unrounded a, Unrounded b) { return of(a.value_ + b.value_); }
  friend Unrounded operator-(Unrounded a, Unrounded b) { return of(a.value_ - b.value_); }
  friend Unrounded operator*(Unrounded a, Unrounded b) { return of(a.value_ * b.value_); }
  friend Unrounded operator/(Unrounded a, Unrounded b) { return of(a.value_ / b.value_); }
  friend Unrounded square_root(Unrounded x) { return of(square_root(x.value_)); }
  friend long double round_to_real(Unrounded x) { return as_long_double(x.value_); }

 private:
  N value_;
};

// The largest |double - extended| / bound over the operand sets `draw`
// gives, where the exact result is a normal Real's (elsewhere nothing is
// certified).
struct BoundUse {
  double largest = 0;
  std::uint64_t beyond = 0;  // operand sets whose distance exceeds `scale` times the bound
};

template <typename Exact, typename Draw>
BoundUse bound_use(Draw&& draw, double scale) {
  BoundUse use;
  for (int k = 0; k < 200000; ++k) {
    const auto [value, extended, bound] = draw();
    const long double magnitude = std::fabs(extended);
    if (!(magnitude >= 0x1p-126L && magnitude < 0x1p127L)) continue;
    const long double distance = std::fabs(static_cast<long double>(value) - extended);
    const double ratio = static_cast<double>(distance / static_cast<long double>(bound));
    use.largest = std::max(use.largest, ratio);
    use.beyond += ratio > scale;
  }
  return use;
}

struct Measured {
  double value;
  long double extended;
  double bound;
};

template <typename Exact>
std::vector<std::pair<const char*, std::function<Measured()>>> measured_statements(Operands& o) {
  using U = Unrounded<Exact>;
  return {
      {"distance",
       [&o] {
         const Real dx = o.moderate(10);
         const Real dy = o.pick(4) == 0 ? o.moderate(30) : o.moderate(10);
         const double value = step_formulas::distance<DoubleNumber>(dx, dy);
         return Measured{value, step_formulas::distance<U>(dx, dy), step_formulas::distance_bound<Exact>(value)};
       }},
      {"acceleration",
       [&o] {
         const Real m = o.moderate(10);
         const Real r = o.positive(10);
         const double value = step_formulas::acceleration<DoubleNumber>(m, r);
         return Measured{value, step_formulas::acceleration<U>(m, r), step_formulas::acceleration_bound(value)};
       }},
      {"pulled",
       [&o] {
         const Real d = o.moderate(6);
         const Real r = o.positive(6);
         const Real accel = o.positive(6);
         // Old sums of every size beside the term, down to none at all.
         const Real sum = o.pick(3) == 0 ? Real{0} : o.moderate(20);
         // In double as the step evaluates it: dx * (accel / r) + sum.
         const double value = certified::term_of(d, certified::per_distance(r, accel)) + static_cast<double>(sum);
         return Measured{value, step_formulas::pulled<U>(d, r, accel, sum), step_formulas::pulled_bound(value, sum)};
       }},
      {"advanced",
       [&o] {
         const Real value = o.moderate(10);
         const Real rate = o.moderate(10);
         const Real dt = o.positive(10);
         const double result = step_formulas::advanced<DoubleNumber>(value, rate, dt);
         return Measured{result, step_formulas::advanced<U>(value, rate, dt), step_formulas::advanced_bound(result)};
       }},
  };
}

template <typename Exact>
class CertifiedBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    NumericState numeric;
    reset_floating_point(numeric);
  }
};
TYPED_TEST_SUITE(CertifiedBounds, Arithmetics);

TYPED_TEST(CertifiedBounds, HoldForEveryOperandSetAndAreMoreThanTwiceTheDistanceNowhere) {
  Operands o(0xB0u);
  for (const auto& [name, draw] : measured_statements<TypeParam>(o)) {
    const BoundUse use = bound_use<TypeParam>(draw, 1.0);
    EXPECT_EQ(use.beyond, 0u) << name << ": beyond the bound (largest ratio " << use.largest << ")";
    this->RecordProperty(std::string(name) + "_largest_ratio", std::to_string(use.largest));
  }
}

TYPED_TEST(CertifiedBounds, AHalvedBoundIsCaught) {
  Operands o(0xB1u);
  for (const auto& [name, draw] : measured_statements<TypeParam>(o)) {
    const BoundUse use = bound_use<TypeParam>(draw, 0.5);
    EXPECT_GT(use.beyond, 0u) << name << ": every distance within half the bound (largest ratio " << use.largest
                              << ")";
  }
}

#endif

// The half-way test against its definition: certified when every value
// within the bound rounds to the same Real, that Real normal, and never
// where the bound reaches a half-way point. The ends of the bound are
// rounded to double on the way, so a bound that leaves less than a unit or
// two of value's last place may be refused too.
TEST(CertifiedStore, CertifiesExactlyWhereTheBoundKeepsClearOfHalfWayPoints) {
  std::mt19937_64 random(0x5A1Fu);
  const Real samples[] = {1.0f,    1.5f,     -1.0f,  3.0f,     0x1p-126f, 0x1.000002p-126f, -0x1p-126f,
                          0x1p127f, std::numeric_limits<Real>::max(), -std::numeric_limits<Real>::max(),
                          1e-30f,  1e30f,    7.0f,   0x1.fffffep0f};
  int certified = 0;
  int refused = 0;
  for (const Real f : samples) {
    const Real up = std::nextafter(f, std::copysign(INFINITY, f));
    const Real down = std::nextafter(f, std::copysign(0.0f, f));
    // The half-way points on either side: at a power of two the gap below
    // (towards zero) is half the gap above.
    const long double outer = std::fabs(static_cast<long double>(up) - f) / 2;
    const long double inner = std::fabs(static_cast<long double>(f) - down) / 2;
    for (int k = 0; k < 2000; ++k) {
      // A value between the half-way points, and a bound near what is left
      // to the nearer one.
      const double offset_share = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
      const long double towards_zero = (offset_share < 0) == (f > 0) ? 1 : 0;
      const long double side = towards_zero != 0 ? inner : outer;
      const double value = static_cast<double>(static_cast<long double>(f) + offset_share * side);
      const long double away = std::fabs(static_cast<long double>(value) - f);
      const long double moved_out = (std::fabs(value) > std::fabs(f)) ? away : -away;
      const long double left = std::min(outer - moved_out, inner + moved_out);
      const double factor = std::uniform_real_distribution<double>(0.99, 1.01)(random);
      const auto bound = static_cast<double>(left * factor);
      Real stored = 0;
      const bool answer = store_if_certain(value, bound, stored);
      const long double last_place = std::fabs(value) * 0x1p-52L;
      if (static_cast<long double>(bound) >= left) {
        ASSERT_FALSE(answer) << "f " << f << ", value " << value << ", bound " << bound << ": reaches a half-way point";
      } else if (static_cast<long double>(bound) + 2 * last_place < left) {
        ASSERT_TRUE(answer) << "f " << f << ", value " << value << ", bound " << bound << ": clear of both";
      }
      if (answer) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(f));
        ++certified;
      } else {
        ++refused;
      }
    }
    // The half-way points themselves, and no bound at all.
    Real stored = 0;
    EXPECT_FALSE(store_if_certain(static_cast<double>(f + std::copysign(static_cast<double>(outer), f)), 0, stored))
        << f;
    EXPECT_TRUE(store_if_certain(static_cast<double>(f), 0, stored)) << f;
  }
  EXPECT_GT(certified, 1000);
  EXPECT_GT(refused, 1000);
  // A bound that passes the half-way point 1 + 2^-24 by half a unit of
  // double's last place: the end, rounded to double (a tie, to even), falls
  // on the half-way point itself, which rounds to 1 (even) as well; the
  // extended result 1 + 2^-24 + 2^-63 would round up.
  {
    Real stored = 0;
    EXPECT_FALSE(store_if_certain(1 + 0x1p-24 - 0x1p-52, 0x1.8p-52, stored));
  }
  // Never a zero, a subnormal, an overflow or a NaN.
  Real stored = 0;
  for (const double value : {0.0, -0.0, 0x1p-130, -0x1p-149, 0x1.fffffp-127, 0x1p128, -0x1p129, 1e300,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(store_if_certain(value, 0, stored)) << value;
  }
  EXPECT_FALSE(store_if_certain(1.0, std::numeric_limits<double>::quiet_NaN(), stored));
}

// Whole certified steps against the checked step (tests/support/bare_step.h)
// on random systems, in every lane width the processor has: every stored
// bit, and a fault where the checked step faults.
template <typename Exact>
class CertifiedSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    NumericState numeric;
    reset_floating_point(numeric);
  }
};
TYPED_TEST_SUITE(CertifiedSteps, Arithmetics);

testing::BareStars random_system(std::mt19937_64& random, int n) {
  std::uniform_real_distribution<float> position(-4.0f, 4.0f);
  std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
  std::uniform_real_distribution<float> mass(0.0f, 1.0f);
  testing::BareStars stars;
  for (int k = 0; k < n; ++k) {
    stars.x[k] = position(random);
    stars.y[k] = position(random);
    stars.vx[k] = speed(random);
    stars.vy[k] = speed(random);
    stars.m[k] = k % 4 == 0 ? 1.0f : mass(random) * 1e-3f;
  }
  if (n > 2 && random() % 8 == 0) {
    stars.x[1] = stars.x[0];  // two in one place, now and then
    stars.y[1] = stars.y[0];
  }
  return stars;
}

void load(StarTable& table, const testing::BareStars& stars) {
  table.x = stars.x;
  table.y = stars.y;
  table.vx = stars.vx;
  table.vy = stars.vy;
  table.m = stars.m;
  table.ax = stars.ax;
  table.ay = stars.ay;
}

bool same(const StarTable& a, const testing::BareStars& b, int n) {
  for (int k = 0; k < n; ++k) {
    for (const auto& [x, y] : {std::pair{a.x[k], b.x[k]}, {a.y[k], b.y[k]}, {a.vx[k], b.vx[k]},
                               {a.vy[k], b.vy[k]}, {a.ax[k], b.ax[k]}, {a.ay[k], b.ay[k]}}) {
      if (std::bit_cast<std::uint32_t>(x) != std::bit_cast<std::uint32_t>(y)) return false;
    }
  }
  return true;
}

TYPED_TEST(CertifiedSteps, FollowTheCheckedStepBitForBit) {
  const std::uint64_t steps = setting("VORTANEX_CERTIFIED_STEPS", 100000);
  for (const VectorLanes lanes : testing::lane_widths()) {
    std::mt19937_64 random(0x57E9u);
    std::uint64_t taken = 0;
    std::uint64_t statements = 0;
    std::uint64_t exact = 0;
    std::uint64_t faults = 0;
    while (taken < steps) {
      const int n = 1 + static_cast<int>(random() % 15);
      testing::BareStars checked = random_system(random, n);
      StarTable table;
      load(table, checked);
      const Real dt = std::array{0.001f, 0.01f, 0.0009765625f}[random() % 3];
      for (int s = 0; s < 200 && taken < steps; ++s, ++taken) {
        std::uint32_t exact_here = 0;
        StepEnd end{};
        const auto certified_fault = under_local_handler(
            [&] { end = certified_table_step<TypeParam>(table, Real{0}, n, dt, lanes, exact_here); });
        const auto checked_fault = under_local_handler([&] { testing::bare_step<TypeParam>(checked, n, dt); });
        ASSERT_EQ(certified_fault.has_value(), checked_fault.has_value()) << "n " << n << ", step " << s;
        if (checked_fault) {
          ++faults;
          break;
        }
        ASSERT_TRUE(same(table, checked, n)) << "n " << n << ", step " << s << ", lanes " << lane_count(lanes);
        statements += certified_step_statements(n, end.skipped_pairs);
        exact += exact_here;
      }
    }
    const std::string width = std::to_string(lane_count(lanes)) + "_lanes";
    this->RecordProperty(width + "_steps", std::to_string(taken));
    this->RecordProperty(width + "_exact_statements", std::to_string(exact) + " of " + std::to_string(statements));
    std::printf("%d lanes: %llu steps, %llu statements, %llu exact, %llu runs ending in a fault\n",
                lane_count(lanes), static_cast<unsigned long long>(taken),
                static_cast<unsigned long long>(statements), static_cast<unsigned long long>(exact),
                static_cast<unsigned long long>(faults));
  }
}

}  // namespace
}  // namespace vortanex
