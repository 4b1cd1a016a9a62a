#include "file_input.hpp"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

namespace ostrel::audio_decode {
namespace {

DecodeError system_error(int number) {
  const std::error_code code(number, std::system_category());
  return DecodeError::Open{track::format::IoError{code, code.message()}};
}

DecodeError not_regular() {
  return DecodeError::Open{
      track::format::IoError{std::make_error_code(std::errc::invalid_argument), "not a regular file"}};
}

int read_packet(void* opaque, std::uint8_t* buffer, int size) {
  const int descriptor = *static_cast<int*>(opaque);
  while (true) {
    const ssize_t count = ::read(descriptor, buffer, static_cast<std::size_t>(size));
    if (count > 0) return static_cast<int>(count);
    if (count == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
  const int descriptor = *static_cast<int*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
  }
  const off_t position = ::lseek(descriptor, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(errno) : static_cast<std::int64_t>(position);
}

}  // namespace

std::expected<std::unique_ptr<FileInput>, DecodeError> FileInput::open(const std::filesystem::path& path) {
  // The system call would stop at a NUL byte and open some other file.
  if (path.native().find('\0') != std::string::npos) return std::unexpected(system_error(EINVAL));
  // Opening without blocking keeps a FIFO from waiting for a writer for ever;
  // what was opened is then checked, so a FIFO or a device (an endless
  // /dev/zero behind a link) is refused before a byte is read.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return std::unexpected(system_error(errno));
  std::unique_ptr<FileInput> input(new FileInput(descriptor));

  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return std::unexpected(system_error(errno));
  if (S_ISDIR(info.st_mode)) return std::unexpected(system_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected(not_regular());
  input->size_ = static_cast<std::uint64_t>(info.st_size);
  if (const int flags = ::fcntl(descriptor, F_GETFL); flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    return std::unexpected(system_error(errno));
  }

  auto* buffer = static_cast<unsigned char*>(av_malloc(read_buffer_bytes));
  if (buffer == nullptr) return std::unexpected(system_error(ENOMEM));
  input->io_ = avio_alloc_context(buffer, read_buffer_bytes, 0, &input->descriptor_, read_packet, nullptr, seek);
  if (input->io_ == nullptr) {
    av_free(buffer);
    return std::unexpected(system_error(ENOMEM));
  }
  return input;
}

FileInput::~FileInput() {
  if (io_ != nullptr) {
    av_freep(&io_->buffer);  // the demuxer may have replaced the first buffer
    avio_context_free(&io_);
  }
  ::close(descriptor_);
}

}  // namespace ostrel::audio_decode
