/*
 * Holds the engine's own version number and compares it with versions read from tables or dotted
 * text. Reading dotted text stops at the first bad part, and the fields not reached keep a
 * default. Comparison runs from major down to revision, where a 0 matches anything, and the
 * minimum-version check rests on that order. The banner adds the build tag, a debug mark and the
 * renderer name, so it reads gr_screen.mode and is complete only once a renderer is chosen.
 */
#include "globalincs/version.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "graphics/2d.h"
#include "parse/parselo.h"

namespace gameversion {
namespace {

constexpr int Version_major = 26;
constexpr int Version_minor = 2;
constexpr int Version_build = 4;
constexpr int Version_revision = 0;
// Distinguishes engine builds sharing one number; local builds are not from a release line.
constexpr const char* Build_tag = "-local";

// A part that is empty, holds anything but digits or does not fit an int ends the parse.
bool parse_part(const TQX_string& part, int* out)
{
	if (part.empty()) {
		return false;
	}
	for (const char c : part) {
		if (c < '0' || c > '9') {
			return false;
		}
	}
	errno = 0;
	// The digit test has already ruled out signs, spaces and trailing text, so only the range can
	// fail: 2147483647 passes, 2147483648 does not.
	const long long value = std::strtoll(part.c_str(), nullptr, 10);
	if (errno == ERANGE || value > INT_MAX) {
		return false;
	}
	*out = static_cast<int>(value);
	return true;
}

} // namespace

version::version(int major_in, int minor_in, int build_in, int revision_in)
	: major(major_in), minor(minor_in), build(build_in), revision(revision_in)
{
}

version::version(const TQX_string& text, int missing) : major(missing), minor(missing), build(missing), revision(missing)
{
	int* const fields[] = {&major, &minor, &build, &revision};
	size_t start = 0;
	// A fifth and later part is ignored: four fields are all a version holds.
	for (int* field : fields) {
		// "26.2" with missing 0 gives 26, 2, 0, 0. In "26.x.4" the second part fails, so minor,
		// build and revision all keep missing. A trailing dot yields an empty part and ends the
		// loop the same way.
		const size_t dot = text.find('.', start);
		const TQX_string part = text.substr(start, dot == TQX_string::npos ? TQX_string::npos : dot - start);
		if (!parse_part(part, field)) {
			break;
		}
		if (dot == TQX_string::npos) {
			break;
		}
		start = dot + 1;
	}
}

bool version::isValid() const
{
	return major != 0 || minor != 0 || build != 0 || revision != 0;
}

bool version::operator<(const version& other) const
{
	if (major != other.major) {
		return major < other.major;
	}
	if (minor != other.minor) {
		return minor < other.minor;
	}
	if (build != other.build) {
		return build < other.build;
	}
	if (revision == 0 || other.revision == 0) {
		return false;
	}
	return revision < other.revision;
}

bool version::operator==(const version& other) const
{
	return major == other.major && minor == other.minor && build == other.build &&
	       (revision == other.revision || revision == 0 || other.revision == 0);
}

version get_executable_version()
{
	return version(Version_major, Version_minor, Version_build, Version_revision);
}

bool check_at_least(const version& v)
{
	return get_executable_version() >= v;
}

TQX_string format_version(const version& v, bool exclude_build)
{
	TQX_string text = std::to_string(v.major) + "." + std::to_string(v.minor);
	if (!exclude_build) {
		text += "." + std::to_string(v.build);
		if (v.revision != 0) {
			text += "." + std::to_string(v.revision);
		}
	}
	return text;
}

version parse_version()
{
	version v;
	// The tags are expected in this order. Without "+Revision:" the field stays 0.
	required_string("+Major:");
	stuff_int(&v.major);
	required_string("+Minor:");
	stuff_int(&v.minor);
	required_string("+Build:");
	stuff_int(&v.build);
	if (optional_string("+Revision:")) {
		stuff_int(&v.revision);
	}
	return v;
}

version parse_version_inline()
{
	TQX_string text;
	stuff_string(text, STRING_TYPE_RAW);
	return version(text, 0);
}

TQX_string get_version_string()
{
	TQX_string text = "Vantor 2 Open v" + format_version(get_executable_version()) + Build_tag;
#ifndef NDEBUG
	text += " Debug";
#endif
	text += " ";
	text += gr_render_api_name(gr_screen.mode);
	if (gr_screen.mode == GraphicsAPI::OpenGL) {
		text += " ES";
	}
	return text;
}

} // namespace gameversion
