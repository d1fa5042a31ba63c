// Forms: creation order, hit testing and drag zones, mouse and keyboard events, closing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <stdexcept>
#include <vector>

#include "Support.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/ShapeForm.h"

namespace {

// Every test drives a real form with simulated pointer or key input through drive, then checks
// what the form's handlers wrote into plain vectors, counters and flags. DragZoneForm and KeyForm
// bundle a form with such recorders for the mouse and keyboard tests, and Recorder logs a
// component's life. Handlers go in before the form is shown, so the first events already reach
// them. Where the window system or a dialog answers later, the tests poll with WaitFor before they
// check. Application is shared, so a test that depends on its title sets it first.
struct Press {
  TMouseButton button;
  TShiftState shift;
  int x, y;
};

// A form with the installer's two drag zones, recording what reaches it.
using Point = std::pair<int, int>;

// The handlers capture this, so an instance must stay where it was built; the tests keep it as a
// local.
struct DragZoneForm {
  TForm form{nullptr};
  std::optional<Point> lastHitTest;
  std::vector<Press> presses;
  std::vector<Point> moves;
  int leaves = 0;

  DragZoneForm() {
    // The result comes in as htClient and is changed only inside a zone, so returning without
    // touching it means client area.
    form.OnHitTest = [this](TObject* sender, int x, int y, THitTest& result) {
      EXPECT_EQ(sender, &form);
      EXPECT_EQ(result, htClient);
      lastHitTest = Point(x, y);
      // Both ends count: column 199 with row 25 is still in this zone, while 200, 17 is in
      // neither, because the second zone starts at column 200 and ends at row 16.
      const bool zoneA = x >= 0 && x <= 199 && y >= 0 && y <= 25;
      const bool zoneB = x >= 200 && x <= 360 && y >= 0 && y <= 16;
      if (zoneA || zoneB) result = htCaption;
    };
    form.OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { presses.push_back({b, s, x, y}); };
    form.OnMouseMove = [this](TObject*, TShiftState, int x, int y) { moves.emplace_back(x, y); };
    form.OnMouseLeave = [this](TObject*) { ++leaves; };
    test::ShowForm(form);
  }
  void Move(Point p) { drive::Move(form, p.first, p.second); }
  void Click(Point p, drive::Button b = drive::Button::Left, unsigned m = drive::kNone) {
    drive::Click(form, p.first, p.second, b, m);
  }
};

}  // namespace

TEST(Form, EveryPointerMoveOverTheFormIsHitTestedInClientCoordinates) {
  DragZoneForm f;
  // The points sit on both sides of the zone edges, such as 250, 16 against 250, 17, and include
  // the form's last pixel, 367, 288.
  struct Case {
    Point at;
    bool caption;
  } cases[] = {{{0, 0}, true},     {{199, 25}, true},  {{200, 16}, true},   {{250, 16}, true}, {{360, 0}, true},
               {{250, 17}, false}, {{200, 26}, false}, {{361, 5}, false},   {{100, 26}, false}, {{367, 288}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.first << "," << c.at.second);
    f.lastHitTest.reset();
    f.moves.clear();
    f.Move(c.at);
    // An empty optional never equals a point, so this also fails when no hit test took place.
    EXPECT_EQ(f.lastHitTest, c.at);
    // A move over a title bar is not a move over the client area.
    EXPECT_EQ(f.moves.size(), c.caption ? 0u : 1u);
  }
}

TEST(Form, PressesInADragZoneMoveTheWindowAndNeverReachOnMouseDown) {
  DragZoneForm f;
  f.form.SetPos(100, 100);
  int startX = 0, startY = 0;
  // The start is read back, so the checks below measure the distance moved and do not rely on the
  // window landing at 100, 100.
  drive::Origin(f.form, startX, startY);
  // The window system moves the window under the pointer: the second point lies 30, 20 further on screen.
  drive::Press(f.form, 50, 10);
  drive::Move(f.form, 80, 30);
  ASSERT_TRUE(test::WaitFor([&] {
    int x = 0, y = 0;
    drive::Origin(f.form, x, y);
    return x == startX + 30 && y == startY + 20;
  }));
  // The window has followed by 30, 20, so the pointer that was sent to 80, 30 now lies at 50, 10
  // in client coordinates again.
  drive::Release(f.form, 50, 10);
  EXPECT_TRUE(test::WaitFor([&] { return f.form.Left() == startX + 30; }));
  EXPECT_TRUE(f.presses.empty());

  // A word under drag zone B (y = 16) drags too; other buttons there do nothing.
  f.Click({250, 16});
  f.Click({250, 16}, drive::Button::Right);
  EXPECT_TRUE(f.presses.empty());
  // After the drag the client area answers again.
  f.Click({250, 20});
  // Row 20 is below zone B's last row, 16, and column 250 is past zone A, so this press is an
  // ordinary client press.
  ASSERT_EQ(f.presses.size(), 1u);
}

