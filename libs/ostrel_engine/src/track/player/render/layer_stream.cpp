// A layer rendered a stretch of frames at a time. Each voice is pulled in the very
// blocks the whole render pulls, a block reaching past the frames asked for being
// kept for the next call, and within each frame the voices add up in the whole
// render's order, so the samples are the same to the bit. A stream may start in the
// middle of the layer: the voices still sounding there are pulled from their start
// and their frames before it dropped, so the dry mix is still the same to the bit,
// and the effects run over a lead-in as long as their tails first.

#include <algorithm>
#include <array>
#include <optional>

#include "held_phrases.hpp"
#include "layer_render.hpp"
#include "ostrel/track/player/effects.hpp"
#include "ostrel/track/player/frames.hpp"

namespace ostrel::track::player::render {
namespace {

using detail::stretch_frames;

// The frames [start, end) being rendered, held by `out` from its first sample.
struct Window {
  std::span<float> out;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// Where one voice stands between windows: the frame of the next sample it gives
// and, for a voice that renders blocks, the part of its last block not yet added.
struct VoiceCursor {
  std::uint64_t next = 0;
  std::array<float, voices::mix_block_frames> block{};
  std::uint64_t block_start = 0;
  std::size_t used = 0;
  std::size_t count = 0;
  bool ended = false;

