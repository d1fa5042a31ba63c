#include "WindowFixture.h"

#include <unistd.h>

#include <QDialog>
#include <QMessageBox>
#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "effects/Fonts.h"

namespace apptest {

namespace {

// The system's temporary folder as it was before any test pointed TMPDIR elsewhere.
const fs::path& BaseTemp() {
  static const fs::path base = [] {
    fs::path p = fs::temp_directory_path() / ("app_tests." + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return base;
}

std::atomic<int> scratchCount{0};

}  // namespace

ScratchFolder::ScratchFolder() : path_(BaseTemp() / std::to_string(++scratchCount)) {
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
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

DialogAnswers::DialogAnswers(std::vector<Handler> handlers, Handler rest)
    : handlers_(std::move(handlers)), rest_(std::move(rest)) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

DialogAnswers::~DialogAnswers() { timer_.stop(); }

void DialogAnswers::Poll() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (!dialog || !dialog->isVisible()) return;
  if (last_ && last_ == dialog) return;
  if (next_ < static_cast<int>(handlers_.size())) {
    last_ = dialog;
    handlers_[next_++](dialog);
  } else if (rest_) {
    last_ = dialog;
    ++rest_count_;
    rest_(dialog);
  }
}

DialogAnswers::Handler CloseBox(std::vector<BoxSeen>& seen) {
  return [&seen](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr) << "expected a message box";
    seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon()});
    QTest::keyClick(box, Qt::Key_Return);
  };
}

DialogAnswers::Handler CloseAny(std::vector<BoxSeen>& seen) {
  return [&seen](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon()});
      QTest::keyClick(box, Qt::Key_Return);
    } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
    } else {
      w->close();
    }
  };
}

void WindowTest::SetUp() {
  setenv("TMPDIR", temp.str().c_str(), 1);
  Build();
}

void WindowTest::Build() {
  Application->CreateForm(Form1);
  form = Form1;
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
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  form->DXTimer1->SetEnabled(false);
}

namespace {

void Send(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}

}  // namespace

void WindowTest::Move(int x, int y) {
  Send(Window(), QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
}

void WindowTest::Press(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Qt::MouseButtons held) {
  Send(Window(), QEvent::MouseButtonPress, {x, y}, button, held | button, modifiers);
}

void WindowTest::Release(int x, int y, Qt::MouseButton button) {
  Send(Window(), QEvent::MouseButtonRelease, {x, y}, button, Qt::NoButton, Qt::NoModifier);
}

void WindowTest::Click(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  Press(x, y, button, modifiers);
  // A click that closed the window leaves nothing to release on.
  if (form && form->Visible()) Release(x, y, button);
}

void WindowTest::DoubleClick(int x, int y) {
  // The window system's order: press, release, double-click, release.
  Click(x, y);
  Send(Window(), QEvent::MouseButtonDblClick, {x, y}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  Release(x, y);
}

void WindowTest::Leave() {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Window(), &leave);
}

void CopyText(TBitmap64& target, int x, int y, const char* text) {
  int pen = 0;
  for (const char* p = text; *p; ++p) {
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
        if (tx >= 0 && ty >= 0 && tx < target.Width && ty < target.Height) target.PutPixel(tx, ty, glyph.GetPixel(gx, gy));
      }
    pen += SmallFont[g].Advance;
  }
}

}  // namespace apptest
