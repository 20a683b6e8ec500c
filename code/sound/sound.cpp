/*
 * Loads sound files into a table of slots and starts, adjusts and stops their playback through the
 * ds_ layer. A play call has prepare_entry() pick an entry and load its file when needed, works
 * out a volume, and hands the slot's buffer to ds_play() or ds3d_play(). The handle it returns
 * leads to a channel, and the channel's signature leads back to the slot in Sounds. Three fade
 * levels scale music, voice and effects, and snd_do_frame() moves them along. snd_init() must come
 * first, since play and control calls return early while ds_initialized is zero.
 */
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/safe_strings.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "menuui/mainhallmenu.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "render/3d.h"
#include "sound/audiostr.h"
#include "sound/ds.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"
#include "sound/rtvoice.h"
#include "tracing/Monitor.h"

size_t Snd_sram = 0;
int Sound_enabled = 1;
float Master_sound_volume = Default_sound_volume;
float Master_voice_volume = Default_voice_volume;
float aav_music_volume = 1.0f;
float aav_voice_volume = 1.0f;
float aav_effect_volume = 1.0f;
unsigned int SND_ENV_DEFAULT = 0;

// Stands for data not filled in yet: a limit of 0 is a value the other constructor asserts
// against.
EnhancedSoundData::EnhancedSoundData() : priority(SND_ENHANCED_PRIORITY_INVALID), limit(0) {}

EnhancedSoundData::EnhancedSoundData(int priority_in, unsigned int limit_in) : priority(priority_in), limit(limit_in)
{
	Assertion(priority >= SND_ENHANCED_PRIORITY_MUST_PLAY && priority <= SND_ENHANCED_PRIORITY_LOW,
	          "EnhancedSoundData ctor given invalid priority %d", priority);
	Assertion(limit > 0, "EnhancedSoundData ctor given invalid limit %d", limit);
}

