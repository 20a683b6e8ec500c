/*
 * Records sound from an OpenAL capture device and hands it out as raw sample bytes. dscap_init
 * finds the device name once and keeps it; dscap_create_buffer opens the device in a given format,
 * and starting, stopping and reading then work on that one open device. Data waits inside the
 * device until dscap_get_raw_data takes it. The stored block size turns OpenAL's counts of sample
 * frames into the bytes callers use. Closing releases the device but keeps the name, so a buffer
 * can be created again later.
 */
#include "sound/dscap.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>

#include "globalincs/pstypes.h"
#include "sound/openal.h"

namespace {

struct ALcapture_t {
	ALuint samples_per_second = 0;
	ALuint bits_per_sample = 0;
	ALuint n_channels = 0;
	ALuint block_align = 0;
	ALenum format = AL_FORMAT_MONO8;
	ALsizei buffer_size = 0;
};

bool dscap_inited = false;
bool dscap_recording = false;
TQX_string capture_dev_name;
ALCdevice* ds_capture_device = nullptr;
ALcapture_t ALCaptureInfo;

// Reading the error also clears it, so each check covers the calls made since the one before.
bool device_failed(const char* file, int line)
{
	const ALCenum err = alcGetError(ds_capture_device);
	if (err != ALC_NO_ERROR) {
		nprintf(("Warning", "SOUND: %s:%d - OpenAL error = '%s'\n", file, line,
		         alcGetString(ds_capture_device, err)));
		return true;
	}
	return false;
}

} // namespace

int dscap_init()
{
	if (dscap_inited) {
		return 0;
	}
	if (!openal_init_device(nullptr, &capture_dev_name) || capture_dev_name.empty()) {
		return -1;
	}
	dscap_inited = true;
	return 0;
}

int dscap_supported()
{
	return dscap_init() == 0 ? 1 : 0;
}

int dscap_create_buffer(int freq, int bits_per_sample, int nchannels, int nseconds)
{
	if (dscap_init() != 0) {
		return -1;
	}
	Assertion(nchannels == 1 || nchannels == 2, "(nchannels == 1) || (nchannels == 2)");
	Assertion(bits_per_sample == 8 || bits_per_sample == 16, "(bits_per_sample == 8) || (bits_per_sample == 16)");
	const ALenum format = openal_get_format(bits_per_sample, nchannels);
	if (format == AL_INVALID_VALUE) {
		return -1;
	}
	dscap_release_buffer();
	// The last argument counts sample frames, not bytes: 11025 Hz for 2 seconds asks for room for
	// 22050.
	ds_capture_device = alcCaptureOpenDevice(capture_dev_name.c_str(), static_cast<ALCuint>(freq), format,
	                                         freq * nseconds);
	if (ds_capture_device == nullptr || device_failed(__FILE__, __LINE__)) {
		dscap_release_buffer();
		return -1;
	}
	ALCaptureInfo.samples_per_second = static_cast<ALuint>(freq);
	ALCaptureInfo.bits_per_sample = static_cast<ALuint>(bits_per_sample);
	ALCaptureInfo.n_channels = static_cast<ALuint>(nchannels);
	// Bytes in one frame across its channels: 16 bits in stereo give 16 * 2 / 8 = 4.
	ALCaptureInfo.block_align = static_cast<ALuint>(bits_per_sample * nchannels / 8);
	ALCaptureInfo.format = format;
	ALCaptureInfo.buffer_size = freq * nseconds;
	return 0;
}

void dscap_release_buffer()
{
	if (ds_capture_device != nullptr) {
		alcCaptureCloseDevice(ds_capture_device);
		ds_capture_device = nullptr;
	}
}

int dscap_start_record()
{
	if (!dscap_inited || dscap_recording || ds_capture_device == nullptr) {
		return -1;
	}
	alcCaptureStart(ds_capture_device);
	if (device_failed(__FILE__, __LINE__)) {
		return -1;
	}
	dscap_recording = true;
	return 0;
}

int dscap_stop_record()
{
	if (!dscap_inited || !dscap_recording) {
		return -1;
	}
	alcCaptureStop(ds_capture_device);
	if (device_failed(__FILE__, __LINE__)) {
		return -1;
	}
	dscap_recording = false;
	return 0;
}

void dscap_close()
{
	if (dscap_recording) {
		dscap_stop_record();
	}
	dscap_release_buffer();
}

// Returns the bytes captured and waiting right now, not the capacity; the figure grows while
// recording and drops after a read.
int dscap_max_buffersize()
{
	if (dscap_init() != 0 || ds_capture_device == nullptr) {
		return -1;
	}
	ALCint samples = 0;
	alcGetIntegerv(ds_capture_device, ALC_CAPTURE_SAMPLES, 1, &samples);
	if (device_failed(__FILE__, __LINE__)) {
		return -1;
	}
	return samples * static_cast<int>(ALCaptureInfo.block_align);
}

int dscap_get_raw_data(unsigned char* outbuf, unsigned int max_size)
{
	if (dscap_init() != 0 || outbuf == nullptr || ds_capture_device == nullptr || ALCaptureInfo.block_align == 0) {
		return 0;
	}
	ALCint samples = 0;
	alcGetIntegerv(ds_capture_device, ALC_CAPTURE_SAMPLES, 1, &samples);
	// Called to log and clear an error; if the query failed, samples is still 0 and the next test
	// returns.
	device_failed(__FILE__, __LINE__);
	if (samples <= 0) {
		return 0;
	}
	// Whole frames only: with 2-byte frames, a max_size of 1001 allows 500 frames, or 1000 bytes.
	// Whatever does not fit stays in the device for the next call.
	const ALCsizei frames = std::min<ALCsizei>(samples, static_cast<ALCsizei>(max_size / ALCaptureInfo.block_align));
	alcCaptureSamples(ds_capture_device, outbuf, frames);
	if (device_failed(__FILE__, __LINE__)) {
		return 0;
	}
	return frames * static_cast<int>(ALCaptureInfo.block_align);
}
