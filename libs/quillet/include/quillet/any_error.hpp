#pragma once
// An owned error object of any kind: shows its message and may name a cause.

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace quillet {

class AnyError;

// Any copyable value with a `message()` text can be held as an error.
template <class E>
concept ErrorValue = std::copy_constructible<E> && requires(const E& error) {
  { error.message() } -> std::convertible_to<std::string>;
};

class AnyError {
 public:
  // The check against AnyError itself comes first so that copying never asks whether
  // an error type is an ErrorValue while that type is still being defined.
  template <class E>
    requires(!std::same_as<std::remove_cvref_t<E>, AnyError>) && ErrorValue<E>
  AnyError(E error)  // NOLINT: implicit, so any error converts where one is expected
      : held_(std::make_shared<const Model<E>>(std::move(error))) {}

  std::string message() const { return held_->message(); }

  // The held error's own cause, when its type has a `source()` giving one.
  std::optional<AnyError> source() const;

  // The held error when it is an E, else null.
  template <class E>
  const E* get_if() const {
    const auto* model = dynamic_cast<const Model<E>*>(held_.get());
    return model ? &model->error : nullptr;
  }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual std::string message() const = 0;
    virtual std::optional<AnyError> source() const = 0;
  };

  template <class E>
  struct Model final : Concept {
    explicit Model(E value) : error(std::move(value)) {}
    std::string message() const override { return error.message(); }
    std::optional<AnyError> source() const override;
    E error;
  };

  std::shared_ptr<const Concept> held_;
};

inline std::optional<AnyError> AnyError::source() const { return held_->source(); }

template <class E>
std::optional<AnyError> AnyError::Model<E>::source() const {
  if constexpr (requires { { error.source() } -> std::convertible_to<std::optional<AnyError>>; }) {
    return error.source();
  } else {
    return std::nullopt;
  }
}

}  // namespace quillet
