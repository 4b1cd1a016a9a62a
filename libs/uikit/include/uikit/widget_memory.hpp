#pragma once
// Small per-widget state between frames (collapse flags, typed rename text, armed
// buttons), kept by id and type in one map that the program owns.

#include "uikit/widget_id.hpp"

#include <any>
#include <map>
#include <typeindex>
#include <utility>

namespace uikit {

class WidgetMemory {
 public:
  template <typename T>
  const T* get(WidgetId id) const {
    const auto found = values_.find(key<T>(id));
    return found == values_.end() ? nullptr : std::any_cast<T>(&found->second);
  }

  template <typename T>
  T* get(WidgetId id) {
    const auto found = values_.find(key<T>(id));
    return found == values_.end() ? nullptr : std::any_cast<T>(&found->second);
  }

  // The stored value, else `fallback` stored and returned.
  template <typename T>
  T& get_or_insert(WidgetId id, T fallback) {
    auto [position, inserted] = values_.try_emplace(key<T>(id), std::move(fallback));
    return *std::any_cast<T>(&position->second);
  }

  template <typename T>
  void set(WidgetId id, T value) {
    values_.insert_or_assign(key<T>(id), std::any{std::move(value)});
  }

  template <typename T>
  void remove(WidgetId id) {
    values_.erase(key<T>(id));
  }

  void clear() { values_.clear(); }
  std::size_t size() const { return values_.size(); }

 private:
  using Key = std::pair<WidgetId, std::type_index>;

  template <typename T>
  static Key key(WidgetId id) {
    return {id, std::type_index(typeid(T))};
  }

  std::map<Key, std::any> values_;
};

}  // namespace uikit