  bool finished() const { return ended && used == count; }
};

void add(const Window& window, std::uint64_t frame, float sample, voices::PanGains gains) {
  voices::add_into_stereo(window.out, static_cast<std::size_t>(frame - window.start), sample, gains);
}

// The frames of the block before the window are not heard: a voice that began
// before the stream did.
void skip_unheard(VoiceCursor& cursor, const Window& window) {
  if (cursor.block_start + cursor.used < window.start) {
    cursor.used = static_cast<std::size_t>(std::min<std::uint64_t>(cursor.count, window.start - cursor.block_start));
  }
}

// What `mix_mono_into_stereo` adds of the voice up to `stop`, for the window's frames.
template <class Voice>
void pull(Voice& voice, VoiceCursor& cursor, std::uint64_t stop, const Window& window, voices::PanGains gains) {
  if constexpr (requires(std::span<float> block) { voice.render(block); }) {
    for (;;) {
      skip_unheard(cursor, window);
      for (; cursor.used < cursor.count; ++cursor.used) {
        const std::uint64_t frame = cursor.block_start + cursor.used;
        if (frame >= window.end) return;
        add(window, frame, cursor.block[cursor.used], gains);
      }
      if (cursor.ended || cursor.next >= stop) {
        cursor.ended = true;
        return;
      }
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(cursor.block.size(), stop - cursor.next));
      cursor.count = voice.render(std::span(cursor.block).first(wanted));
      cursor.used = 0;
      cursor.block_start = cursor.next;
      cursor.next += cursor.count;
      cursor.ended = cursor.count < wanted;
    }
  } else {
    for (; cursor.next < std::min(stop, window.end); ++cursor.next) {
      const std::optional<float> sample = voice.next();
      if (!sample) {
        cursor.ended = true;
        return;
      }
      if (cursor.next >= window.start) add(window, cursor.next, *sample, gains);
    }
    cursor.ended = cursor.next >= stop;
  }
}

// A note or a sung phrase: planned or sung when the frames reach its start, dropped
// once every voice of it has ended.
struct Sounding {
  const detail::PlacedNote* note = nullptr;  // none for a phrase
  std::optional<std::size_t> phrase;         // in the layer's phrases, none for a note
  std::uint64_t start = 0;
  std::uint64_t stop = 0;
  std::optional<detail::NotePlan> plan;
  detail::HeldPhrases::Held sung;
  std::optional<voices::SampleSpan> samples;
  std::vector<VoiceCursor> cursors;
  bool done = false;
};

Sounding note_sounding(const detail::PlacedNote& note, std::uint64_t frames) {
  return {&note, std::nullopt, note.start_frame, std::min(note.end_frame, frames), {}, {}, {}, {}, false};
}

Sounding phrase_sounding(const detail::SungPhrase& phrase, std::size_t index, std::uint64_t frames) {
  return {nullptr, index, phrase.start_frame, std::min(phrase.end_frame(), frames), {}, {}, {}, {}, false};
}

// What the soundings of a stream are mixed from.
struct Mixing {
  const detail::PreparedLayer& layer;
  detail::HeldPhrases& phrases;
};

// A note is planned as the whole render's mix plans it, a second time: the first
// planning succeeded and filled the caches, so this only reads them. A phrase takes
// its singing, begun ahead or begun now.
void begin(const Mixing& mixing, Sounding& sounding) {
  const detail::PreparedLayer& layer = mixing.layer;
  if (sounding.phrase) {
    if (!sounding.sung) sounding.sung = mixing.phrases.reach(layer.phrases, *sounding.phrase);
    sounding.samples = voices::SampleSpan{sounding.sung->samples()};
    sounding.cursors.assign(1, VoiceCursor{sounding.start});
    return;
  }
  auto plan = detail::plan_note(*layer.render, layer.notes.note(sounding.note->note));
  if (!plan || !*plan) {
    sounding.done = true;
    return;
  }
  sounding.plan = std::move(**plan);
  sounding.start = sounding.plan->start_frame;
  sounding.cursors.assign(sounding.plan->sources.size(), VoiceCursor{sounding.start});
}

void mix(const Mixing& mixing, Sounding& sounding, const Window& window) {
  if (sounding.done || sounding.start >= window.end) return;
  if (sounding.cursors.empty() && sounding.stop <= window.start) {
    // Over before a stream that starts in the middle: nothing of it is heard there.
    sounding.done = true;
    return;
  }
  if (sounding.cursors.empty()) begin(mixing, sounding);
  if (sounding.done) return;
  const voices::PanGains gains = mixing.layer.render->gains;
  for (std::size_t i = 0; i < sounding.cursors.size(); ++i) {
    const auto mix_voice = [&](auto& voice) { pull(voice, sounding.cursors[i], sounding.stop, window, gains); };
    if (sounding.samples) {
      mix_voice(*sounding.samples);
    } else if (auto* sampled = std::get_if<resample::Resampled>(&sounding.plan->sources[i].voice)) {
      std::visit(mix_voice, sampled->voice);
    } else {
      mix_voice(std::get<synth::Voice>(sounding.plan->sources[i].voice));
    }
  }
  if (std::ranges::all_of(sounding.cursors, &VoiceCursor::finished)) {
    sounding.done = true;
    sounding.plan.reset();
    sounding.samples.reset();
    sounding.sung.reset();
    sounding.cursors = {};
  }
}

void mix_all(const Mixing& mixing, std::vector<Sounding>& soundings, const Window& window) {
  for (Sounding& sounding : soundings) mix(mixing, sounding, window);
}

}  // namespace

// A phrase is sung from this many frames before it begins, a stretch: a long one
// takes seconds to sing, longer than a player renders ahead.
constexpr std::uint64_t phrase_look_ahead = stretch_frames;

// The frames of the lead-in before a stream that starts in the middle of a layer with
// effects: no longer than this, or it would be no quicker than the start.
constexpr std::uint64_t longest_lead_in = 40 * 44100;
// The lead-in is rendered and thrown away this many frames at a time.
constexpr std::uint64_t lead_in_step = 32 * LayerStream::block_frames;

// Frames [start, end) of a layer.
struct FrameSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// Where anything of the layer's notes and phrases sounds before its effects: the
// frames their voices reach, overlapping reaches joined, in order.
std::vector<FrameSpan> sounding_spans(const detail::PreparedLayer& prepared) {
  std::vector<FrameSpan> spans;
  spans.reserve(prepared.placed.size() + prepared.phrases.size());
  const auto reach = [&](std::uint64_t start, std::uint64_t end) {
    if (start < std::min(end, prepared.frames)) spans.push_back({start, std::min(end, prepared.frames)});
  };
  for (const detail::PlacedNote& note : prepared.placed) reach(note.start_frame, note.end_frame);
  for (const detail::SungPhrase& phrase : prepared.phrases) reach(phrase.start_frame, phrase.end_frame());
  std::ranges::sort(spans, {}, &FrameSpan::start);
  // Joined in place: each span either lengthens the last one kept or follows it.
  std::size_t kept = 0;
  for (const FrameSpan& span : spans) {
    if (kept > 0 && span.start <= spans[kept - 1].end) {
      spans[kept - 1].end = std::max(spans[kept - 1].end, span.end);
    } else {
      spans[kept++] = span;
    }
  }
  spans.resize(kept);
  spans.shrink_to_fit();
  return spans;
}

// What every stream of one layer shares: the layer made ready to mix, its notes by
// the stretch they start in, and its effects before any frame has gone through them.
struct SharedLayer {
  detail::PreparedLayer prepared;
  detail::Stretches stretches;
  detail::LayerEffects fresh_effects;
  std::optional<std::uint64_t> tail;
  std::vector<FrameSpan> sounding;
  // Silence before the first note comes out of the effects as silence.
  bool effects_rest = false;
  detail::HeldPhrases held_phrases;

