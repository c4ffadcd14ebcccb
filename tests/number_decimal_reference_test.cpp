// The decimal conversion against an independent model of the same
// algorithm on MPFR: the 18-digit significand, the clamped decimal
// exponent, the powers of ten each rounded once to a 64-bit significand,
// one rounding to 64 bits after every product, the overflow threshold and
// the final rounding to double.
#include <gtest/gtest.h>

#ifdef VORTANEX_HAVE_MPFR
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "numeric/number_scan.h"
#include "numeric/power_of_ten_table.h"
#include "numeric/runtime_error.h"

namespace vortanex {
namespace {

class Big {
 public:
  explicit Big(mpfr_prec_t precision) { mpfr_init2(value, precision); }
  ~Big() { mpfr_clear(value); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  mpfr_t value;
};

constexpr mpfr_prec_t EXTENDED = 64;

// 10^k or 10^-k, rounded once to the nearest extended value.
void nearest_power_of_ten(mpfr_t out, unsigned k, bool reciprocal) {
  if (!reciprocal) {
    mpfr_ui_pow_ui(out, 10, k, MPFR_RNDN);
    return;
  }
  Big exact(2048);  // 10^346 needs 1150 bits
  mpfr_ui_pow_ui(exact.value, 10, k, MPFR_RNDN);
  mpfr_ui_div(out, 1, exact.value, MPFR_RNDN);
}

// The conversion's value for significand M (below 10^18) and decimal
// exponent E (already clamped); nothing when it overflows.
std::optional<double> reference_value(std::uint64_t m, int e, bool negative) {
  Big x(EXTENDED);
  mpfr_set_uj(x.value, m, MPFR_RNDN);
  const unsigned magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  for (unsigned place = 0, weight = 1; place < 3; ++place, weight *= 8) {
    const unsigned digit = (magnitude / weight) % 8;
    if (digit == 0) continue;
    Big power(EXTENDED);
    nearest_power_of_ten(power.value, digit * weight, e < 0);
    mpfr_mul(x.value, x.value, power.value, MPFR_RNDN);
  }
  Big threshold(EXTENDED);  // 2^1024 - 2^970
  mpfr_set_ui_2exp(threshold.value, 1, 1024, MPFR_RNDN);
  Big step(EXTENDED);
  mpfr_set_ui_2exp(step.value, 1, 970, MPFR_RNDN);
  mpfr_sub(threshold.value, threshold.value, step.value, MPFR_RNDN);
  if (mpfr_cmp(x.value, threshold.value) >= 0) return std::nullopt;
  const double value = mpfr_get_d(x.value, MPFR_RNDN);
  return negative ? -value : value;
}

TEST(PowerOfTenTable, EveryEntryIsTheNearestExtendedValue) {
  struct Place {
    const char* name;
    unsigned weight;
    std::size_t count;
  };
  const Place places[] = {{"units", 1, 7}, {"eights", 8, 7}, {"sixty-fours", 64, 5}};
  for (const bool reciprocal : {false, true}) {
    const PowerOfTenTable& table = reciprocal ? negative_powers_of_ten() : positive_powers_of_ten();
    const SoftExtended* rows[] = {table.units.data(), table.eights.data(), table.sixty_fours.data()};
    for (std::size_t p = 0; p < 3; ++p) {
      for (std::size_t d = 1; d <= places[p].count; ++d) {
        const unsigned k = static_cast<unsigned>(d) * places[p].weight;
        Big expected(EXTENDED);
        nearest_power_of_ten(expected.value, k, reciprocal);
        Big actual(EXTENDED);
        const SoftExtended power = rows[p][d - 1];
        const auto exponent = static_cast<mpfr_exp_t>(power.biased_exponent()) - soft_format::EXPONENT_BIAS - 63;
        static_assert(sizeof(unsigned long) == sizeof power.significand);
        mpfr_set_ui_2exp(actual.value, power.significand, exponent, MPFR_RNDN);
        EXPECT_EQ(mpfr_cmp(actual.value, expected.value), 0) << (reciprocal ? "10^-" : "10^") << k;
      }
    }
  }
}

// A random decimal number written out, with the significand and exponent
// that the algorithm must derive from it, worked out from how it was built.
struct RandomDecimal {
  std::string text;
  std::uint64_t significand = 0;  // first 18 digits, padded
  int exponent = 0;               // clamped
  bool negative = false;
};

RandomDecimal make_random_decimal(std::mt19937_64& rng) {
  auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
  RandomDecimal r;
  const int digit_count = below(10) == 0 ? 19 + below(6) : 1 + below(17);
  std::string digits(1, static_cast<char>('1' + below(9)));
  while (static_cast<int>(digits.size()) < digit_count) digits.push_back(static_cast<char>('0' + below(10)));

  const int sign = below(3);
  r.negative = sign == 1;
  if (sign == 1) r.text += '-';
  if (sign == 2) r.text += '+';
  r.text += std::string(static_cast<std::size_t>(below(3)), '0');  // leading zeros

  // The point: none, or after `point` of the digits, with zeros between
  // the point and the digits when it stands before all of them.
  int fraction_digits = 0;
  const int point = below(digit_count + 2) - 1;
  if (point < 0) {
    r.text += digits;
  } else {
    const int zeros = point == 0 ? below(12) : 0;
    r.text += digits.substr(0, static_cast<std::size_t>(point)) + "." + std::string(static_cast<std::size_t>(zeros), '0') +
              digits.substr(static_cast<std::size_t>(point));
    fraction_digits = digit_count - point + zeros;
  }
  int explicit_exponent = 0;
  if (below(4) != 0) {
    explicit_exponent = below(721) - 360;
    r.text += "EeDd"[below(4)];
    if (explicit_exponent < 0) {
      r.text += '-';
    } else if (below(2) == 0) {
      r.text += '+';
    }
    r.text += std::to_string(explicit_exponent < 0 ? -explicit_exponent : explicit_exponent);
  }
  // Blanks inside the number are ignored.
  if (below(8) == 0) r.text.insert(static_cast<std::size_t>(below(static_cast<int>(r.text.size()) + 1)), " ");

  const std::string kept = digits.substr(0, 18) + std::string(18 - std::min<std::size_t>(18, digits.size()), '0');
  r.significand = std::stoull(kept);
  // value = digits x 10^(X - fraction) = M x 10^(X - fraction + digit_count - 18)
  r.exponent = std::clamp(explicit_exponent - fraction_digits + digit_count - 18, -346, 314);
  return r;
}

TEST(DecimalConversion, AgreesWithTheReferenceOnRandomNumbers) {
  std::mt19937_64 rng(20240611);
  int overflows = 0;
  for (int i = 0; i < 5000; ++i) {
    const RandomDecimal r = make_random_decimal(rng);
    const std::optional<double> expected = reference_value(r.significand, r.exponent, r.negative);
    try {
      const double actual = parse_number(r.text);
      ASSERT_TRUE(expected.has_value()) << r.text << " should overflow, gave " << actual;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(*expected))
          << r.text << ": " << actual << " instead of " << *expected;
    } catch (const RuntimeError& e) {
      ASSERT_FALSE(expected.has_value()) << r.text << " raised " << e.number;
      ASSERT_EQ(e.number, error::OVERFLOW) << r.text;
      ++overflows;
    }
  }
  // The exponents reach both ends of the range.
  EXPECT_GT(overflows, 100);
}

}  // namespace
}  // namespace vortanex
#endif
