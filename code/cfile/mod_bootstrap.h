#pragma once

// The mod bootstrap description named by -bootstrap: a JSON file giving the game's work folder,
// the mod folders in priority order and the mod's identifier (which names its settings file).
// Read once before the file system starts; a description that cannot be used stops the start.

#include "globalincs/pstypes.h"

struct ModBootstrap {
	int version = 0;
	TQX_string filename;
	TQX_string launch_directory;
	TQX_string mod_id;
	TQX_string workfolder;
	TQX_vector<TQX_string> roots;
};

// Clears the active description; with a file name reads, checks and activates it. Failures
// throw (std::runtime_error with the reason, json_exception for bad JSON) and leave none active.
void mod_bootstrap_init(const char* filename, const char* launch_directory);

// Takes -bootstrap from the command line; false (after telling the user) when it cannot be used.
bool mod_bootstrap_init_from_cmdline(const char* launch_directory);

// The active description, or null when none was given.
ModBootstrap* mod_bootstrap_get();

void mod_bootstrap_log();

// Whether a path lies inside the work folder or one of the roots.
bool mod_bootstrap_contains_path(const TQX_string& path);
