#pragma once

#include <string>
#include <vector>

// Subsystems that exist only in their least form note their calls here, so that the order in
// which the shell drives them can be checked before they land. A subsystem that lands drops its
// notes; the order checks then keep the calls still noted.
namespace least_calls {

// Appends the call to the list being recorded, if any.
void note(const char* name);
void note(const std::string& name);
// printf-style note; the text is cut at 255 bytes.
void notef(const char* format, ...);
// Starts recording into the list; null stops.
void record(std::vector<std::string>* into);

} // namespace least_calls

#define LEAST_CALL() least_calls::note(__func__)
