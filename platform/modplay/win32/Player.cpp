// The library's sound output on Windows: the system's waveOut output, fed by a thread of the library's own from a
// ring of buffers. The samples come from the same BlockRenderer as on Linux, in the same 256-frame blocks, so a
// restart sounds exactly like the first start whatever size the buffers have.
#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/modplay/Playback.h"

namespace modplay {
namespace {
// Four buffers of 1024 frames, about 23 ms each at 44100 Hz: a stop is heard within a buffer or two, and the
// feeding thread has three buffers of slack.
constexpr std::size_t kBufferFrames = 1024;
constexpr std::size_t kBufferCount = 4;
} // namespace

struct Playback::Output {
  struct Buffer {
    WAVEHDR header{};
    std::array<std::int16_t, kBufferFrames * kChannels> samples{};
  };

  // Refills every buffer the output has finished with, then waits for the output to finish another.
  void feed(Playback& source) {
    for (;;) {
      {
        std::lock_guard lock(render);
        if (!running)
          return;
        for (Buffer& b : buffers) {
          if ((b.header.dwFlags & WHDR_DONE) == 0)
            continue;
          source.fill(b.samples.data(), kBufferFrames);
          b.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
          waveOutWrite(out, &b.header, sizeof b.header);
        }
      }
      WaitForSingleObject(wake, INFINITE);
    }
  }

  std::mutex render; // the feeding thread's view: the module playing, running, the buffers
  HWAVEOUT out = nullptr;
  HANDLE wake = nullptr;
  std::thread feeder;
  bool running = false;
  std::array<Buffer, kBufferCount> buffers;
};

// Made on first use: the system's mutex cannot be built at compile time here.
Playback& playback() {
  static Playback instance;
  return instance;
}

bool Playback::openOutput(std::int32_t device, std::uint32_t frequency) {
  if (device >= 0 && static_cast<UINT>(device) >= waveOutGetNumDevs())
    return false;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = kChannels;
  format.nSamplesPerSec = frequency;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(kFrameBytes);
  format.nAvgBytesPerSec = frequency * static_cast<DWORD>(kFrameBytes);
  auto output = std::make_unique<Output>();
  output->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (output->wake == nullptr)
    return false;
  const UINT id = device < 0 ? WAVE_MAPPER : static_cast<UINT>(device);
  // No sound device, or none that takes this format: no output, and the caller hears silence.
  if (waveOutOpen(&output->out, id, &format, reinterpret_cast<DWORD_PTR>(output->wake), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    CloseHandle(output->wake);
    return false;
  }
  output->running = true;
  for (Output::Buffer& b : output->buffers) {
    b.header = WAVEHDR{};
    b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
    b.header.dwBufferLength = static_cast<DWORD>(kBufferFrames * kFrameBytes);
    waveOutPrepareHeader(output->out, &b.header, sizeof b.header);
    b.header.dwFlags |= WHDR_DONE; // free for the first fill
  }
  output_ = output.release();
  output_->feeder = std::thread([this, output = output_] { output->feed(*this); });
  return true;
}

void Playback::lockOutput() { output_->render.lock(); }
void Playback::unlockOutput() { output_->render.unlock(); }

void Playback::closeOutput() {
  {
    std::lock_guard lock(output_->render);
    output_->running = false;
  }
  SetEvent(output_->wake);
  output_->feeder.join();
  waveOutReset(output_->out); // hands every queued buffer back
  for (Output::Buffer& b : output_->buffers)
    waveOutUnprepareHeader(output_->out, &b.header, sizeof b.header);
  waveOutClose(output_->out);
  CloseHandle(output_->wake);
  delete output_;
  output_ = nullptr;
}

} // namespace modplay
