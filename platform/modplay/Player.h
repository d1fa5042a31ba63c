// The one output and the one module of the library. Calls may come from any thread, one at a time; the samples
// are made on the sound output's own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace modplay {

bool openOutput(std::int32_t device, std::uint32_t frequency);
// Forgets the module loaded before in any case; empty bytes (a source that could not be read) load nothing.
bool loadModule(std::optional<std::vector<std::byte>> bytes, std::uint32_t flags);
bool playModule();
bool stopModule();
// Releases the module and closes the output; afterwards no thread runs this library's code.
void releaseAll();

} // namespace modplay
