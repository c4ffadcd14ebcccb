// Bounds-tested access to the program's arrays.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "numeric/element_address.h"
#include "numeric/real.h"
#include "sim/star_table.h"

namespace vortanex {
namespace {

template <typename Compute>
std::optional<MessageNumber> fault_of(Compute&& compute) {
  const auto caught = under_local_handler(std::forward<Compute>(compute));
  if (!caught) return std::nullopt;
  return caught->number;
}

struct SubscriptCase {
  Real subscript;
  std::optional<int> element;  // 1-based element selected, or nothing
  MessageNumber fault;         // when no element is selected
};

// A subscript reaches an array through the integer conversion, as the
// program does it: element_address(array, real_to_integer(counter)).
TEST(ElementAddress, RealSubscriptsOfAStarColumn) {
  const SubscriptCase cases[] = {
      {1.0f, 1, 0},
      {15.0f, 15, 0},
      {14.5f, 14, 0},  // ties to even
      {1.5f, 2, 0},
      {0.0f, std::nullopt, error::SUBSCRIPT_OUT_OF_RANGE},
      {16.0f, std::nullopt, error::SUBSCRIPT_OUT_OF_RANGE},
      {15.5f, std::nullopt, error::SUBSCRIPT_OUT_OF_RANGE},  // rounds to 16
      {0.5f, std::nullopt, error::SUBSCRIPT_OUT_OF_RANGE},   // rounds to 0
      {-1.0f, std::nullopt, error::SUBSCRIPT_OUT_OF_RANGE},
      {-32768.0f, std::nullopt, error::SUBSCRIPT_OUT_OF_RANGE},
      {40000.0f, std::nullopt, error::OVERFLOW},  // beyond 16 bits: the conversion faults first
  };
  StarTable table;
  for (int k = 0; k < MAX_STARS; ++k) table.x[k] = static_cast<Real>(k + 1);
  const ArrayDescriptor x = StarTable::describe(table.x);
  for (const SubscriptCase& c : cases) {
    Real* got = nullptr;
    const auto fault = fault_of([&] { got = &element_address(x, real_to_integer(c.subscript)); });
    if (c.element) {
      EXPECT_EQ(fault, std::nullopt) << c.subscript;
      EXPECT_EQ(got, &table.x[*c.element - 1]) << c.subscript;
    } else {
      EXPECT_EQ(fault, c.fault) << c.subscript;
    }
  }
}

TEST(ElementAddress, AssignsThroughTheElement) {
  StarTable table;
  const ArrayDescriptor vy = StarTable::describe(table.vy);
  element_address(vy, 7) = 2.5f;
  EXPECT_EQ(table.vy[6], 2.5f);
  EXPECT_EQ(element_address(vy, 7), 2.5f);
}

TEST(ElementAddress, OffsetFromTheLowerBoundIsExact) {
  std::array<Real, 4> storage{10.0f, 11.0f, 12.0f, 13.0f};
  // Valid subscripts 32766 and 32767 on top of a negative range.
  const ArrayDescriptor high{storage.data(), 1, sizeof(Real), 2, 32766};
  EXPECT_EQ(&element_address(high, 32767), &storage[1]);
  // -32768 - 32766 wraps to 2 in 16 bits; done exactly it is far below 0.
  EXPECT_EQ(fault_of([&] { element_address(high, -32768); }), error::SUBSCRIPT_OUT_OF_RANGE);
  const ArrayDescriptor low{storage.data(), 1, sizeof(Real), 4, -32768};
  EXPECT_EQ(&element_address(low, -32765), &storage[3]);
  // 32767 + 32768 wraps to -1 in 16 bits; exactly it is 65535, past the end.
  EXPECT_EQ(fault_of([&] { element_address(low, 32767); }), error::SUBSCRIPT_OUT_OF_RANGE);
}

TEST(ElementAddress, DescriptorFaults) {
  std::array<Real, 3> storage{};
  const ArrayDescriptor good{storage.data(), 1, sizeof(Real), 3, 0};
  const ArrayDescriptor no_storage{nullptr, 1, sizeof(Real), 3, 0};
  const ArrayDescriptor two_dimensions{storage.data(), 2, sizeof(Real), 3, 0};
  const ArrayDescriptor empty{storage.data(), 1, sizeof(Real), 0, 0};

  EXPECT_EQ(fault_of([&] { element_address(good, {2}); }), std::nullopt);
  EXPECT_EQ(&element_address(good, {2}), &storage[2]);
  EXPECT_EQ(fault_of([&] { element_address(good, {1, 1}); }), error::SUBSCRIPT_OUT_OF_RANGE);
  EXPECT_EQ(fault_of([&] { element_address(good, {}); }), error::SUBSCRIPT_OUT_OF_RANGE);
  EXPECT_EQ(fault_of([&] { element_address(good, 3); }), error::SUBSCRIPT_OUT_OF_RANGE);
  EXPECT_EQ(fault_of([&] { element_address(no_storage, 0); }), error::SUBSCRIPT_OUT_OF_RANGE);
  EXPECT_EQ(fault_of([&] { element_address(two_dimensions, 0); }), error::SUBSCRIPT_OUT_OF_RANGE);
  EXPECT_EQ(fault_of([&] { element_address(empty, 0); }), error::SUBSCRIPT_OUT_OF_RANGE);
}

}  // namespace
}  // namespace vortanex

namespace vortanex {
namespace {

// The loop-counter form of the access (conversion and bounds test folded
// into one comparison) selects the same element, or raises the same fault,
// as the two steps it stands for, on arrays whose bounds reach the edges of
// the 16-bit range.
TEST(ElementAddress, CounterFormAgreesWithConversionThenBoundsTest) {
  std::array<Real, 40> storage{};
  const ArrayDescriptor arrays[] = {
      {storage.data(), 1, sizeof(Real), 15, 1},
      {storage.data(), 1, sizeof(Real), 15, 32760},   // bounds run past 32767
      {storage.data(), 1, sizeof(Real), 40, -32768},  // starts at the lowest subscript
      {storage.data(), 1, sizeof(Real), 15, 0},
      {nullptr, 1, sizeof(Real), 15, 1},              // no storage
      {storage.data(), 2, sizeof(Real), 15, 1},       // two dimensions
  };
  const Real counters[] = {0.0f,     0.5f,     1.0f,     1.5f,     14.5f,    15.0f,    15.5f,
                           16.0f,    -0.5f,    -1.0f,    32759.5f, 32760.0f, 32766.5f, 32767.0f,
                           32767.5f, 32768.0f, 40000.0f, -32768.0f, -32768.5f, -32767.5f,
                           -32730.0f, -32729.0f, 1e10f, -1e10f, 3e38f};
  for (const ArrayDescriptor& array : arrays) {
    for (const Real counter : counters) {
      Real* folded = nullptr;
      Real* stepwise = nullptr;
      const auto folded_fault = fault_of([&] { folded = &element_address(array, counter); });
      const auto stepwise_fault =
          fault_of([&] { stepwise = &element_address(array, real_to_integer(counter)); });
      EXPECT_EQ(folded_fault, stepwise_fault) << counter << " lower bound " << array.lower_bound;
      EXPECT_EQ(folded, stepwise) << counter << " lower bound " << array.lower_bound;
    }
  }
}

}  // namespace
}  // namespace vortanex
