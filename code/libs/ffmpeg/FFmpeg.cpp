/*
 * Prepares the FFmpeg libraries for use and sends their messages to the debug log. initialize
 * compares the version of each loaded library with the headers of the build, then installs
 * log_callback, which filters and formats through format_log_message.
 */
#include "libs/ffmpeg/FFmpeg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace libs {
namespace ffmpeg {
namespace {

bool Initialized = false;

constexpr int Log_level = AV_LOG_WARNING; // 24

void log_callback(void* avcl, int level, const char* fmt, va_list vl)
{
	const TQX_string text = format_log_message(avcl, level, fmt, vl);
	if (!text.empty()) {
		mprintf(("FFMPEG Log: %s", text.c_str()));
	}
}

} // namespace

TQX_string format_log_message(void* avcl, int level, const char* fmt, va_list vl)
{
	// FFmpeg levels grow as severity falls: an error (16) and a warning (24) pass, an info message
	// (32) is dropped. The test is needed here because av_log_set_level is honoured by the
	// library's default callback, not by a custom one.
	if (level > Log_level) {
		return {};
	}
	char buffer[1024];
	// Asks for the prefix naming the component that logged. The library updates this variable, and
	// as it is a fresh local, each message starts with it set. Text beyond 1023 characters is cut
	// off.
	int print_prefix = 1;
	av_log_format_line(avcl, level, fmt, vl, buffer, sizeof(buffer), &print_prefix);
	return buffer;
}

void check_version(const char* name, unsigned int current, unsigned int compiled)
{
	const unsigned int current_major = AV_VERSION_MAJOR(current);
	const unsigned int compiled_major = AV_VERSION_MAJOR(compiled);
	const unsigned int current_minor = AV_VERSION_MINOR(current);
	const unsigned int compiled_minor = AV_VERSION_MINOR(compiled);

	mprintf(("FFmpeg: Using %s with version %d.%d.%d. Compiled with version %d.%d.%d\n", name, current_major,
	         current_minor, AV_VERSION_MICRO(current), compiled_major, compiled_minor, AV_VERSION_MICRO(compiled)));

	if (current_major != compiled_major) {
		os::dialogs::Error(LOCATION,
		                   "The major version of the %s library is not the same as the one this executable was "
		                   "compiled with!\nCurrent major version is %u but this executable was compiled with major "
		                   "version %u.\nThis may be caused by using outdated DLLs, if you downloaded these builds "
		                   "then try reextracting the zip file.",
		                   name, current_major, compiled_major);
	}
	// A newer minor is accepted, since minor versions only add to the interface. Built against
	// minor 3, a running minor 5 passes and a minor 1 is reported. The micro number is logged but
	// not compared.
	if (current_minor < compiled_minor) {
		os::dialogs::Error(LOCATION,
		                   "The minor version of the %s library is not the same as the one this executable was "
		                   "compiled with!\nCurrent minor version is %u but this executable was compiled with minor "
		                   "version %u.\nThis may be caused by using outdated DLLs, if you downloaded these builds "
		                   "then try reextracting the zip file.",
		                   name, current_minor, compiled_minor);
	}
}

void initialize()
{
	if (Initialized) {
		return;
	}

	// The function reports the library loaded at run time, while the macro was fixed when this
	// code was compiled; only that pairing can reveal a mismatched library.
	check_version("libavcodec", avcodec_version(), LIBAVCODEC_VERSION_INT);
	check_version("libavformat", avformat_version(), LIBAVFORMAT_VERSION_INT);
	check_version("libavutil", avutil_version(), LIBAVUTIL_VERSION_INT);
	check_version("libswresample", swresample_version(), LIBSWRESAMPLE_VERSION_INT);
	check_version("libswscale", swscale_version(), LIBSWSCALE_VERSION_INT);

	av_log_set_callback(log_callback);
	av_log_set_level(Log_level);

	mprintf(("FFmpeg library initialized!\n"));
	mprintf(("FFmpeg: License: %s\n", avformat_license()));

	Initialized = true;
}

} // namespace ffmpeg
} // namespace libs