TEST(Form, ClientPressesCarryButtonShiftStateAndPosition) {
  DragZoneForm f;
  struct Case {
    drive::Button button;
    unsigned modifiers;
    TMouseButton expectedButton;
    // The state includes the button being pressed as well as the modifier: a left press with Shift
    // gives both ssLeft and ssShift.
    TShiftState expectedShift;
  } cases[] = {
      {drive::Button::Left, drive::kNone, mbLeft, {ssLeft}},
      {drive::Button::Left, drive::kShift, mbLeft, {ssLeft, ssShift}},
      {drive::Button::Left, drive::kCtrl, mbLeft, {ssLeft, ssCtrl}},
      {drive::Button::Left, drive::kAlt, mbLeft, {ssLeft, ssAlt}},
      {drive::Button::Right, drive::kNone, mbRight, {ssRight}},
      {drive::Button::Middle, drive::kNone, mbMiddle, {ssMiddle}},
  };
  for (const Case& c : cases) {
    f.presses.clear();
    f.Click({280, 20}, c.button, c.modifiers);
    // Stops the test here if nothing arrived, since the lines below index the first press.
    ASSERT_EQ(f.presses.size(), 1u);
    EXPECT_EQ(f.presses[0].button, c.expectedButton);
    EXPECT_EQ(f.presses[0].shift, c.expectedShift);
    EXPECT_EQ(f.presses[0].x, 280);
    EXPECT_EQ(f.presses[0].y, 20);
  }
  // The pointer was hit-tested at the press itself.
  EXPECT_EQ(f.lastHitTest, Point(280, 20));
}

TEST(Form, TheSecondPressOfADoubleClickIsMarkedDouble) {
  DragZoneForm f;
  drive::DoubleClick(f.form, 280, 20);
  // A double click raises OnMouseDown twice; only the ssDouble flag tells the second press from
  // the first.
  ASSERT_EQ(f.presses.size(), 2u);
  EXPECT_EQ(f.presses[0].shift, (TShiftState{ssLeft}));
  EXPECT_EQ(f.presses[1].shift, (TShiftState{ssLeft, ssDouble}));
}

TEST(Form, CutAwayPartsOfAShapedFormTakeNoInput) {
  DragZoneForm f;
  auto* shape = new TOrganicShapeFormLight(&f.form);
  TBitmap& mask = shape->Mask();
  mask.SetPixelFormat(TPixelFormat::pf15bit);
  mask.SetWidth(368);
  mask.SetHeight(289);
  // Pixels are two bytes wide, so stepping a uint16_t pointer by 367 reaches the last column of
  // the last row.
  uint16_t* bottomRight = reinterpret_cast<uint16_t*>(mask.ScanLine(288)) + 367;
  *bottomRight = 0x7FFF;  // white: cut away
  shape->SetApplyMaskToForm(true);

  f.lastHitTest.reset();
  f.Move({367, 288});
  f.Click({367, 288});
  EXPECT_FALSE(f.lastHitTest.has_value());
  EXPECT_TRUE(f.presses.empty());
  // The direct neighbour still answers, which shows that just the one white pixel was cut away.
  f.Click({366, 288});
  EXPECT_EQ(f.presses.size(), 1u);
}

TEST(Form, LeavingTheFormOrEnteringAControlIsAMouseLeave) {
  DragZoneForm f;
  auto* list = new TDirectoryListBox(&f.form);
  list->SetBounds(32, 64, 177, 161);
  // The pointer starts on bare form: the list covers columns 32 to 208 and rows 64 to 224.
  f.Move({300, 150});
  // Zeroed after the move, so leaves raised during setup do not count.
  f.leaves = 0;
  drive::Leave();
  EXPECT_EQ(f.leaves, 1);
  // Entering the form itself hit-tests the point instead.
  f.Move({300, 100});
  EXPECT_EQ(f.leaves, 1);
  EXPECT_EQ(f.lastHitTest, Point(300, 100));
  // The pointer is still within the form's rectangle, yet going onto the control counts as leaving
  // the form's own area.
  drive::Enter(*list);
  EXPECT_EQ(f.leaves, 2);
}

TEST(Form, AFailingHandlerIsReportedAndTheFormGoesOn) {
  DragZoneForm f;
  Application->SetTitle("Install");
  f.form.OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {
    throw std::runtime_error("unable to create directory: File exists");
  };
  // Must exist before the click, because the click is what brings up the dialog it answers.
  testsupport::DialogAnswers answers;
  f.Click({280, 100});
  ASSERT_TRUE(test::WaitFor([&] { return answers.Answered() == 1; }));
  EXPECT_EQ(answers.Seen()[0].caption, "Install");
  EXPECT_EQ(answers.Seen()[0].text, "unable to create directory: File exists");
  EXPECT_EQ(answers.Seen()[0].icon, MB_ICONERROR);
}

