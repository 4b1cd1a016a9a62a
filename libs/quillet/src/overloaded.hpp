#pragma once

namespace quillet {

// Builds one visitor from several lambdas.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace quillet
