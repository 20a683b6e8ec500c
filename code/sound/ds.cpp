/*
 * Plays sounds through OpenAL by pairing two tables: sound_buffers holds loaded sample data by
 * sid, and Channels holds the sources that play it. A play call asks ds_get_free_channel for a
 * slot, sets up its source, starts it and hands back a signature; callers later turn that
 * signature into a channel index with ds_get_channel and act on the index. ds_init must build the
 * device, context and channel table first, and ds_close takes them down in reverse. ds_do_frame
 * runs regularly to end voice messages and to reopen a lost playback device. Several entry points
 * refuse work while ds_initialized is 0.
 */
#include "sound/ds.h"

#include <algorithm>
#include <climits>
#include <new>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "osapi/osregistry.h"
#include "sound/IAudioFile.h"
#include "sound/audiostr.h"
#include "sound/ds_internal.h"
#include "sound/openal.h"
#include "vantor2/vantor2.h"

int Ds_sound_quality = 1;
int Ds_float_supported = 0;
int ds_initialized = 0;
int Ds_use_eax = 0;

namespace ds_internal {
int Ds_efx_wanted = 0;
bool Ds_ingame_efx = false;
// Effect slot that ds_play and ds3d_play route sounds to while Ds_use_eax is set; voice messages
// bypass it.
ALuint AL_EFX_aux_id = 0;
} // namespace ds_internal

using namespace ds_internal;