namespace {

// A form with a focused folder list, recording the keys the form sees.
struct KeyForm {
  TForm form{nullptr};
  // Declared after form, which it needs as its owner: members are initialised in declaration
  // order.
  TDirectoryListBox* list = new TDirectoryListBox(&form);
  std::vector<uint16_t> keys;
  bool swallow = false;

  KeyForm() {
    list->SetBounds(32, 64, 177, 161);
    form.OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      keys.push_back(key);
      // The key is passed by reference, and setting it to 0 marks it as used up.
      if (swallow) key = 0;
    };
    test::ShowForm(form);
    list->SetFocus();
  }
};

}  // namespace

TEST(FormKeys, TheFormGetsKeysWhenNoControlHasFocus) {
  TForm form(nullptr);
  std::vector<std::pair<uint16_t, TShiftState>> keys;
  form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState shift) { keys.emplace_back(key, shift); };
  test::ShowForm(form);
  drive::Key(VK_ESCAPE);
  drive::Key('A', drive::kShift);
  // Pressing A with Shift gives two key events, and the first, for Shift itself, already carries
  // ssShift.
  const std::vector<std::pair<uint16_t, TShiftState>> expected = {
      {VK_ESCAPE, {}}, {VK_SHIFT, {ssShift}}, {'A', {ssShift}}};
  EXPECT_EQ(keys, expected);
}

TEST(FormKeys, KeysArriveAsVirtualKeyCodes) {
  TForm form(nullptr);
  std::vector<uint16_t> keys;
  form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
  test::ShowForm(form);
  const uint16_t pressed[] = {VK_ESCAPE, VK_RETURN, 'A', 'Z', '0', VK_SPACE, VK_F1, VK_F12, VK_LEFT, VK_DOWN,
                              VK_DELETE, VK_PRIOR, VK_BACK, VK_TAB};
  for (uint16_t key : pressed) {
    keys.clear();
    drive::Key(key);
    EXPECT_EQ(keys, (std::vector<uint16_t>{key})) << key;
  }
}

TEST(FormKeys, WithPreviewTheFormSeesAFocusedControlsKeysOnce) {
  KeyForm f;
  // Without this check the test could pass for the wrong reason, since an unfocused list would
  // leave the key to the form anyway.
  ASSERT_TRUE(test::WaitFor([&] { return drive::Focused(*f.list); }));
  f.form.SetKeyPreview(true);
  drive::Key(VK_ESCAPE);
  EXPECT_EQ(f.keys, (std::vector<uint16_t>{VK_ESCAPE}));
}

TEST(FormKeys, APreviewedKeyIsNotSeenAgainWhenTheControlPassesItOn) {
  KeyForm f;
  ASSERT_TRUE(test::WaitFor([&] { return drive::Focused(*f.list); }));
  f.form.SetKeyPreview(true);
  // Hiding the control takes the focus from it while its key is still on the way.
  f.form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    f.keys.push_back(key);
    // The key is left nonzero, so it goes on after the preview although its target has just been
    // hidden.
    f.list->SetVisible(false);
  };
  drive::Key(VK_ESCAPE);
  EXPECT_EQ(f.keys, (std::vector<uint16_t>{VK_ESCAPE}));
  drive::Wait(20);
  EXPECT_FALSE(drive::Focused(*f.list)) << "a hidden control keeps no focus";
  drive::Key(VK_ESCAPE);
  EXPECT_EQ(f.keys, (std::vector<uint16_t>{VK_ESCAPE, VK_ESCAPE})) << "the next key reaches the form itself";
}

TEST(FormKeys, WithoutPreviewAFocusedControlKeepsItsKeys) {
  KeyForm f;
  ASSERT_TRUE(test::WaitFor([&] { return drive::Focused(*f.list); }));
  drive::Key(VK_ESCAPE);
  EXPECT_TRUE(f.keys.empty());
}

TEST(FormKeys, APreviewThatClearsTheKeyKeepsItFromTheControl) {
  KeyForm f;
  ASSERT_TRUE(test::WaitFor([&] { return drive::Focused(*f.list); }));
  f.form.SetKeyPreview(true);
  auto current = [&] {
    for (const drive::Row& row : drive::Rows(*f.list))
      if (row.current) return row.text;
    return std::string();
  };
  const std::string before = current();
  // With no current row, before and after would compare equal and the check on the swallowed key
  // would prove nothing.
  ASSERT_FALSE(before.empty());
  f.swallow = true;
  drive::Key(VK_UP);
  EXPECT_EQ(current(), before);
  f.swallow = false;
  drive::Key(VK_UP);
  EXPECT_NE(current(), before) << "the list moves up when the key reaches it";
  // Swallowing hides a key from the list, not from the form, so both presses are recorded.
  EXPECT_EQ(f.keys, (std::vector<uint16_t>{VK_UP, VK_UP}));
}

