/*
 * Gives each window test a freshly built form in a scratch folder of its own and clears both away
 * afterwards. SetUp redirects TMPDIR to the folder before Build creates the form, and TearDown
 * deletes the form before the folder goes, as the folder is a fixture member and outlives
 * TearDown. The dialog handlers record what appears, and CopyText supplies the reference picture
 * for text tests.
 */
#include "WindowFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "effects/Fonts.h"

namespace apptest {

namespace {

// The system's temporary folder as it was before any test pointed TMPDIR elsewhere.
const fs::path& BaseTemp() {
  static const fs::path base = [] {
    // The process id keeps test programs running at the same time apart.
    fs::path p = fs::temp_directory_path() / ("app_tests." + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return base;
}

std::atomic<int> scratchCount{0};

}  // namespace

ScratchFolder::ScratchFolder() : path_(BaseTemp() / std::to_string(++scratchCount)) {
  // A former process with the same id may have left a folder of this name.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // Errors are collected here and ignored, because an exception leaving a destructor would end the
  // program.
  std::error_code error;
  // Tests may leave folders without write permission behind.
  for (auto it = fs::recursive_directory_iterator(path_, error); it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->is_directory(error)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

DialogAnswers::Handler CloseBox(std::vector<drive::Dialog>& seen) {
  // seen is held by reference and must outlive the handler.
  return [&seen](const drive::Dialog& d) {
    EXPECT_FALSE(d.input) << "expected a message box";
    if (!d.input) seen.push_back(d);
    DialogAnswers::AnswerDefault()(d);
  };
}

DialogAnswers::Handler CloseAny(std::vector<drive::Dialog>& seen) {
  return [&seen](const drive::Dialog& d) {
    if (!d.input) seen.push_back(d);
    DialogAnswers::AnswerDefault()(d);
  };
}

void WindowTest::SetUp() {
  setenv("TMPDIR", temp.str().c_str(), 1);
  // The pointer starts off the window: it has been nowhere on it before a test moves it there.
  drive::Leave();
  Build();
}

void WindowTest::Build() {
  Application->CreateForm(Form1);
  form = Form1;
  // On failure this leaves Build alone; after SetUp, the framework then skips the test body.
  ASSERT_TRUE(form->CreationComplete);
}

void WindowTest::Rebuild() {
  delete form;
  form = nullptr;
  Build();
}

void WindowTest::TearDown() {
  delete form;
  form = nullptr;
  unsetenv("TMPDIR");
}

void WindowTest::ShowStill() {
  drive::ShowForm(*form, form->ClientWidth(), form->ClientHeight());
  form->DXTimer1->SetEnabled(false);
}

void CopyText(TBitmap64& target, int x, int y, const char* text) {
  int pen = 0;
  for (const char* p = text; *p; ++p) {
    // Where char is signed, a code such as 0xff would be a negative index without the cast.
    const int32_t g = CharMap[static_cast<uint8_t>(*p)];
    if (g == SpaceGlyph) {
      pen += SmallFont[0].Advance;
      continue;
    }
    TBitmap64& glyph = *SmallFont[g].Surface;
    for (int gy = 0; gy < glyph.Height; ++gy)
      for (int gx = 0; gx < glyph.Width; ++gx) {
        const int tx = x + pen + gx;
        const int ty = y + gy;
        // Black glyph pixels are copied too, which equals adding light only while the target is
        // black.
        if (tx >= 0 && ty >= 0 && tx < target.Width && ty < target.Height) target.PutPixel(tx, ty, glyph.GetPixel(gx, gy));
      }
    pen += SmallFont[g].Advance;
  }
}

}  // namespace apptest
