// Writes one tree of files to a folder in four ways and prints each time beside the plain
// write's: the tree's own copy from memory, `tar xf`, acetool, and the installer's extraction
// component with a progress handler that draws and presents as the installer's does. Both a
// non-solid and a solid archive (default level) are extracted.
//
// usage: extract_bench [FOLDER [MEGABYTES [LIBRARY]]]
//   FOLDER     where the tree, the archives and the outputs go (default: the system's temporary
//              folder); pick one on the file system to measure
//   MEGABYTES  size of the tree (default 150): headers from /usr/include and shared libraries
//              from /usr/lib where present, else generated text-like and binary-like files
//   LIBRARY    another build of the extraction library, measured beside the project's own
//              (an earlier version, say)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ace/TarnAce.h"
#include "platform/acelib/writer/AceWriter.h"
#include "platform/toolkit/Application.h"

namespace fs = std::filesystem;

namespace {

struct File {
  std::string name;  // relative, '/' separated
  std::vector<uint8_t> data;
};

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Files of root matching keep, in name order, up to budget bytes, none larger than cap.
void Gather(const fs::path& root, const std::string& prefix, uint64_t budget, uint64_t cap,
            const std::function<bool(const fs::path&)>& keep, std::vector<File>* out) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return;
  std::vector<fs::path> paths;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && keep(it->path())) paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  uint64_t used = 0;
  for (const fs::path& p : paths) {
    const uint64_t size = fs::file_size(p, ec);
    if (ec || size > cap || used + size > budget) continue;
    if (::access(p.c_str(), R_OK) != 0) continue;
    out->push_back({prefix + fs::relative(p, root).generic_string(), ReadAll(p)});
    used += out->back().data.size();
  }
}

// Text with the repetition of source code, and machine-code-like bytes.
void Synthetic(uint64_t budget, std::vector<File>* out) {
  std::mt19937 rng(7);
  const char* words[] = {"static", "int",   "return", "const",    "struct",    "void",     "if",
                         "else",   "for",   "size_t", "#include", "namespace", "template", "unsigned",
                         "char",   "while", "{",      "}",        "(",         ");"};
  uint64_t used = 0;
  for (int k = 0; used < budget; ++k) {
    File f;
    f.name = "gen/d" + std::to_string(k % 97) + "/f" + std::to_string(k) + (k % 10 == 9 ? ".so" : ".h");
    const size_t size = k % 10 == 9 ? 200000 + rng() % 2000000 : 500 + rng() % 30000;
    f.data.reserve(size);
    if (k % 10 == 9) {
      while (f.data.size() < size) {
        const uint8_t op[] = {0x48, 0x89, 0xe5, 0xe8, 0x0f, 0x1f, 0x44, 0x00, 0xc3, 0x55};
        f.data.push_back(rng() % 3 ? op[rng() % 10] : static_cast<uint8_t>(rng()));
      }
    } else {
      while (f.data.size() < size) {
        const std::string w = std::string(words[rng() % 20]) + (rng() % 8 ? " " : "\n");
        f.data.insert(f.data.end(), w.begin(), w.end());
      }
    }
    used += f.data.size();
    out->push_back(std::move(f));
  }
}