namespace {

// The log is only pointed to and is written even in the destructor, so it must outlive the
// recorder.
struct Recorder : TComponent {
  std::vector<std::string>* log;
  std::string name;
  Recorder(TComponent* owner, std::vector<std::string>* l, std::string n) : TComponent(owner), log(l), name(n) {}
  ~Recorder() override { log->push_back("free " + name); }
  void Loaded() override { log->push_back("loaded " + name); }
};

}  // namespace

TEST(Form, ComponentsHearLoadedBeforeOnCreateAndGoWithTheForm) {
  std::vector<std::string> log;
  auto* form = new TForm(nullptr);
  auto* timer = new Recorder(form, &log, "timer");
  new Recorder(timer, &log, "inner");
  new Recorder(form, &log, "engine");
  form->OnCreate = [&](TObject*) { log.push_back("create"); };
  form->FinishCreation();
  // Loaded goes down the ownership tree in creation order, so inner, owned by timer, comes before
  // engine; OnCreate follows once all have heard it.
  EXPECT_EQ(log, (std::vector<std::string>{"loaded timer", "loaded inner", "loaded engine", "create"}));

  log.clear();
  auto* early = new Recorder(form, &log, "early");
  delete early;  // freed by its creator: the owner forgets it
  delete form;
  // The form frees its components last created first. Timer still logs before inner, because its
  // own destructor body runs before the base class frees what it owns.
  EXPECT_EQ(log, (std::vector<std::string>{"free early", "free engine", "free timer", "free inner"}));
}

TEST(Form, ShowAndCloseRaiseTheirEvents) {
  TForm form(nullptr);
  int shows = 0, closes = 0;
  // The close handler reads this by reference, so changing it between the two closes changes the
  // outcome.
  TCloseAction answer = caNone;
  form.OnShow = [&](TObject*) { ++shows; };
  form.OnClose = [&](TObject*, TCloseAction& action) {
    // Hiding is the preset action, so a handler that leaves it alone lets the form close.
    EXPECT_EQ(action, caHide);
    ++closes;
    action = answer;
  };
  test::ShowForm(form);
  EXPECT_EQ(shows, 1);
  form.Close();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(form.Visible()) << "caNone keeps the form open";
  answer = caHide;
  form.Close();
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(Application->Terminated()) << "only the main form ends the program";
}

TEST(Application, TheMainFormCarriesTheTitleAndClosingItTerminates) {
  struct Main : TForm {
    explicit Main(TComponent* owner) : TForm(owner) { SetCaption("Install"); }
  };
  Main* form = nullptr;
  Application->SetTitle("Install");
  // Takes the pointer by reference and fills it in; the first form created this way becomes the
  // main form.
  Application->CreateForm(form);
  ASSERT_EQ(Application->MainForm(), form);
  EXPECT_EQ(drive::Title(*form), "Install");
  Application->SetTitle("Install:42%");
  EXPECT_EQ(drive::Title(*form), "Install:42%");
  Application->SetTitle("Install");

  test::ShowForm(*form);
  form->Close();
  EXPECT_TRUE(Application->Terminated());
  delete form;
  // Deleting the main form also clears the application's pointer to it, so none is left dangling.
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Application, ProcessMessagesHandlesWhatIsWaitingAndReturns) {
  int handled = 0;
  bool inside = false;
  // Only queued here: the function runs inside ProcessMessages below, where it can see the flag
  // set.
  drive::Later(0, [&] {
    ++handled;
    inside = Application->InProcessMessages();
  });
  EXPECT_FALSE(Application->InProcessMessages());
  Application->ProcessMessages();
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(inside);
  EXPECT_FALSE(Application->InProcessMessages());
}

TEST(Application, HandleExceptionOutsideAFailureShowsNothing) {
  testsupport::DialogAnswers answers;
  Application->HandleException(nullptr);
  // Gives a dialog time to appear; checking at once would pass even if one were on its way.
  drive::Wait(60);
  EXPECT_EQ(answers.Answered(), 0);
}

TEST(Application, ExeNameIsTheRunningProgram) {
  // Searches for the name within the result, so a directory before it or a suffix after it does
  // not matter.
  EXPECT_NE(Application->ExeName().find("toolkit_tests"), std::string::npos);
}
