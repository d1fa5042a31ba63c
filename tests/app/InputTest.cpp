// Presses on the words of each screen, the press rules, the drag zones, pointer tracking and Escape.
#include <ostream>

#include "WindowFixture.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"

using namespace apptest;

namespace {

// The enumerators double as indexes into the string table in Name, so their order and that table's
// order must change together.
enum class Effect { None, ToFolderScreen, ToMenuScreen, Music, Closed, Install, NewFolderDialog, Abort };

const char* Name(Effect e) {
  static const char* names[] = {"none", "to folder screen", "to menu screen", "music toggled",
                                "closed", "installation run", "new-folder dialog", "abort"};
  return names[static_cast<int>(e)];
}

// A named hot area in window coordinates. The name only serves the failure messages.
struct Rect {
  const char* name;
  int left, top, right, bottom;
  // Both edges count, so neighbours in Rects sit one pixel apart: x = 260 belongs to
  // "install/back" and x = 261 to "music".
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The hot rectangles, inclusive.
const Rect Rects[] = {{"install/back", 200, 16, 260, 26},
                      {"music", 261, 16, 312, 26},
                      {"quit/abort", 313, 16, 353, 26},
                      {"folder install", 240, 71, 292, 79},
                      {"new folder", 240, 90, 320, 100}};

// What a press on each rectangle does, per screen.
const Effect Actions[3][5] = {
    /* menu */ {Effect::ToFolderScreen, Effect::Music, Effect::Closed, Effect::None, Effect::None},
    /* folder */ {Effect::ToMenuScreen, Effect::Music, Effect::Closed, Effect::Install, Effect::NewFolderDialog},
    /* installing */ {Effect::None, Effect::Music, Effect::Abort, Effect::None, Effect::None},
};

// Zone A covers x 0 to 199 down to y = 25, zone B covers x 200 to 360 down to y = 16. Zone B takes
// the first row of the three top words, whose rectangles begin at y = 16.
bool InDragZones(int x, int y) { return (x >= 0 && x <= 199 && y >= 0 && y <= 25) || (x >= 200 && x <= 360 && y <= 16 && y >= 0); }

// Works out the effect of a press from the tables alone, so the window's behaviour is compared
// with a separate model. The zones are asked first because they overlap the words: on the menu
// (230, 16) gives None although "install/back" contains it, while (230, 17) gives ToFolderScreen.
Effect Expected(int screen, int x, int y) {
  if (InDragZones(x, y)) return Effect::None;
  // The index r picks the column in Actions as well, so Rects and the columns must keep the same
  // order and length. The rectangles do not overlap, so the first hit is the only one.
  for (int r = 0; r < 5; ++r)
    if (Rects[r].Contains(x, y)) return Actions[screen][r];
  return Effect::None;
}

class Presses : public WindowTest {
 protected:
  ScratchFolder target;

  void SetUp() override {
    WindowTest::SetUp();
    ShowStill();
  }

  // Puts the window on a screen in the state it has there.
  void Enter(int screen) {
    // A press that closed the window leaves it hidden, and the next case needs a new one that is
    // shown.
    if (!form->Visible()) {
      Rebuild();
      ShowStill();
    }
    // The screen is set directly instead of by pressing words, so the folder controls have to be
    // switched to match by hand below.
    ScreenState = screen;
    // An installation started here extracts, if anything, into an empty folder of the test's.
    form->DirectoryListBox1->SetDirectory(target.str());
    form->ShowFolderControls(screen == FolderScreen);
    // These flags outlive a single press. They are reset so that one music press yields musicOff =
    // true, which is what Predict expects.
    MusicOff = false;
    InstallAborted = false;
    // PressAt takes a non-empty TargetFolder as the sign that an installation ran, so a value left
    // from an earlier case would be misread.
    TargetFolder.clear();
  }

