#pragma once

#include "globalincs/vmallocator.h"

// Whether an optional file name (model, texture, sound) was given: tables write "none" or "<none>".
bool VALID_FNAME(const char* fname);
bool VALID_FNAME(const TQX_string& fname);

// An assertion usable inside an expression; the reporter decides what a failure does.
template <typename Reporter>
bool CallAssert(bool value, const char* text, const char* filename, int linenum, Reporter reporter)
{
	if (!value) {
		reporter(text, filename, linenum, nullptr);
	}
	return true;
}
