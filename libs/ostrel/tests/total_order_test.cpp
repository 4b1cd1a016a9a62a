/*
 * Checks the ordering of floats that also places NaN and signed zeros, first as a comparison of
 * two values and then as a stable sort of notes by a chosen member.
 */
#include "ostrel/song/total_order.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "ostrel/song/note.hpp"

namespace ostrel::song {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(TotalOrderTest, OrdersEveryKindOfFloat) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Listed in ascending order, so each neighbour must be less one way and not the other; -0 is
  // strictly below 0.
  const float ordered[] = {-nan,   -infinity, -std::numeric_limits<float>::max(), -1.0f,
                           -std::numeric_limits<float>::denorm_min(), -0.0f, 0.0f,
                           std::numeric_limits<float>::denorm_min(), 1.0f, infinity, nan};
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_TRUE(total_order_less(ordered[i], ordered[i + 1])) << i;
    EXPECT_FALSE(total_order_less(ordered[i + 1], ordered[i])) << i;
  }
  EXPECT_FALSE(total_order_less(1.5f, 1.5f));
}

TEST(TotalOrderTest, StableSortKeepsFileOrderOfEqualStarts) {
  std::vector<Note> notes;
  // Here n2 starts at -0 and goes before n1 and n5 at 0; n0 and n3 both start at 2 and keep their
  // order.
  const float starts[] = {2.0f, 0.0f, -0.0f, 2.0f, 1.0f, 0.0f};
  for (std::size_t i = 0; i < std::size(starts); ++i) {
    notes.push_back(Note::flat("n" + std::to_string(i), starts[i], 0.0f, 1.0f));
  }
  stable_sort_by_total_order(notes, &Note::start);
  std::vector<std::string> order;
  for (const Note& note : notes) order.push_back(note.sound);
  EXPECT_EQ(order, (std::vector<std::string>{"n2", "n1", "n5", "n4", "n0", "n3"}));
}

}  // namespace
}  // namespace ostrel::song
