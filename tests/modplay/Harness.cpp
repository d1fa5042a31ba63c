/*
 * Gives the playback tests a loaded library, a scratch folder and reference sound. Library::open
 * looks the five functions up by name and returns either a complete set or an empty Library, so
 * callers need to check only ok(). renderReference goes around those functions and uses the
 * renderer directly, which yields samples to hold a recording against.
 */
#include "Harness.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <dlfcn.h>
#include <unistd.h>

#include "platform/modplay/Render.h"

namespace modtest {

namespace {
template <typename Proc>
Proc lookUp(void* handle, const char* name) {
  return reinterpret_cast<Proc>(dlsym(handle, name));
}
} // namespace

Library Library::open() {
  Library lib;
  // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
  // library's names out of other lookups.
  void* handle = dlopen(MODPLAY_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    return lib;
  lib.handle = handle;
  lib.init = lookUp<BassmodInitProc>(handle, "BASSMOD_Init");
  lib.load = lookUp<BassmodMusicLoadProc>(handle, "BASSMOD_MusicLoad");
  lib.play = lookUp<BassmodMusicPlayProc>(handle, "BASSMOD_MusicPlay");
  lib.stop = lookUp<BassmodMusicStopProc>(handle, "BASSMOD_MusicStop");
  lib.free = lookUp<BassmodMusicFreeProc>(handle, "BASSMOD_MusicFree");
  if (!lib.init || !lib.load || !lib.play || !lib.stop || !lib.free) {
    lib.close();
    return Library{};
  }
  return lib;
}

// Resetting every pointer makes a second close do nothing.
void Library::close() {
  if (handle != nullptr)
    dlclose(handle);
  *this = Library{};
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "modplay-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so the pattern must be a modifiable string.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::write(const std::string& name, const std::vector<std::byte>& bytes) const {
  const auto file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
  return file;
}

Pcm renderReference(const std::vector<std::byte>& module, std::uint32_t flags, std::size_t frames,
                    std::size_t chunk) {
  Pcm pcm;
  auto mod = modplay::createModule(module, flags);
  if (!mod)
    return pcm;
  modplay::BlockRenderer renderer(std::move(mod), kRate);
  // Two samples, left and right, for each frame.
  pcm.samples.assign(frames * 2, 0);
  std::size_t done = 0;
  // With chunk 0 the sizes run 0, 37, 74 and so on, at most 996 + 37 = 1033, so block edges fall
  // at uneven places.
  for (std::size_t size = chunk; done < frames; size = chunk != 0 ? chunk : size % 997 + 37) {
    const std::size_t got = renderer.render(pcm.samples.data() + done * 2, std::min(size, frames - done));
    done += got;
    if (renderer.ended())
      break;
  }
  // A module that ended early leaves fewer frames than asked for; the unused zeros are cut off.
  pcm.samples.resize(done * 2);
  return pcm;
}

} // namespace modtest
