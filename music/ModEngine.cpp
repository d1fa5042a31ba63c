// The module player's engine is written in this file. Until it is, the engine is silent:
// nothing is loaded, nothing plays, and Stop and Pause report false as they do before the
// library has been loaded.
#include "music/ModEngine.h"

TModEngine::TModEngine(TComponent* AOwner) : TComponent(AOwner) {}

TModEngine::~TModEngine() = default;

bool TModEngine::Play(const std::string&) { return false; }

bool TModEngine::Stop() { return false; }

bool TModEngine::Pause() { return false; }
