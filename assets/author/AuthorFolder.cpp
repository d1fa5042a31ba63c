/*
 * Works out which files go into an author's installer and collects what is wrong with the folder.
 * CheckAuthorFolder fills a Plan piece by piece: it takes the author's file where there is a
 * usable one and the built-in one otherwise. Problems are appended as text rather than ending the
 * run, so one pass can report many of them. The order matters: frame, fonts, texts and outline are
 * loaded first, because later checks look at them together, such as whether page text falls on the
 * frame's open area. An exception from reading a built-in file is not caught here.
 */
#include "AuthorFolder.h"

#include <set>

#include "AuthorChecks.h"
#include "PageLayout.h"
#include "Pictures.h"
#include "assets/generator/SourceText.h"

namespace author {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 368;
constexpr int kScreenHeight = 289;
constexpr int kStarCount = 16;

// What one picture has to be. `asset` is both the key in Plan::files and, with .tga added, the
// name of the built-in file that stands in for it.
struct PictureRule {
  std::string name;   // in the author folder
  std::string asset;  // embedded name
  int width, height;  // 0: any width
  // Bits per pixel, 24 or 16; DepthWords words anything but 24 as 16-bit.
  int depth;
};

const PictureRule kFrame{"frame.tga", "SCREEN", kScreenWidth, kScreenHeight, 24};
const PictureRule kSmallFont{"font-small.tga", "FONT1", 0, 10, 24};
const PictureRule kLargeFont{"font-large.tga", "FONT2", 0, 21, 24};

// The two fonts share one character map: every glyph it refers to must be on both sheets.
constexpr int kGlyphsNeeded = 59;

// Star numbers start at 1 and have no leading zero; CheckLayout compares whole names, so
// star01.tga is refused.
std::string StarName(int k) { return "star" + std::to_string(k) + ".tga"; }

// The first star is a 24-bit picture, the others 16-bit with one attribute bit, each a pixel
// smaller than the one before: the starfield picks them by distance.
PictureRule StarRule(int k) { return {"stars/" + StarName(k), "STAR" + std::to_string(k), 17 - k, 17 - k, k == 1 ? 24 : 16}; }

std::string DepthWords(int depth) { return depth == 24 ? "24-bit" : "16-bit (1-5-5-5)"; }

// Reads a picture and checks its size and depth against the rule; on a problem the rule's
// built-in file is used in its place so that later checks still see a picture.
TgaPicture LoadPicture(const fs::path& folder, const BuiltIn& builtIn, const PictureRule& rule, Plan& plan,
                       std::vector<std::string>& problems) {
  const fs::path own = folder / rule.name;
  const fs::path builtInFile = builtIn.assets / (rule.asset + ".tga");
  if (fs::exists(own)) {
    try {
      TgaPicture picture = ReadTga(own);
      const bool widthOk = rule.width == 0 || picture.image.width == rule.width;
      if (!widthOk || picture.image.height != rule.height) {
        const std::string wanted = rule.width == 0 ? "pictures " + std::to_string(rule.height) + " pixels high"
                                                   : std::to_string(rule.width) + " x " + std::to_string(rule.height);
        // Thrown only to reach the handler below, so that a wrong size, a wrong depth and a
        // Problem from reading all end in the same fallback. Size comes first, and a picture that
        // fails both checks is reported for its size alone.
        throw Problem(own, "is " + std::to_string(picture.image.width) + " x " + std::to_string(picture.image.height) +
                               "; the window uses " + wanted + ": redraw it at that size");
      }
      if (picture.depth != rule.depth)
        throw Problem(own, "has " + std::to_string(picture.depth) + " bits per pixel; save it as a " +
                               DepthWords(rule.depth) + " uncompressed TGA");
      // Reached only when size and depth both fit, so an author's path in the plan means an
      // accepted picture.
      plan.files[rule.asset] = own;
      return picture;
    } catch (const Problem& problem) {
      problems.push_back(problem.what());
    }
  }
  // Both a missing and a rejected picture end here. The built-in file is not held against the
  // rule.
  plan.files[rule.asset] = builtInFile;
  return ReadTga(builtInFile);
}

void CheckFontSheet(const fs::path& file, const TgaPicture& sheet, std::vector<std::string>& problems) {
  const gen::Image& image = sheet.image;
  // The character map's need is 26 letters, 10 digits and 23 signs, 59 in all. Further glyphs on
  // the sheet are accepted.
  const int glyphs = static_cast<int>(CutGlyphs(image).size());
  if (glyphs < kGlyphsNeeded)
    problems.push_back(Problem(file, "cuts into " + std::to_string(glyphs) + " glyphs; the character map needs " +
                                         std::to_string(kGlyphsNeeded) + " (a to z, 0 to 9, then " +
                                         "+-?!#@()\"*=,._\\/<>%$:;'), each parted from the next by a black column")
                           .what());
  // The first and the last column are each tested over their full height, at the five bits per
  // channel of To15, so a colour that To15 turns into 0 passes as black.
  for (int x : {0, image.width - 1}) {
    bool black = true;
    for (int y = 0; y < image.height; ++y) black = black && To15(image.at(x, y)) == 0;
    if (!black)
      problems.push_back(Problem(file, "column " + std::to_string(x) +
                                           " is not black: leave the first and the last column of the sheet black")
                             .what());
  }
}

constexpr int kKey = 0x7C00;  // pure red at five bits per channel: the frame's see-through colour

// Compares after the reduction to 15 bits, where full red is 31 << 10, or 0x7C00. Several 24-bit
// reds can fall on that value, which is why CheckFrame looks for the near ones.
bool Keyed(const gen::Rgb& p) { return To15(p) == kKey; }

// Looks at the frame together with the outline that will cut the window. Both are indexed by the
// window's size, so the caller must hand over a mask of 368 x 289.
void CheckFrame(const fs::path& frameFile, const gen::Image& frame, const fs::path& maskFile, const gen::Bitmap1& mask,
                std::vector<std::string>& problems) {
  int keyed = 0, nearRed = 0;
  std::string firstNear;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const gen::Rgb& p = frame.at(x, y);
      if (!Keyed(p)) continue;
      ++keyed;
      const std::string at = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      // Counts each near red but keeps only the place of the first, going row by row from the top,
      // so that a large patch gives one message.
      if (!(p == gen::Rgb{255, 0, 0}) && nearRed++ == 0) firstNear = at;
    }
  if (keyed == 0) {
    problems.push_back(Problem(frameFile, "has no see-through area: paint the open areas pure red (255, 0, 0)").what());
    // Without any open area the centre check below would fail as well and report the same cause
    // twice.
    return;
  }
  if (nearRed > 0)
    problems.push_back(Problem(frameFile, std::to_string(nearRed) + " pixels, the first at " + firstNear +
                                              ", are nearly pure red and turn see-through too: paint open areas "
                                              "exactly 255, 0, 0 and keep the artwork's reds away from it")
                           .what());
  // The outline is cut from the window, so the frame's own pixels must show inside it.
  int shown = 0;
  // A set mask bit is white and cut away. What is counted are the pixels that stay in the window
  // and show artwork; a single one is enough.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) shown += !mask.get(x, y) && !Keyed(frame.at(x, y));
  if (shown == 0)
    problems.push_back(Problem(frameFile, "is see-through wherever " + maskFile.string() +
                                              " keeps the window: paint a border of artwork inside the outline")
                           .what());
  if (!Keyed(frame.at(kScreenWidth / 2, kScreenHeight / 2)))
    problems.push_back(
        Problem(frameFile, "is not see-through at its centre (184, 144), where the text pages and the logo stand: "
                           "open the middle of the frame in pure red")
            .what());
}

