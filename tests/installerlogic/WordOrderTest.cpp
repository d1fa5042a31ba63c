#include "app/WordOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Where Tab goes from None, step by step, until it comes round.
std::vector<TStop> Round(int32_t screen, bool forward, bool wordsOnly) {
  std::vector<TStop> seen;
  TStop stop = TStop::None;
  for (int i = 0; i < 20; ++i) {
    stop = NextStop(screen, stop, forward, wordsOnly);
    if (!seen.empty() && stop == seen.front()) break;
    seen.push_back(stop);
  }
  return seen;
}

using S = TStop;

TEST(WordOrder, TabGoesRoundEachScreenFromItsInstall) {
  struct Case {
    int32_t screen;
    bool forward;
    bool wordsOnly;
    std::vector<TStop> order;
  } const cases[] = {
      {MenuScreen, true, false, {S::MenuInstall, S::Music, S::Quit}},
      {MenuScreen, false, false, {S::Quit, S::Music, S::MenuInstall}},
      {MenuScreen, true, true, {S::MenuInstall, S::Music, S::Quit}},
      {FolderScreen, true, false,
       {S::FolderInstall, S::NewFolder, S::FolderList, S::DriveList, S::Back, S::Music, S::Quit}},
      {FolderScreen, false, false,
       {S::Quit, S::Music, S::Back, S::DriveList, S::FolderList, S::NewFolder, S::FolderInstall}},
      {FolderScreen, true, true, {S::FolderInstall, S::NewFolder, S::Back, S::Music, S::Quit}},
      {FolderScreen, false, true, {S::Quit, S::Music, S::Back, S::NewFolder, S::FolderInstall}},
      {InstallingScreen, true, false, {S::None}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen << (c.forward ? " forward" : " backward")
                                    << (c.wordsOnly ? " words only" : ""));
    EXPECT_EQ(Round(c.screen, c.forward, c.wordsOnly), c.order);
  }
}

TEST(WordOrder, FromAStopTheScreenLacksTheKeysStartAgain) {
  // The folder screen's words lit when the menu returns: the menu's first or last word follows.
  EXPECT_EQ(NextStop(MenuScreen, S::NewFolder, true, false), S::MenuInstall);
  EXPECT_EQ(NextStop(MenuScreen, S::FolderList, false, false), S::Quit);
  // Arrows from inside the lists go on to the next word, not into the other list.
  EXPECT_EQ(NextStop(FolderScreen, S::FolderList, true, true), S::Back);
  EXPECT_EQ(NextStop(FolderScreen, S::DriveList, false, true), S::NewFolder);
}

TEST(WordOrder, EachWordIsFoundUnderItsOwnHotRectangleAndLightsThere) {
  for (const int32_t screen : {MenuScreen, FolderScreen}) {
    for (const TStop stop : TabStops(screen)) {
      const TButtonRect rect = HotRectOf(stop);
      if (stop == S::FolderList || stop == S::DriveList) {
        EXPECT_FALSE(rect.Contains(PointerAway, PointerAway));
        continue;
      }
      // The point the keys put the pointer on is the word's, and no title bar.
      const int32_t x = (rect.Left + rect.Right) / 2;
      const int32_t y = (rect.Top + rect.Bottom) / 2;
      EXPECT_EQ(WordAt(screen, x, y), stop) << "screen " << screen;
      EXPECT_FALSE(InDragZone(x, y));
      EXPECT_EQ(WordAt(screen, rect.Left, rect.Top), stop);
      EXPECT_EQ(WordAt(screen, rect.Right, rect.Bottom), stop);
    }
  }
  EXPECT_EQ(WordAt(MenuScreen, 260, 75), S::None);  // the folder screen's "install" is not on the menu
  EXPECT_EQ(WordAt(MenuScreen, 230, 21), S::MenuInstall);
  EXPECT_EQ(WordAt(FolderScreen, 230, 21), S::Back);
  EXPECT_EQ(WordAt(FolderScreen, PointerAway, PointerAway), S::None);
  EXPECT_EQ(WordAt(InstallingScreen, 330, 21), S::None);
}

}  // namespace
