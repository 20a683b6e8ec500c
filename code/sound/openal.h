#pragma once

// What the audio library reports about the machine. Least version until the sound system lands:
// no devices and no extensions.

#include <utility>

#include "globalincs/pstypes.h"

struct OpenALInformation {
	int version_major = 0;
	int version_minor = 0;
	TQX_string default_playback_device;
	TQX_string default_capture_device;
	TQX_vector<TQX_string> playback_devices;
	TQX_vector<TQX_string> capture_devices;
	// Extension feature name and whether the device supports it, in report order.
	TQX_vector<std::pair<TQX_string, bool>> efx_support;
};

OpenALInformation openal_get_platform_information();