void CheckMask(const fs::path& file, const gen::Bitmap1& mask, std::vector<std::string>& problems) {
  // The centre is looked at only when the size is right, since (184, 144) is the middle of a 368 x
  // 289 mask alone.
  if (mask.width != kScreenWidth || mask.height != kScreenHeight)
    problems.push_back(Problem(file, "is " + std::to_string(mask.width) + " x " + std::to_string(mask.height) +
                                         "; the window is 368 x 289: draw the outline at that size")
                           .what());
  else if (mask.get(kScreenWidth / 2, kScreenHeight / 2))
    problems.push_back(
        Problem(file, "cuts away the window's centre: black keeps a pixel of the window, white cuts it away").what());
}

void CheckLogo(const fs::path& file, const gen::Bitmap1& logo, std::vector<std::string>& problems) {
  if (logo.width != 109 || logo.height != 20)
    problems.push_back(Problem(file, "is " + std::to_string(logo.width) + " x " + std::to_string(logo.height) +
                                         "; the turning logo is 109 x 20: redraw it at that size")
                           .what());
  else if (logo.countWhite() == 0)
    problems.push_back(Problem(file, "has no white pixel: every white pixel becomes a dot of the logo").what());
}

// A page line must land where the frame is see-through, or the frame hides it.
void CheckPagesFit(const fs::path& textsFile, const gen::Texts& texts, const gen::Image& largeFont,
                   const gen::Image& frame, std::vector<std::string>& problems) {
  // Source lines already reported: a line that runs out of the open area does so with many pixels
  // but gives one problem.
  std::set<int> reported;
  for (int page = 0; page < 5; ++page)
    for (const LitPixel& p : LayPage(texts, page, largeFont)) {
      // The bounds come before frame.at, which must not be asked for a pixel outside the picture.
      const bool shown = p.x >= 0 && p.y >= 0 && p.x < kScreenWidth && p.y < kScreenHeight && Keyed(frame.at(p.x, p.y));
      // A pixel that shows skips the insert, so only failing lines enter the set; insert gives
      // false for a line that is already there.
      if (shown || !reported.insert(p.sourceLine).second) continue;
      problems.push_back(textsFile.string() + ":" + std::to_string(p.sourceLine) + ": this line of page " +
                         std::to_string(page) + " does not fit: at (" + std::to_string(p.x) + ", " +
                         std::to_string(p.y) + ") it runs outside the frame's open area; shorten it or split it " +
                         "over two lines");
    }
}

