/*
 * Defines the hook that tells scripts a pilot has loaded; pilotfile::load_player runs it.
 */
#include "pilotfile/pilotfile_hooks.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<Hook<>> OnPlayerLoaded = Hook<>::Factory(
	"On Player Loaded",
	"Called when a player has been successfully loaded",
	{{"Player", "object", "The player object"}});

} // namespace hooks
} // namespace scripting