  // What the window looks like after a press, in the terms the actions change.
  struct Outcome {
    bool open;
    int screen;
    bool controls;
    bool musicOff;
    bool aborted;
    bool installed;
    int dialogs;
    // The defaulted comparison covers every field, so a field added to Outcome must be filled in
    // by both Predict and PressAt.
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& o) {
      return out << (o.open ? "open" : "closed") << ", screen " << o.screen << (o.controls ? ", controls" : "")
                 << (o.musicOff ? ", music off" : "") << (o.aborted ? ", aborted" : "")
                 << (o.installed ? ", installed" : "") << ", " << o.dialogs << " dialogs";
    }
  };

  // Starts from the state Enter leaves behind and changes only what the effect touches, so a press
  // with an unexpected side effect also fails the comparison.
  static Outcome Predict(int screen, Effect e) {
    Outcome o{true, screen, screen == FolderScreen, false, false, false, 0};
    switch (e) {
      case Effect::None: break;
      case Effect::ToFolderScreen: o.screen = FolderScreen, o.controls = true; break;
      case Effect::ToMenuScreen: o.screen = MenuScreen, o.controls = false; break;
      case Effect::Music: o.musicOff = true; break;
      // The false and zero values match the fixed Outcome that PressAt returns for a hidden
      // window.
      case Effect::Closed: o = Outcome{false, screen, false, false, false, false, 0}; break;
      // The run is over when the press returns, so the expected screen is the menu again, with the
      // folder controls hidden.
      case Effect::Install: o.installed = true, o.screen = MenuScreen, o.controls = false; break;
      case Effect::NewFolderDialog: o.dialogs = 1; break;
      case Effect::Abort: o.aborted = true; break;
    }
    return o;
  }

  // Presses the left button at (x, y). Dialogs that open are cancelled or closed; only the
  // new-folder dialog counts, since an installation run may report what it finds.
  Outcome PressAt(int x, int y) {
    int dialogs = 0;
    std::vector<drive::Dialog> boxes;
    // The closing handler is wrapped by the lambda below, so that each dialog is counted before it
    // is dismissed.
    const DialogAnswers::Handler close = CloseAny(boxes);
    DialogAnswers answers({}, [&](const drive::Dialog& d) {
      dialogs += d.input;
      close(d);
    });
    Click(x, y);
    // Once the window is hidden only the screen is still read; the other fields get the constants
    // Predict uses for Closed.
    if (!form->Visible()) return Outcome{false, ScreenState, false, false, false, false, 0};
    return Outcome{true, ScreenState, form->DirectoryListBox1->Visible(), MusicOff, InstallAborted,
                   !TargetFolder.empty(), dialogs};
  }
};

}  // namespace

TEST_F(Presses, EveryRectangleActsPerScreenAndNothingElseDoes) {
  const char* screens[] = {"menu", "folder", "installing"};
  for (int screen = 0; screen < 3; ++screen) {
    for (const Rect& r : Rects) {
      const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
      // The four corners and the centre lie inside, and the last four points lie one pixel beyond
      // each side. A point outside one rectangle may hit its neighbour: right of "install/back" is
      // (261, 21), where Expected returns Music.
      const std::pair<int, int> points[] = {{r.left, r.top},     {r.right, r.top},     {r.left, r.bottom},
                                            {r.right, r.bottom}, {cx, cy},             {r.left - 1, cy},
                                            {r.right + 1, cy},   {cx, r.top - 1},      {cx, r.bottom + 1}};
      for (auto [x, y] : points) {
        // The state is set up again for each point, since the press before may have changed the
        // screen or closed the window.
        Enter(screen);
        SCOPED_TRACE(testing::Message() << screens[screen] << " screen, " << r.name << ", press at " << x << "," << y);
        const Effect expected = Expected(screen, x, y);
        const Outcome outcome = PressAt(x, y);
        EXPECT_TRUE(outcome == Predict(screen, expected)) << "expected " << Name(expected) << ", got " << outcome;
      }
    }
  }
}