// Returns what `read` makes of the author's file, or of the built-in one when the first is absent
// or throws. Only reading is covered: a picture of the wrong size is returned as the author's own,
// and the caller has to check it when usedOwn is true.
template <typename Read>
auto ReadOwnOrBuiltIn(const fs::path& own, const fs::path& builtInFile, Read read, std::vector<std::string>& problems,
                      bool& usedOwn) {
  usedOwn = false;
  if (fs::exists(own)) {
    try {
      // Set before reading because the return leaves at once; the handler takes it back when
      // `read` throws.
      usedOwn = true;
      return read(own);
    } catch (const std::exception& e) {
      problems.push_back(e.what());
      usedOwn = false;
    }
  }
  return read(builtInFile);
}

// Reports names that do not belong in the folder, without opening the files. Names must match
// exactly, capitals included.
void CheckLayout(const fs::path& folder, std::vector<std::string>& problems) {
  static const std::set<std::string> known = {"texts.txt",      "payload",  "extra",    "frame.tga", "mask.pbm",
                                              "font-small.tga", "font-large.tga", "stars", "logo.pbm"};
  int music = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "README.md") continue;
    if (name.starts_with("music.")) {
      // Fires at the second music file alone, so four of them still give one problem.
      if (++music == 2)
        problems.push_back(Problem(entry.path(), "is a second music file: keep one file named music.<extension>").what());
      continue;
    }
    if (!known.contains(name))
      problems.push_back(
          Problem(entry.path(), "is not part of an installer folder; rename or remove it. An installer folder may "
                                "hold:\n" + LayoutSummary())
              .what());
  }
  const fs::path stars = folder / "stars";
  // Without a stars folder there is nothing to go through: each star may be left out, and
  // LoadPicture then takes the built-in one.
  if (fs::is_directory(stars))
    for (const fs::directory_entry& entry : fs::directory_iterator(stars)) {
      bool isStar = false;
      for (int k = 1; k <= kStarCount; ++k) isStar = isStar || entry.path().filename() == StarName(k);
      if (!isStar) problems.push_back(Problem(entry.path(), "is not one of star1.tga to star16.tga; rename or remove it").what());
    }
}

// The first entry whose name starts with "music.", or an empty path. A directory iterator promises
// no order, so with two such files either may come back; CheckLayout reports that case.
fs::path MusicFile(const fs::path& folder) {
  if (fs::is_directory(folder))
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().starts_with("music.")) return entry.path();
  return {};
}

}  // namespace

// Quoted in CheckLayout's message about unknown names, so it has to stay in step with the `known`
// set there and with the sizes in the picture rules.
std::string LayoutSummary() {
  return "  texts.txt       page texts, credits line, folder name, archive names, volumes or volume-size\n"
         "  payload/        the files the primary archive installs\n"
         "  extra/          the files of the optional second archive\n"
         "  frame.tga       368 x 289, 24-bit, open areas pure red\n"
         "  mask.pbm        368 x 289 window outline, white cut away\n"
         "  font-small.tga  small font sheet, 10 pixels high, 24-bit\n"
         "  font-large.tga  large font sheet, 21 pixels high, 24-bit\n"
         "  stars/star1.tga .. star16.tga  16 x 16 (24-bit) down to 1 x 1 (16-bit)\n"
         "  logo.pbm        109 x 20, white pixels become the logo's dots\n"
         "  music.<ext>     the module, in any tracker format\n";
}

