/*
 * Appends notes to the list last given to record, which is borrowed and must outlive the
 * recording, and drops them while that pointer is null.
 */
#include "globalincs/least_calls.h"

#include <cstdarg>
#include <cstdio>

namespace least_calls {
namespace {
std::vector<std::string>* Recording = nullptr;
} // namespace

void note(const char* name)
{
	if (Recording != nullptr) {
		Recording->emplace_back(name);
	}
}

void note(const std::string& name)
{
	if (Recording != nullptr) {
		Recording->push_back(name);
	}
}

void notef(const char* format, ...)
{
	// Without a list the arguments are never formatted.
	if (Recording == nullptr) {
		return;
	}
	char text[256];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	Recording->emplace_back(text);
}

void record(std::vector<std::string>* into)
{
	Recording = into;
}

} // namespace least_calls
