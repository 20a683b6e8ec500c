#pragma once

// The script handle of a section of the key help, and the sections a scripted help screen shows.

#include "gamehelp/gameplayhelp.h"

namespace scripting {
namespace api {

// Built from the bindings in force by the GameHelp library; the engine's own help screen keeps its
// own copy.
extern TQX_vector<gameplay_help_section> Help_text;

// A section of Help_text.
struct help_section_h {
	int section = -1;
	help_section_h() = default;
	explicit help_section_h(int i) : section(i) {}
	bool isValid() const;
};

} // namespace api
} // namespace scripting
