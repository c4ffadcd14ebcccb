#include "support/mpfr_oracle.h"

#ifdef VORTANEX_HAVE_MPFR
namespace vortanex::testing {
namespace {

constexpr mpfr_prec_t EXTENDED_PRECISION = 64;
static_assert(sizeof(unsigned long) == 8, "a significand passes to MPFR as an unsigned long");
// MPFR writes a number as m x 2^e with 1/2 <= m < 1. The extended format's
// largest magnitudes lie below 2^16384 (e = 16384); its smallest normal is
// 2^-16382 (e = -16381), its smallest subnormal 2^-16445 (e = -16444).
constexpr mpfr_exp_t EXTENDED_EMAX = 16384;
constexpr mpfr_exp_t EXTENDED_EMIN = -16444;

// For the length of one operation the exponent range is the extended
// format's; MPFR's own default is restored afterwards.
class ExtendedRange {
 public:
  ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(EXTENDED_EMIN);
    mpfr_set_emax(EXTENDED_EMAX);
  }
  ~ExtendedRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExtendedRange(const ExtendedRange&) = delete;
  ExtendedRange& operator=(const ExtendedRange&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

}  // namespace

OracleNumber::OracleNumber() {
  mpfr_init2(value_, EXTENDED_PRECISION);
  mpfr_set_zero(value_, 1);
}

OracleNumber::OracleNumber(float value) : OracleNumber() { mpfr_set_flt(value_, value, MPFR_RNDN); }

OracleNumber::OracleNumber(double value) : OracleNumber() { mpfr_set_d(value_, value, MPFR_RNDN); }

OracleNumber OracleNumber::of_extended(long double value) {
  OracleNumber result;
  mpfr_set_ld(result.value_, value, MPFR_RNDN);
  return result;
}

OracleNumber::OracleNumber(const OracleNumber& other) : OracleNumber() {
  mpfr_set(value_, other.value_, MPFR_RNDN);
}

OracleNumber& OracleNumber::operator=(const OracleNumber& other) {
  if (this != &other) mpfr_set(value_, other.value_, MPFR_RNDN);
  return *this;
}

OracleNumber::~OracleNumber() { mpfr_clear(value_); }

void OracleNumber::round_into_range(int ternary) {
  ternary = mpfr_check_range(value_, ternary, MPFR_RNDN);
  mpfr_subnormalize(value_, ternary, MPFR_RNDN);
}

OracleNumber OracleNumber::apply(Binary operation, const OracleNumber& a, const OracleNumber& b) {
  OracleNumber result;
  ExtendedRange range;
  result.round_into_range(operation(result.value_, a.value_, b.value_, MPFR_RNDN));
  return result;
}

OracleNumber operator+(const OracleNumber& a, const OracleNumber& b) {
  return OracleNumber::apply(mpfr_add, a, b);
}
OracleNumber operator-(const OracleNumber& a, const OracleNumber& b) {
  return OracleNumber::apply(mpfr_sub, a, b);
}
OracleNumber operator*(const OracleNumber& a, const OracleNumber& b) {
  return OracleNumber::apply(mpfr_mul, a, b);
}
OracleNumber operator/(const OracleNumber& a, const OracleNumber& b) {
  return OracleNumber::apply(mpfr_div, a, b);
}

OracleNumber oracle_sqrt(const OracleNumber& a) {
  OracleNumber result;
  ExtendedRange range;
  result.round_into_range(mpfr_sqrt(result.value_, a.value_, MPFR_RNDN));
  return result;
}

OracleNumber oracle_newton_sqrt(const OracleNumber& a) {
  mpfr_t estimate;
  mpfr_init2(estimate, 32);
  mpfr_sqrt(estimate, a.value_, MPFR_RNDN);  // no 32-bit root leaves the extended range
  OracleNumber e;
  mpfr_set(e.value_, estimate, MPFR_RNDN);  // exact
  mpfr_clear(estimate);
  OracleNumber sum = e + a / e;
  OracleNumber root;
  mpfr_div_2ui(root.value_, sum.value_, 1, MPFR_RNDN);  // exact, far from the ends of the range
  return root;
}

OracleNumber OracleNumber::of_parts(Parts parts) {
  OracleNumber result;
  mpfr_set_ui_2exp(result.value_, parts.significand, parts.exponent, MPFR_RNDN);
  if (parts.negative) mpfr_neg(result.value_, result.value_, MPFR_RNDN);
  return result;
}

OracleNumber::Parts OracleNumber::parts() const {
  Parts parts{is_negative(), 0, 0};
  if (is_zero()) return parts;
  mpz_t integer;
  mpz_init(integer);
  // value = integer x 2^exponent; integer has at most 64 bits. Shifted up
  // to exactly 64 bits.
  long exponent = mpfr_get_z_2exp(integer, value_);
  mpz_abs(integer, integer);
  const std::size_t bits = mpz_sizeinbase(integer, 2);
  mpz_mul_2exp(integer, integer, 64 - bits);
  exponent -= static_cast<long>(64 - bits);
  parts.significand = mpz_get_ui(integer);
  parts.exponent = exponent;
  mpz_clear(integer);
  return parts;
}

bool OracleNumber::is_zero() const { return mpfr_zero_p(value_) != 0; }
bool OracleNumber::is_infinite() const { return mpfr_inf_p(value_) != 0; }
bool OracleNumber::is_negative() const { return mpfr_signbit(value_) != 0; }

long double OracleNumber::to_extended() const { return mpfr_get_ld(value_, MPFR_RNDN); }

std::optional<float> OracleNumber::store() const {
  // mpfr_get_flt rounds once to the binary32 format, subnormals included;
  // a magnitude that rounds beyond the largest float gives an infinity.
  const float stored = mpfr_get_flt(value_, MPFR_RNDN);
  if (stored == std::numeric_limits<float>::infinity() ||
      stored == -std::numeric_limits<float>::infinity()) {
    return std::nullopt;
  }
  return stored;
}

std::optional<std::int64_t> OracleNumber::nearest_integer(int bits) const {
  mpfr_t integer;
  mpfr_init2(integer, EXTENDED_PRECISION);
  mpfr_rint(integer, value_, MPFR_RNDN);  // ties to even
  std::optional<std::int64_t> result;
  const long limit = 1L << (bits - 1);
  if (mpfr_cmp_si(integer, -limit) >= 0 && mpfr_cmp_si(integer, limit - 1) <= 0) {
    result = mpfr_get_si(integer, MPFR_RNDN);
  }
  mpfr_clear(integer);
  return result;
}

}  // namespace vortanex::testing
#endif
