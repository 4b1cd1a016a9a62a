#include "ostrel/record/capture_device.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace ostrel::record {

namespace {

constexpr int capture = 1;

// The rate asked for when the driver cannot describe its default device.
constexpr int preferred_rate = 48000;

CaptureDeviceError failed() { return {CaptureDeviceError::Kind::Failed, SDL_GetError()}; }

// The encoding of a device-library format, byte order aside (streams are opened
// in the machine's own order and the library swaps bytes when it must).
SampleFormat format_of(SDL_AudioFormat format) {
  const auto kind = SDL_AUDIO_ISFLOAT(format)    ? SampleFormat::Kind::Float
                    : SDL_AUDIO_ISSIGNED(format) ? SampleFormat::Kind::SignedInteger
                                                 : SampleFormat::Kind::UnsignedInteger;
  return {kind, static_cast<std::uint8_t>(SDL_AUDIO_BITSIZE(format))};
}

SDL_AudioFormat native_format(SampleFormat format) {
  if (format == signed_16) return AUDIO_S16SYS;
  if (format == unsigned_16) return AUDIO_U16SYS;
  return AUDIO_F32SYS;
}

InputConfig config_of(const SDL_AudioSpec& spec) {
  return {spec.channels, static_cast<std::uint32_t>(std::max(spec.freq, 0)), format_of(spec.format)};
}

// Room for one delivered block, typed as the stream's encoding.
using BlockScratch = std::variant<std::vector<float>, std::vector<std::int16_t>, std::vector<std::uint16_t>>;

BlockScratch scratch_for(SampleFormat format, std::size_t bytes) {
  if (format == signed_16) return std::vector<std::int16_t>(bytes / sizeof(std::int16_t));
  if (format == unsigned_16) return std::vector<std::uint16_t>(bytes / sizeof(std::uint16_t));
  return std::vector<float>(bytes / sizeof(float));
}

}  // namespace

struct CaptureStream::State {
  std::shared_ptr<void> subsystem;
  CaptureStream::BlockHandler on_block;
  CaptureStream::ErrorHandler on_error;
  BlockScratch scratch;
  SDL_AudioDeviceID device = 0;
  std::atomic<bool> loss_reported = false;

  // Runs on the input thread for every block the device fills.
  static void deliver(void* userdata, Uint8* bytes, int length) {
    auto& state = *static_cast<State*>(userdata);
    // A lost device keeps this thread running on silence: report the loss once and
    // deliver nothing more.
    if (SDL_GetAudioDeviceStatus(state.device) == SDL_AUDIO_STOPPED) {
      if (!state.loss_reported.exchange(true)) state.on_error({CaptureDeviceError::Kind::Disconnected, {}});
      return;
    }
    std::visit([&](auto& scratch) { state.hand_over(scratch, bytes, length); }, state.scratch);
  }

  template <class Sample>
  void hand_over(std::vector<Sample>& block, const Uint8* bytes, int length) {
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(length, 0)) / sizeof(Sample), block.size());
    std::memcpy(block.data(), bytes, count * sizeof(Sample));
    on_block(InputBlock{std::span<const Sample>(block.data(), count)});
  }
};

void CaptureStream::Closer::operator()(State* state) const {
  if (state->device != 0) SDL_CloseAudioDevice(state->device);
  delete state;
}


std::string CaptureDeviceError::message() const {
  switch (kind) {
    case Kind::NoInputDevice:
      return "no input device available";
    case Kind::Failed:
      return detail;
    case Kind::Disconnected:
      return "the input device was disconnected";
  }
  return detail;
}

bool delivers_blocks_of(SampleFormat format) {
  return format == float_32 || format == signed_16 || format == unsigned_16;
}

std::expected<CaptureDevice, CaptureDeviceError> CaptureDevice::open_default() {
  const CaptureDeviceError none{CaptureDeviceError::Kind::NoInputDevice, {}};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::unexpected(none);
  std::shared_ptr<void> subsystem(nullptr, [](void*) { SDL_QuitSubSystem(SDL_INIT_AUDIO); });
  // A negative count means the driver cannot list its devices; the default may still open.
  if (SDL_GetNumAudioDevices(capture) == 0) return std::unexpected(none);
  return CaptureDevice(std::move(subsystem));
}

std::expected<InputConfig, CaptureDeviceError> CaptureDevice::default_config() const {
  SDL_AudioSpec spec{};
  char* name = nullptr;
  if (SDL_GetDefaultAudioInfo(&name, &spec, capture) == 0) {
    SDL_free(name);
    return config_of(spec);
  }
  // Drivers that cannot describe their default device are asked for float samples
  // at a common recording rate, free to change anything: what they grant is the
  // device's configuration.
  SDL_AudioSpec wanted{};
  wanted.freq = preferred_rate;
  wanted.format = AUDIO_F32SYS;
  const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, capture, &wanted, &spec, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (probe == 0) return std::unexpected(failed());
  SDL_CloseAudioDevice(probe);
  return config_of(spec);
}

std::expected<CaptureStream, CaptureDeviceError> CaptureDevice::start_stream(
    const InputConfig& config, CaptureStream::BlockHandler on_block, CaptureStream::ErrorHandler on_error) const {
  if (!delivers_blocks_of(config.format)) {
    return std::unexpected(
        CaptureDeviceError{CaptureDeviceError::Kind::Failed, "cannot deliver blocks of " + config.format.name()});
  }
  std::unique_ptr<CaptureStream::State, CaptureStream::Closer> state(new CaptureStream::State{});
  state->subsystem = subsystem_;
  state->on_block = std::move(on_block);
  state->on_error = std::move(on_error);

  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(std::min<std::uint32_t>(config.sample_rate, INT32_MAX));
  wanted.format = native_format(config.format);
  wanted.channels = static_cast<Uint8>(std::min<std::uint16_t>(config.channels, UINT8_MAX));
  wanted.samples = 0;  // the device's default block size
  wanted.callback = CaptureStream::State::deliver;
  wanted.userdata = state.get();
  SDL_AudioSpec granted{};
  // Devices open paused, so the scratch block is in place before the first callback.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, capture, &wanted, &granted, 0);
  if (device == 0) return std::unexpected(failed());
  state->device = device;
  state->scratch = scratch_for(config.format, granted.size);
  SDL_PauseAudioDevice(device, 0);
  return CaptureStream(std::move(state));
}

}  // namespace ostrel::record
