#pragma once
// A disabled region: every shell widget drawn while one is open is dimmed and takes
// no press, click, drag, typed value or drop. Regions nest; one disabled region keeps
// everything inside it disabled.

namespace brevik::controls {

class Disabled {
 public:
  explicit Disabled(bool disabled = true);
  ~Disabled();
  Disabled(const Disabled&) = delete;
  Disabled& operator=(const Disabled&) = delete;
};

// True inside a disabled region.
bool disabled();

}  // namespace brevik::controls
