/*
 * A 5 ms timer in the event loop polls for the modal dialog on screen and hands each new one to
 * the next handler in turn, or to the fallback once those are used up.
 */
#include "tests/support/DialogAnswers.h"

#include "platform/toolkit/Dialogs.h"

namespace testsupport {

DialogAnswers::DialogAnswers(std::vector<Handler> handlers, Handler rest)
    : handlers_(std::move(handlers)), rest_(std::move(rest)), poll_(5, [this] { Poll(); }) {}

void DialogAnswers::Poll() {
  const std::optional<drive::Dialog> dialog = drive::ShownDialog();
  // A dialog stays listed until its loop has ended: answer each one once.
  if (!dialog || dialog->serial == last_) return;
  const size_t next = static_cast<size_t>(answered_);
  const Handler& handler = next < handlers_.size() ? handlers_[next] : rest_;
  if (!handler) return;
  // Recorded before the handler runs: should it turn the event loop, a nested Poll sees this
  // serial as answered and does not handle the dialog twice.
  last_ = dialog->serial;
  ++answered_;
  seen_.push_back(*dialog);
  handler(*dialog);
}

std::vector<std::string> DialogAnswers::Texts() const {
  std::vector<std::string> texts;
  for (const drive::Dialog& d : seen_) texts.push_back(d.text);
  return texts;
}

DialogAnswers::Handler DialogAnswers::AnswerDefault() {
  return [](const drive::Dialog& d) {
    if (d.input) drive::Answer(IDCANCEL);
    else drive::Answer(d.buttons == MB_YESNO || d.buttons == MB_YESNOCANCEL ? IDYES : IDOK);
  };
}

DialogAnswers::Handler DialogAnswers::AnswerWith(int answer) {
  return [answer](const drive::Dialog&) { drive::Answer(answer); };
}

}  // namespace testsupport
