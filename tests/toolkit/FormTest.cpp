// Forms: creation order, hit testing and drag zones, mouse and keyboard events, closing.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Support.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/ShapeForm.h"

namespace {

struct Press {
  TMouseButton button;
  TShiftState shift;
  int x, y;
};

// A form with the installer's two drag zones, recording what reaches it.
struct DragZoneForm {
  TForm form{nullptr};
  std::optional<QPoint> lastHitTest;
  std::vector<Press> presses;
  std::vector<QPoint> moves;
  int leaves = 0;

  DragZoneForm() {
    form.OnHitTest = [this](TObject* sender, int x, int y, THitTest& result) {
      EXPECT_EQ(sender, &form);
      EXPECT_EQ(result, htClient);
      lastHitTest = QPoint(x, y);
      const bool zoneA = x >= 0 && x <= 199 && y >= 0 && y <= 25;
      const bool zoneB = x >= 200 && x <= 360 && y >= 0 && y <= 16;
      if (zoneA || zoneB) result = htCaption;
    };
    form.OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { presses.push_back({b, s, x, y}); };
    form.OnMouseMove = [this](TObject*, TShiftState, int x, int y) { moves.emplace_back(x, y); };
    form.OnMouseLeave = [this](TObject*) { ++leaves; };
    test::ShowForm(form);
  }
  QWidget* window() { return test::WidgetOf(form); }
  void Move(QPoint p) { test::SendMouse(window(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
  void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
    test::SendMouse(window(), QEvent::MouseButtonPress, p, b, b, m);
    test::SendMouse(window(), QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
  }
};

}  // namespace

TEST(Form, EveryPointerMoveOverTheFormIsHitTestedInClientCoordinates) {
  DragZoneForm f;
  struct Case {
    QPoint at;
    bool caption;
  } cases[] = {{{0, 0}, true},     {{199, 25}, true},  {{200, 16}, true},   {{250, 16}, true}, {{360, 0}, true},
               {{250, 17}, false}, {{200, 26}, false}, {{361, 5}, false},   {{100, 26}, false}, {{367, 288}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    f.lastHitTest.reset();
    f.moves.clear();
    f.Move(c.at);
    EXPECT_EQ(f.lastHitTest, c.at);
    // A move over a title bar is not a move over the client area.
    EXPECT_EQ(f.moves.size(), c.caption ? 0u : 1u);
  }
}

TEST(Form, PressesInADragZoneMoveTheWindowAndNeverReachOnMouseDown) {
  DragZoneForm f;
  f.form.SetPos(100, 100);
  const QPoint start = f.window()->pos();
  test::SendMouse(f.window(), QEvent::MouseButtonPress, {50, 10}, Qt::LeftButton, Qt::LeftButton);
  test::SendMouse(f.window(), QEvent::MouseMove, {80, 30}, Qt::NoButton, Qt::LeftButton);
  test::SendMouse(f.window(), QEvent::MouseButtonRelease, {80, 30}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(f.window()->pos(), start + QPoint(30, 20));
  EXPECT_EQ(f.form.Left(), start.x() + 30);
  EXPECT_TRUE(f.presses.empty());

  // A word under drag zone B (y = 16) drags too; other buttons there do nothing.
  f.Click({250, 16});
  f.Click({250, 16}, Qt::RightButton);
  EXPECT_TRUE(f.presses.empty());
  // After the drag the client area answers again.
  f.Click({250, 20});
  ASSERT_EQ(f.presses.size(), 1u);
}

TEST(Form, ClientPressesCarryButtonShiftStateAndPosition) {
  DragZoneForm f;
  struct Case {
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    TMouseButton expectedButton;
    TShiftState expectedShift;
  } cases[] = {
      {Qt::LeftButton, Qt::NoModifier, mbLeft, {ssLeft}},
      {Qt::LeftButton, Qt::ShiftModifier, mbLeft, {ssLeft, ssShift}},
      {Qt::LeftButton, Qt::ControlModifier, mbLeft, {ssLeft, ssCtrl}},
      {Qt::LeftButton, Qt::AltModifier, mbLeft, {ssLeft, ssAlt}},
      {Qt::RightButton, Qt::NoModifier, mbRight, {ssRight}},
      {Qt::MiddleButton, Qt::NoModifier, mbMiddle, {ssMiddle}},
  };
  for (const Case& c : cases) {
    f.presses.clear();
    f.Click({280, 20}, c.button, c.modifiers);
    ASSERT_EQ(f.presses.size(), 1u);
    EXPECT_EQ(f.presses[0].button, c.expectedButton);
    EXPECT_EQ(f.presses[0].shift, c.expectedShift);
    EXPECT_EQ(f.presses[0].x, 280);
    EXPECT_EQ(f.presses[0].y, 20);
  }
  // The pointer was hit-tested at the press itself.
  EXPECT_EQ(f.lastHitTest, QPoint(280, 20));
}

TEST(Form, TheSecondPressOfADoubleClickIsMarkedDouble) {
  DragZoneForm f;
  // The window system's order: press, release, double-click, release.
  f.Click({280, 20});
  test::SendMouse(f.window(), QEvent::MouseButtonDblClick, {280, 20}, Qt::LeftButton, Qt::LeftButton);
  test::SendMouse(f.window(), QEvent::MouseButtonRelease, {280, 20}, Qt::LeftButton, Qt::NoButton);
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
  uint16_t* bottomRight = reinterpret_cast<uint16_t*>(mask.ScanLine(288)) + 367;
  *bottomRight = 0x7FFF;  // white: cut away
  shape->SetApplyMaskToForm(true);

  f.lastHitTest.reset();
  f.Move({367, 288});
  f.Click({367, 288});
  EXPECT_FALSE(f.lastHitTest.has_value());
  EXPECT_TRUE(f.presses.empty());
  f.Click({366, 288});
  EXPECT_EQ(f.presses.size(), 1u);
}

TEST(Form, LeavingTheFormOrEnteringAControlIsAMouseLeave) {
  DragZoneForm f;
  auto* list = new TDirectoryListBox(&f.form);
  list->SetBounds(32, 64, 177, 161);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f.window(), &leave);
  EXPECT_EQ(f.leaves, 1);
  QEnterEvent enter(QPointF(5, 5), QPointF(37, 69), QPointF(37, 69));
  QApplication::sendEvent(test::WidgetOf(*list), &enter);
  EXPECT_EQ(f.leaves, 2);
  // Entering the form itself hit-tests the point instead.
  QEnterEvent enterForm(QPointF(300, 100), QPointF(300, 100), QPointF(300, 100));
  QApplication::sendEvent(f.window(), &enterForm);
  EXPECT_EQ(f.leaves, 2);
  EXPECT_EQ(f.lastHitTest, QPoint(300, 100));
}

TEST(Form, AFailingHandlerIsReportedAndTheFormGoesOn) {
  DragZoneForm f;
  Application->SetTitle("Install");
  f.form.OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {
    throw std::runtime_error("unable to create directory: File exists");
  };
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  test::AnswerModal([&](QWidget* w) {
    auto* box = static_cast<QMessageBox*>(w);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    QTest::keyClick(box, Qt::Key_Return);
  });
  f.Click({280, 100});
  EXPECT_EQ(caption, "Install");
  EXPECT_EQ(text, "unable to create directory: File exists");
  EXPECT_EQ(icon, QMessageBox::Critical);
}

namespace {

// A form with a focused folder list, recording the keys the form sees.
struct KeyForm {
  TForm form{nullptr};
  TDirectoryListBox* list = new TDirectoryListBox(&form);
  std::vector<uint16_t> keys;
  bool swallow = false;

  KeyForm() {
    list->SetBounds(32, 64, 177, 161);
    form.OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      keys.push_back(key);
      if (swallow) key = 0;
    };
    test::ShowForm(form);
    QApplication::setActiveWindow(test::WidgetOf(form));
    list->SetFocus();
  }
  QWidget* listWidget() { return test::WidgetOf(*list); }
};

}  // namespace

TEST(FormKeys, TheFormGetsKeysWhenNoControlHasFocus) {
  TForm form(nullptr);
  std::vector<std::pair<uint16_t, TShiftState>> keys;
  form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState shift) { keys.emplace_back(key, shift); };
  test::ShowForm(form);
  QTest::keyClick(test::WidgetOf(form), Qt::Key_Escape);
  QTest::keyClick(test::WidgetOf(form), Qt::Key_A, Qt::ShiftModifier);
  const std::vector<std::pair<uint16_t, TShiftState>> expected = {
      {VK_ESCAPE, {}}, {VK_SHIFT, {ssShift}}, {'A', {ssShift}}};
  EXPECT_EQ(keys, expected);
}

TEST(FormKeys, WithPreviewTheFormSeesAFocusedControlsKeysOnce) {
  KeyForm f;
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == f.listWidget(); }));
  f.form.SetKeyPreview(true);
  QTest::keyClick(f.listWidget(), Qt::Key_Escape);
  EXPECT_EQ(f.keys, (std::vector<uint16_t>{VK_ESCAPE}));
}

