#include "ostrel/system.hpp"

#include <SDL.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <span>

#include "ostrel/playback/convert.hpp"

namespace ostrel::system {

namespace {

constexpr int playback_device = 0;

// A middle real-time level: above every ordinary thread of the editor and of the
// machine, well below the system's own real-time threads.
constexpr int device_thread_level = 20;

// The device thread's callback.
void fill_device(void* feed, Uint8* stream, int length);

// Round robin, so that threads of one level share; a child the thread starts runs as
// an ordinary one.
bool run_in_real_time(int level) {
  sched_param parameters{};
  parameters.sched_priority = level;
  return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &parameters) == 0;
}

}  // namespace

bool raise_device_thread_priority() {
  if (run_in_real_time(device_thread_level)) return true;
  // Without the right to raise priorities, the user's limits may still allow a
  // lower real-time level.
  rlimit allowed{};
  if (getrlimit(RLIMIT_RTPRIO, &allowed) != 0 || allowed.rlim_cur == 0) return false;
  return run_in_real_time(static_cast<int>(std::min<rlim_t>(allowed.rlim_cur, device_thread_level)));
}

std::uint32_t fixed_buffer_frames(std::optional<BufferRange> supported) {
  if (!supported) return requested_buffer_frames;
  return std::clamp(requested_buffer_frames, supported->min_frames, std::max(supported->min_frames, supported->max_frames));
}

playback::Duration latency_of(const StreamConfig& config) {
  if (!config.buffer_frames || config.sample_rate == 0) return playback::Duration::zero();
  return playback::duration_of_seconds(static_cast<double>(*config.buffer_frames) / config.sample_rate);
}

struct SoundSystem::Backend {
  // What the device's thread holds: the bus it pulls, and whether it has asked for
  // its priority yet.
  struct Feed {
    tee::MixBus* bus = nullptr;
    bool priority_asked = false;
  };

  std::unique_ptr<tee::MixBus> bus = std::make_unique<tee::MixBus>();
  Feed feed{bus.get()};
  StreamConfig config;
  SDL_AudioDeviceID device = 0;
  bool holds_subsystem = false;

  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  // The device thread stops before the bus it pulls is freed.
  ~Backend() {
    if (device != 0) SDL_CloseAudioDevice(device);
    if (holds_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Opens the device pulling the bus, with the given buffer or, with none, the
  // device's default one.
  bool open_device(std::optional<std::uint32_t> buffer_frames) {
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(playback::bus_rate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = playback::bus_channels;
    // Zero asks for the device's default buffer.
    wanted.samples = static_cast<Uint16>(std::min<std::uint32_t>(buffer_frames.value_or(0), 32768));
    wanted.callback = fill_device;
    wanted.userdata = &feed;
    SDL_AudioSpec granted{};
    // No changes allowed: the library converts the bus format to the hardware's.
    device = SDL_OpenAudioDevice(nullptr, playback_device, &wanted, &granted, 0);
    if (device == 0) return false;
    config = {playback::bus_channels, playback::bus_rate, buffer_frames};
    return true;
  }
};

namespace {

// The device thread's whole work: pull the bus into the device buffer. SDL starts
// the thread at its own highest priority; the first call asks for a real-time one.
void fill_device(void* feed_pointer, Uint8* stream, int length) {
  auto& feed = *static_cast<SoundSystem::Backend::Feed*>(feed_pointer);
  if (!feed.priority_asked) {
    feed.priority_asked = true;
    raise_device_thread_priority();
  }
  const auto samples = static_cast<std::size_t>(std::max(length, 0)) / sizeof(float);
  feed.bus->pull(std::span(reinterpret_cast<float*>(stream), samples));
}

}  // namespace

SoundSystem::SoundSystem(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}
SoundSystem::SoundSystem(SoundSystem&&) noexcept = default;
SoundSystem& SoundSystem::operator=(SoundSystem&&) noexcept = default;
SoundSystem::~SoundSystem() = default;

SoundSystem SoundSystem::open() {
  auto backend = std::make_unique<Backend>();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return without_output();
  backend->holds_subsystem = true;
  // A negative count means the driver cannot list its devices; the default may still open.
  if (SDL_GetNumAudioDevices(playback_device) == 0) return without_output();
  // The library reports no buffer range, so the request stands as it is.
  if (!backend->open_device(fixed_buffer_frames(std::nullopt)) && !backend->open_device(std::nullopt)) {
    return without_output();
  }
  SDL_PauseAudioDevice(backend->device, 0);
  return SoundSystem(std::move(backend));
}

SoundSystem SoundSystem::without_output() { return SoundSystem(nullptr); }

SoundSystem SoundSystem::pulled_by_hand(StreamConfig config) {
  auto backend = std::make_unique<Backend>();
  backend->config = config;
  return SoundSystem(std::move(backend));
}

void SoundSystem::play(std::unique_ptr<playback::Source> source) {
  if (!backend_ || !source) return;
  collect();
  backend_->bus->add(playback::to_bus_format(std::move(source)));
}

std::optional<playback::Sink> SoundSystem::create_sink() {
  if (!backend_) return std::nullopt;
  collect();
  return backend_->bus->create_sink();
}

playback::Duration SoundSystem::output_latency() const {
  return backend_ ? latency_of(backend_->config) : playback::Duration::zero();
}

std::optional<StreamConfig> SoundSystem::stream_config() const {
  if (!backend_) return std::nullopt;
  return backend_->config;
}

void SoundSystem::collect() {
  if (backend_) backend_->bus->collect();
}

tee::MixBus* SoundSystem::bus() { return backend_ ? backend_->bus.get() : nullptr; }

}  // namespace ostrel::system