double Seconds(const std::function<void()>& fn) {
  ::sync();
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void WriteTree(const std::vector<File>& files, const fs::path& root) {
  for (const File& f : files) {
    const fs::path p = root / f.name;
    fs::create_directories(p.parent_path());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < f.data.size()) {
      const ssize_t n = ::write(fd, f.data.data() + done, f.data.size() - done);
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  }
}

bool SameTree(const std::vector<File>& files, const fs::path& root) {
  for (const File& f : files)
    if (ReadAll(root / f.name) != f.data) {
      std::fprintf(stderr, "differs: %s\n", f.name.c_str());
      return false;
    }
  return true;
}

// The best of a few runs, each into a fresh folder.
double Best(int runs, const fs::path& out, const std::function<void(const fs::path&)>& fn) {
  double best = 1e9;
  for (int r = 0; r < runs; ++r) {
    fs::remove_all(out);
    fs::create_directories(out);
    best = std::min(best, Seconds([&] { fn(out); }));
  }
  return best;
}

// As the installer does per event: the bar's state and the title change every time, and the
// screen is presented at most once a frame interval, and once more for the last state.
struct InstallerLikeProgress {
  std::vector<uint32_t> surface = std::vector<uint32_t>(320 * 200);
  std::chrono::steady_clock::time_point shown{};
  bool unshown = false;
  std::string title;
  long events = 0, presents = 0;

  void Present() {
    // A copy of the frame stands for handing it to the window.
    static std::vector<uint32_t> window(320 * 200);
    std::copy(surface.begin(), surface.end(), window.begin());
    ++presents;
  }
  void OnProgress(int32_t percent) {
    ++events;
    percent = std::clamp<int32_t>(percent, 0, 100);
    for (int y = 137; y < 143; ++y)
      std::fill(surface.begin() + y * 320 + 80, surface.begin() + y * 320 + 80 + 2 * percent, 0x9b9bffu);
    title = "Install:" + std::to_string(percent) + "%";
    const auto now = std::chrono::steady_clock::now();
    if (now - shown < std::chrono::milliseconds(10)) {
      unshown = true;
      return;
    }
    shown = now;
    unshown = false;
    Present();
  }
  void Finish() {
    if (unshown) Present();
    unshown = false;
  }
};

class Owner : public TComponent {
 public:
  Owner() : TComponent(nullptr) {}
  void Load() { NotifyLoaded(); }
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path base = fs::path(argc > 1 ? argv[1] : fs::temp_directory_path().string()) / "extract-bench";
  const uint64_t budget = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 150) << 20;
  std::vector<std::pair<std::string, std::string>> libraries = {{"", UNACE_MODULE}};
  if (argc > 3) libraries.push_back({" [other library]", fs::absolute(argv[3]).string()});
  int appArgc = 1;
  TApplication application(appArgc, argv);

  std::vector<File> files;
  Gather(
      "/usr/include", "include/", budget * 55 / 100, 4 << 20, [](const fs::path&) { return true; }, &files);
  Gather(
      "/usr/lib", "lib/", budget * 45 / 100, 24 << 20,
      [](const fs::path& p) { return p.filename().string().find(".so") != std::string::npos; }, &files);
  uint64_t bytes = 0;
  for (const File& f : files) bytes += f.data.size();
  if (bytes < budget / 2) Synthetic(budget - bytes, &files);
  bytes = 0;
  for (const File& f : files) bytes += f.data.size();
  std::printf("tree: %zu files, %.1f MB, into %s\n", files.size(), bytes / 1e6, base.c_str());

  fs::remove_all(base);
  fs::create_directories(base);
  const fs::path source = base / "source", out = base / "out";
  WriteTree(files, source);
  const bool haveTar = std::system("tar --version >/dev/null 2>&1") == 0;
  if (haveTar) std::system(("tar cf '" + (base / "tree.tar").string() + "' -C '" + source.string() + "' .").c_str());

  const int runs = 3;
  const double plain = Best(runs, out, [&](const fs::path& o) { WriteTree(files, o); });
  std::printf("%-34s %7.3f s\n", "plain write from memory", plain);
  if (haveTar) {
    const double tar = Best(runs, out, [&](const fs::path& o) {
      std::system(("tar xf '" + (base / "tree.tar").string() + "' -C '" + o.string() + "'").c_str());
    });
    std::printf("%-34s %7.3f s  %5.2fx\n", "tar xf", tar, tar / plain);
  }

  for (const bool solid : {false, true}) {
    const fs::path archive = base / (solid ? "solid.ace" : "plain.ace");
    std::vector<ace::writer::Entry> entries = ace::writer::CollectEntries(std::vector<fs::path>{source});
    ace::writer::Options options;
    options.solid = solid;
    options.overwrite = true;
    const double pack = Seconds([&] { ace::writer::WriteArchive(archive, entries, options); });
    std::printf("%s archive: %.1f MB, packed in %.1f s\n", solid ? "solid" : "non-solid", fs::file_size(archive) / 1e6,
                pack);

    for (const auto& [label, library] : libraries) {
      const std::string tool =
          std::string(ACETOOL_PATH) + " -q -y --library '" + library + "' x '" + archive.string() + "' -d ";
      const double acetool = Best(runs, out, [&](const fs::path& o) {
        if (std::system((tool + "'" + o.string() + "'").c_str()) != 0) std::fprintf(stderr, "acetool failed\n");
      });
      if (!SameTree(files, out)) return 1;
      std::printf("  %-32s %7.3f s  %5.2fx\n", ("acetool x" + label).c_str(), acetool, acetool / plain);

      InstallerLikeProgress progress;
      const double component = Best(runs, out, [&](const fs::path& o) {
        Owner owner;
        auto* unace = new TkxUnace(&owner);
        unace->DllPath = fs::path(library).parent_path().string();
        unace->DllName = fs::path(library).filename().string();
        unace->Filename = archive.string();
        unace->Extractpath = o.string() + "/";
        unace->Overwrite = AceAlways;
        unace->OnProgress = [&](TObject*, int32_t percent, int32_t, int32_t, const std::string&) {
          progress.OnProgress(percent);
        };
        owner.Load();
        if (!unace->Extract()) std::fprintf(stderr, "component failed\n");
        progress.Finish();
      });
      if (!SameTree(files, out)) return 1;
      std::printf("  %-32s %7.3f s  %5.2fx  (%ld events, %ld presents)\n", ("installer's component" + label).c_str(),
                  component, component / plain, progress.events / runs, progress.presents / runs);
    }
  }
  fs::remove_all(base);
  return 0;
}
