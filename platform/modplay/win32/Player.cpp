// The one output and the one module of the library on Windows: the system's waveOut output, fed by a thread of
// the library's own from a ring of buffers. The samples come from the same BlockRenderer as on Linux, in the
// same 256-frame blocks, so a restart sounds exactly like the first start whatever size the buffers have.
#include "platform/modplay/Player.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/modplay/Render.h"

namespace modplay {
namespace {

constexpr std::uint32_t kMinFrequency = 8000;
constexpr std::uint32_t kMaxFrequency = 192000;
constexpr int kChannels = 2;
constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);
// Four buffers of 1024 frames, about 23 ms each at 44100 Hz: a stop is heard within a buffer or two, and the
// feeding thread has three buffers of slack.
constexpr std::size_t kBufferFrames = 1024;
constexpr std::size_t kBufferCount = 4;

class Player {
public:
  Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  // The host may unload the library without releasing it: the feeding thread must not outlive its code.
  ~Player() { release(); }

  bool open(std::int32_t device, std::uint32_t frequency) {
    std::lock_guard lock(calls_);
    if (out_ != nullptr)
      return true;
    if (device < -1 || frequency < kMinFrequency || frequency > kMaxFrequency)
      return false;
    if (device >= 0 && static_cast<UINT>(device) >= waveOutGetNumDevs())
      return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kChannels;
    format.nSamplesPerSec = frequency;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(kFrameBytes);
    format.nAvgBytesPerSec = frequency * static_cast<DWORD>(kFrameBytes);
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wake_ == nullptr)
      return false;
    const UINT id = device < 0 ? WAVE_MAPPER : static_cast<UINT>(device);
    HWAVEOUT out = nullptr;
    // No sound device, or none that takes this format: no output, and the caller hears silence.
    if (waveOutOpen(&out, id, &format, reinterpret_cast<DWORD_PTR>(wake_), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      CloseHandle(wake_);
      wake_ = nullptr;
      return false;
    }
    out_ = out;
    frequency_ = static_cast<int>(frequency);
    running_ = true;
    for (Buffer& b : buffers_) {
      b.header = WAVEHDR{};
      b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
      b.header.dwBufferLength = static_cast<DWORD>(kBufferFrames * kFrameBytes);
      waveOutPrepareHeader(out_, &b.header, sizeof b.header);
      b.header.dwFlags |= WHDR_DONE; // free for the first fill
    }
    feeder_ = std::thread([this] { feed(); });
    return true;
  }

  bool load(std::optional<std::vector<std::byte>> bytes, std::uint32_t flags) {
    std::lock_guard lock(calls_);
    forgetModule();
    if (out_ == nullptr || !bytes || !createModule(*bytes, flags))
      return false;
    bytes_ = std::move(*bytes);
    flags_ = flags;
    loaded_ = true;
    return true;
  }

  bool play() {
    std::lock_guard lock(calls_);
    if (out_ == nullptr || !loaded_)
      return false;
    // A fresh instance for every start, so that nothing of the earlier playback carries over.
    ModulePtr fresh = createModule(bytes_, flags_);
    if (!fresh)
      return false;
    exchangePlaying(std::make_unique<BlockRenderer>(std::move(fresh), frequency_));
    return true;
  }

  bool stop() {
    std::lock_guard lock(calls_);
    if (out_ == nullptr || !loaded_)
      return false;
    exchangePlaying(nullptr);
    return true;
  }

  void release() {
    std::lock_guard lock(calls_);
    forgetModule();
    if (out_ == nullptr)
      return;
    {
      std::lock_guard render(render_);
      running_ = false;
    }
    SetEvent(wake_);
    feeder_.join();
    waveOutReset(out_); // hands every queued buffer back
    for (Buffer& b : buffers_)
      waveOutUnprepareHeader(out_, &b.header, sizeof b.header);
    waveOutClose(out_);
    out_ = nullptr;
    CloseHandle(wake_);
    wake_ = nullptr;
  }

private:
  struct Buffer {
    WAVEHDR header{};
    std::array<std::int16_t, kBufferFrames * kChannels> samples{};
  };

  // Refills every buffer the output has finished with, then waits for the output to finish another.
  void feed() {
    for (;;) {
      {
        std::lock_guard render(render_);
        if (!running_)
          return;
        for (Buffer& b : buffers_) {
          if ((b.header.dwFlags & WHDR_DONE) == 0)
            continue;
          fill(b.samples.data(), kBufferFrames);
          b.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
          waveOutWrite(out_, &b.header, sizeof b.header);
        }
      }
      WaitForSingleObject(wake_, INFINITE);
    }
  }

  void fill(std::int16_t* out, std::size_t frames) {
    std::size_t done = 0;
    if (playing_)
      done = playing_->render(out, frames);
    // Silence when stopped, and after the end of a module played without the loop flag.
    std::memset(out + done * kChannels, 0, (frames - done) * kFrameBytes);
  }

  // Swaps the module the feeding thread renders; the old one is destroyed outside the render lock.
  void exchangePlaying(std::unique_ptr<BlockRenderer> next) {
    {
      std::lock_guard render(render_);
      std::swap(playing_, next);
    }
  }

  void forgetModule() {
    exchangePlaying(nullptr);
    std::vector<std::byte>().swap(bytes_);
    flags_ = 0;
    loaded_ = false;
  }

  std::mutex calls_;
  std::mutex render_; // the feeding thread's view: playing_, running_, the buffers
  HWAVEOUT out_ = nullptr;
  HANDLE wake_ = nullptr;
  std::thread feeder_;
  bool running_ = false;
  int frequency_ = 0;
  std::vector<std::byte> bytes_;
  std::uint32_t flags_ = 0;
  bool loaded_ = false;
  std::unique_ptr<BlockRenderer> playing_;
  std::array<Buffer, kBufferCount> buffers_;
};

// Made on first use: the system's mutex cannot be built at compile time here.
Player& player() {
  static Player instance;
  return instance;
}

} // namespace

bool openOutput(std::int32_t device, std::uint32_t frequency) { return player().open(device, frequency); }
bool loadModule(std::optional<std::vector<std::byte>> bytes, std::uint32_t flags) {
  return player().load(std::move(bytes), flags);
}
bool playModule() { return player().play(); }
bool stopModule() { return player().stop(); }
void releaseAll() { player().release(); }

} // namespace modplay
