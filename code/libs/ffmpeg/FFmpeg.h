#pragma once

// Start-up of the media libraries: version checks against the build and their log routed into
// the debug log.

#include <cstdarg>

#include "globalincs/pstypes.h"

namespace libs {
namespace ffmpeg {

// Once per process; later calls do nothing.
void initialize();

// Logs both versions of one library (packed major << 16 | minor << 8 | micro); a different major
// or an older minor than the build's is a fatal error.
void check_version(const char* name, unsigned int current, unsigned int compiled);

// The debug-log text of one library log message, or empty when it is less severe than a warning.
TQX_string format_log_message(void* avcl, int level, const char* fmt, va_list vl);

} // namespace ffmpeg
} // namespace libs