TEST(FormKeys, APreviewedKeyIsNotSeenAgainWhenTheControlPassesItOn) {
  KeyForm f;
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == f.listWidget(); }));
  f.form.SetKeyPreview(true);
  // Hiding the control takes the focus from it while its key is still on the way.
  f.form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    f.keys.push_back(key);
    f.list->SetVisible(false);
  };
  QTest::keyClick(f.listWidget(), Qt::Key_Escape);
  EXPECT_EQ(f.keys, (std::vector<uint16_t>{VK_ESCAPE}));
  QTest::qWait(20);
  EXPECT_NE(QApplication::focusWidget(), f.listWidget()) << "a hidden control keeps no focus";
  QTest::keyClick(test::WidgetOf(f.form), Qt::Key_Escape);
  EXPECT_EQ(f.keys, (std::vector<uint16_t>{VK_ESCAPE, VK_ESCAPE})) << "the next key reaches the form itself";
}

TEST(FormKeys, WithoutPreviewAFocusedControlKeepsItsKeys) {
  KeyForm f;
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == f.listWidget(); }));
  QTest::keyClick(f.listWidget(), Qt::Key_Escape);
  EXPECT_TRUE(f.keys.empty());
}

TEST(FormKeys, APreviewThatClearsTheKeyKeepsItFromTheControl) {
  KeyForm f;
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == f.listWidget(); }));
  auto* tree = static_cast<QTreeWidget*>(f.listWidget());
  f.form.SetKeyPreview(true);
  QTreeWidgetItem* before = tree->currentItem();
  ASSERT_NE(before, nullptr);
  f.swallow = true;
  QTest::keyClick(tree, Qt::Key_Up);
  EXPECT_EQ(tree->currentItem(), before);
  f.swallow = false;
  QTest::keyClick(tree, Qt::Key_Up);
  EXPECT_NE(tree->currentItem(), before) << "the list moves up when the key reaches it";
  EXPECT_EQ(f.keys, (std::vector<uint16_t>{VK_UP, VK_UP}));
}