  // The first frame from `frame` on where the layer may sound: its end when nothing
  // sounds after it.
  std::uint64_t next_sound(std::uint64_t frame) const {
    const auto after = std::ranges::upper_bound(sounding, frame, {}, &FrameSpan::end);
    const std::uint64_t start = after == sounding.end() ? prepared.frames : std::max(frame, after->start);
    if (fresh_effects.chain.processors().empty()) return start;
    const bool before_any = sounding.empty() || frame < sounding.front().start;
    return effects_rest && before_any ? start : frame;
  }
};

struct LayerStream::State {
  std::shared_ptr<SharedLayer> shared;
  // By the stretch a note starts in, made when the frames reach the stretch and
  // dropped once its notes are all done, so that only the notes sounding about now
  // are held.
  std::vector<std::vector<Sounding>> starting;
  std::vector<Sounding> spanning;
  std::vector<Sounding> phrases;
  effects::EffectChain chain;
  std::uint64_t position = 0;
  std::size_t made = 0;     // stretches whose notes have been made (or passed over)
  std::size_t dropped = 0;  // stretches whose notes are all done
  std::size_t reached = 0;  // phrases whose singing has begun (or that were passed over)

  static std::unique_ptr<State> at_start(std::shared_ptr<SharedLayer> shared) {
    const std::uint64_t frames = shared->prepared.frames;
    effects::EffectChain chain = shared->fresh_effects.chain;
    auto state = std::make_unique<State>(State{std::move(shared), {}, {}, {}, std::move(chain), 0, 0, 0, 0});
    const detail::Stretches& stretches = state->shared->stretches;
    state->starting.resize(stretches.starting.size());
    for (const detail::PlacedNote* note : stretches.spanning) state->spanning.push_back(note_sounding(*note, frames));
    const std::vector<detail::SungPhrase>& phrases = state->shared->prepared.phrases;
    for (std::size_t i = 0; i < phrases.size(); ++i) state->phrases.push_back(phrase_sounding(phrases[i], i, frames));
    return state;
  }

  // The notes of the stretches a window in `stretch` hears: its own and the one
  // before. Those of earlier stretches are all over by then and are never made.
  void make_notes_up_to(std::size_t stretch) {
    const std::uint64_t frames = shared->prepared.frames;
    for (; made <= stretch && made < starting.size(); ++made) {
      if (made + 1 < stretch) continue;
      for (const detail::PlacedNote* note : shared->stretches.starting[made]) {
        starting[made].push_back(note_sounding(*note, frames));
      }
    }
  }

  // Begins to sing the phrases that start before `frame` and are heard from
  // `heard_from` on; the phrases start in order.
  void reach_phrases(std::uint64_t frame, std::uint64_t heard_from) {
    for (; reached < phrases.size() && phrases[reached].start < frame; ++reached) {
      Sounding& phrase = phrases[reached];
      if (phrase.start < phrase.stop && phrase.stop > heard_from) {
        phrase.sung = shared->held_phrases.reach(shared->prepared.phrases, reached);
      }
    }
  }

  // Where a stream that is to sound as the whole render from `frame` on starts:
  // there for a layer without effects, a lead-in as long as their tails before it
  // for one with them, and the layer's start when the tails are too long for that.
  std::uint64_t lead_in_start(std::uint64_t frame) const {
    if (chain.processors().empty()) return frame;
    const std::optional<std::uint64_t> tail = shared->tail;
    if (!tail || *tail > longest_lead_in) return 0;
    return (frame - std::min(frame, *tail)) / block_frames * block_frames;
  }

  // The frames of one window inside one stretch, in the order of the whole render.
  void mix_window(const Window& window) {
    const Mixing layer{shared->prepared, shared->held_phrases};
    const std::size_t stretch = static_cast<std::size_t>(window.start / stretch_frames);
    const std::size_t even = stretch & ~std::size_t{1};
    const std::size_t odd = stretch % 2 == 0 ? stretch - 1 : stretch;  // wraps below stretch 0: none
    make_notes_up_to(stretch);
    reach_phrases(detail::saturating_add(window.end, phrase_look_ahead), window.start);
    if (even < starting.size()) mix_all(layer, starting[even], window);
    if (odd < starting.size()) mix_all(layer, starting[odd], window);
    mix_all(layer, spanning, window);
    mix_all(layer, phrases, window);
  }

