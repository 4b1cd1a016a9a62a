#pragma once

namespace tamsel {

// Builds one visitor from several lambdas.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers that do not deduce an aggregate's arguments.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace tamsel
