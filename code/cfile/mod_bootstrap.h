#pragma once

// The mod bootstrap description named by -bootstrap: work folder, mod roots and mod identifier.

#include "globalincs/pstypes.h"

struct ModBootstrap {
	int version = 0;
	TQX_string filename;
	TQX_string launch_directory;
	TQX_string mod_id;
	TQX_string workfolder;
	TQX_vector<TQX_string> roots;
};

// The active description, or null when none was given.
ModBootstrap* mod_bootstrap_get();