namespace {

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
  EXPECT_EQ(log, (std::vector<std::string>{"loaded timer", "loaded inner", "loaded engine", "create"}));

  log.clear();
  auto* early = new Recorder(form, &log, "early");
  delete early;  // freed by its creator: the owner forgets it
  delete form;
  EXPECT_EQ(log, (std::vector<std::string>{"free early", "free engine", "free timer", "free inner"}));
}

TEST(Form, ShowAndCloseRaiseTheirEvents) {
  TForm form(nullptr);
  int shows = 0, closes = 0;
  TCloseAction answer = caNone;
  form.OnShow = [&](TObject*) { ++shows; };
  form.OnClose = [&](TObject*, TCloseAction& action) {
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
  Application->CreateForm(form);
  ASSERT_EQ(Application->MainForm(), form);
  EXPECT_EQ(test::WidgetOf(*form)->windowTitle(), "Install");
  Application->SetTitle("Install:42%");
  EXPECT_EQ(test::WidgetOf(*form)->windowTitle(), "Install:42%");
  Application->SetTitle("Install");

  test::ShowForm(*form);
  form->Close();
  EXPECT_TRUE(Application->Terminated());
  delete form;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Application, ProcessMessagesHandlesWhatIsWaitingAndReturns) {
  int handled = 0;
  bool inside = false;
  QTimer::singleShot(0, [&] {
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
  bool shown = false;
  test::AnswerModal([&](QWidget* w) {
    shown = true;
    w->close();
  }, 5);
  Application->HandleException(nullptr);
  QTest::qWait(60);
  EXPECT_FALSE(shown);
}

TEST(Application, ExeNameIsTheRunningProgram) {
  EXPECT_NE(Application->ExeName().find("toolkit_tests"), std::string::npos);
}
