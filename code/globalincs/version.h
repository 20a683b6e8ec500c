#pragma once

// The engine's own version, versions named by tables, missions and scripts, and the banner.

#include "globalincs/pstypes.h"

namespace gameversion {

struct version {
	int major = 0;
	int minor = 0;
	int build = 0;
	int revision = 0; // 0: not given; such a version matches any revision

	version() = default;
	version(int major_in, int minor_in, int build_in, int revision_in);
	// Dotted decimal text; fields the text does not supply get missing.
	explicit version(const TQX_string& text, int missing = 0);

	bool isValid() const;

	bool operator<(const version& other) const;
	bool operator==(const version& other) const;
	bool operator>(const version& other) const { return other < *this; }
	bool operator<=(const version& other) const { return !(other < *this); }
	bool operator>=(const version& other) const { return !(*this < other); }
	bool operator!=(const version& other) const { return !(*this == other); }
};

version get_executable_version();
bool check_at_least(const version& v);
TQX_string format_version(const version& v, bool exclude_build = false);

// "+Major:", "+Minor:", "+Build:" and an optional "+Revision:" from the current table.
version parse_version();
// The rest of the current table line as dotted text.
version parse_version_inline();

TQX_string get_version_string();

} // namespace gameversion
