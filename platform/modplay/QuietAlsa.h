// On a machine without a sound card, ALSA prints a page of configuration errors to stderr while SDL looks for
// an output. The player is meant to stay silent there, so its error printer is muted while the output opens.
#pragma once

namespace modplay {

class QuietAlsa {
public:
  QuietAlsa();
  ~QuietAlsa();
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
  void* library_ = nullptr;
  using SetHandler = int (*)(void*);
  SetHandler setHandler_ = nullptr;
};

} // namespace modplay
