#pragma once

// What the audio library offers on this machine, and the choice of playback and capture device.

#include <utility>

#include <AL/al.h>
#include <AL/alc.h>

#include "globalincs/pstypes.h"

struct OpenALInformation {
	uint32_t version_major = 0;
	uint32_t version_minor = 0;
	TQX_string default_playback_device;
	TQX_string default_capture_device;
	TQX_vector<TQX_string> playback_devices;
	TQX_vector<TQX_string> capture_devices;
	// Default playback device first, then every listed one: whether it offers "ALC_EXT_EFX".
	TQX_vector<std::pair<TQX_string, bool>> efx_support;
};

// Opens and closes devices as it goes; leaves none open.
OpenALInformation openal_get_platform_information();

// Chooses the devices once per run; later calls read the choice back. False when the library is
// older than 1.1 or no playback device survives its probe. The capture name may be empty.
bool openal_init_device(TQX_string* playback, TQX_string* capture);

// The text of the pending library error (of the current context's device with get_alc), or null.
// Reading clears the error.
const char* openal_error_string(bool get_alc = false);

// AL_INVALID_VALUE for a width or channel count the library cannot take.
ALenum openal_get_format(ALint bits, ALint n_channels);

// Index into the device list of the first name equal ignoring case, or -1.
int openal_find_playback_device_by_name(const TQX_string& name);
int openal_find_capture_device_by_name(const TQX_string& name);

