/*
 * Connects the song player to the engine's own rendering. Whole songs and single layers are
 * rendered through a bank made from the context's document for that call, while streaming passes
 * the context on as it is. The renderer has no fields, so its const methods share nothing between
 * calls.
 */
#include "ostrel/track/player/song_player/engine_renderer.hpp"

#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/render.hpp"
#include "streamed_layers.hpp"

namespace ostrel::track::player::song_player {

namespace {

class EngineRenderer final : public SongRenderer {
 public:
  std::expected<mixer_build::LayerBuffers, PlayerError> render_song_layers(
      std::span<const multisong::Layer* const> layers, const RenderContext& context) const override {
    const bank::DocumentBank bank(context.document);
    // Mute and solo are honoured; the mixer pans every layer live.
    return render::render_layers_threaded(layers, bank, context.origin, context.tempo, context.params, true, true);
  }

  std::optional<StreamedLayers> stream_song_layers(std::span<const multisong::Layer* const> layers,
                                                   const RenderContext& context) const override {
    // An empty result is passed on unchanged, so the caller must be ready for layers that are not
    // streamed.
    return stream_engine_layers(layers, context);
  }

  std::expected<std::vector<float>, PlayerError> render_layer(const multisong::Layer& layer,
                                                              const RenderContext& context) const override {
    const bank::DocumentBank bank(context.document);
    return render::render_layer(layer, bank, context.origin, context.tempo, false, context.params);
  }
};

}  // namespace

std::shared_ptr<const SongRenderer> engine_renderer() { return std::make_shared<const EngineRenderer>(); }

}  // namespace ostrel::track::player::song_player