namespace {

struct sound_buffer {
	// The entry stays in the vector after its buffer is deleted, so sids of other sounds do not
	// shift.
	ALuint buf_id = 0; // 0: entry free
	// Set to the channel of the latest play and back to -1 when a channel holding this buffer
	// closes.
	int channel_id = -1;
	int frequency = 0;
	int bits_per_sample = 0;
	int nchannels = 0;
	int nseconds = 0;
	int nbytes = 0;
};

struct channel {
	// Identifies one play, not the slot: a reused slot gets a new signature, so an old handle
	// stops matching.
	sound_handle sig;
	int snd_id = -1;
	// 0 until the slot is first used. It usually outlives the sound, because a fast close keeps
	// the source for the next play.
	ALuint source_id = 0;
	int sid = -1; // -1: slot free
	int looping = 0;
	// Volume recorded when the sound started. ds_set_volume changes only the source's gain, so the
	// contest for channels keeps using this value.
	float vol = 1.0f;
	// A larger number means less important: the enhanced rules give up the highest value first.
	int priority = SND_ENHANCED_PRIORITY_INVALID;
	// Byte offset seen by the previous ds_do_frame, kept for voice messages only.
	ALuint last_position = 0;
	bool is_voice_msg = false;
	bool is_ambient = false;
};

constexpr size_t BUFFER_BUMP = 50;

ALCdevice* ds_sound_device = nullptr;
ALCcontext* ds_sound_context = nullptr;
// Key and value pairs ended by 0. ds_init overwrites the rate in element 1, and ds_try_reopen
// passes the same list so that the reopened device gets the same settings.
ALCint Ds_context_attribs[3] = {ALC_FREQUENCY, 22050, 0};
TQX_string Ds_playback_device_name;
TQX_string Ds_capture_device_name;
int AL_play_position = 0;

int Ds_disconnect_supported = 0;
// Stays true from the first sign of loss until ds_try_reopen succeeds.
bool Ds_device_disconnected = false;
LPALCREOPENDEVICESOFT_LOCAL v_alcReopenDeviceSOFT = nullptr;
UI_TIMESTAMP Ds_reopen_timestamp;
int Ds_reopen_attempts = 0;

int MAX_CHANNELS = 0;
channel* Channels = nullptr;
TQX_vector<sound_buffer> sound_buffers;
int channel_next_sig = 1;

// MAX_CHANNELS is 0 before ds_init_channels and after ds_close, so every index fails here and the
// null Channels pointer is not read.
bool valid_channel(int channel_id)
{
	return channel_id >= 0 && channel_id < MAX_CHANNELS;
}

// Errors that make an operation give up.
bool al_failed(const char* file, int line)
{
	if (const char* text = openal_error_string(false); text != nullptr) {
		nprintf(("Warning", "SOUND: %s:%d - OpenAL error = '%s'\n", file, line, text));
		return true;
	}
	return false;
}
// A macro, so that the log names the file and line of the failing call and not of the helper.
#define AL_FAILED() al_failed(__FILE__, __LINE__)

// Returns the first free entry, or appends one. Nothing is reserved: the entry counts as free
// until the caller writes buf_id, so a caller that fails midway has nothing to undo. Appending may
// move the vector, so take references to entries only after this call.
int ds_get_sid()
{
	for (size_t i = 0; i < sound_buffers.size(); ++i) {
		if (sound_buffers[i].buf_id == 0) {
			return static_cast<int>(i);
		}
	}
	sound_buffers.emplace_back();
	return static_cast<int>(sound_buffers.size()) - 1;
}

// Signatures run from 1 to INT_MAX and then start again at 1, which avoids signed overflow and
// keeps 0 and negative numbers out of use.
sound_handle next_signature()
{
	const int sig = channel_next_sig;
	channel_next_sig = channel_next_sig == INT_MAX ? 1 : channel_next_sig + 1;
	return sound_handle(sig);
}

ALint source_state(ALuint source)
{
	ALint state = AL_INITIAL;
	alGetSourcei(source, AL_SOURCE_STATE, &state);
	return state;
}

// Unhooks the source from the effect slot, so that a kept source does not carry the send into its
// next use.
void remove_efx_send(ALuint source)
{
	if (Ds_use_eax) {
		alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
	}
}

// Ends whatever the slot plays and marks it free. With keep_source the OpenAL source survives for
// quick reuse; without it the source is deleted and ds_get_free_channel must generate another. A
// slot without a valid source is left as it is.
void close_slot(int channel_id, bool keep_source)
{
	channel& ch = Channels[channel_id];
	if (ch.source_id == 0 || alIsSource(ch.source_id) != AL_TRUE) {
		return;
	}
	// Stop comes before the detach because OpenAL refuses to change the buffer of a playing
	// source. The detach in turn lets the buffer be refilled or deleted.
	alSourceStop(ch.source_id);
	OpenAL_ErrorPrint();
	alSourcei(ch.source_id, AL_BUFFER, 0);
	OpenAL_ErrorPrint();
	remove_efx_send(ch.source_id);
	if (!keep_source) {
		alDeleteSources(1, &ch.source_id);
		OpenAL_ErrorPrint();
		ch.source_id = 0;
	} else {
		// A kept source still has an id, so without this restart_stopped_loops would take the
		// closed slot for an interrupted loop.
		ch.looping = 0;
	}
	if (ch.sid >= 0 && static_cast<size_t>(ch.sid) < sound_buffers.size()) {
		sound_buffers[ch.sid].channel_id = -1;
	}
	ch.sid = -1;
	ch.sig = sound_handle::invalid();
	ch.snd_id = -1;
}

// Asks the device only while it is believed to be connected; after a loss the answer is true until
// ds_try_reopen clears the flag.
bool ds_poll_disconnect()
{
	if (Ds_device_disconnected) {
		return true;
	}
	if (!ds_device_connected()) {
		Ds_device_disconnected = true;
		// A zero delay makes the first reopen attempt due at once; later attempts are spaced by
		// ds_try_reopen.
		Ds_reopen_timestamp = ui_timestamp(0);
		Ds_reopen_attempts = 0;
		nprintf(("Sound", "OpenAL playback device disconnected; will try to reopen it.\n"));
		return true;
	}
	return false;
}

// The slot's volume and what may take it, with the ordering of the rule set in force.
struct victim_choice {
	int slot = -1;
	int priority = -1;
	// Above full volume, so under the enhanced rules even a channel at 1.0 can become the first
	// candidate.
	float vol = 1.1f;
};

// Picks the less important channel, and the quieter one on a tie. A channel with priority 3 and
// volume 0.2 is given up before one with priority 2 and volume 0.1.
bool enhanced_better(const channel& ch, const victim_choice& best)
{
	return ch.priority > best.priority || (ch.priority == best.priority && ch.vol < best.vol);
}

// How many instances of one sound may play at once under the plain rules. Priority 0 is in
// practice unlimited, since 100 exceeds the 32 channels used there.
int plain_limit(int priority)
{
	switch (priority) {
	case 0:
		return 100;
	case 1:
		return 1;
	case 2:
		return 2;
	case 3:
		return 3;
	default:
		Int3();
		return 100;
	}
}

// Finds a slot for a new sound and makes sure it has a source; returns -1 if the sound must not
// play. One pass over the channels reclaims finished ones, counts instances of snd_id and
// remembers the best victim both among those instances and among other sounds. enhanced_priority
// is an output that the caller stores in the channel.
int ds_get_free_channel(float new_volume, int snd_id, int priority, int& enhanced_priority,
                        const EnhancedSoundData& enhanced_sound_data)
{
	const bool enhanced = Cmdline_no_enhanced_sound == 0;
	enhanced_priority = SND_ENHANCED_PRIORITY_INVALID;
	if (enhanced) {
		enhanced_priority = priority == 0 ? SND_ENHANCED_PRIORITY_MUST_PLAY : enhanced_sound_data.priority;
	}
	const bool disconnected = ds_poll_disconnect();

	int first_free = -1;
	unsigned int instances = 0;
	victim_choice same;
	victim_choice other;
	// The plain rules compare volume alone, and starting at 1.0 with a strict test means a channel
	// at full volume is not offered as a victim.
	if (!enhanced) {
		same.vol = 1.0f;
		other.vol = 1.0f;
	}

	for (int i = 0; i < MAX_CHANNELS; ++i) {
		channel& ch = Channels[i];
		if (ch.source_id == 0 || ch.sid == -1) {
			if (first_free < 0) {
				first_free = i;
			}
			continue;
		}
		ALint state = AL_INITIAL;
		alGetSourcei(ch.source_id, AL_SOURCE_STATE, &state);
		// A source that cannot be queried is passed over: it is neither reclaimed nor offered as a
		// victim.
		if (AL_FAILED()) {
			continue;
		}
		// Finished sounds are reclaimed here, so a slot can look busy until the next play request.
		// A loop that stopped because the device vanished is spared, since restart_stopped_loops
		// will need it. Paused sources also keep their slots.
		if ((state == AL_INITIAL || state == AL_STOPPED) && !(ch.looping && disconnected)) {
			close_slot(i, true);
			if (first_free < 0) {
				first_free = i;
			}
			continue;
		}

		if (ch.snd_id == snd_id) {
			++instances;
			// Loops count towards the limit but are not taken as victims.
			if (ch.looping) {
				continue;
			}
			if (!enhanced) {
				if (ch.vol < same.vol) {
					same = {i, -1, ch.vol};
				}
			} else if (!ch.is_ambient && enhanced_better(ch, same)) {
				same = {i, ch.priority, ch.vol};
			}
		} else {
			// Other sounds' voice messages and loops are not interrupted to make room.
			if (ch.is_voice_msg || ch.looping) {
				continue;
			}
			if (!enhanced) {
				if (ch.vol < other.vol) {
					other = {i, -1, ch.vol};
				}
			} else if (!ch.is_ambient && enhanced_better(ch, other)) {
				other = {i, ch.priority, ch.vol};
			}
		}
	}

	const unsigned int limit =
	    enhanced ? enhanced_sound_data.limit : static_cast<unsigned int>(plain_limit(priority));
	int chosen = -1;
	// At the limit the new sound must replace one of its own kind, even when free channels remain.
	// With a limit of 2 and plain instances at 0.5 and 0.8, a request at 0.6 replaces the one at
	// 0.5, while a request at 0.4 is refused.
	if (instances >= limit && same.slot >= 0) {
		if (new_volume < Channels[same.slot].vol) {
			return -1;
		}
		close_slot(same.slot, true);
		chosen = same.slot;
	} else if (first_free >= 0) {
		chosen = first_free;
	} else if (other.slot >= 0 && Channels[other.slot].vol <= new_volume) {
		// Enhanced sounds need a lead of at least two priority steps unless they must play: a new
		// 1 may evict a 3 (1 <= 3 - 2) but not a 2 (1 <= 0 fails). Under the plain rules only
		// priority 0 may evict.
		const bool may_take = enhanced ? (enhanced_priority == SND_ENHANCED_PRIORITY_MUST_PLAY ||
		                                  enhanced_priority <= Channels[other.slot].priority - 2)
		                               : priority == 0;
		if (may_take) {
			close_slot(other.slot, true);
			chosen = other.slot;
		}
	}

	// Sources are generated on first use. If the library has none left, the id goes back to 0 so
	// that the slot still reads as free.
	if (chosen >= 0 && Channels[chosen].source_id == 0) {
		alGenSources(1, &Channels[chosen].source_id);
		if (AL_FAILED()) {
			Channels[chosen].source_id = 0;
			return -1;
		}
	}
	return chosen;
}

// Sizes and allocates the channel table. It relies on the final value of
// Cmdline_no_enhanced_sound, which ds_check_for_openal_soft may change, so that check has to run
// earlier.
void ds_init_channels()
{
	MAX_CHANNELS = 32;
	if (Cmdline_no_enhanced_sound == 0) {
		MAX_CHANNELS = 128;
		ALCint size = 0;
		alcGetIntegerv(ds_sound_device, ALC_ATTRIBUTES_SIZE, 1, &size);
		if (size > 0) {
			TQX_vector<ALCint> attribs(static_cast<size_t>(size));
			alcGetIntegerv(ds_sound_device, ALC_ALL_ATTRIBUTES, size, attribs.data());
			// The attributes are key and value pairs ended by a 0 key, hence the step of 2 and the
			// bound on i + 1.
			for (size_t i = 0; i + 1 < attribs.size() && attribs[i] != 0; i += 2) {
				if (attribs[i] == ALC_MONO_SOURCES) {
					const int n = attribs[i + 1];
					// Leaves 32 sources outside the channel table: a device reporting 256 mono
					// sources gives 224 channels.
					if (n - 32 > 32) {
						MAX_CHANNELS = n - 32;
						nprintf(("Sound", "  ALC reported %i available sources, setting max to use at %i ", n,
						         MAX_CHANNELS));
					}
				}
			}
		}
	}
	Channels = new (std::nothrow) channel[MAX_CHANNELS];
	if (Channels == nullptr) {
		os::dialogs::Error(LOCATION, "Unable to allocate %zu bytes for %d audio channels.",
		                   sizeof(channel) * MAX_CHANNELS, MAX_CHANNELS);
	}
}

// The enhanced rules are kept only on the OpenAL Soft renderer. A null renderer string falls
// through to the same disabling path as a foreign one.
void ds_check_for_openal_soft()
{
	if (Cmdline_no_enhanced_sound) {
		mprintf(("Enhanced sound is manually disabled.\n"));
		return;
	}
	const ALchar* renderer = alGetString(AL_RENDERER);
	if (renderer == nullptr) {
		mprintf(("ds_check_for_openal_soft: renderer is null!\n"));
	} else if (stricmp(renderer, "OpenAL Soft") == 0) {
		mprintf(("Enhanced sound is enabled.\n"));
		return;
	}
	mprintf(("You are not using OpenAL Soft. Disabling enhanced sound.\n"));
	Cmdline_no_enhanced_sound = 1;
}

// Undoes a partial ds_init, so either pointer may still be null. The context must stop being
// current before it is destroyed, and it must be gone before its device can be closed.
void init_failed()
{
	alcMakeContextCurrent(nullptr);
	if (ds_sound_context != nullptr) {
		alcDestroyContext(ds_sound_context);
		ds_sound_context = nullptr;
	}
	if (ds_sound_device != nullptr) {
		alcCloseDevice(ds_sound_device);
		ds_sound_device = nullptr;
	}
	mprintf(("... OpenAL failed to initialize!\n"));
}

void restart_stopped_loops()
{
	for (int i = 0; i < MAX_CHANNELS; ++i) {
		const channel& ch = Channels[i];
		if (ch.source_id != 0 && ch.looping && source_state(ch.source_id) != AL_PLAYING) {
			alSourcePlay(ch.source_id);
			OpenAL_ErrorPrint();
		}
	}
}

// One attempt to bring the lost device back without losing the context, its sources or its
// buffers. On failure the flag stays set and ds_do_frame calls again once the timestamp has
// elapsed.
void ds_try_reopen()
{
	// Set before anything can fail, so that every outcome waits 2000 ms before the next attempt.
	Ds_reopen_timestamp = ui_timestamp(2000);
	++Ds_reopen_attempts;
	bool on_default = false;
	bool reopened = v_alcReopenDeviceSOFT != nullptr &&
	                v_alcReopenDeviceSOFT(ds_sound_device, Ds_playback_device_name.c_str(), Ds_context_attribs) &&
	                ds_device_connected();
	if (!reopened) {
		// Attempts 1 to 3 insist on the configured device. From the fourth on, the configured
		// device is still tried first, then the default one, which a null name selects.
		if (Ds_reopen_attempts <= 3) {
			return;
		}
		on_default = true;
		if (v_alcReopenDeviceSOFT == nullptr ||
		    !v_alcReopenDeviceSOFT(ds_sound_device, nullptr, Ds_context_attribs)) {
			return;
		}
	}
	alcGetError(ds_sound_device);
	// A reopen call that reports success is not enough; the device must also answer as connected.
	if (!ds_device_connected()) {
		return;
	}
	nprintf(("Sound", "OpenAL playback device reopened on %s.\n",
	         on_default ? "the default device" : Ds_playback_device_name.c_str()));
	// Cleared before the restarts, so that code asking ds_poll_disconnect during them sees a
	// working device.
	Ds_device_disconnected = false;
	audiostream_device_reopened();
	restart_stopped_loops();
}

} // namespace

