#include "tavrin/image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavrin {
namespace {

TEST(ImageTest, BottomUpRowsComeOutTopFirst) {
  // Two rows of one pixel each: the bottom row (read first) is 1 2 3 4.
  const std::vector<std::uint8_t> read_back{1, 2, 3, 4, 5, 6, 7, 8};
  const Image image = Image::from_bottom_up_rows(1, 2, read_back);
  EXPECT_EQ(image.width, 1u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST(ImageTest, ShortReadBackLeavesMissingRowsBlack) {
  const std::vector<std::uint8_t> read_back{9, 9, 9, 9, 9, 9, 9, 9};  // one row of two pixels
  const Image image = Image::from_bottom_up_rows(2, 2, read_back);
  ASSERT_EQ(image.rgba.size(), 16u);
  EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9}));
}

}  // namespace
}  // namespace tavrin
