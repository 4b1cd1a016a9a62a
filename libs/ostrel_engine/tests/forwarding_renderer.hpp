#pragma once
// A renderer that a test builds on another: the whole render and the motifs come
// from the one given, and it streams nothing unless a derived renderer changes how
// songs stream; and a gate on which a renderer's opening waits until the test lets
// it go.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::testing {

class ForwardingRenderer : public track::player::song_player::SongRenderer {
 public:
  explicit ForwardingRenderer(std::shared_ptr<const SongRenderer> base) : base_(std::move(base)) {}

  std::expected<track::player::mixer_build::LayerBuffers, track::player::PlayerError> render_song_layers(
      std::span<const track::multisong::Layer* const> layers,
      const track::player::song_player::RenderContext& context) const override {
    return base_->render_song_layers(layers, context);
  }
  std::expected<std::vector<float>, track::player::PlayerError> render_layer(
      const track::multisong::Layer& layer, const track::player::song_player::RenderContext& context) const override {
    return base_->render_layer(layer, context);
  }

 protected:
  const SongRenderer& base() const { return *base_; }

 private:
  std::shared_ptr<const SongRenderer> base_;
};

// Closed until released; a wait ends once it is, or after `longest` all the same.
class OpeningGate {
 public:
  void wait(std::chrono::milliseconds longest) const {
    std::unique_lock lock(mutex_);
    released_changed_.wait_for(lock, longest, [&] { return released_; });
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable released_changed_;
  bool released_ = false;
};

}  // namespace ostrel::testing
