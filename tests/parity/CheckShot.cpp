// Compares a screenshot of the still menu (a binary PPM of the window's client area, 8 bits a channel) with
// the recorded frame: check_shot SHOT.ppm. Exit status 0 when they agree.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/parity/FrameHash.h"

namespace {

// The header of a binary PPM: "P6", width, height, maximum 255, one white-space character; comments allowed.
bool ReadHeader(std::istream& in, int& width, int& height) {
  std::string magic;
  int values[3] = {};
  in >> magic;
  if (magic != "P6") return false;
  for (int& v : values) {
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
    if (!(in >> v)) return false;
  }
  in.get();
  width = values[0], height = values[1];
  return values[2] == 255 && width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace parity;
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_shot SHOT.ppm\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  int width = 0, height = 0;
  if (!in || !ReadHeader(in, width, height)) {
    std::fprintf(stderr, "%s is no binary PPM with 8 bits a channel\n", argv[1]);
    return 2;
  }
  if (width != kWidth || height != kHeight) {
    std::fprintf(stderr, "the shot is %dx%d, the window %dx%d\n", width, height, kWidth, kHeight);
    return 1;
  }
  const std::string rgb{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (rgb.size() < static_cast<std::size_t>(width) * height * 3) {
    std::fprintf(stderr, "the shot is cut short\n");
    return 2;
  }
  Frame frame(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = Narrow(static_cast<std::uint8_t>(rgb[3 * i]), static_cast<std::uint8_t>(rgb[3 * i + 1]),
                      static_cast<std::uint8_t>(rgb[3 * i + 2]));
  const std::uint64_t hash = HashFrame(frame);
  const std::uint64_t want = RecordedHash(kStillTicks);
  std::printf("still frame after %d ticks: 0x%016llx, recorded 0x%016llx\n", kStillTicks,
              static_cast<unsigned long long>(hash), static_cast<unsigned long long>(want));
  return hash == want ? 0 : 1;
}