TEST_F(Presses, OnlyThePlainLeftButtonActs) {
  using drive::Button;
  struct Case {
    const char* what;
    Button button;
    unsigned modifiers;
    bool rightHeld;
  } cases[] = {{"shift", Button::Left, drive::kShift, false},
               {"ctrl", Button::Left, drive::kCtrl, false},
               {"alt", Button::Left, drive::kAlt, false},
               {"right button", Button::Right, drive::kNone, false},
               {"middle button", Button::Middle, drive::kNone, false},
               {"left with right held", Button::Left, drive::kNone, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(MenuScreen);
    // The right button goes down first, so it is already held when the left press arrives.
    if (c.rightHeld) Press(230, 20, Button::Right);
    Press(230, 20, c.button, c.modifiers);
    Release(230, 20, c.button);
    if (c.rightHeld) Release(230, 20, Button::Right);
    EXPECT_EQ(ScreenState, MenuScreen);
    EXPECT_FALSE(form->DirectoryListBox1->Visible());
  }
  // A plain click at the same point does act, which shows that the refusals above come from the
  // button or modifier and not from the place.
  Click(230, 20);
  EXPECT_EQ(ScreenState, FolderScreen);
}

// If the second press of the pair toggled too, the two would cancel out and MusicOff would still
// be false after the first double click.
TEST_F(Presses, ADoubleClickOnTheMusicWordTogglesOnce) {
  Enter(MenuScreen);
  DoubleClick(290, 20);
  EXPECT_TRUE(MusicOff);
  DoubleClick(290, 20);
  EXPECT_FALSE(MusicOff);
}

TEST_F(Presses, TheWordsAnswerToTheTrackedPointerNotThePressPosition) {
  Enter(MenuScreen);
  // This places the tracked pointer on "quit", while the call below passes (10, 200), which lies
  // on no word.
  Move(314, 20);
  // The toolkit hit-tests the press itself, so a press lands where the pointer is; the word
  // acts on PointerX and PointerY, which a handler called directly shows.
  form->FormMouseDown(form, mbLeft, TShiftState{ssLeft}, 10, 200);
  EXPECT_FALSE(form->Visible()) << "quit at x = 313..353 closes";
}

TEST_F(Presses, DragZonesMoveTheWindowAndNeverReachTheWords) {
  Enter(MenuScreen);
  int reached = 0;
  // The form's own handler is kept and called from the counting one, so presses that do get
  // through still have their normal effect.
  const TMouseEvent inner = form->OnMouseDown;
  form->OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    ++reached;
    inner(s, b, sh, x, y);
  };
  for (int y = 0; y <= 25; y += 5)
    for (int x = 0; x <= 360; x += 8) {
      // Zone B ends at y = 16, so lower rows are clamped to it from x = 200 on: (208, 25) becomes
      // (208, 16), while (192, 25) stays in zone A.
      const int py = x >= 200 ? std::min(y, 16) : y;
      Press(x, py);
      Release(x, py);
      ASSERT_EQ(reached, 0) << "a press at " << x << "," << py << " reached FormMouseDown";
    }
  // The top words' first row and the strip right of "quit" belong to zone B.
  for (auto [x, y] : {std::pair{210, 16}, {290, 16}, {330, 16}, {354, 5}, {360, 16}, {199, 25}}) {
    Press(x, y);
    Release(x, y);
  }
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_FALSE(MusicOff);
  EXPECT_TRUE(form->Visible());

  // Dragging there moves the window.
  form->SetPos(100, 100);
  // The distance is measured from the position read back here. The drag from (250, 10) to (290,
  // 40) must add 40 to the left and 30 to the top.
  const int left = form->Left(), top = form->Top();
  drive::Drag(*form, 250, 10, 290, 40);
  EXPECT_TRUE(drive::WaitFor([&] { return form->Left() == left + 40 && form->Top() == top + 30; }))
      << "the window lies at " << form->Left() << "," << form->Top() << ", from " << left << "," << top;

  // Just outside the zones the press is the window's own.
  for (auto [x, y] : {std::pair{200, 17}, {100, 26}, {355, 20}}) {
    // The first point is on the "install/back" word and opens the folder screen; the other two
    // touch no rectangle. All three must reach the handler, hence the count of 3.
    Press(x, y);
    Release(x, y);
  }
  EXPECT_EQ(reached, 3);
}

