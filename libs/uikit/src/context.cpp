#include "uikit/context.hpp"

#include <cstdlib>

namespace uikit {

namespace {

Context* current_context = nullptr;

}  // namespace

Context::Context() {
  if (current_context == nullptr) current_context = this;
}

Context::~Context() {
  if (current_context == this) current_context = nullptr;
}

void Context::make_current() { current_context = this; }

void Context::begin_frame(Modifiers held) {
  input_.begin_frame(held);
  ++frame_number_;
}

Context& current() {
  // Widget code outside a context is a programming error with no sane fallback.
  if (current_context == nullptr) std::abort();
  return *current_context;
}

bool has_current() { return current_context != nullptr; }

}  // namespace uikit
