#pragma once
// A whole `.track` text read into a document for a test, the reading expected to succeed.

#include <gtest/gtest.h>

#include <string_view>

#include "ostrel/track/multisong/sections.hpp"

namespace ostrel::testing {

inline track::multisong::TrackDocument read_document(std::string_view text) {
  auto document = track::multisong::TrackDocument::parse_with(text, false);
  EXPECT_TRUE(document) << text << (document ? "" : " -> " + document.error().message());
  return document.value_or(track::multisong::TrackDocument{});
}

}  // namespace ostrel::testing