TEST_F(Presses, ThePointerIsTrackedAndReadsAwayOffTheWindowOrOverAFolderControl) {
  EXPECT_EQ(form->PointerX, 0);
  EXPECT_EQ(form->PointerY, 0);
  Move(123, 200);
  EXPECT_EQ(form->PointerX, 123);
  EXPECT_EQ(form->PointerY, 200);
  Move(50, 10);  // a title-bar point is tracked too
  EXPECT_EQ(form->PointerX, 50);
  EXPECT_EQ(form->PointerY, 10);
  // Away from the window both coordinates read -10, a point that no hot rectangle or drag zone
  // contains.
  drive::Leave();
  EXPECT_EQ(form->PointerX, -10);
  EXPECT_EQ(form->PointerY, -10);

  Enter(FolderScreen);
  Move(250, 20);
  for (TControl* control : {static_cast<TControl*>(form->DirectoryListBox1), static_cast<TControl*>(form->DriveComboBox1)}) {
    // The round before left the pointer at -10, so it is put back on the window first; otherwise
    // the second control would pass without doing anything.
    Move(250, 20);
    ASSERT_EQ(form->PointerX, 250);
    drive::Enter(*control);
    EXPECT_EQ(form->PointerX, -10);
    EXPECT_EQ(form->PointerY, -10);
  }
}

TEST_F(Presses, EscapeClosesTheMenuGoesBackFromTheFolderScreenAndAbortsAnInstallation) {
  for (int screen = 0; screen < 3; ++screen) {
    Enter(screen);
    // With no word lit, Enter and Space choose nothing; other keys do nothing.
    for (uint16_t key : {uint16_t(VK_RETURN), uint16_t(VK_SPACE), uint16_t('Q'), uint16_t(VK_F1)}) drive::Key(key);
    ASSERT_TRUE(form->Visible()) << "screen " << screen;
    ASSERT_EQ(ScreenState, screen);
    drive::Key(VK_ESCAPE);
    if (screen == FolderScreen) {
      EXPECT_TRUE(form->Visible());
      EXPECT_EQ(ScreenState, MenuScreen);
      EXPECT_FALSE(form->DirectoryListBox1->Visible());
      // The first Escape only went back to the menu, so a second one is needed to reach the
      // closing checks below.
      drive::Key(VK_ESCAPE);
    } else if (screen == InstallingScreen) {
      EXPECT_TRUE(form->Visible());
      EXPECT_TRUE(InstallAborted);
      // An aborted installation leaves the window open, so the checks for a closed window do not
      // apply.
      continue;
    }
    EXPECT_FALSE(form->Visible()) << "screen " << screen;
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{}) << "the temporary files go at close";
  }
}

TEST_F(Presses, EscapeGoesBackWhileTheFolderListHasTheFocus) {
  Enter(FolderScreen);
  form->DirectoryListBox1->SetFocus();
  // The key must arrive while the list really holds the focus, or the test would only repeat the
  // plain Escape case.
  ASSERT_TRUE(drive::WaitFor([&] { return drive::Focused(*form->DirectoryListBox1); }));
  drive::Key(VK_ESCAPE);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(ScreenState, MenuScreen);
}

TEST_F(Presses, BackReturnsToTheMenuAndTheFolderListKeepsItsFolder) {
  Enter(MenuScreen);
  Click(230, 20);
  ASSERT_EQ(ScreenState, FolderScreen);
  EXPECT_TRUE(form->DirectoryListBox1->Visible() && form->DirectoryListBox1->Enabled());
  EXPECT_TRUE(form->DriveComboBox1->Visible() && form->DriveComboBox1->Enabled());
  // The folder is changed while the list is visible, so the last check can tell a kept folder from
  // one that was reset on the way through the menu.
  form->DirectoryListBox1->SetDirectory(temp.str());
  Click(230, 20);
  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_FALSE(form->DirectoryListBox1->Visible() || form->DirectoryListBox1->Enabled());
  EXPECT_FALSE(form->DriveComboBox1->Visible() || form->DriveComboBox1->Enabled());
  Click(230, 20);
  EXPECT_EQ(form->DirectoryListBox1->Directory(), temp.str());
}
