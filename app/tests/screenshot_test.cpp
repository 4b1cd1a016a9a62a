/*
 * Checks the two halves of taking a screenshot: writing an image as a P6 file, and the per-frame
 * step that asks for the image and later stores it. The step keeps its progress in a counter owned
 * by the caller, so the tests drive it through several frames or start it at a chosen count. A
 * frame built with an image stands for the one on which the requested picture arrives.
 */
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/screenshot.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tavrin::screenshot {
namespace {

namespace fs = std::filesystem;

using test::read_file;

class ScreenshotTest : public testing::Test {
 protected:
  test::ScratchFolder folder_{"shot"};
};

// 2 × 1 pixels: red and half-transparent blue.
Image two_pixels() { return Image{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}}; }

TEST_F(ScreenshotTest, WritesHeaderAndRgbBytes) {
  const fs::path path = folder_ / "shot.ppm";
  ASSERT_TRUE(write_ppm(two_pixels(), path).has_value());
  // The length is given because the pixels contain zero bytes, which would end a plain C string.
  // The header takes 11 bytes and two pixels take 6; alpha is dropped, not blended.
  EXPECT_EQ(read_file(path), std::string("P6\n2 1\n255\n\xff\x00\x00\x00\x00\xff", 17));
}

TEST_F(ScreenshotTest, ReplacesALongerOldFile) {
  const fs::path path = folder_ / "shot.ppm";
  std::ofstream(path) << std::string(1000, 'x');
  ASSERT_TRUE(write_ppm(two_pixels(), path).has_value());
  // Bytes left over from the old file would make this longer than 17.
  EXPECT_EQ(read_file(path).size(), 17u);
}

TEST_F(ScreenshotTest, UnwritablePathIsAnError) {
  const auto written = write_ppm(two_pixels(), folder_ / "missing" / "shot.ppm");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().kind(), WriteError::Kind::Io);
  EXPECT_TRUE(written.error().message().starts_with("could not write the screenshot: "));
}

TEST_F(ScreenshotTest, PixelBytesMustMatchTheSize) {
  const fs::path path = folder_ / "shot.ppm";
  // Nine pixels need 36 bytes and four are given. The mismatch has to be found before the file is
  // opened, or an empty file would be left behind.
  const auto written = write_ppm(Image{3, 3, {1, 2, 3, 4}}, path);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().kind(), WriteError::Kind::WrongPixelCount);
  EXPECT_FALSE(fs::exists(path));
}

TEST(ScreenshotTargetTest, UnsetEmptyOrInvalidTextGivesNone) {
  EXPECT_FALSE(target_from(nullptr).has_value());
  EXPECT_FALSE(target_from("").has_value());
  // The byte 0xff cannot occur in UTF-8.
  EXPECT_FALSE(target_from("shot\xff.ppm").has_value());
  EXPECT_EQ(target_from("/tmp/shot.ppm"), fs::path("/tmp/shot.ppm"));
}

TEST(ScreenshotStepTest, AsksOnTheSixthFrameAndRepaintsWhileWaiting) {
  const std::optional<fs::path> target{"unused.ppm"};
  std::uint32_t counter = 0;
  for (int frame_number = 1; frame_number <= 8; ++frame_number) {
    WindowFrame frame;
    // Frames 7 and 8 carry no image: the request is not repeated, but repainting goes on so that
    // the answer can arrive.
    step(frame, target, counter);
    EXPECT_EQ(frame.screenshot_requested(), frame_number == 6) << "frame " << frame_number;
    EXPECT_EQ(frame.repaint_after(), WindowFrame::Delay::zero());
    EXPECT_FALSE(frame.close_requested());
  }
}

TEST(ScreenshotStepTest, WithoutTargetDoesNothing) {
  std::uint32_t counter = 5;
  WindowFrame frame{two_pixels()};
  step(frame, std::nullopt, counter);
  EXPECT_EQ(counter, 5u);
  EXPECT_FALSE(frame.screenshot_requested() || frame.close_requested());
  EXPECT_FALSE(frame.repaint_after().has_value());
}

TEST_F(ScreenshotTest, DeliveredImageIsWrittenThenTheWindowCloses) {
  const fs::path path = folder_ / "shot.ppm";
  // Six is the count once the request has been made.
  std::uint32_t counter = 6;
  WindowFrame frame{two_pixels()};
  step(frame, path, counter);
  EXPECT_TRUE(frame.close_requested());
  EXPECT_FALSE(frame.screenshot_requested());
  EXPECT_TRUE(read_file(path).starts_with("P6\n2 1\n255\n"));
}

TEST_F(ScreenshotTest, FailedWriteStillClosesTheWindow) {
  std::uint32_t counter = 6;
  WindowFrame frame{two_pixels()};
  step(frame, folder_ / "missing" / "shot.ppm", counter);
  // Without this a run that cannot store its picture would stay open, waiting.
  EXPECT_TRUE(frame.close_requested());
}

}  // namespace
}  // namespace tavrin::screenshot
