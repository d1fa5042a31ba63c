// Presses on the words of each screen, the press rules, the drag zones, pointer tracking and Escape.
#include <QInputDialog>
#include <QTreeWidget>

#include "WindowFixture.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"

using namespace apptest;

namespace {

enum class Effect { None, ToFolderScreen, ToMenuScreen, Music, Closed, Install, NewFolderDialog, Abort };

const char* Name(Effect e) {
  static const char* names[] = {"none", "to folder screen", "to menu screen", "music toggled",
                                "closed", "installation run", "new-folder dialog", "abort"};
  return names[static_cast<int>(e)];
}

struct Rect {
  const char* name;
  int left, top, right, bottom;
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

bool InDragZones(int x, int y) { return (x >= 0 && x <= 199 && y >= 0 && y <= 25) || (x >= 200 && x <= 360 && y <= 16 && y >= 0); }

Effect Expected(int screen, int x, int y) {
  if (InDragZones(x, y)) return Effect::None;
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
    if (!form->Visible()) {
      Rebuild();
      ShowStill();
    }
    ScreenState = screen;
    // An installation started here extracts, if anything, into an empty folder of the test's.
    form->DirectoryListBox1->SetDirectory(target.str());
    form->ShowFolderControls(screen == FolderScreen);
    MusicOff = false;
    InstallAborted = false;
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
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  static Outcome Predict(int screen, Effect e) {
    Outcome o{true, screen, screen == FolderScreen, false, false, false, 0};
    switch (e) {
      case Effect::None: break;
      case Effect::ToFolderScreen: o.screen = FolderScreen, o.controls = true; break;
      case Effect::ToMenuScreen: o.screen = MenuScreen, o.controls = false; break;
      case Effect::Music: o.musicOff = true; break;
      case Effect::Closed: o = Outcome{false, screen, false, false, false, false, 0}; break;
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
    std::vector<BoxSeen> boxes;
    const DialogAnswers::Handler close = CloseAny(boxes);
    DialogAnswers answers({}, [&](QWidget* w) {
      dialogs += qobject_cast<QInputDialog*>(w) != nullptr;
      close(w);
    });
    Click(x, y);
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
      const std::pair<int, int> points[] = {{r.left, r.top},     {r.right, r.top},     {r.left, r.bottom},
                                            {r.right, r.bottom}, {cx, cy},             {r.left - 1, cy},
                                            {r.right + 1, cy},   {cx, r.top - 1},      {cx, r.bottom + 1}};
      for (auto [x, y] : points) {
        Enter(screen);
        SCOPED_TRACE(testing::Message() << screens[screen] << " screen, " << r.name << ", press at " << x << "," << y);
        const Effect expected = Expected(screen, x, y);
        EXPECT_TRUE(PressAt(x, y) == Predict(screen, expected)) << "expected " << Name(expected);
      }
    }
  }
}

TEST_F(Presses, OnlyThePlainLeftButtonActs) {
  struct Case {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons held;
  } cases[] = {{"shift", Qt::LeftButton, Qt::ShiftModifier, Qt::NoButton},
               {"ctrl", Qt::LeftButton, Qt::ControlModifier, Qt::NoButton},
               {"alt", Qt::LeftButton, Qt::AltModifier, Qt::NoButton},
               {"right button", Qt::RightButton, Qt::NoModifier, Qt::NoButton},
               {"middle button", Qt::MiddleButton, Qt::NoModifier, Qt::NoButton},
               {"left with right held", Qt::LeftButton, Qt::NoModifier, Qt::RightButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(MenuScreen);
    Press(230, 20, c.button, c.modifiers, c.held);
    Release(230, 20, c.button);
    EXPECT_EQ(ScreenState, MenuScreen);
    EXPECT_FALSE(form->DirectoryListBox1->Visible());
  }
  Click(230, 20);
  EXPECT_EQ(ScreenState, FolderScreen);
}

TEST_F(Presses, ADoubleClickOnTheMusicWordTogglesOnce) {
  Enter(MenuScreen);
  DoubleClick(290, 20);
  EXPECT_TRUE(MusicOff);
  DoubleClick(290, 20);
  EXPECT_FALSE(MusicOff);
}

TEST_F(Presses, TheWordsAnswerToTheTrackedPointerNotThePressPosition) {
  Enter(MenuScreen);
  Move(314, 20);
  // The toolkit hit-tests the press itself, so a press lands where the pointer is; the word
  // acts on PointerX and PointerY, which a handler called directly shows.
  form->FormMouseDown(form, mbLeft, TShiftState{ssLeft}, 10, 200);
  EXPECT_FALSE(form->Visible()) << "quit at x = 313..353 closes";
}

TEST_F(Presses, DragZonesMoveTheWindowAndNeverReachTheWords) {
  Enter(MenuScreen);
  int reached = 0;
  const TMouseEvent inner = form->OnMouseDown;
  form->OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    ++reached;
    inner(s, b, sh, x, y);
  };
  for (int y = 0; y <= 25; y += 5)
    for (int x = 0; x <= 360; x += 8) {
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
  const int left = form->Left(), top = form->Top();
  Press(250, 10);
  QMouseEvent move(QEvent::MouseMove, QPointF(290, 40), QPointF(Window()->mapToGlobal(QPoint(290, 40))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Window(), &move);
  Release(290, 40);
  EXPECT_EQ(form->Left(), left + 40);
  EXPECT_EQ(form->Top(), top + 30);

  // Just outside the zones the press is the window's own.
  for (auto [x, y] : {std::pair{200, 17}, {100, 26}, {355, 20}}) {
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
  Leave();
  EXPECT_EQ(form->PointerX, -10);
  EXPECT_EQ(form->PointerY, -10);

  Enter(FolderScreen);
  Move(250, 20);
  for (TControl* control : {static_cast<TControl*>(form->DirectoryListBox1), static_cast<TControl*>(form->DriveComboBox1)}) {
    Move(250, 20);
    ASSERT_EQ(form->PointerX, 250);
    auto* widget = static_cast<QWidget*>(control->Handle());
    QEnterEvent enter(QPointF(5, 5), QPointF(widget->mapTo(Window(), QPoint(5, 5))),
                      QPointF(widget->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(widget, &enter);
    EXPECT_EQ(form->PointerX, -10);
    EXPECT_EQ(form->PointerY, -10);
  }
}

TEST_F(Presses, EscapeClosesTheMenuGoesBackFromTheFolderScreenAndAbortsAnInstallation) {
  for (int screen = 0; screen < 3; ++screen) {
    Enter(screen);
    // With no word lit, Enter and Space choose nothing; other keys do nothing.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Q, Qt::Key_F1}) QTest::keyClick(Window(), key);
    ASSERT_TRUE(form->Visible()) << "screen " << screen;
    ASSERT_EQ(ScreenState, screen);
    QTest::keyClick(Window(), Qt::Key_Escape);
    if (screen == FolderScreen) {
      EXPECT_TRUE(form->Visible());
      EXPECT_EQ(ScreenState, MenuScreen);
      EXPECT_FALSE(form->DirectoryListBox1->Visible());
      QTest::keyClick(Window(), Qt::Key_Escape);
    } else if (screen == InstallingScreen) {
      EXPECT_TRUE(form->Visible());
      EXPECT_TRUE(InstallAborted);
      continue;
    }
    EXPECT_FALSE(form->Visible()) << "screen " << screen;
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{}) << "the temporary files go at close";
  }
}

TEST_F(Presses, EscapeGoesBackWhileTheFolderListHasTheFocus) {
  Enter(FolderScreen);
  QApplication::setActiveWindow(Window());
  form->DirectoryListBox1->SetFocus();
  auto* list = static_cast<QWidget*>(form->DirectoryListBox1->Handle());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list; }));
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(ScreenState, MenuScreen);
}

TEST_F(Presses, BackReturnsToTheMenuAndTheFolderListKeepsItsFolder) {
  Enter(MenuScreen);
  Click(230, 20);
  ASSERT_EQ(ScreenState, FolderScreen);
  EXPECT_TRUE(form->DirectoryListBox1->Visible() && form->DirectoryListBox1->Enabled());
  EXPECT_TRUE(form->DriveComboBox1->Visible() && form->DriveComboBox1->Enabled());
  form->DirectoryListBox1->SetDirectory(temp.str());
  Click(230, 20);
  EXPECT_EQ(ScreenState, MenuScreen);
  EXPECT_FALSE(form->DirectoryListBox1->Visible() || form->DirectoryListBox1->Enabled());
  EXPECT_FALSE(form->DriveComboBox1->Visible() || form->DriveComboBox1->Enabled());
  Click(230, 20);
  EXPECT_EQ(form->DirectoryListBox1->Directory(), temp.str());
}