namespace {

constexpr int SND_ENTRY_IN_USE = 1;

struct sound_info {
	unsigned int size = 0;
	int sample_rate = 0;
	int avg_bytes_per_sec = 0;
	int bits = 0;
	int n_channels = 0;
	int duration = 0;
};

// One slot of Sounds. A sound_load_id is the index of a slot, so a slot in the middle is marked
// free and reused, not erased, or the ids behind it would shift. Because of that reuse, sig tells
// whether a slot still holds the file an entry once loaded.
struct loaded_sound {
	int sid = -1;
	char filename[32] = {};
	int sig = 0;
	int flags = 0;
	sound_info info;
	int uncompressed_size = 0;
	int duration = 0; // ms
};

// Keeps the parts of a loop's volume apart, without the effects level.
// update_looping_sound_volumes() can then work out the product again whenever that level changes,
// which a single finished volume would not allow.
struct LoopingSoundInfo {
	float m_defaultVolume = 0.0f;
	float m_dynamicVolume = 0.0f;
};

// A linear fade from start_volume to start_volume + delta, lasting delta_time from start_time. The
// default has a delta of 0 and ends at 1.0, so a level at full volume stays as it is.
struct aav {
	float start_volume = 1.0f;
	float delta = 0.0f;
	float start_time = 0.0f; // ms of mission time
	int delta_time = 0;      // ms
};

TQX_vector<loaded_sound> Sounds;
int snd_next_sig = 1;
// Ids freed since the last snd_unload_cleanup(), which removes them from the sound tables in one
// pass.
TQX_set<sound_load_id> Unloaded_sound_ids;
std::unordered_map<sound_handle, LoopingSoundInfo, util::ID_Hash> currentlyLoopingSoundInfos;
std::unordered_map<sound_handle, LoopingSoundInfo, util::ID_Hash> currentlyLooping3dSoundInfos;

aav aav_data[3];
// The index is shared with aav_data and the aav_type argument: 0 is music, 1 voice, 2 effects.
// Both arrays must keep this order.
float* const aav_volume[3] = {&aav_music_volume, &aav_voice_volume, &aav_effect_volume};

bool Sound_spew = false;
int Sound_env_id = -1;
float Sound_env_volume = 0.0f;
float Sound_env_damping = 0.0f;
float Sound_env_decay = 0.0f;

tracing::Monitor<int> mon_NumSoundsStarted("NumSoundsStarted", 0);
tracing::Monitor<int> mon_NumSoundsLoaded("NumSoundsLoaded", 0);
tracing::Monitor<int> mon_Num3DSoundsStarted("Num3DSoundsStarted", 0);
tracing::Monitor<int> mon_Num3DSoundsLoaded("Num3DSoundsLoaded", 0);
tracing::Monitor<int> mon_SoundChannels("SoundChannels", 0);

// Sounds whose files are used in 3D though stereo; long shipped like this, so not reported.
const char* const Stereo_3d_exceptions[] = {"l_hit.wav", "m_hit.wav", "s_hit_2.wav", "Pirate.wav"};

int ds_priority(int priority)
{
	if (priority >= 0 && priority <= 3) {
		return priority;
	}
	Int3();
	return 0;
}

bool valid_fname(const char* name)
{
	return name != nullptr && *name != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

bool in_sounds(sound_load_id id)
{
	return id.isValid() && static_cast<size_t>(id.value()) < Sounds.size();
}

float effects_level()
{
	return Master_sound_volume * aav_effect_volume;
}

float voice_level()
{
	return Master_voice_volume * aav_voice_volume;
}

// Applies a changed effects level to loops that are already running. A loop started at 0.8 with a
// scale of 0.5 gets 0.8 * 0.5 * 0.5 = 0.2 once the effects level is 0.5. Handles without a channel
// are skipped.
void update_looping_sound_volumes()
{
	for (auto* map : {&currentlyLoopingSoundInfos, &currentlyLooping3dSoundInfos}) {
		for (const auto& [handle, info] : *map) {
			const int channel = ds_get_channel(handle);
			if (channel >= 0) {
				ds_set_volume(channel, info.m_defaultVolume * info.m_dynamicVolume * effects_level());
			}
		}
	}
}

void adjust_volume_on_frame(float* level, const aav* fade)
{
	// Fades hold while the mission clock stands at zero; a change requested then takes effect from
	// the first frame after the clock runs.
	if (timestamp_get_mission_time() == 0) {
		return;
	}
	const float end = fade->start_volume + fade->delta;
	if (*level == end) {
		return;
	}
	// Worked case: a fade from 1.0 with delta -0.5 over 2000 ms gives 1.0 - 0.5 * 500 / 2000 =
	// 0.875 after 500 ms. A delta_time of 0 or less takes the first branch, which also keeps the
	// division below from seeing zero.
	const float now = static_cast<float>(timestamp_get_mission_time_in_milliseconds());
	if (fade->delta_time <= 0 || now >= fade->start_time + static_cast<float>(fade->delta_time)) {
		// The end level is clamped too: a percent outside 0..1 must not leave levels above full.
		*level = std::clamp(end, 0.0f, 1.0f);
	} else {
		*level = std::clamp(fade->start_volume + fade->delta * (now - fade->start_time) /
		                                             static_cast<float>(fade->delta_time),
		                    0.0f, 1.0f);
	}
}

// Passes a changed level on to sounds that are already playing. Voice (type 1) has no branch here;
// voice_level() reads its level when a sound starts or has its volume set.
void after_level_change(int type)
{
	if (type == 0) {
		audiostream_set_volume_all(Master_event_music_volume * aav_music_volume, STREAM_TYPE_EVENT_MUSIC);
	} else if (type == 2) {
		update_looping_sound_volumes();
	}
}

// Finds the sound's loaded file, loading it when missing or reused for another file.
loaded_sound* prepare_entry(game_snd* gs, bool three_d)
{
	game_snd_entry* entry = gamesnd_choose_entry(gs);
	// A valid id does not prove that the slot still holds this sound, as slots are reused. If the
	// entry remembers signature 10 and the slot was refilled under signature 11, the entry is
	// stale and goes through snd_load() again. The in_sounds() test must come first, because the
	// vector may have shrunk below the id.
	const bool stale = entry->id.isValid() &&
	                   (!in_sounds(entry->id) || Sounds[entry->id.value()].sig != entry->id_sig);
	if (!entry->id.isValid() || stale) {
		entry->id = snd_load(entry, &gs->flags, 0);
		// Reloads of stale entries are left out of the load counters.
		if (!stale) {
			if (three_d) {
				++mon_Num3DSoundsLoaded;
			} else {
				++mon_NumSoundsLoaded;
			}
		}
	}
	if (!entry->id.isValid()) {
		Warning(LOCATION, "Failed to load one or more sounds for gamesnd %s!", gs->name.c_str());
		// The flag makes may_play() turn this sound away from now on, so a missing file is not
		// searched for and warned about on each play.
		gs->flags |= SND_FLAG_UNUSABLE;
		return nullptr;
	}
	loaded_sound* snd = &Sounds[entry->id.value()];
	// An entry whose slot was unloaded but not refilled still matches by signature, so it is not
	// stale and ends here. It stays silent until snd_unload_cleanup() clears its id.
	if (!(snd->flags & SND_ENTRY_IN_USE) || (three_d && snd->sid < 0)) {
		return nullptr;
	}
	return snd;
}

// The sound-off test comes before the assertion, so a null gs passes quietly while sound is
// disabled.
bool may_play(const game_snd* gs)
{
	if (!Sound_enabled || !ds_initialized) {
		return false;
	}
	Assertion(gs != nullptr, "gamesnd parameter must not be null!");
	return gs != nullptr && !(gs->flags & SND_FLAG_UNUSABLE);
}

// Pitch can be set only once the sound has a channel, so the start functions call this after
// ds_play() or ds3d_play(). Each start draws a new value from pitch_range.
void finish_start(sound_handle handle, const game_snd* gs)
{
	if (handle.isValid()) {
		snd_set_pitch(handle, gs->pitch_range.next());
	}
}

// Turns a handle into a channel, or -1 when nothing can be controlled. Callers for which a
// finished sound is normal pass null for what, which keeps the log quiet.
int playing_channel(sound_handle handle, const char* what)
{
	if (!ds_initialized || !handle.isValid()) {
		return -1;
	}
	const int channel = ds_get_channel(handle);
	if (channel < 0 && what != nullptr) {
		nprintf(("Sound", "WARNING: Trying to %s for a non-playing sound.\n", what));
	}
	return channel;
}

// Returns 0 when the handle leads to no loaded sound; snd_rewind() and snd_ffwd() test for that
// before dividing by the rate.
float byte_rate_of(sound_handle handle)
{
	const sound_load_id id = snd_get_sound_id(handle);
	return in_sounds(id) ? static_cast<float>(Sounds[id.value()].info.avg_bytes_per_sec) : 0.0f;
}

} // namespace

int snd_init()
{
	if (Cmdline_vantor_no_sound) {
		return 0;
	}
	if (ds_initialized) {
		nprintf(("Sound", "SOUND => Audio is already initialized!\n"));
		return 1;
	}
	Sounds.clear();
	Snd_sram = 0;
	if (ds_init() != 0) {
		nprintf(("Sound", "SOUND ==> Fatal error initializing audio device, turn sound off.\n"));
		// Setting the switches makes later snd_init() calls return at the first test, so the
		// failed device is not tried again.
		Cmdline_vantor_no_music = 1;
		Cmdline_vantor_no_sound = 1;
		Sound_enabled = 0;
		nprintf(("Sound", "SOUND => Audio init unsuccessful, continuing without sound.\n"));
		return 0;
	}
	snd_aav_init();
	audiostream_init();
	ds_initialized = 1;
	Sound_enabled = 1;
	return 1;
}

void snd_close()
{
	// The order matters: playback stops before its buffers go, and the buffers are unloaded before
	// ds_close() shuts the layer they belong to.
	snd_stop_all();
	if (ds_initialized) {
		snd_unload_all();
		dscap_close();
		audiostream_close();
		ds_close();
	}
	currentlyLoopingSoundInfos.clear();
	currentlyLooping3dSoundInfos.clear();
}

bool snd_is_inited()
{
	return ds_initialized != 0;
}

void snd_aav_init()
{
	for (int i = 0; i < 3; ++i) {
		*aav_volume[i] = 1.0f;
		aav_data[i] = aav{};
	}
}

// Walks the slots from the start. A matching slot met before a free one is shared; otherwise the
// file goes into the first free slot, or a new one at the end. A null flags pointer is allowed and
// means the sound is not treated as 3D. On failure the result is an invalid id.
sound_load_id snd_load(game_snd_entry* entry, int* flags, int)
{
	if (!ds_initialized || entry == nullptr || (flags != nullptr && (*flags & SND_FLAG_UNUSABLE))) {
		return sound_load_id::invalid();
	}
	if (!valid_fname(entry->filename)) {
		if (flags != nullptr) {
			*flags |= SND_FLAG_UNUSABLE;
		}
		return sound_load_id::invalid();
	}
	const bool three_d = flags != nullptr && (*flags & SND_FLAG_3D);

	size_t n = 0;
	for (; n < Sounds.size(); ++n) {
		loaded_sound& snd = Sounds[n];
		if (!(snd.flags & SND_ENTRY_IN_USE)) {
			break;
		}
		// A stereo buffer is never shared with a 3D sound.
		if (stricmp(snd.filename, entry->filename) == 0 && (snd.info.n_channels == 1 || !three_d)) {
			if (entry->id_sig == -1) {
				entry->id_sig = snd.sig;
			}
			return sound_load_id(static_cast<int>(n));
		}
	}
	if (n == Sounds.size()) {
		Sounds.emplace_back();
	}
	loaded_sound& snd = Sounds[n];

	nprintf(("Sound", "SOUND ==> Loading '%s'\n", entry->filename));
	auto file = std::make_unique<sound::ffmpeg::FFmpegWaveFile>();
	if (!file->Open(entry->filename, false)) {
		return sound_load_id::invalid();
	}
	sound::AudioFileProperties props = file->getFileProperties();
	if (three_d && props.num_channels > 1) {
		// 3D sounds are mixed down to one channel, which snd_play_3d() asserts. The properties
		// have to be read again afterwards, because the sizes and rates below are computed from
		// the channel count.
		file->setResamplingProperties(sound::ResampleProperties{1});
		props = file->getFileProperties();
		const bool excepted = std::any_of(std::begin(Stereo_3d_exceptions), std::end(Stereo_3d_exceptions),
		                                  [&](const char* name) { return stricmp(name, entry->filename) == 0; });
		if (!excepted) {
			if (mod_supports_version(3, 8, 0)) {
				Warning(LOCATION,
				        "Sound '%s' has more than one channel but is used as a 3D sound! 3D sounds may only have "
				        "one channel.",
				        entry->filename);
			} else {
				mprintf(("Warning: Sound '%s' has more than one channel but is used as a 3D sound! 3D sounds may "
				         "only have one channel.\n",
				         entry->filename));
			}
		}
	}
	snd.info.n_channels = props.num_channels;
	snd.info.sample_rate = props.sample_rate;
	// Multiplied in 64 bits so that odd file headers cannot overflow an int; the stored copy is
	// capped at INT_MAX. A 44100 Hz, 16-bit stereo file gives 44100 * 2 * 2 = 176400.
	const int64 bytes_per_sec = static_cast<int64>(props.sample_rate) * props.bytes_per_sample * props.num_channels;
	snd.info.avg_bytes_per_sec = static_cast<int>(std::min<int64>(bytes_per_sec, INT_MAX));
	snd.info.bits = props.bytes_per_sample * 8;
	snd.info.size = static_cast<unsigned int>(props.bytes_per_sample) * props.total_samples * props.num_channels;
	snd.uncompressed_size = static_cast<int>(snd.info.size);

	int sid = -1;
	if (ds_load_buffer(&sid, three_d ? 1 : 0, file.get()) != 0) {
		nprintf(("Sound", "SOUND ==> Failed to load '%s'\n", entry->filename));
		return sound_load_id::invalid();
	}
	int duration = static_cast<int>(std::clamp(props.duration * 1000.0, 0.0, static_cast<double>(INT_MAX)));
	if (duration <= 0) {
		// Not every container states its length: the decoded samples give it.
		int bytes = 0;
		if (ds_get_size(sid, &bytes) == 0 && bytes > 0 && bytes_per_sec > 0) {
			// For example, 88200 bytes at 176400 bytes per second give 500 ms. The minimum of 1
			// keeps a sound shorter than a millisecond from being refused as empty below.
			duration = static_cast<int>(std::max<int64>(1, bytes * int64{1000} / bytes_per_sec));
		}
	}
	if (duration <= 0) {
		Warning(LOCATION, "Sound '%s' holds no samples to play; it is not loaded.", entry->filename);
		// The slot does not own the buffer yet, so it must be released here or nothing would refer
		// to it any more.
		ds_unload_buffer(sid);
		return sound_load_id::invalid();
	}
	snd.sid = sid;
	snd.duration = duration;
	strcpy_s(snd.filename, entry->filename);
	// The slot counts as taken from here on. The failure returns above leave the flag clear, so
	// the next load can use the same slot.
	snd.flags = SND_ENTRY_IN_USE;
	snd.sig = snd_next_sig;
	// Signatures wrap from INT_MAX back to 1 and so stay positive, clear of the -1 that marks an
	// entry without one.
	snd_next_sig = snd_next_sig == INT_MAX ? 1 : snd_next_sig + 1;
	entry->id_sig = snd.sig;
	nprintf(("Sound", "SOUND ==> Finished loading '%s'\n", entry->filename));
	return sound_load_id(static_cast<int>(n));
}

// Frees the buffer and the slot but leaves the entries that hold this id untouched. Follow a round
// of unloads with snd_unload_cleanup(), which resets them.
int snd_unload(sound_load_id id)
{
	if (!ds_initialized || !in_sounds(id)) {
		return 0;
	}
	loaded_sound& snd = Sounds[id.value()];
	ds_unload_buffer(snd.sid);
	Unloaded_sound_ids.insert(id);
	if (snd.sid != -1) {
		Snd_sram -= std::min(Snd_sram, static_cast<size_t>(snd.uncompressed_size));
	}
	// Only the last slot can be removed without moving others. The pop destroys what snd refers
	// to, so everything that reads snd has to come before it.
	if (static_cast<size_t>(id.value()) == Sounds.size() - 1) {
		Sounds.pop_back();
	} else {
		snd.sid = -1;
		snd.flags &= ~SND_ENTRY_IN_USE;
	}
	return 1;
}

// Clears ids in both tables that point to unloaded slots, so the next play loads the file again.
// An entry loaded into a reused slot since then loses its id too; it merely passes through
// snd_load() once more.
void snd_unload_cleanup()
{
	for (auto* table : {&Snds, &Snds_iface}) {
		for (auto& gs : *table) {
			for (auto& entry : gs.sound_entries) {
				if (entry.id.isValid() && Unloaded_sound_ids.count(entry.id) != 0) {
					entry.id = sound_load_id::invalid();
				}
			}
		}
	}
	Unloaded_sound_ids.clear();
}

// Unloads from the back, so each call pops a slot and no index moves. Call it while ds_initialized
// is set: snd_unload() shrinks the vector only then, and the loop runs until the vector is empty.
void snd_unload_all()
{
	while (!Sounds.empty()) {
		snd_unload(sound_load_id(static_cast<int>(Sounds.size()) - 1));
	}
	snd_unload_cleanup();
}

// Length in milliseconds, or 0 for an id that is invalid or beyond the table.
int snd_get_duration(sound_load_id id)
{
	if (!id.isValid()) {
		return 0;
	}
	Assertion(!Sounds.empty(), "Sounds vector is empty. Why are we trying to look up an index?\n");
	if (!in_sounds(id)) {
		return 0;
	}
	const loaded_sound& snd = Sounds[id.value()];
	Assertion(snd.duration > 0, "Sound duration for sound %s is bogus (%d)\n", snd.filename, snd.duration);
	return snd.duration > 0 ? snd.duration : 0;
}

const char* snd_get_filename(sound_load_id id)
{
	Assertion(id.isValid(), "Invalid sound id %d!", id.value());
	return in_sounds(id) ? Sounds[id.value()].filename : "";
}

int snd_get_data(sound_load_id id, char* data)
{
	Assertion(id.isValid(), "handle.isValid()");
	return in_sounds(id) && ds_get_data(Sounds[id.value()].sid, data) == 0 ? 0 : -1;
}

int snd_size(sound_load_id id, int* size)
{
	Assertion(id.isValid(), "handle.isValid()");
	return in_sounds(id) && Sounds[id.value()].sid >= 0 && ds_get_size(Sounds[id.value()].sid, size) == 0 ? 0 : -1;
}

void snd_get_format(sound_load_id id, int* bits_per_sample, int* frequency)
{
	Assertion(in_sounds(id), "(handle.isValid()) && ((size_t)handle.value() < Sounds.size())");
	if (!in_sounds(id)) {
		return;
	}
	if (bits_per_sample != nullptr) {
		*bits_per_sample = Sounds[id.value()].info.bits;
	}
	if (frequency != nullptr) {
		*frequency = Sounds[id.value()].info.sample_rate;
	}
}

sound_memory_stats snd_get_memory_stats()
{
	return sound_memory_stats{Snd_sram};
}

sound_handle snd_play(game_snd* gs, float pan, float vol_scale, int priority, bool is_voice_msg)
{
	if (!may_play(gs)) {
		return sound_handle::invalid();
	}
	++mon_NumSoundsStarted;
	loaded_sound* snd = prepare_entry(gs, false);
	if (snd == nullptr) {
		return sound_handle::invalid();
	}
	const float level = (gs->flags & SND_FLAG_VOICE) ? voice_level() : effects_level();
	// A drawn volume of 0.8 with a scale of 1.5 and a level of 0.9 makes 1.08, which is cut to
	// 1.0. Results up to 0.005 are dropped, so an inaudible sound takes no channel.
	const float volume = std::min(1.0f, gs->volume_range.next() * vol_scale * level);
	if (volume <= 0.005f) {
		return sound_handle::invalid();
	}
	// Relies on last_entry_index naming the entry that prepare_entry() has just chosen and loaded;
	// read it before anything chooses again.
	const game_snd_entry* entry = &gs->sound_entries[gs->last_entry_index];
	const sound_handle handle = ds_play(snd->sid, entry->id_sig, ds_priority(priority), &gs->enhanced_sound_data,
	                                    volume, pan, 0, is_voice_msg);
	finish_start(handle, gs);
	return handle;
}

// Wraps a loaded sound in a temporary game_snd so that it can go through snd_play(). Copying the
// slot's current signature keeps prepare_entry() from seeing the entry as stale and loading it
// again. Both ranges are fixed at 1.0, so volume and pitch do not vary. is_voice selects which
// level applies.
sound_handle snd_play_raw(sound_load_id soundnum, float pan, float vol_scale, int priority, bool is_voice)
{
	if (!in_sounds(soundnum)) {
		return sound_handle::invalid();
	}
	game_snd gs;
	game_snd_entry entry;
	entry.id = soundnum;
	entry.id_sig = Sounds[soundnum.value()].sig;
	strcpy_s(entry.filename, Sounds[soundnum.value()].filename);
	gs.sound_entries.push_back(entry);
	gs.flags = is_voice ? SND_FLAG_VOICE : 0;
	gs.volume_range = util::UniformFloatRange(1.0f);
	gs.pitch_range = util::UniformFloatRange(1.0f);
	return snd_play(&gs, pan, vol_scale, priority, true);
}

sound_handle snd_play_looping(game_snd* gs, float pan, int, int, float vol_scale, int scriptingUpdateVolume)
{
	if (!may_play(gs)) {
		return sound_handle::invalid();
	}
	loaded_sound* snd = prepare_entry(gs, false);
	if (snd == nullptr) {
		return sound_handle::invalid();
	}
	const float base = gs->volume_range.next();
	const float volume = std::min(1.0f, base * vol_scale * effects_level());
	if (volume <= 0.005f) {
		return sound_handle::invalid();
	}
	const game_snd_entry* entry = &gs->sound_entries[gs->last_entry_index];
	const sound_handle handle = ds_play(snd->sid, entry->id_sig, 0, &gs->enhanced_sound_data, volume, pan, 1, false);
	// Without scriptingUpdateVolume the loop is not tracked, so later changes of the effects level
	// leave its volume alone. What is stored is the drawn volume and the scale, before the cap and
	// the effects level.
	if (handle.isValid() && scriptingUpdateVolume) {
		currentlyLoopingSoundInfos[handle] = LoopingSoundInfo{base, vol_scale};
	}
	finish_start(handle, gs);
	return handle;
}

sound_handle snd_play_3d(game_snd* gs, const vec3d* source_pos, const vec3d* listen_pos, float radius,
                         const vec3d* source_vel, bool looping, float vol_scale, int priority, const vec3d*,
                         float range_factor, bool force, bool)
{
	if (!may_play(gs) || source_pos == nullptr || listen_pos == nullptr) {
		return sound_handle::invalid();
	}
	++mon_Num3DSoundsStarted;
	// The radius widens both ranges, so a large object is heard from farther away. With min 100,
	// max 1000, radius 50 and factor 1 they become 150 and 1050.
	const float min_range = (static_cast<float>(gs->min) + radius) * range_factor;
	const float max_range = (static_cast<float>(gs->max) + radius) * range_factor;

	vec3d vector_to_sound;
	vm_vec_sub(&vector_to_sound, source_pos, listen_pos);
	const float distance = vm_vec_mag(&vector_to_sound);
	if (distance > 0.0f) {
		vm_vec_scale(&vector_to_sound, 1.0f / distance);
	}
	// Tested before prepare_entry(), so a sound out of earshot does not cause its file to be
	// loaded. force skips the test.
	if (distance > max_range && !force) {
		return sound_handle::invalid();
	}

	loaded_sound* snd = prepare_entry(gs, true);
	if (snd == nullptr) {
		return sound_handle::invalid();
	}

	const float default_volume = gs->volume_range.next();
	const float max_volume = default_volume * vol_scale;
	float volume = max_volume;
	// The fall-off runs over the whole distance to max_range; guarded so a zero range stays finite.
	if (distance > min_range) {
		// With a max_range of 1050, a sound at distance 525 plays at half of max_volume.
		volume = max_range > 0.0f ? max_volume - max_volume * (distance / max_range) : 0.0f;
	}
	// A forced sound beyond its range would come out negative, which the library refuses.
	volume = std::clamp(volume, 0.0f, 1.0f);
	// A faint sound gives up the top priority. The test comes before the effects level is applied,
	// so a low volume setting does not change priorities.
	if (priority == 0 && volume < 0.3f) {
		priority = 2;
	}
	volume *= effects_level();
	if (volume < 0.005f && !force) {
		return sound_handle::invalid();
	}

	Assertion(snd->info.n_channels == 1, "Sound should be mono! Sound file: %s", snd->filename);
	const game_snd_entry* entry = &gs->sound_entries[gs->last_entry_index];
	sound_handle handle;
	if (Cmdline_no_3d_sound) {
		// Without 3D output the pan is the part of the unit direction that lies along the viewer's
		// rvec, and 0 when source and listener share one spot.
		const float pan = distance <= 0.0f ? 0.0f : vm_vec_dot(&View_matrix.vec.rvec, &vector_to_sound);
		handle = ds_play(snd->sid, entry->id_sig, ds_priority(priority), &gs->enhanced_sound_data,
		                 default_volume > 0.0f ? volume / default_volume : 0.0f, pan, looping ? 1 : 0, false);
	} else {
		handle = ds3d_play(snd->sid, entry->id_sig, source_pos, source_vel, min_range, max_range, looping ? 1 : 0,
		                   max_volume * effects_level(), volume, &gs->enhanced_sound_data, ds_priority(priority),
		                   false);
	}
	if (handle.isValid() && looping) {
		// Unlike snd_play_looping(), each 3D loop that starts is tracked and follows the effects
		// level.
		currentlyLooping3dSoundInfos[handle] = LoopingSoundInfo{default_volume, vol_scale};
	}
	finish_start(handle, gs);
	return handle;
}

void snd_stop(sound_handle handle)
{
	if (!ds_initialized || !handle.isValid()) {
		return;
	}
	int channel = ds_get_channel(handle);
	// The raw lookup is the one snd_resume() and snd_is_paused() use. Trying it as well lets a
	// paused sound be stopped when the plain lookup finds nothing.
	if (channel < 0) {
		channel = ds_get_channel_raw(handle);
	}
	if (channel < 0) {
		return;
	}
	currentlyLoopingSoundInfos.erase(handle);
	currentlyLooping3dSoundInfos.erase(handle);
	ds_stop_channel(channel);
}

void snd_pause(sound_handle handle)
{
	if (const int channel = playing_channel(handle, nullptr); channel >= 0) {
		ds_pause_channel(channel);
	}
}

void snd_resume(sound_handle handle)
{
	if (!ds_initialized || !handle.isValid()) {
		return;
	}
	if (const int channel = ds_get_channel_raw(handle); channel >= 0) {
		ds_resume_channel(channel);
	}
}

int snd_is_playing(sound_handle handle)
{
	const int channel = playing_channel(handle, nullptr);
	return channel >= 0 && ds_is_channel_playing(channel) == 1 ? 1 : 0;
}

bool snd_is_paused(sound_handle handle)
{
	if (!ds_initialized || !handle.isValid()) {
		return false;
	}
	const int channel = ds_get_channel_raw(handle);
	return channel >= 0 && ds_is_channel_paused(channel);
}

void snd_set_volume(sound_handle handle, float volume, bool is_voice)
{
	const int channel = playing_channel(handle, "set volume");
	if (channel < 0) {
		return;
	}
	// A tracked loop also remembers the new value; otherwise the next change of the effects level
	// would bring back the old scale.
	if (auto it = currentlyLoopingSoundInfos.find(handle); it != currentlyLoopingSoundInfos.end()) {
		it->second.m_dynamicVolume = volume;
	} else if (auto it3 = currentlyLooping3dSoundInfos.find(handle); it3 != currentlyLooping3dSoundInfos.end()) {
		it3->second.m_dynamicVolume = volume;
	}
	ds_set_volume(channel, volume * (is_voice ? voice_level() : effects_level()));
}

void snd_set_pan(sound_handle handle, float pan)
{
	if (const int channel = playing_channel(handle, "set pan"); channel >= 0) {
		ds_set_pan(channel, pan);
	}
}

void snd_set_pitch(sound_handle handle, float pitch)
{
	if (const int channel = playing_channel(handle, "set pitch"); channel >= 0) {
		ds_set_pitch(channel, pitch);
	}
}

float snd_get_pitch(sound_handle handle)
{
	const int channel = playing_channel(handle, "get pitch");
	return channel >= 0 ? ds_get_pitch(channel) : -1.0f;
}

// Finds the slot by the signature the channel was started with, not by index, since the slot may
// have been refilled meanwhile. If the sound was unloaded, no slot in use matches and the id is
// invalid.
sound_load_id snd_get_sound_id(sound_handle handle)
{
	const int channel = playing_channel(handle, nullptr);
	if (channel < 0) {
		return sound_load_id::invalid();
	}
	const int sig = ds_get_sound_id(channel);
	for (size_t i = 0; i < Sounds.size(); ++i) {
		if ((Sounds[i].flags & SND_ENTRY_IN_USE) && Sounds[i].sig == sig) {
			return sound_load_id(static_cast<int>(i));
		}
	}
	return sound_load_id::invalid();
}

void snd_update_3d_pos(sound_handle handle, game_snd* gs, const vec3d* new_pos, float radius, float range_factor)
{
	if (gs == nullptr) {
		return;
	}
	// Without 3D output, distance and direction are turned into plain volume and pan here;
	// otherwise the layer gets the new position and ranges. radius counts only in the first case.
	if (Cmdline_no_3d_sound) {
		float vol = 0.0f;
		float pan = 0.0f;
		snd_get_3d_vol_and_pan(gs, new_pos, &vol, &pan, radius, range_factor);
		snd_set_volume(handle, vol, false);
		snd_set_pan(handle, pan);
		return;
	}
	if (const int channel = playing_channel(handle, "set position"); channel >= 0) {
		ds3d_update_buffer(channel, std::trunc(static_cast<float>(gs->min) * range_factor),
		                   std::round(static_cast<float>(gs->max) * range_factor), new_pos, nullptr);
	}
}

// Positions are in bytes, so the rate converts both ways. At 44100 bytes per second, byte 88200 is
// 2.0 s; going back 0.5 s gives 1.5 s, or byte 66150. A jump to before the start is ignored, not
// cut to zero.
void snd_rewind(sound_handle handle, float seconds)
{
	const int channel = playing_channel(handle, nullptr);
	const float rate = byte_rate_of(handle);
	if (channel < 0 || rate <= 0.0f) {
		return;
	}
	const float desired = static_cast<float>(ds_get_play_position(channel)) / rate - seconds;
	if (desired >= 0.0f) {
		ds_set_position(channel, static_cast<unsigned int>(desired * rate));
	}
}

void snd_ffwd(sound_handle handle, float seconds)
{
	const int channel = playing_channel(handle, nullptr);
	const sound_load_id id = snd_get_sound_id(handle);
	const float rate = byte_rate_of(handle);
	if (channel < 0 || !in_sounds(id) || rate <= 0.0f) {
		return;
	}
	const float desired = static_cast<float>(ds_get_play_position(channel)) / rate + seconds;
	// The duration is in milliseconds, the target in seconds. A target past the end leaves the
	// position unchanged.
	if (desired <= static_cast<float>(Sounds[id.value()].duration) / 1000.0f) {
		ds_set_position(channel, static_cast<unsigned int>(desired * rate));
	}
}

void snd_set_pos(sound_handle handle, float val, bool as_pct)
{
	const int channel = playing_channel(handle, nullptr);
	if (channel < 0) {
		return;
	}
	const sound_load_id id = snd_get_sound_id(handle);
	Assertion(in_sounds(id), "Attempt to get a sound %i that is not loaded, please report!", id.value());
	if (!in_sounds(id)) {
		return;
	}
	const loaded_sound& snd = Sounds[id.value()];
	// A fraction is taken of the size in bytes: 0.25 of 88200 is byte 22050. Otherwise val is in
	// seconds and is multiplied by the byte rate, with negative values treated as 0.
	if (as_pct) {
		Assertion(val >= 0.0f && val <= 1.0f, "(val >= 0.0) && (val <= 1.0)");
		ds_set_position(channel, static_cast<unsigned int>(static_cast<float>(snd.info.size) * std::clamp(val, 0.0f, 1.0f)));
	} else {
		Assertion(val <= static_cast<float>(snd.duration) / 1000.0f,
		          "val <= static_cast<float>(snd.duration) / 1000.0f");
		ds_set_position(channel, static_cast<unsigned int>(static_cast<float>(snd.info.avg_bytes_per_sec) *
		                                                   std::max(val, 0.0f)));
	}
}

int snd_time_remaining(sound_handle handle)
{
	const int channel = playing_channel(handle, nullptr);
	if (channel < 0) {
		return 0;
	}
	const sound_load_id id = snd_get_sound_id(handle);
	if (!id.isValid()) {
		Int3();
		return 0;
	}
	int bits = 0;
	int frequency = 0;
	snd_get_format(id, &bits, &frequency);
	if (bits <= 0 || frequency <= 0) {
		return 0;
	}
	// Needed for the division below: 4 / 8 is 0 in integers.
	if (bits == 4) {
		bits = 16;
	}
	Assertion(bits >= 8, "bits_per_sample >= 8");
	const unsigned int current = ds_get_play_position(channel);
	const unsigned int max = ds_get_channel_size(channel);
	// Both values are unsigned, so a position at or past the end would wrap to a huge remainder.
	if (current >= max) {
		return 0;
	}
	// With 44100 bytes left of a 16-bit mono sound at 22050 Hz, this gives 22050 samples, hence
	// 1000 ms.
	const double samples = static_cast<double>((max - current) / static_cast<unsigned int>(bits / 8));
	return static_cast<int>(std::lround(samples * 1000.0 / frequency));
}

// Works out volume and pan from the viewer's position without starting anything. It uses the top
// of volume_range, not a random draw, so repeated calls for one position agree. The effects level
// is not included; snd_set_volume() adds it. Both outputs are zeroed before the first return, but
// the pointers must not be null.
int snd_get_3d_vol_and_pan(game_snd* gs, const vec3d* pos, float* vol, float* pan, float radius, float range_factor)
{
	Assertion(gs != nullptr, "*gs was NULL in snd_get_3d_vol_and_pan(); get a coder!\n");
	*vol = 0.0f;
	*pan = 0.0f;
	if (!ds_initialized || gs == nullptr) {
		return -1;
	}
	const float min_range = std::trunc(static_cast<float>(gs->min) * range_factor);
	const float max_range = std::round(static_cast<float>(gs->max) * range_factor);
	vec3d dir;
	vm_vec_sub(&dir, pos, &View_position);
	const float raw = vm_vec_mag(&dir);
	const float distance = raw - radius;
	if (raw > 0.0f) {
		vm_vec_scale(&dir, 1.0f / raw);
	}
	const float max_volume = gs->volume_range.max();
	float v = max_volume;
	if (distance > min_range) {
		// Equal distances (every plain 2D sound) would divide by zero: full volume up to min, then none.
		v = max_range > min_range ? max_volume - (distance - min_range) * max_volume / (max_range - min_range) : 0.0f;
	}
	*vol = std::min(v, 1.0f);
	if (*vol > 0.005f) {
		*pan = distance <= 0.0f ? 0.0f : vm_vec_dot(&View_matrix.vec.rvec, &dir);
	}
	return 0;
}

void snd_stop_all()
{
	if (!ds_initialized) {
		return;
	}
	currentlyLoopingSoundInfos.clear();
	currentlyLooping3dSoundInfos.clear();
	ds_stop_channel_all();
}

int snd_num_playing()
{
	return ds_get_number_channels();
}

void snd_update_listener(const vec3d* pos, const vec3d* vel, const matrix* orient)
{
	mon_SoundChannels += ds_get_number_channels();
	ds3d_update_listener(pos, vel, orient);
}

void snd_set_effects_volume(float volume)
{
	Assertion(volume >= 0.0f && volume <= 1.0f, "Invalid effects volume %f!", volume);
	Master_sound_volume = std::clamp(volume, 0.0f, 1.0f);
	main_hall_reset_ambient_vol();
}

void snd_set_voice_volume(float volume)
{
	Assertion(volume >= 0.0f && volume <= 1.0f, "Invalid voice volume %f!", volume);
	Master_voice_volume = std::clamp(volume, 0.0f, 1.0f);
	audiostream_set_volume_all(Master_voice_volume, STREAM_TYPE_VOICE);
}

// Starts a fade towards percent, a factor where 1.0 is full volume. It begins at the current
// level, so replacing a running fade causes no jump. With a delta_time of 0 or less the level is
// set at once; otherwise snd_do_frame() carries it on.
void snd_adjust_audio_volume(int aav_type, float percent, int delta_time)
{
	Assertion(aav_type >= 0 && aav_type <= 2, "aav_type is out of range!");
	if (aav_type < 0 || aav_type > 2) {
		return;
	}
	aav& fade = aav_data[aav_type];
	fade.start_volume = *aav_volume[aav_type];
	fade.delta = percent - fade.start_volume;
	fade.delta_time = delta_time;
	// Mission time counts 65536 units per second: 98304 becomes 1.5 s, then 1500 ms, the unit
	// adjust_volume_on_frame() compares with.
	fade.start_time = static_cast<float>(timestamp_get_mission_time()) / 65536.0f * 1000.0f;
	if (delta_time <= 0) {
		adjust_volume_on_frame(aav_volume[aav_type], &fade);
		after_level_change(aav_type);
	}
}

void snd_do_frame()
{
	for (int i = 0; i < 3; ++i) {
		const float before = *aav_volume[i];
		adjust_volume_on_frame(aav_volume[i], &aav_data[i]);
		// Comparing with the old value avoids resetting stream and loop volumes on frames where no
		// fade moves.
		if (*aav_volume[i] != before) {
			after_level_change(i);
		}
	}
	ds_do_frame();
}

int sound_env_set(sound_env* se)
{
	// The id is raised to at least 0 before the cast, as a negative one would turn into a huge
	// unsigned number. The settings are remembered only when the layer accepted them.
	if (se == nullptr || ds_eax_set_all(static_cast<unsigned long>(std::max(se->id, 0)), se->volume, se->damping,
	                                    se->decay) != 0) {
		return -1;
	}
	Sound_env_id = se->id;
	Sound_env_volume = se->volume;
	Sound_env_damping = se->damping;
	Sound_env_decay = se->decay;
	return 0;
}

int sound_env_get(sound_env* se, int preset)
{
	EAX_REVERBPROPERTIES er;
	if (se == nullptr || ds_eax_get_all(&er, preset) != 0) {
		return -1;
	}
	se->id = static_cast<int>(er.environment);
	se->volume = er.fVolume;
	se->damping = er.fDamping;
	se->decay = er.fDecayTime_sec;
	return 0;
}

int sound_env_disable()
{
	sound_env se;
	se.id = 0;
	return sound_env_set(&se);
}

bool sound_env_supported()
{
	return ds_eax_is_inited() != 0;
}

namespace {

// Counts entries, not files: a file named by three entries adds 3, so the totals on screen can
// exceed the number of slots.
size_t count_naming(const TQX_vector<game_snd>& table, const char* filename)
{
	size_t n = 0;
	for (const auto& gs : table) {
		for (const auto& entry : gs.sound_entries) {
			n += stricmp(entry.filename, filename) == 0 ? 1 : 0;
		}
	}
	return n;
}

bool set_volume_option(float* target, float new_val, void (*apply)(float))
{
	Assertion(new_val >= 0.0f && new_val <= 1.0f, "Invalid value %f supplied by options system!", new_val);
	(void)target;
	// Goes through the setter instead of writing the variable, because the setters also refresh
	// what is playing, such as the main hall ambience or the voice streams.
	apply(std::clamp(new_val, 0.0f, 1.0f));
	return true;
}

// Changes the default itself. The option's default_func reads that variable when called, so a
// parsed value takes effect there.
void parse_volume_default(float* target)
{
	float value = 0.0f;
	stuff_float(&value);
	*target = std::clamp(value, 0.0f, 1.0f);
}

const auto EffectVolumeOption =
    options::OptionBuilder<float>("Audio.Effects", options::LocalizedText{"Effects", 1370},
                                  options::LocalizedText{"Volume used for playing in-game effects", 1734})
        .category(std::make_pair("Audio", 1826))
        .default_func([] { return Default_sound_volume; })
        .range(0.0f, 1.0f)
        .importance(2)
        .flags({options::OptionFlags::RetailBuiltinOption})
        .parser([] { parse_volume_default(&Default_sound_volume); })
        .change_listener([](const float& v, bool) {
	        return set_volume_option(&Master_sound_volume, v, snd_set_effects_volume);
        })
        .finish();

const auto VoiceVolumeOption =
    options::OptionBuilder<float>("Audio.Voice", options::LocalizedText{"Voice", 1372},
                                  options::LocalizedText{"Volume used for playing voice audio", 1735})
        .category(std::make_pair("Audio", 1826))
        .default_func([] { return Default_voice_volume; })
        .range(0.0f, 1.0f)
        .importance(0)
        .flags({options::OptionFlags::RetailBuiltinOption})
        .parser([] { parse_volume_default(&Default_voice_volume); })
        .change_listener([](const float& v, bool) {
	        return set_volume_option(&Master_voice_volume, v, snd_set_voice_volume);
        })
        .finish();

} // namespace

void snd_spew_debug_info()
{
	if (!Sound_spew) {
		return;
	}
	size_t game_sounds = 0;
	size_t iface_sounds = 0;
	size_t message_sounds = 0;
	for (const auto& snd : Sounds) {
		if (!(snd.flags & SND_ENTRY_IN_USE)) {
			continue;
		}
		// The first table that names the file gets the count, so a file in both counts as a game
		// sound. Files in neither are counted as messages, once per slot.
		if (const size_t g = count_naming(Snds, snd.filename); g > 0) {
			game_sounds += g;
		} else if (const size_t i = count_naming(Snds_iface, snd.filename); i > 0) {
			iface_sounds += i;
		} else {
			++message_sounds;
		}
	}
	gr_set_color_fast(&Color_normal);
	int line_h = 0;
	gr_get_string_size(nullptr, &line_h, "X");
	const float x = static_cast<float>(gr_screen.center_offset_x + 30);
	float y = static_cast<float>(gr_screen.center_offset_y + 100);
	char text[64];
	const std::pair<const char*, size_t> rows[] = {{"Game sounds : %d\n", game_sounds},
	                                               {"Interface sounds : %d\n", iface_sounds},
	                                               {"Message sounds : %d\n", message_sounds},
	                                               {"Total sounds : %d\n", game_sounds + iface_sounds + message_sounds}};
	for (const auto& [format, count] : rows) {
		// The formats use %d, so the size_t count must be cast to int.
		snprintf(text, sizeof(text), format, static_cast<int>(count));
		gr_string(x, y, text, GR_RESIZE_NONE);
		y += static_cast<float>(line_h);
	}
}

DCF(show_sounds, "Toggles display of sound debug info")
{
	// Asking for status or help leaves the switch alone and just prints its state.
	if (!dc_optional_string_either("status", "--status") && !dc_optional_string_either("?", "--?")) {
		Sound_spew = !Sound_spew;
	}
	dc_printf("Sound debug info is %s", Sound_spew ? "ON" : "OFF");
}