  // No note of a stretch sounds past the stretch after it.
  void drop_finished_stretches() {
    const std::uint64_t over = std::min<std::uint64_t>(position / stretch_frames, starting.size() + 1);
    for (; dropped + 2 <= over; ++dropped) starting[dropped] = {};
  }
};

LayerStream::LayerStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
LayerStream::LayerStream(LayerStream&&) noexcept = default;
LayerStream& LayerStream::operator=(LayerStream&&) noexcept = default;
LayerStream::~LayerStream() = default;

std::expected<LayerStream, PlayerError> LayerStream::open(const multisong::Layer& layer, const bank::SoundBank& bank,
                                                          const std::optional<std::filesystem::path>& base_folder,
                                                          const song::Tempo& tempo, const Params& params,
                                                          bool centre_pan) {
  return detail::guarded(layer, [&]() -> std::expected<LayerStream, PlayerError> {
    auto prepared = detail::prepare_layer(layer, bank, base_folder, tempo, centre_pan, params);
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    auto effects = detail::layer_effects(*prepared);
    if (!effects) return std::unexpected(std::move(effects.error()));
    prepared->frames = effects->frames;
    const std::optional<std::uint64_t> tail = effects->chain.tail_frames();
    detail::Stretches stretches = detail::group_by_stretch(prepared->placed, prepared->frames);
    std::vector<FrameSpan> sounding = sounding_spans(*prepared);
    const bool rest = effects->chain.rests_on_silence();
    detail::HeldPhrases held(prepared->phrases.size());
    auto shared = std::make_shared<SharedLayer>(SharedLayer{std::move(*prepared), std::move(stretches),
                                                            std::move(*effects), tail, std::move(sounding), rest,
                                                            std::move(held)});
    return LayerStream(State::at_start(std::move(shared)));
  });
}

LayerStream LayerStream::from_frame(std::uint64_t frame) const {
  auto state = State::at_start(state_->shared);
  const std::uint64_t start = std::min(frame, frames());
  const std::uint64_t lead_in = state->lead_in_start(start);
  state->chain.skip(lead_in);
  state->position = lead_in;
  LayerStream stream(std::move(state));
  if (lead_in < start) {
    std::vector<float> thrown_away(2 * static_cast<std::size_t>(std::min(lead_in_step, start - lead_in)));
    while (stream.position() < start) {
      const std::uint64_t count = std::min<std::uint64_t>(thrown_away.size() / 2, start - stream.position());
      stream.render_next(std::span(thrown_away).first(2 * static_cast<std::size_t>(count)));
    }
  }
  return stream;
}

LayerStream LayerStream::fork() const { return LayerStream(std::make_unique<State>(*state_)); }

std::uint64_t LayerStream::frames() const { return state_->shared->prepared.frames; }

std::uint64_t LayerStream::silent_frames(std::uint64_t most) const {
  const State& state = *state_;
  const std::uint64_t left = std::min(most, frames() - state.position);
  const std::uint64_t silent = std::min(left, state.shared->next_sound(state.position) - state.position);
  return state.position + silent == frames() ? silent : silent / block_frames * block_frames;
}

void LayerStream::skip_silence(std::uint64_t count) {
  State& state = *state_;
  state.chain.skip(count);
  state.position += count;
  state.drop_finished_stretches();
}

std::uint64_t LayerStream::position() const { return state_->position; }

std::uint64_t LayerStream::render_next(std::span<float> out) {
  State& state = *state_;
  const std::uint64_t count = std::min<std::uint64_t>(out.size() / 2, frames() - state.position);
  const std::span<float> frames_out = out.first(2 * static_cast<std::size_t>(count));
  std::ranges::fill(frames_out, 0.0f);
  {
    const player::detail::ScopedDenormalFlush flush;
    const std::uint64_t end = state.position + count;
    for (std::uint64_t start = state.position; start < end;) {
      const std::uint64_t stop = std::min(end, (start / stretch_frames + 1) * stretch_frames);
      const std::size_t offset = 2 * static_cast<std::size_t>(start - state.position);
      state.mix_window({frames_out.subspan(offset, 2 * static_cast<std::size_t>(stop - start)), start, stop});
      start = stop;
    }
  }
  state.chain.run(frames_out);
  state.shared->fresh_effects.fade(frames_out, state.position);
  state.position += count;
  state.drop_finished_stretches();
  return count;
}

}  // namespace ostrel::track::player::render
