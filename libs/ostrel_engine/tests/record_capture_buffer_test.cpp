/*
 * Checks how CaptureBuffer turns incoming blocks of three encodings into one run of float samples.
 * The limit given to the constructor counts samples, not blocks or frames; append fills up to it,
 * and take hands over what was gathered and leaves the buffer empty. The last test has several
 * threads append at once while the main thread reads the count, and then looks for torn or missing
 * blocks.
 */
#include "ostrel/record/capture_buffer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

namespace ostrel::record {
namespace {

TEST(CaptureBuffer, ConvertsEachBlockByItsEncoding) {
  CaptureBuffer buffer(100);
  const std::array<float, 2> floats = {0.5F, -0.25F};
  const std::array<std::int16_t, 2> signed_samples = {32767, -32768};
  const std::array<std::uint16_t, 2> unsigned_samples = {0, 65535};
  buffer.append(std::span<const float>(floats));
  buffer.append(std::span<const std::int16_t>(signed_samples));
  buffer.append(std::span<const std::uint16_t>(unsigned_samples));

  EXPECT_EQ(buffer.sample_count(), 6U);
  const std::vector<float> samples = buffer.take();
  ASSERT_EQ(samples.size(), 6U);
  EXPECT_EQ(samples[0], 0.5F);
  EXPECT_EQ(samples[1], -0.25F);
  EXPECT_FLOAT_EQ(samples[2], 1.0F);
  // The signed divisor is 32767, so the lowest input lands just below -1, at about -1.00003, and
  // is not clamped.
  EXPECT_FLOAT_EQ(samples[3], -32768.0F / 32767.0F);
  EXPECT_FLOAT_EQ(samples[4], -1.0F);
  EXPECT_FLOAT_EQ(samples[5], 1.0F);
  EXPECT_FALSE(buffer.is_full());
}

TEST(CaptureBuffer, TakeLeavesItEmptyForMore) {
  CaptureBuffer buffer(10);
  const std::array<float, 3> block = {0.1F, 0.2F, 0.3F};
  buffer.append(std::span<const float>(block));
  EXPECT_EQ(buffer.take().size(), 3U);
  EXPECT_EQ(buffer.sample_count(), 0U);
  EXPECT_TRUE(buffer.take().empty());
}

TEST(CaptureBuffer, StopsAtItsLimitAndDropsLaterBlocks) {
  CaptureBuffer buffer(6);
  const std::array<float, 4> first = {1, 2, 3, 4};
  const std::array<float, 4> second = {5, 6, 7, 8};
  buffer.append(std::span<const float>(first));
  EXPECT_FALSE(buffer.is_full());
  // Only two places are left after the first four samples, so this block is cut: 5 and 6 are kept,
  // 7 and 8 are lost.
  buffer.append(std::span<const float>(second));
  EXPECT_TRUE(buffer.is_full());
  buffer.append(std::span<const float>(first));
  EXPECT_EQ(buffer.take(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST(CaptureBuffer, ExactlyFilledIsFull) {
  CaptureBuffer buffer(4);
  const std::array<std::int16_t, 4> block = {0, 0, 0, 0};
  buffer.append(std::span<const std::int16_t>(block));
  EXPECT_TRUE(buffer.is_full());
  EXPECT_EQ(buffer.sample_count(), 4U);
}

TEST(CaptureBuffer, BlocksFromSeveralThreadsStayWhole) {
  constexpr std::size_t threads = 4;
  constexpr std::size_t blocks = 500;
  constexpr std::size_t block_size = 8;
  // The limit is exactly 4 * 500 * 8 = 16000 samples, so a block that goes missing cannot be put
  // down to a full buffer.
  CaptureBuffer buffer(threads * blocks * block_size);
  {
    // Leaving the inner scope destroys the jthreads, which joins them, so take below runs after
    // the last append.
    std::vector<std::jthread> writers;
    for (std::size_t t = 0; t < threads; ++t) {
      writers.emplace_back([&buffer, t] {
        // Each writer fills its blocks with its own index, so a mixed block shows up as unequal
        // neighbours.
        const std::vector<float> block(block_size, static_cast<float>(t));
        for (std::size_t b = 0; b < blocks; ++b) buffer.append(std::span<const float>(block));
      });
    }
    // Reading while the writers append must see whole blocks only.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(buffer.sample_count() % block_size, 0U);
  }
  const std::vector<float> samples = buffer.take();
  ASSERT_EQ(samples.size(), threads * blocks * block_size);
  std::array<std::size_t, threads> per_thread{};
  for (std::size_t start = 0; start < samples.size(); start += block_size) {
    for (std::size_t i = 1; i < block_size; ++i) ASSERT_EQ(samples[start + i], samples[start]) << start;
    // The values 0 to 3 are exact as floats, so the sample converts straight back to its writer's
    // index.
    ++per_thread[static_cast<std::size_t>(samples[start])];
  }
  for (const std::size_t count : per_thread) EXPECT_EQ(count, blocks);
}

}  // namespace
}  // namespace ostrel::record
