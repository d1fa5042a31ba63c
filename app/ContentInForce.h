// The content tables the window shows: those compiled in, or the record an author's installer
// carries after its image (written by mkinstaller).
#pragma once

#include <string>

#include "assets/Content.h"
#include "assets/ContentRecord.h"

// The author's record when the executable carries a sound one, the built-in tables otherwise.
const content::Tables& ContentInForce();

// Empty when the executable's own content is sound or absent; otherwise what is wrong with it.
// FormCreate reports it, and the window does not start with content that is not its author's.
const std::string& ContentProblem();

// A view of one of the tables' pictures.
content::MonoPicture AsMonoPicture(const content::Picture& picture);
