/*
 * Plays received voice chunks through the ds_ sound layer, using a small table of output slots.
 * rtvoice_init_playback() resets the slots, rtvoice_create_playback_buffer() claims one and gives
 * back its index, and rtvoice_play() replaces that slot's sound data with a new chunk and starts
 * it. Free the slot before calling rtvoice_close_playback(): closing leaves the slots alone, and
 * the next init overwrites their handles. The recording calls report failure or empty results, and
 * rtvoice_uncompress() writes nothing.
 */
#include "sound/rtvoice.h"

#include <algorithm>

#include "globalincs/pstypes.h"
#include "sound/ds.h"

namespace {

struct rtv_format {
	int nchannels;
	int bits_per_sample;
	int frequency;
};

const rtv_format Rtv_formats[] = {{1, 8, 11025}, {1, 16, 11025}, {1, 8, 22050}, {1, 16, 22050}, {1, 8, 44100}};
constexpr int RTV_BUFFER_SECONDS = 8;
constexpr int RTV_IN_USE = 1;

struct rtv_out_buffer {
	int ds_handle = -1;
	int flags = 0;
};

rtv_out_buffer Rtv_output_buffers[MAX_RTV_OUT_BUFFERS];
int Rtv_playback_format = 0;
bool Rtv_playback_inited = false;
TQX_vector<unsigned char> Rtv_playback_uncompressed_buffer;
bool Rtv_recording = false;
int Rtv_recording_format = 0;

// Bytes that RTV_BUFFER_SECONDS of the current format take. For format 0 that is 11025 * 8 * 1 * 1
// = 88200, the upper limit for one chunk in rtvoice_play().
int playback_buffer_bytes()
{
	const rtv_format& f = Rtv_formats[Rtv_playback_format];
	return f.frequency * RTV_BUFFER_SECONDS * (f.bits_per_sample / 8) * f.nchannels;
}

} // namespace

int rtvoice_init_recording(int)
{
	return -1;
}

void rtvoice_set_qos(int) {}

int rtvoice_pick_record_format()
{
	// Tries the formats in table order and keeps the first that the capture layer accepts. The
	// buffer serves as a probe, so it is released at once.
	for (int i = 0; i < static_cast<int>(std::size(Rtv_formats)); ++i) {
		if (dscap_create_buffer(Rtv_formats[i].frequency, Rtv_formats[i].bits_per_sample, 1, RTV_BUFFER_SECONDS) ==
		    0) {
			dscap_release_buffer();
			Rtv_recording_format = i;
			return 0;
		}
	}
	return -1;
}

int rtvoice_start_recording(void (*)(), int)
{
	// Recording never initialises in this build, so there is nothing to start.
	return -1;
}

void rtvoice_stop_recording()
{
	if (Rtv_recording) {
		dscap_stop_record();
		Rtv_recording = false;
	}
}

void rtvoice_close_recording()
{
	rtvoice_stop_recording();
	dscap_release_buffer();
}

void rtvoice_get_data(unsigned char** outbuf, int* size, double*)
{
	if (outbuf != nullptr) {
		*outbuf = nullptr;
	}
	if (size != nullptr) {
		*size = 0;
	}
}

void rtvoice_uncompress(unsigned char*, int, double, unsigned char*, int) {}

int rtvoice_init_playback()
{
	if (!Rtv_playback_inited) {
		for (auto& buf : Rtv_output_buffers) {
			buf = rtv_out_buffer{};
		}
		Rtv_playback_format = 0;
		Rtv_playback_uncompressed_buffer.assign(static_cast<size_t>(playback_buffer_bytes()), 0);
		Rtv_playback_inited = true;
	}
	return 0;
}

void rtvoice_close_playback()
{
	Rtv_playback_uncompressed_buffer.clear();
	Rtv_playback_uncompressed_buffer.shrink_to_fit();
	Rtv_playback_inited = false;
}

int rtvoice_create_playback_buffer()
{
	int index = -1;
	for (int i = 0; i < MAX_RTV_OUT_BUFFERS; ++i) {
		if (!(Rtv_output_buffers[i].flags & RTV_IN_USE)) {
			index = i;
			break;
		}
	}
	if (index < 0) {
		// With MAX_RTV_OUT_BUFFERS at 1, a second call without a free in between ends here.
		Int3();
		return -1;
	}
	rtv_out_buffer& buf = Rtv_output_buffers[index];
	buf.flags |= RTV_IN_USE;
	const rtv_format& f = Rtv_formats[Rtv_playback_format];
	buf.ds_handle = ds_create_buffer(f.frequency, f.bits_per_sample, 1, RTV_BUFFER_SECONDS);
	return buf.ds_handle < 0 ? -1 : index;
}

sound_handle rtvoice_play(int index, const unsigned char* data, int size)
{
	if (index < 0 || index >= MAX_RTV_OUT_BUFFERS || Rtv_output_buffers[index].ds_handle < 0 || data == nullptr) {
		return sound_handle::invalid();
	}
	const int sid = Rtv_output_buffers[index].ds_handle;
	// The previous chunk must stop before its buffer is refilled below.
	ds_stop_easy(sid);
	// The length comes from a peer: never upload more than the buffer was made for.
	const int bytes = std::clamp(size, 0, playback_buffer_bytes());
	if (ds_lock_data(sid, data, bytes) != 0) {
		return sound_handle::invalid();
	}
	const EnhancedSoundData data_rules(SND_ENHANCED_PRIORITY_MUST_PLAY, 15);
	// The signature -100 cannot equal one from snd_load(), which hands out positive numbers.
	return ds_play(sid, -100, 0, &data_rules, Master_voice_volume, 0.0f, 0, false);
}

void rtvoice_stop_playback(int index)
{
	Assertion(index >= 0 && index < MAX_RTV_OUT_BUFFERS, "index >=0 && index < MAX_RTV_OUT_BUFFERS");
	if (index < 0 || index >= MAX_RTV_OUT_BUFFERS) {
		return;
	}
	const rtv_out_buffer& buf = Rtv_output_buffers[index];
	if ((buf.flags & RTV_IN_USE) && buf.ds_handle >= 0) {
		ds_stop_easy(buf.ds_handle);
	}
}

void rtvoice_stop_playback_all()
{
	for (int i = 0; i < MAX_RTV_OUT_BUFFERS; ++i) {
		rtvoice_stop_playback(i);
	}
}

void rtvoice_free_playback_buffer(int index)
{
	Assertion(index >= 0 && index < MAX_RTV_OUT_BUFFERS, "index >=0 && index < MAX_RTV_OUT_BUFFERS");
	if (index < 0 || index >= MAX_RTV_OUT_BUFFERS) {
		return;
	}
	rtv_out_buffer& buf = Rtv_output_buffers[index];
	if (buf.flags & RTV_IN_USE) {
		buf.flags = 0;
		if (buf.ds_handle >= 0) {
			ds_stop_easy(buf.ds_handle);
			ds_unload_buffer(buf.ds_handle);
		}
		// Clearing the handle makes rtvoice_play() refuse this index until the slot is created
		// again.
		buf.ds_handle = -1;
	}
}