namespace ds_internal {

// Gives 0, which is not a valid source name, for a bad index or a slot without a source.
ALuint ds_channel_source(int channel_id)
{
	return valid_channel(channel_id) ? Channels[channel_id].source_id : 0;
}

void openal_error_print(const char* file, int line)
{
	if (const char* text = openal_error_string(false); text != nullptr) {
		nprintf(("Sound", "OpenAL ERROR: \"%s\" in %s, line %i\n", text, file, line));
	}
}

} // namespace ds_internal

// Returns 0 on success and -1 after init_failed has released whatever was opened. The order
// matters: the context must be current before any al call, extensions are probed before EFX is set
// up, and the renderer check precedes the channel table.
int ds_init()
{
	mprintf(("Initializing OpenAL...\n"));
	// Quality is held to 0..2 and only supplies the default rate: 1 gives 44100. A SampleRate
	// setting overrides it.
	Ds_sound_quality = std::clamp<int>(static_cast<int>(os_config_read_uint("Sound", "Quality", 1)), 0, 2);
	const unsigned int default_rate = Ds_sound_quality == 0 ? 22050 : Ds_sound_quality == 1 ? 44100 : 48000;
	const unsigned int sample_rate = os_config_read_uint("Sound", "SampleRate", default_rate);
	Ds_context_attribs[1] = static_cast<ALCint>(sample_rate);

	if (!openal_init_device(&Ds_playback_device_name, &Ds_capture_device_name)) {
		mprintf(("\n  ERROR: Unable to find suitable playback device!\n\n"));
		init_failed();
		return -1;
	}

	ds_sound_device = alcOpenDevice(Ds_playback_device_name.c_str());
	if (ds_sound_device == nullptr) {
		const char* err = openal_error_string(true);
		mprintf(("  Failed to open playback_device (%s) returning error (%s)\n", Ds_playback_device_name.c_str(),
		         err != nullptr ? err : ""));
		init_failed();
		return -1;
	}
	ds_sound_context = alcCreateContext(ds_sound_device, Ds_context_attribs);
	if (ds_sound_context == nullptr) {
		const ALCenum err = alcGetError(ds_sound_device);
		mprintf(("  Failed to create context for playback_device (%s) with attrList = { 0x%x, %d, %d } returning "
		         "error (%s)\n",
		         Ds_playback_device_name.c_str(), Ds_context_attribs[0], Ds_context_attribs[1], Ds_context_attribs[2],
		         alcGetString(ds_sound_device, err)));
		init_failed();
		return -1;
	}

	alcMakeContextCurrent(ds_sound_context);
	alcGetError(ds_sound_device);
	mprintf(("  OpenAL Vendor     : %s\n", alGetString(AL_VENDOR)));
	mprintf(("  OpenAL Renderer   : %s\n", alGetString(AL_RENDERER)));
	mprintf(("  OpenAL Version    : %s\n", alGetString(AL_VERSION)));
	mprintf(("\n"));
	// Drops any error left by the setup, so that the first real check does not blame the wrong
	// call.
	alGetError();
	alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);

	AL_play_position = 0;
	if (alIsExtensionPresent("AL_LOKI_play_position") == AL_TRUE) {
		AL_play_position = 1;
		mprintf(("  Found extension \"AL_LOKI_play_position\".\n"));
	}
	Ds_float_supported = 0;
	if (alIsExtensionPresent("AL_EXT_float32") == AL_TRUE) {
		Ds_float_supported = 1;
		mprintf(("  Found extension \"AL_EXT_float32\".\n"));
	}
	Ds_device_disconnected = false;
	Ds_reopen_attempts = 0;
	v_alcReopenDeviceSOFT = nullptr;
	if (alcIsExtensionPresent(ds_sound_device, "ALC_SOFT_reopen_device") == ALC_TRUE) {
		v_alcReopenDeviceSOFT =
		    reinterpret_cast<LPALCREOPENDEVICESOFT_LOCAL>(alcGetProcAddress(ds_sound_device, "alcReopenDeviceSOFT"));
		if (v_alcReopenDeviceSOFT != nullptr) {
			mprintf(("  Found extension \"ALC_SOFT_reopen_device\".\n"));
		}
	}
	if (alcIsExtensionPresent(ds_sound_device, "ALC_EXT_disconnect") == ALC_TRUE) {
		mprintf(("  Found extension \"ALC_EXT_disconnect\".\n"));
	}
	// Noticing a loss is only worth it when the device can be reopened in place.
	Ds_disconnect_supported = v_alcReopenDeviceSOFT != nullptr ? 1 : 0;

	Ds_use_eax = 0;
	if (alcIsExtensionPresent(ds_sound_device, "ALC_EXT_EFX") == ALC_TRUE) {
		mprintf(("  Found extension \"ALC_EXT_EFX\".\n"));
		if (!Using_in_game_options) {
			Ds_efx_wanted = static_cast<int>(os_config_read_uint("Sound", "EnableEFX", Quim_running ? 1 : 0));
		} else {
			Ds_efx_wanted = Quim_running ? 1 : (Ds_ingame_efx ? 1 : 0);
		}
		// ds_eax_init reports success as 0. Ds_use_eax is set only then, and every use of the
		// auxiliary send depends on it.
		if (Ds_efx_wanted == 1 && ds_eax_init() == 0) {
			Ds_use_eax = 1;
		}
	}
	if (!Ds_use_eax && Quim_running) {
		ds_eax_add_builtin_presets();
	}

	ds_check_for_openal_soft();

	alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
	OpenAL_ErrorPrint();
	const ALfloat orientation[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
	alListenerfv(AL_ORIENTATION, orientation);
	OpenAL_ErrorPrint();
	// A factor of 0 turns Doppler shift off for the whole context.
	alDopplerFactor(0.0f);
	OpenAL_ErrorPrint();

	ds_init_channels();
	// Sids from an earlier session would name buffers of a destroyed context, so the table starts
	// empty.
	sound_buffers.clear();
	sound_buffers.reserve(BUFFER_BUMP);
	mprintf(("\n"));

	ALCint freq = 0;
	alcGetIntegerv(ds_sound_device, ALC_FREQUENCY, 1, &freq);
	mprintf(("  Sample rate: %d (%d)\n", freq, Ds_context_attribs[1]));
	if (Ds_use_eax) {
		ALCint major = 0, minor = 0, sends = 0;
		alcGetIntegerv(ds_sound_device, ALC_EFX_MAJOR_VERSION, 1, &major);
		alcGetIntegerv(ds_sound_device, ALC_EFX_MINOR_VERSION, 1, &minor);
		alcGetIntegerv(ds_sound_device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
		mprintf(("  EFX version: %d.%d\n", major, minor));
		mprintf(("  Max auxiliary sends: %d\n", sends));
	} else {
		mprintf(("  EFX enabled: NO\n"));
	}
	mprintf(("  Playback device: %s\n", Ds_playback_device_name.c_str()));
	mprintf(("  Capture device: %s\n",
	         Ds_capture_device_name.empty() ? "<not available>" : Ds_capture_device_name.c_str()));
	mprintf(("... OpenAL successfully initialized!\n"));
	alGetError();
	return 0;
}

// Channels go first because OpenAL will not delete a buffer that is still attached to a source.
// Buffers and effects follow while the context is still current, and the context goes before its
// device.
void ds_close()
{
	if (Channels != nullptr) {
		ds_close_all_channels();
	}
	ds_close_buffers();
	ds_eax_close();
	// Cleared only after the channels are closed, because close_slot checks it to detach the
	// effect send.
	Ds_use_eax = 0;
	delete[] Channels;
	Channels = nullptr;
	MAX_CHANNELS = 0;
	alcMakeContextCurrent(nullptr);
	if (ds_sound_context != nullptr) {
		alcDestroyContext(ds_sound_context);
		ds_sound_context = nullptr;
	}
	if (ds_sound_device != nullptr) {
		alcCloseDevice(ds_sound_device);
		ds_sound_device = nullptr;
	}
	ds_initialized = 0;
}

// Per-frame upkeep: retries a lost device when its timer is due, then watches the voice messages.
void ds_do_frame()
{
	if (!ds_initialized) {
		return;
	}
	if (ds_poll_disconnect() && ui_timestamp_elapsed(Ds_reopen_timestamp)) {
		ds_try_reopen();
	}
	for (int i = 0; i < MAX_CHANNELS; ++i) {
		channel& ch = Channels[i];
		if (!ch.is_voice_msg || ch.source_id == 0) {
			continue;
		}
		const unsigned int pos = ds_get_play_position(i);
		// A voice message that wrapped back has ended.
		if (pos != 0 && pos < ch.last_position) {
			ds_close_channel(i);
		} else {
			ch.last_position = pos;
		}
	}
}

// Decodes the whole file into memory, uploads it and writes the new index to sid. On failure it
// returns -1, leaves sid unwritten and keeps the table entry free.
int ds_load_buffer(int* sid, int, sound::IAudioFile* file)
{
	Assertion(sid != nullptr, "sid != NULL");
	Assertion(file != nullptr, "file != NULL");
	if (sid == nullptr || file == nullptr) {
		return -1;
	}
	const int new_sid = ds_get_sid();
	ALuint buf = 0;
	alGenBuffers(1, &buf);
	if (AL_FAILED()) {
		return -1;
	}

	const sound::AudioFileProperties props = file->getFileProperties();
	const ALenum format = openal_get_format(props.bytes_per_sample * 8, props.num_channels);
	if (format == AL_INVALID_VALUE || props.sample_rate <= 0) {
		alDeleteBuffers(1, &buf);
		return -1;
	}

	const size_t frame = static_cast<size_t>(props.bytes_per_sample) * props.num_channels;
	TQX_vector<uint8_t> output;
	// The header's sample count is only a hint for the reservation: negatives become 0 and the
	// request is capped at 64 MiB, while longer data still grows the vector.
	output.reserve(std::min<size_t>(static_cast<size_t>(std::max(props.total_samples, 0)) * frame, 64u << 20));
	// One second a read, but no more than a sane rate's second: a header's rate is not the size of
	// what the file holds.
	constexpr size_t Max_read_block = 1u << 20;
	// For 44100 Hz 16-bit stereo a frame is 4 bytes and the block is 176400 bytes. The outer max
	// keeps room for at least one frame.
	TQX_vector<uint8_t> block(std::max(frame, std::min(static_cast<size_t>(props.sample_rate) * frame, Max_read_block)));
	while (true) {
		// A negative result ends the loop, and zero is retried with a block twice as large.
		const int got = file->Read(block.data(), block.size());
		if (got < 0) {
			break;
		}
		if (got == 0) {
			block.resize(block.size() * 2);
			continue;
		}
		output.insert(output.end(), block.begin(), block.begin() + got);
	}

	Snd_sram += output.size();
	alBufferData(buf, format, output.data(), static_cast<ALsizei>(output.size()), props.sample_rate);
	if (AL_FAILED()) {
		Snd_sram -= output.size();
		alDeleteBuffers(1, &buf);
		return -1;
	}

	// Written only after the upload has worked; setting buf_id is what claims the entry.
	sound_buffer& entry = sound_buffers[new_sid];
	entry.buf_id = buf;
	entry.channel_id = -1;
	entry.frequency = props.sample_rate;
	entry.bits_per_sample = props.bytes_per_sample * 8;
	entry.nchannels = props.num_channels;
	entry.nseconds = static_cast<int>(props.duration);
	entry.nbytes = static_cast<int>(output.size());
	*sid = new_sid;
	return 0;
}

// Claims an entry and a buffer name without any samples; ds_lock_data supplies those later, using
// the format stored here.
int ds_create_buffer(int frequency, int bits_per_sample, int nchannels, int nseconds)
{
	if (!ds_initialized) {
		return -1;
	}
	const int sid = ds_get_sid();
	ALuint buf = 0;
	alGenBuffers(1, &buf);
	if (AL_FAILED()) {
		return -1;
	}
	sound_buffer& entry = sound_buffers[sid];
	entry.buf_id = buf;
	entry.channel_id = -1;
	entry.frequency = frequency;
	entry.bits_per_sample = bits_per_sample;
	entry.nchannels = nchannels;
	entry.nseconds = nseconds;
	// Expected size until ds_lock_data stores the real one: 2 seconds of 16-bit mono at 22050 Hz
	// is 2 * 2 * 1 * 22050 = 88200 bytes.
	entry.nbytes = nseconds * (bits_per_sample / 8) * nchannels * frequency;
	return sid;
}

int ds_lock_data(int sid, const ubyte* data, int size)
{
	if (sid < 0 || static_cast<size_t>(sid) >= sound_buffers.size() || size < 0) {
		return -1;
	}
	sound_buffer& entry = sound_buffers[sid];
	const ALenum format = openal_get_format(entry.bits_per_sample, entry.nchannels);
	if (format == AL_INVALID_VALUE) {
		return -1;
	}
	// The library refuses new data for a buffer still attached to a source.
	if (entry.channel_id >= 0) {
		ds_close_channel_fast(entry.channel_id);
	}
	alBufferData(entry.buf_id, format, data, size, entry.frequency);
	if (AL_FAILED()) {
		return -1;
	}
	entry.nbytes = size;
	return 0;
}

// Detaches the buffer from its recorded channel before deleting it, then frees the entry for
// ds_get_sid to reuse. Calling it again on a free entry does nothing harmful.
void ds_unload_buffer(int sid)
{
	if (sid < 0 || static_cast<size_t>(sid) >= sound_buffers.size()) {
		return;
	}
	sound_buffer& entry = sound_buffers[sid];
	if (entry.channel_id >= 0) {
		ds_close_channel_fast(entry.channel_id);
		entry.channel_id = -1;
	}
	if (entry.buf_id != 0 && alIsBuffer(entry.buf_id) == AL_TRUE) {
		alDeleteBuffers(1, &entry.buf_id);
		// If the library refuses the deletion, buf_id is kept so that the entry is not handed out
		// again.
		if (AL_FAILED()) {
			return;
		}
	}
	entry.buf_id = 0;
}

void ds_close_buffers()
{
	for (size_t i = 0; i < sound_buffers.size(); ++i) {
		ds_unload_buffer(static_cast<int>(i));
	}
	sound_buffers.clear();
}

int ds_get_size(int sid, int* size)
{
	Assertion(sid >= 0, "sid >= 0");
	if (sid < 0 || static_cast<size_t>(sid) >= sound_buffers.size()) {
		return 0;
	}
	const ALuint buf = sound_buffers[sid].buf_id;
	if (buf == 0 || alIsBuffer(buf) != AL_TRUE) {
		return -1;
	}
	if (size != nullptr) {
		ALint bytes = 0;
		alGetBufferi(buf, AL_SIZE, &bytes);
		*size = bytes;
	}
	return 0;
}

int ds_get_data(int, char*)
{
	// The library cannot hand sample data back.
	return -1;
}

// Plays a sound without a world position. Returns an invalid handle when no channel is granted or
// the source cannot be set up; in the latter case sid is still -1, so the slot remains free.
sound_handle ds_play(int sid, int snd_id, int priority, const EnhancedSoundData* enhanced_sound_data, float volume,
                     float pan, int looping, bool is_voice_msg)
{
	if (!ds_initialized || sid < 0 || static_cast<size_t>(sid) >= sound_buffers.size()) {
		return sound_handle::invalid();
	}
	int enhanced_priority = SND_ENHANCED_PRIORITY_INVALID;
	const EnhancedSoundData data = enhanced_sound_data != nullptr ? *enhanced_sound_data : EnhancedSoundData();
	const int ch_idx = ds_get_free_channel(volume, snd_id, priority, enhanced_priority, data);
	if (ch_idx < 0) {
		return sound_handle::invalid();
	}
	channel& ch = Channels[ch_idx];
	const ALuint src = ch.source_id;

	// Together with AL_SOURCE_RELATIVE below, this places the sound around the listener: pan moves
	// it sideways one unit ahead, and pan 0 puts it exactly on the listener.
	if (pan != 0.0f) {
		alSource3f(src, AL_POSITION, pan, 0.0f, -1.0f);
	} else {
		alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
	}
	OpenAL_ErrorPrint();
	alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
	OpenAL_ErrorPrint();
	alDopplerFactor(0.0f);
	OpenAL_ErrorPrint();
	alSourcef(src, AL_PITCH, 1.0f);
	OpenAL_ErrorPrint();
	alSourcef(src, AL_GAIN, volume);
	OpenAL_ErrorPrint();

	ALint state = AL_INITIAL;
	alGetSourcei(src, AL_SOURCE_STATE, &state);
	if (AL_FAILED()) {
		return sound_handle::invalid();
	}
	// A buffer can only be attached to a source that is not playing or paused.
	if (state == AL_PLAYING) {
		alSourceStop(src);
	}
	alSourcei(src, AL_BUFFER, static_cast<ALint>(sound_buffers[sid].buf_id));
	if (AL_FAILED()) {
		return sound_handle::invalid();
	}
	alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
	OpenAL_ErrorPrint();
	alSourcei(src, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
	OpenAL_ErrorPrint();
	if (Ds_use_eax) {
		alSource3i(src, AL_AUXILIARY_SEND_FILTER, is_voice_msg ? AL_EFFECTSLOT_NULL : static_cast<ALint>(AL_EFX_aux_id),
		           0, AL_FILTER_NULL);
		OpenAL_ErrorPrint();
	}
	alSourcePlay(src);
	OpenAL_ErrorPrint();

	// Bookkeeping waits until the source has started. The fields left by the slot's previous sound
	// are replaced here, since close_slot does not reset them all.
	sound_buffers[sid].channel_id = ch_idx;
	ch.sid = sid;
	ch.snd_id = snd_id;
	ch.sig = next_signature();
	ch.last_position = 0;
	ch.is_voice_msg = is_voice_msg;
	ch.vol = volume;
	ch.looping = looping;
	ch.priority = enhanced_priority;
	ch.is_ambient = false;
	return ch.sig;
}

// Like ds_play, but positioned in the world. estimated_vol is used only to compete for a channel,
// while the source's gain and the recorded volume take max_volume.
sound_handle ds3d_play(int sid, int snd_id, const vec3d* pos, const vec3d* vel, float min, float max, int looping,
                       float max_volume, float estimated_vol, const EnhancedSoundData* enhanced_sound_data,
                       int priority, bool is_ambient)
{
	if (!ds_initialized || sid < 0 || static_cast<size_t>(sid) >= sound_buffers.size()) {
		return sound_handle::invalid();
	}
	int enhanced_priority = SND_ENHANCED_PRIORITY_INVALID;
	const EnhancedSoundData data = enhanced_sound_data != nullptr ? *enhanced_sound_data : EnhancedSoundData();
	const int ch_idx = ds_get_free_channel(estimated_vol, snd_id, priority, enhanced_priority, data);
	if (ch_idx < 0) {
		return sound_handle::invalid();
	}
	channel& ch = Channels[ch_idx];
	const ALuint src = ch.source_id;

	ds3d_update_buffer(ch_idx, min, max, pos, vel);
	alSourcef(src, AL_PITCH, 1.0f);
	OpenAL_ErrorPrint();
	alSourcef(src, AL_GAIN, max_volume);
	OpenAL_ErrorPrint();

	ALint state = AL_INITIAL;
	alGetSourcei(src, AL_SOURCE_STATE, &state);
	if (AL_FAILED()) {
		return sound_handle::invalid();
	}
	if (state == AL_PLAYING) {
		alSourceStop(src);
	}
	alSourcei(src, AL_BUFFER, static_cast<ALint>(sound_buffers[sid].buf_id));
	if (AL_FAILED()) {
		return sound_handle::invalid();
	}
	if (Ds_use_eax) {
		alSource3i(src, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(AL_EFX_aux_id), 0, AL_FILTER_NULL);
		OpenAL_ErrorPrint();
	}
	// World coordinates here; the source may have been listener-relative in an earlier ds_play.
	alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
	OpenAL_ErrorPrint();
	alSourcei(src, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
	OpenAL_ErrorPrint();
	alSourcePlay(src);
	OpenAL_ErrorPrint();

	sound_buffers[sid].channel_id = ch_idx;
	ch.sid = sid;
	ch.snd_id = snd_id;
	ch.sig = next_signature();
	ch.last_position = 0;
	ch.is_voice_msg = false;
	ch.vol = max_volume;
	ch.looping = looping;
	ch.priority = enhanced_priority;
	ch.is_ambient = is_ambient;
	return ch.sig;
}

// Finds the slot that carries the signature even if its sound has already ended and has not been
// reclaimed. ds_get_channel also requires it to be playing or paused.
int ds_get_channel_raw(sound_handle sig)
{
	if (!sig.isValid()) {
		return -1;
	}
	for (int i = 0; i < MAX_CHANNELS; ++i) {
		if (Channels[i].source_id != 0 && Channels[i].sig == sig) {
			return i;
		}
	}
	return -1;
}

int ds_get_channel(sound_handle sig)
{
	const int i = ds_get_channel_raw(sig);
	if (i >= 0 && (ds_is_channel_playing(i) || ds_is_channel_paused(i))) {
		return i;
	}
	return -1;
}

int ds_is_channel_playing(int channel_id)
{
	if (!valid_channel(channel_id) || Channels[channel_id].source_id == 0) {
		return 0;
	}
	if (source_state(Channels[channel_id].source_id) == AL_PLAYING) {
		return 1;
	}
	// A loop cut off by a lost device keeps its slot until the device is back.
	return Channels[channel_id].looping && ds_poll_disconnect() ? 1 : 0;
}

bool ds_is_channel_paused(int channel_id)
{
	return valid_channel(channel_id) && Channels[channel_id].source_id != 0 &&
	       source_state(Channels[channel_id].source_id) == AL_PAUSED;
}

void ds_stop_channel(int channel_id)
{
	if (!valid_channel(channel_id) || Channels[channel_id].source_id == 0) {
		return;
	}
	alSourceStop(Channels[channel_id].source_id);
	// Marks the stop as intended: the slot can be reclaimed even while the device is lost, and
	// restart_stopped_loops leaves it alone.
	Channels[channel_id].looping = 0;
}

void ds_stop_channel_all()
{
	for (int i = 0; i < MAX_CHANNELS; ++i) {
		ds_stop_channel(i);
	}
}

void ds_stop_easy(int sid)
{
	Assertion(sid >= 0, "sid >= 0");
	if (sid < 0 || static_cast<size_t>(sid) >= sound_buffers.size()) {
		return;
	}
	// A buffer without a channel passes -1, which ds_stop_channel ignores.
	ds_stop_channel(sound_buffers[sid].channel_id);
}

void ds_pause_channel(int channel_id)
{
	if (valid_channel(channel_id) && Channels[channel_id].source_id != 0) {
		alSourcePause(Channels[channel_id].source_id);
	}
}

// Continues a paused source where it left off; a source that has stopped starts again from the
// beginning.
void ds_resume_channel(int channel_id)
{
	if (valid_channel(channel_id) && Channels[channel_id].source_id != 0) {
		alSourcePlay(Channels[channel_id].source_id);
	}
}

// Also deletes the source, whereas ds_close_channel_fast keeps it for the next sound.
void ds_close_channel(int channel_id)
{
	if (valid_channel(channel_id)) {
		close_slot(channel_id, false);
	}
}

void ds_close_channel_fast(int channel_id)
{
	if (valid_channel(channel_id)) {
		close_slot(channel_id, true);
	}
}

void ds_close_all_channels()
{
	for (int i = 0; i < MAX_CHANNELS; ++i) {
		ds_close_channel(i);
	}
}

void ds_set_volume(int channel_id, float vol)
{
	if (valid_channel(channel_id) && Channels[channel_id].source_id != 0) {
		alSourcef(Channels[channel_id].source_id, AL_GAIN, std::clamp(vol, 0.0f, 1.0f));
	}
}

void ds_set_pan(int channel_id, float pan)
{
	// Moves the source only while it is playing, using the same placement as a panned ds_play.
	if (valid_channel(channel_id) && Channels[channel_id].source_id != 0 &&
	    source_state(Channels[channel_id].source_id) == AL_PLAYING) {
		alSource3f(Channels[channel_id].source_id, AL_POSITION, pan, 0.0f, -1.0f);
	}
}

// Returns -1 for no source or a failed query, and 1 for a source that is not playing.
float ds_get_pitch(int channel_id)
{
	if (!valid_channel(channel_id) || Channels[channel_id].source_id == 0) {
		return -1.0f;
	}
	if (source_state(Channels[channel_id].source_id) != AL_PLAYING) {
		return 1.0f;
	}
	ALfloat pitch = 1.0f;
	alGetSourcef(Channels[channel_id].source_id, AL_PITCH, &pitch);
	return alGetError() == AL_NO_ERROR ? pitch : -1.0f;
}

float ds_get_volume(int channel_id)
{
	if (!valid_channel(channel_id) || Channels[channel_id].source_id == 0) {
		return 0.0f;
	}
	ALfloat gain = 0.0f;
	alGetSourcef(Channels[channel_id].source_id, AL_GAIN, &gain);
	return gain;
}

void ds_set_pitch(int channel_id, float pitch)
{
	Assertion(pitch > 0.0f, "Pitch may not be less than zero!");
	if (pitch <= 0.0f || !valid_channel(channel_id) || Channels[channel_id].source_id == 0) {
		return;
	}
	// Has no effect on a paused or stopped source. Each play resets the pitch to 1.
	if (source_state(Channels[channel_id].source_id) == AL_PLAYING) {
		alSourcef(Channels[channel_id].source_id, AL_PITCH, pitch);
	}
}

void ds_set_position(int channel_id, unsigned int offset)
{
	if (valid_channel(channel_id) && Channels[channel_id].source_id != 0) {
		alSourcei(Channels[channel_id].source_id, AL_BYTE_OFFSET, static_cast<ALint>(offset));
	}
}

// Byte offset into the buffer, the same unit ds_set_position takes. Returns 0 when the slot or its
// buffer is gone.
unsigned int ds_get_play_position(int channel_id)
{
	if (!valid_channel(channel_id)) {
		return 0;
	}
	const channel& ch = Channels[channel_id];
	if (ch.source_id == 0 || ch.sid < 0 || static_cast<size_t>(ch.sid) >= sound_buffers.size() ||
	    sound_buffers[ch.sid].buf_id == 0) {
		return 0;
	}
	ALint pos = 0;
	alGetSourcei(ch.source_id, AL_BYTE_OFFSET, &pos);
	return pos < 0 ? 0 : static_cast<unsigned int>(pos);
}

unsigned int ds_get_channel_size(int channel_id)
{
	if (!valid_channel(channel_id)) {
		return 0;
	}
	const int sid = Channels[channel_id].sid;
	if (sid < 0 || static_cast<size_t>(sid) >= sound_buffers.size() || sound_buffers[sid].buf_id == 0) {
		return 0;
	}
	ALint size = 0;
	alGetBufferi(sound_buffers[sid].buf_id, AL_SIZE, &size);
	return alGetError() == AL_NO_ERROR && size > 0 ? static_cast<unsigned int>(size) : 0;
}

int ds_get_number_channels()
{
	if (!ds_initialized) {
		return 0;
	}
	int n = 0;
	for (int i = 0; i < MAX_CHANNELS; ++i) {
		// Goes through ds_is_channel_playing, so loops waiting for a lost device are counted as
		// well.
		n += Channels[i].source_id != 0 && ds_is_channel_playing(i) ? 1 : 0;
	}
	return n;
}

int ds_get_sound_id(int channel_id)
{
	Assertion(channel_id >= 0, "channel_id >= 0");
	return valid_channel(channel_id) ? Channels[channel_id].snd_id : -1;
}

int ds_get_max_channels()
{
	return MAX_CHANNELS;
}

// Sets position, velocity and distance falloff of a channel's source. A null pos keeps the old
// position. Returns -1 only when 3D sound is disabled; a bad channel gives 0.
int ds3d_update_buffer(int channel_id, float min, float max, const vec3d* pos, const vec3d* vel)
{
	if (Cmdline_no_3d_sound) {
		nprintf(("Sound", "Aborting ds3d_update_buffer due to Cmdline_no_3d_sound...\n"));
		return -1;
	}
	if (channel_id < 0 || !valid_channel(channel_id)) {
		return 0;
	}
	const ALuint src = Channels[channel_id].source_id;
	if (pos != nullptr) {
		// Z is negated here and for the listener's position and orientation. The two must agree,
		// or sounds in front would be heard behind.
		alSource3f(src, AL_POSITION, pos->xyz.x, pos->xyz.y, -pos->xyz.z);
		OpenAL_ErrorPrint();
	}
	if (vel != nullptr) {
		alSource3f(src, AL_VELOCITY, vel->xyz.x, vel->xyz.y, vel->xyz.z);
		OpenAL_ErrorPrint();
	} else {
		alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
		OpenAL_ErrorPrint();
		alDopplerFactor(0.0f);
		OpenAL_ErrorPrint();
	}
	// The formula reduces to min / max / 0.05. With min 100 and max 1000 it gives 2, so the
	// inverse distance model leaves a gain of 100 / (100 + 2 * 900), about 0.05, at the maximum
	// distance. When min is not below max, 0 switches attenuation off.
	const float rolloff = min >= max ? 0.0f : std::max(0.0f, min / (min + (max - min)) / 0.05f);
	alSourcef(src, AL_ROLLOFF_FACTOR, rolloff);
	OpenAL_ErrorPrint();
	alSourcef(src, AL_REFERENCE_DISTANCE, min);
	OpenAL_ErrorPrint();
	alSourcef(src, AL_MAX_DISTANCE, max);
	OpenAL_ErrorPrint();
	return 0;
}

// Each null argument leaves that part of the listener unchanged.
int ds3d_update_listener(const vec3d* pos, const vec3d* vel, const matrix* orient)
{
	if (!ds_initialized) {
		return -1;
	}
	if (Cmdline_no_3d_sound) {
		nprintf(("Sound", "Aborting ds3d_update_listener due to Cmdline_no_3d_sound...\n"));
		return -1;
	}
	if (pos != nullptr) {
		alListener3f(AL_POSITION, pos->xyz.x, pos->xyz.y, -pos->xyz.z);
		OpenAL_ErrorPrint();
	}
	if (vel != nullptr) {
		alListener3f(AL_VELOCITY, vel->xyz.x, vel->xyz.y, vel->xyz.z);
		OpenAL_ErrorPrint();
	}
	if (orient != nullptr) {
		// OpenAL expects the forward vector first and the up vector second.
		const ALfloat o[] = {orient->vec.fvec.xyz.x, orient->vec.fvec.xyz.y, -orient->vec.fvec.xyz.z,
		                     orient->vec.uvec.xyz.x, orient->vec.uvec.xyz.y, -orient->vec.uvec.xyz.z};
		alListenerfv(AL_ORIENTATION, o);
		OpenAL_ErrorPrint();
	}
	return 0;
}

bool ds_device_connected()
{
	if (!Ds_disconnect_supported || ds_sound_device == nullptr) {
		return true;
	}
	// Starts at 1, so a query that writes nothing counts as connected.
	ALCint connected = 1;
	alcGetIntegerv(ds_sound_device, ALC_CONNECTED, 1, &connected);
	return connected != 0;
}
