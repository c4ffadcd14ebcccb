#pragma once
// An independent model of the arithmetic, on MPFR: 64-bit significands, the
// extended format's exponent range with its subnormals, round to nearest
// even after every operation; the store to single precision and the
// conversion to an integer done by MPFR as well. It shares no code with
// the numeric model it checks.
#ifdef VORTANEX_HAVE_MPFR
#include <mpfr.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace vortanex::testing {

class OracleNumber {
 public:
  OracleNumber();
  OracleNumber(float value);   // NOLINT: exact, like the model's widening
  OracleNumber(double value);  // NOLINT: exact
  static OracleNumber of_extended(long double value);
  OracleNumber(const OracleNumber& other);
  OracleNumber& operator=(const OracleNumber& other);
  ~OracleNumber();

  friend OracleNumber operator+(const OracleNumber& a, const OracleNumber& b);
  friend OracleNumber operator-(const OracleNumber& a, const OracleNumber& b);
  friend OracleNumber operator*(const OracleNumber& a, const OracleNumber& b);
  // The divisor must not be zero.
  friend OracleNumber operator/(const OracleNumber& a, const OracleNumber& b);
  // The operand must not be negative.
  friend OracleNumber oracle_sqrt(const OracleNumber& a);

  // The Newton root of the software arithmetic's NO87 variant, step by
  // step: the estimate e, the root rounded to nearest at 32 bits; then
  // x / e and e + (x / e) each rounded as an operation is; then halved.
  // The operand must be positive.
  friend OracleNumber oracle_newton_sqrt(const OracleNumber& a);

  // A value given by its parts, (-1)^negative x significand x 2^exponent
  // (exact when it is an extended-format number), and the parts of the
  // value held, with a significand of 64 bits (0 for a zero): these need
  // no long double.
  struct Parts {
    bool negative;
    std::uint64_t significand;
    long exponent;
  };
  static OracleNumber of_parts(Parts parts);
  Parts parts() const;

  bool is_zero() const;
  bool is_infinite() const;
  bool is_negative() const;  // also for -0
  // Exact: every value the oracle holds is an extended-format number.
  long double to_extended() const;

  // The store to single precision: the nearest float, or nothing when the
  // rounded magnitude does not fit (overflow).
  std::optional<float> store() const;
  // The nearest integer, ties to even, or nothing when it does not fit in
  // a two's complement integer of `bits` bits.
  std::optional<std::int64_t> nearest_integer(int bits) const;

 private:
  using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  static OracleNumber apply(Binary operation, const OracleNumber& a, const OracleNumber& b);
  // Ends every operation: overflow and subnormals where the format has them.
  void round_into_range(int ternary);

  mpfr_t value_;
};

}  // namespace vortanex::testing
#endif
