// Answers the program's modal dialogs as they come up, in order, and remembers how each looked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Drive.h"

namespace testsupport {

class DialogAnswers {
 public:
  // Answers the dialog on screen; it must close it.
  using Handler = std::function<void(const drive::Dialog&)>;
  // One handler for each dialog in turn, then Rest for every later one (none: later dialogs stay up).
  explicit DialogAnswers(std::vector<Handler> handlers = {}, Handler rest = AnswerDefault());
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

  // Every dialog answered since the start or the last Forget, as it looked when it came up.
  const std::vector<drive::Dialog>& Seen() const { return seen_; }
  std::vector<std::string> Texts() const;
  void Forget() { seen_.clear(); }
  // How many dialogs were answered in all.
  int Answered() const { return answered_; }

  // A message box: its default button (OK, or Yes where it asks); the input dialog: cancelled.
  static Handler AnswerDefault();
  // The button of that answer (IDOK, IDCANCEL, IDYES, IDNO).
  static Handler AnswerWith(int answer);

 private:
  void Poll();
  std::vector<Handler> handlers_;
  Handler rest_;
  std::vector<drive::Dialog> seen_;
  unsigned last_ = 0;
  int answered_ = 0;
  drive::Every poll_;
};

}  // namespace testsupport