// Returns a filled plan even when problems were found; built-in files then stand in for rejected
// ones, so the caller has to look at `problems` before using it. A missing folder adds no problem
// by itself.
Plan CheckAuthorFolder(const fs::path& folder, const BuiltIn& builtIn, std::vector<std::string>& problems) {
  Plan plan;
  const bool present = fs::is_directory(folder);
  if (present) CheckLayout(folder, problems);

  const fs::path builtInTexts = builtIn.texts;
  // Read first because ReadAuthorTexts is given these texts as well.
  plan.texts = gen::ReadTexts(builtInTexts);
  fs::path textsFile = builtInTexts;
  if (present && fs::exists(folder / "texts.txt")) {
    try {
      plan.texts = gen::ReadAuthorTexts(folder / "texts.txt", plan.texts);
      // Changed only after the author's texts were read, so that CheckPagesFit names the file its
      // line numbers belong to.
      textsFile = folder / "texts.txt";
    } catch (const gen::SourceError& e) {
      problems.push_back(e.what());
    }
  }

  const fs::path base = present ? folder : fs::path();
  const TgaPicture frame = LoadPicture(base, builtIn, kFrame, plan, problems);
  const TgaPicture small = LoadPicture(base, builtIn, kSmallFont, plan, problems);
  const TgaPicture large = LoadPicture(base, builtIn, kLargeFont, plan, problems);
  // The star pictures themselves are not kept; the calls are made for their entries in the plan
  // and their problems. The rules run from 16 x 16 at 24 bits for star 1 to 1 x 1 at 16 bits for
  // star 16.
  for (int k = 1; k <= kStarCount; ++k) LoadPicture(base, builtIn, StarRule(k), plan, problems);
  // The plan holds the built-in path unless the author's sheet was accepted, so a sheet already
  // rejected for its size or depth is not checked again.
  const bool ownSmall = plan.files["FONT1"] != builtIn.assets / "FONT1.tga";
  const bool ownLarge = plan.files["FONT2"] != builtIn.assets / "FONT2.tga";
  const size_t before = problems.size();
  if (ownSmall) CheckFontSheet(plan.files["FONT1"], small, problems);
  if (ownLarge) CheckFontSheet(plan.files["FONT2"], large, problems);
  // True when the sheet checks added nothing. The page check lays its text with the large sheet's
  // glyphs, and a sheet that lacks some would bring up misleading problems there. A fault in the
  // small sheet holds it back too.
  const bool fontsGood = problems.size() == before;

  bool ownMask = false, ownLogo = false;
  plan.windowMask = ReadOwnOrBuiltIn(base / "mask.pbm", builtIn.assets / "WindowMask.pbm", ReadPbm, problems, ownMask);
  if (ownMask) CheckMask(base / "mask.pbm", plan.windowMask, problems);
  plan.logo = ReadOwnOrBuiltIn(base / "logo.pbm", builtIn.assets / "Logo.pbm", ReadPbm, problems, ownLogo);
  if (ownLogo) CheckLogo(base / "logo.pbm", plan.logo, problems);
  // A mask of the author's with the wrong size is still in the plan at this point, and CheckFrame
  // would index it by the window's size.
  const bool maskGood = plan.windowMask.width == kScreenWidth && plan.windowMask.height == kScreenHeight;
  const fs::path frameFile = plan.files["SCREEN"];
  // Runs for built-in pictures too, since the author may replace just one of the two and the pair
  // has to fit together. The words for the built-in outline go in as a path because they only
  // appear in the message.
  if (maskGood) CheckFrame(frameFile, frame.image, ownMask ? base / "mask.pbm" : "the built-in outline",
                           plan.windowMask, problems);
  // Also runs when the texts are built in: a new frame or large font alone can put a page line
  // outside the open area.
  if (fontsGood) CheckPagesFit(textsFile, plan.texts, large.image, frame.image, problems);

  const fs::path music = present ? MusicFile(folder) : fs::path();
  // The built-in module is entered first and replaced only once CheckModule has returned without
  // throwing.
  plan.files["MODULE"] = builtIn.assets / "MODULE.mod";
  if (!music.empty()) {
    try {
      CheckModule(music);
      plan.files["MODULE"] = music;
    } catch (const Problem& problem) {
      problems.push_back(problem.what());
    }
  }

  // The built-in second payload belongs to the built-in first one: an author's own payload comes
  // without the demo's extras.
  const fs::path demo = builtIn.demo;
  // Mere presence decides here: an empty payload folder counts as the author's own and is left to
  // CheckPayload to report.
  const bool ownPayload = present && fs::exists(folder / "payload");
  plan.payload = ownPayload ? folder / "payload" : demo / "payload";
  // An extra folder of the author's is used with either payload. With an own payload and no extra,
  // plan.extra stays empty, which means no second archive and nothing to check for it below.
  if (present && fs::exists(folder / "extra"))
    plan.extra = folder / "extra";
  else if (!ownPayload)
    plan.extra = demo / "extra";
  CheckPayload(plan.payload, problems);
  if (!plan.extra.empty()) CheckPayload(plan.extra, problems);
  return plan;
}

}  // namespace author
