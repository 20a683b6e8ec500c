#pragma once

// Reading helpers shared by the old pilot and old campaign save converters.

#include <algorithm>
#include <stdexcept>

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"

namespace convert_io {

constexpr uint32_t PLAYERS_ROOTS = CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT;

inline size_t bytes_left(CFILE* cfp)
{
	const int len = cfilelength(cfp);
	const int pos = cftell(cfp);
	return pos >= 0 && len > pos ? static_cast<size_t>(len - pos) : 0;
}

// A count read from the file must fit the bytes still there, so that a damaged file cannot ask
// for more than it holds.
inline void check_count(CFILE* cfp, int count, size_t min_element_size, const char* what)
{
	if (count < 0 || static_cast<size_t>(count) * min_element_size > bytes_left(cfp)) {
		throw std::runtime_error(what);
	}
}

inline void read_string(CFILE* cfp, char* dest, int size)
{
	cfread_string_len(dest, size, cfp);
}

inline void skip_string(CFILE* cfp, int size = 35)
{
	char buf[52];
	cfread_string_len(buf, std::min<int>(size, sizeof(buf)), cfp);
}

// The players folder is where converted files go; old pilots lie in the single-player one.
inline bool old_path(TQX_string& path, const char* fname, bool skarvel, const char* ext)
{
	if (!cf_create_default_path_string(path, CF_TYPE_PLAYERS_SINGLE, nullptr, PLAYERS_ROOTS)) {
		return false;
	}
	if (skarvel) {
		path += "/skarvel";
	}
	path += "/";
	path += fname;
	path += ext;
	return true;
}

} // namespace convert_io
