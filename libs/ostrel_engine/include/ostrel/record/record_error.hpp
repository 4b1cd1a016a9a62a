#pragma once
// Why the microphone recorder could not start.

#include <ostream>
#include <string>
#include <variant>

#include "ostrel/record/sample_format.hpp"

namespace ostrel::record {

class RecordError {
 public:
  struct NoInputDevice {
    bool operator==(const NoInputDevice&) const = default;
  };
  struct UnsupportedSampleFormat {
    SampleFormat format;
    bool operator==(const UnsupportedSampleFormat&) const = default;
  };
  struct StreamError {
    std::string device_message;  // the device layer's own text
    bool operator==(const StreamError&) const = default;
  };
  using Kind = std::variant<NoInputDevice, UnsupportedSampleFormat, StreamError>;

  template <class V>
    requires std::is_constructible_v<Kind, V&&>
  RecordError(V variant)  // NOLINT: implicit, so each case converts where an error is expected
      : kind_(std::move(variant)) {}

  const Kind& kind() const { return kind_; }

  // The text shown to the user.
  std::string message() const;

  bool operator==(const RecordError&) const = default;

 private:
  Kind kind_;
};

std::ostream& operator<<(std::ostream& out, const RecordError& error);

}  // namespace ostrel::record
