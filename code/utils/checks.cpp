/*
 * Null, empty and either placeholder in any letter case count as no name given.
 */
#include "utils/checks.h"

#include "globalincs/safe_strings.h"

bool VALID_FNAME(const char* fname)
{
	if (fname == nullptr || fname[0] == '\0') {
		return false;
	}
	return stricmp(fname, "none") != 0 && stricmp(fname, "<none>") != 0;
}

bool VALID_FNAME(const TQX_string& fname)
{
	return VALID_FNAME(fname.c_str());
}
