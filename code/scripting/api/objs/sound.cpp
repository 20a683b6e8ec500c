// Members of the sound script types: table entries, playing instances, loose sound files and
// stream slots. They only steer the sound layer; the handles own nothing.

#include "scripting/api/objs/sound.h"

#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "sound/audiostr.h"
#include "sound/ds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scripting {
namespace api {

// Puts the sound layer within reach of Lua scripts. A typical member reads its arguments with
// ade_get_args, tests the handle, calls the snd_, gamesnd_ or audiostream_ function that does the
// work and pushes the answer. Handles hold just an index, a signature or a slot number, so they
// are tested again at each use, as the sound behind them may have ended since. A failed test gives
// a marker such as -1, false or an empty string, or no value, which Lua sees as nil. Unloading a
// file or closing a stream also writes an invalid value back into the script's handle.
bool sound_entry_h::isValid() const
{
	return gamesnd_game_sound_valid(idx);
}

// Checks the index before the lookup, so callers have a single null test that covers a bad index.
game_snd* sound_entry_h::get() const
{
	return isValid() ? gamesnd_get_game_sound(idx) : nullptr;
}

// The signature is tested first, so an empty handle never reaches the channel search. A signature
// that was once good still fails when no channel carries it any more.
bool sound_h::isValid() const
{
	return sig.isValid() && ds_get_channel(sig) >= 0;
}

// The stricter test, for members that need the table entry as well as a running instance. A sound
// started by soundfile play carries a default entry, so it can pass isValid and still fail here.
bool sound_h::isValidWithEntry() const
{
	return entryh.isValid() && isValid();
}

// Hands out the stored signature only while a channel holds it; for an ended sound the caller gets
// the invalid handle, not a stale number.
sound_handle sound_h::getSignature() const
{
	return isValid() ? sig : sound_handle::invalid();
}

namespace {

// The value is the plain int of the stream slot. Slot 0 is a real stream, and only the sign is
// tested: the streaming table is not asked.
bool audio_stream_valid(const void* v)
{
	return *static_cast<const int*>(v) >= 0;
}
const ade_validator l_AudioStream_validator(*get_l_AudioStream(), &audio_stream_valid);

// ---- soundentry ---------------------------------------------------------------------------------

int l_SoundEntry_DefaultVolume_f(lua_State* L)
{
	sound_entry_h* h = nullptr;
	float value = -1.0f;
	// n is the number of arguments read: 0 when the handle cannot be read, 1 for a plain read and
	// 2 when a value came along. h is dereferenced only when n is above 0.
	const int n = ade_get_args(L, "o|f", l_SoundEntry.GetPtr(&h), &value);
	game_snd* gs = n > 0 ? h->get() : nullptr;
	if (gs == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	if (class_member_assigning(L) && n > 1) {
		// The new range is built from one value, so a table entry that had a spread of volumes
		// loses it. The value is clamped first: 1.5 is stored as 1 and -0.2 as 0. The change is
		// made in the table record itself, so it affects every handle to this entry.
		gs->volume_range = util::UniformFloatRange(std::clamp(value, 0.0f, 1.0f));
	}
	return ade_set_args(L, "f", gs->volume_range.max());
}
const ade_virtvar l_SoundEntry_DefaultVolume("DefaultVolume", l_SoundEntry_DefaultVolume_f, *get_l_SoundEntry(),
                                             "number",
                                             "The default volume of this game sound. If the sound entry has a volume "
                                             "range then the maximum volume will be returned by this.",
                                             "number", "Volume in the range from 1 to 0 or -1 if invalid");

int l_SoundEntry_getFilename_f(lua_State* L)
{
	sound_entry_h* h = nullptr;
	const game_snd* gs = ade_get_args(L, "o", l_SoundEntry.GetPtr(&h)) ? h->get() : nullptr;
	// An entry without sound files has no element 0 to read, so it is answered like an invalid
	// handle.
	if (gs == nullptr || gs->sound_entries.empty()) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", gs->sound_entries[0].filename);
}
const ade_func l_SoundEntry_getFilename("getFilename", l_SoundEntry_getFilename_f, *get_l_SoundEntry(), nullptr,
                                        "Returns the filename of this sound. If the sound has multiple entries then "
                                        "the filename of the first entry will be returned.",
                                        "string", "filename or empty string on error");

int l_SoundEntry_getDuration_f(lua_State* L)
{
	sound_entry_h* h = nullptr;
	game_snd* gs = ade_get_args(L, "o", l_SoundEntry.GetPtr(&h)) ? h->get() : nullptr;
	if (gs == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	// The duration arrives in milliseconds; dividing by a float keeps the fraction, so 2500 gives
	// 2.5.
	return ade_set_args(L, "f", gamesnd_get_max_duration(gs) / 1000.0f);
}
const ade_func l_SoundEntry_getDuration("getDuration", l_SoundEntry_getDuration_f, *get_l_SoundEntry(), nullptr,
                                        "Gives the length of the sound in seconds. If the sound has multiple entries "
                                        "or a pitch range then the maximum duration of the sound will be returned.",
                                        "number", "the length of the sound in seconds");

int l_SoundEntry_get3DValues_f(lua_State* L)
{
	sound_entry_h* h = nullptr;
	vec3d* pos = nullptr;
	float radius = 0.0f;
	if (!ade_get_args(L, "oo|f", l_SoundEntry.GetPtr(&h), l_Vector.GetPtr(&pos), &radius)) {
		return ade_set_error(L, "ff", -1.0f, -1.0f);
	}
	// The argument check only proves that a handle was passed; its index can still be out of the
	// table, hence the second test.
	game_snd* gs = h->get();
	if (gs == nullptr) {
		return ade_set_error(L, "ff", -1.0f, -1.0f);
	}
	float vol = 0.0f;
	float pan = 0.0f;
	// A negative result means that no volume and panning could be worked out, and both become -1.
	// Since -1 is also full left on the panning scale, the volume is the clearer sign of failure.
	if (snd_get_3d_vol_and_pan(gs, pos, &vol, &pan, radius, 1.0f) < 0) {
		return ade_set_args(L, "ff", -1.0f, -1.0f);
	}
	return ade_set_args(L, "ff", vol, pan);
}
const ade_func l_SoundEntry_get3DValues("get3DValues", l_SoundEntry_get3DValues_f, *get_l_SoundEntry(),
                                        "vector Position, [number radius=0.0]",
                                        "Computes the volume and the panning of the sound when it would be played "
                                        "from the specified position.<br>If range is given then the volume will "
                                        "diminish when the listener is within that distance to the source.<br>The "
                                        "position of the listener is always the the current viewing position.",
                                        "number, number",
                                        "The volume and the panning, in that sequence, or both -1 on error");

// Keeps two failures apart: an argument that is not a sound entry gives no value, while files that
// could not be loaded give false.
int l_SoundEntry_tryLoad_f(lua_State* L)
{
	sound_entry_h* h = nullptr;
	if (!ade_get_args(L, "o", l_SoundEntry.GetPtr(&h))) {
		return 0;
	}
	return ade_set_args(L, "b", gamesnd_game_sound_try_load(h->idx));
}
const ade_func l_SoundEntry_tryLoad("tryLoad", l_SoundEntry_tryLoad_f, *get_l_SoundEntry(), nullptr,
                                    "Detects whether all of the sound files of this sound entry are loaded, and tries "
                                    "to load any that are not",
                                    "boolean", "true if all sounds are loaded, false otherwise");

// ---- sound --------------------------------------------------------------------------------------

constexpr float Min_pitch = 100.0f;
// Scripts see pitch on a logarithmic scale, where the sound layer's multiplier is log10(pitch) -
// 2. So 100 stands for 0, 1000 for 1, 10000 for 2 and 100000 for 3.
constexpr float Max_pitch = 100000.0f;

// Serves both reading and assigning. After an assignment it falls through to the read, so the
// value returned is what the sound layer now reports, not the number the script passed.
int l_Sound_Pitch_f(lua_State* L)
{
	sound_h* s = nullptr;
	float value = 1000.0f;
	const int n = ade_get_args(L, "o|f", l_Sound.GetPtr(&s), &value);
	// 0 lies below the lowest pitch of the scale, so a script can tell it from any real answer.
	if (n < 1 || !s->isValid()) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (class_member_assigning(L) && n > 1) {
		// The sound layer takes only a multiplier above 0; the lowest pitch keeps the smallest one.
		const float multiplier = std::log10(std::clamp(value, Min_pitch, Max_pitch)) - 2.0f;
		// For a pitch of 100 the logarithm gives exactly 0, which max lifts to the smallest normal
		// positive float. Reading it back still yields 100, because adding 2 swallows so small a
		// number.
		snd_set_pitch(s->sig, std::max(multiplier, std::numeric_limits<float>::min()));
	}
	// The inverse of the assignment: a multiplier of 1.5 gives 10 to the power 3.5, about 3162.28,
	// which is returned as 3162.
	const float pitch = std::pow(10.0f, snd_get_pitch(s->sig) + 2.0f);
	// The float round trip through the logarithm is not exact; the scale is whole numbers.
	return ade_set_args(L, "f", std::round(pitch));
}
const ade_virtvar l_Sound_Pitch("Pitch", l_Sound_Pitch_f, *get_l_Sound(), "number",
                                "Pitch of sound, from 100 to 100000", "number", "Pitch, or 0 if handle is invalid");

int l_Sound_getRemainingTime_f(lua_State* L)
{
	sound_h* s = nullptr;
	if (!ade_get_args(L, "o", l_Sound.GetPtr(&s)) || !s->isValid()) {
		return ade_set_error(L, "f", -1.0f);
	}
	// Converts milliseconds to seconds, so 4200 left to play is returned as 4.2.
	return ade_set_args(L, "f", static_cast<float>(snd_time_remaining(s->sig)) / 1000.0f);
}
const ade_func l_Sound_getRemainingTime("getRemainingTime", l_Sound_getRemainingTime_f, *get_l_Sound(), nullptr,
                                        "The remaining time of this sound handle", "number",
                                        "Remaining time, or -1 on error");

// Volume is a required argument and voice an optional one that defaults to false. The table entry
// is not needed, so this also works on sounds started from a loose file.
int l_Sound_setVolume_f(lua_State* L)
{
	sound_h* s = nullptr;
	float volume = 0.0f;
	bool voice = false;
	if (!ade_get_args(L, "of|b", l_Sound.GetPtr(&s), &volume, &voice) || !s->isValid()) {
		return ade_set_args(L, "b", false);
	}
	// Out-of-range volumes are pulled to the nearest limit rather than refused: 1.7 plays as 1 and
	// the script still gets true.
	snd_set_volume(s->sig, std::clamp(volume, 0.0f, 1.0f), voice);
	return ade_set_args(L, "b", true);
}
const ade_func l_Sound_setVolume("setVolume", l_Sound_setVolume_f, *get_l_Sound(), "number, [boolean voice = false]",
                                 "Sets the volume of this sound instance. Set voice to true to use the voice "
                                 "channel multiplier, or false to use the effects channel multiplier",
                                 "boolean", "true if succeeded, false otherwise");

int l_Sound_setPanning_f(lua_State* L)
{
	sound_h* s = nullptr;
	float pan = 0.0f;
	if (!ade_get_args(L, "of", l_Sound.GetPtr(&s), &pan) || !s->isValid()) {
		return ade_set_args(L, "b", false);
	}
	// Clamped like the volume, so -3 becomes full left and the call still succeeds.
	snd_set_pan(s->sig, std::clamp(pan, -1.0f, 1.0f));
	return ade_set_args(L, "b", true);
}
const ade_func l_Sound_setPanning("setPanning", l_Sound_setPanning_f, *get_l_Sound(), "number",
                                  "Sets the panning of this sound. Argument ranges from -1.0 for left to 1.0 for "
                                  "right",
                                  "boolean", "true if succeeded, false otherwise");

int l_Sound_setPosition_f(lua_State* L)
{
	sound_h* s = nullptr;
	float value = 0.0f;
	bool percent = true;
	// The position must be above 0, so the very start of the sound is refused along with negative
	// values. The handle also needs its table entry, which rules out sounds started by soundfile
	// play.
	if (!ade_get_args(L, "of|b", l_Sound.GetPtr(&s), &value, &percent) || !s->isValidWithEntry() ||
	    value <= 0.0f) {
		return ade_set_args(L, "b", false);
	}
	// The sound layer takes only a point inside the sound; one past its end is refused here.
	const float limit = percent ? 1.0f : static_cast<float>(snd_get_duration(snd_get_sound_id(s->sig))) / 1000.0f;
	// As a percentage the scale runs to 1, so halfway is 0.5, and 50 is refused. In seconds the
	// limit is the length of the loaded sound that the instance plays: with 3500 milliseconds, 3.5
	// is accepted and 3.6 is not.
	if (value > limit) {
		return ade_set_args(L, "b", false);
	}
	snd_set_pos(s->sig, value, percent);
	return ade_set_args(L, "b", true);
}
const ade_func l_Sound_setPosition("setPosition", l_Sound_setPosition_f, *get_l_Sound(),
                                   "number value, boolean percent = true",
                                   "Sets the absolute position of the sound. If boolean argument is true then the "
                                   "value is given as a percentage.<br>This operation fails if there is no "
                                   "associated sound entry!",
                                   "boolean", "true if successfull, false otherwise");

// Shared body of rewind and skip, which differ only in the sound layer function they pass. Both
// need the table entry and a time above 0, so a negative number cannot turn a rewind into a skip.
int sound_move(lua_State* L, void (*move)(sound_handle, float))
{
	sound_h* s = nullptr;
	float seconds = 0.0f;
	if (!ade_get_args(L, "of", l_Sound.GetPtr(&s), &seconds) || !s->isValidWithEntry() || seconds <= 0.0f) {
		return ade_set_args(L, "b", false);
	}
	// The move function returns nothing, so the true that follows says that the request was passed
	// on, not how far the sound moved.
	move(s->sig, seconds);
	return ade_set_args(L, "b", true);
}

int l_Sound_rewind_f(lua_State* L)
{
	return sound_move(L, &snd_rewind);
}
const ade_func l_Sound_rewind("rewind", l_Sound_rewind_f, *get_l_Sound(), "number",
                              "Rewinds the sound by the given number of seconds<br>This operation fails if there is "
                              "no associated sound entry!",
                              "boolean", "true if succeeded, false otherwise");

int l_Sound_skip_f(lua_State* L)
{
	return sound_move(L, &snd_ffwd);
}
const ade_func l_Sound_skip("skip", l_Sound_skip_f, *get_l_Sound(), "number",
                            "Skips the given number of seconds of the sound<br>This operation fails if there is no "
                            "associated sound entry!",
                            "boolean", "true if succeeded, false otherwise");

// Common entry check for members that take the handle alone. It joins an unreadable argument and
// an ended sound into one null, so the callers cannot tell the two apart. The pointer refers to
// the handle that Lua holds, so it should not be kept beyond the call.
sound_h* live_sound(lua_State* L)
{
	sound_h* s = nullptr;
	return ade_get_args(L, "o", l_Sound.GetPtr(&s)) && s->isValid() ? s : nullptr;
}

int l_Sound_isPlaying_f(lua_State* L)
{
	const sound_h* s = live_sound(L);
	if (s == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Only a result of exactly 1 counts as playing; any other number is reported as false.
	return ade_set_args(L, "b", snd_is_playing(s->sig) == 1);
}
const ade_func l_Sound_isPlaying("isPlaying", l_Sound_isPlaying_f, *get_l_Sound(), nullptr,
                                 "Specifies if this handle is currently playing", "boolean",
                                 "true if playing, false if otherwise");

int l_Sound_stop_f(lua_State* L)
{
	const sound_h* s = live_sound(L);
	if (s == nullptr) {
		return ade_set_error(L, "b", false);
	}
	snd_stop(s->sig);
	return ade_set_args(L, "b", true);
}
const ade_func l_Sound_stop("stop", l_Sound_stop_f, *get_l_Sound(), nullptr, "Stops the sound of this handle",
                            "boolean", "true if succeeded, false otherwise");

// Pausing is not repeatable: a sound that is already paused gives false, so true means that this
// call did the pausing. The null test must stand first, since the paused test reads the handle.
int l_Sound_pause_f(lua_State* L)
{
	const sound_h* s = live_sound(L);
	if (s == nullptr || snd_is_paused(s->sig)) {
		return ade_set_error(L, "b", false);
	}
	snd_pause(s->sig);
	return ade_set_args(L, "b", true);
}
const ade_func l_Sound_pause("pause", l_Sound_pause_f, *get_l_Sound(), nullptr, "Pauses the sound of this handle",
                             "boolean", "true if succeeded, false otherwise");

// The mirror of pause: a sound that is running, and so has nothing to resume, gives false and is
// left alone.
int l_Sound_resume_f(lua_State* L)
{
	const sound_h* s = live_sound(L);
	if (s == nullptr || !snd_is_paused(s->sig)) {
		return ade_set_error(L, "b", false);
	}
	snd_resume(s->sig);
	return ade_set_args(L, "b", true);
}
const ade_func l_Sound_resume("resume", l_Sound_resume_f, *get_l_Sound(), nullptr, "Resumes the sound of this handle",
                              "boolean", "true if succeeded, false otherwise");

// Asks for the entry as well as the instance. For a sound from soundfile play this is false even
// while it can be heard; isSoundValid is the test that fits there.
int l_Sound_isValid_f(lua_State* L)
{
	sound_h* s = nullptr;
	if (!ade_get_args(L, "o", l_Sound.GetPtr(&s))) {
		return 0;
	}
	return ade_set_args(L, "b", s->isValidWithEntry());
}
const ade_func l_Sound_isValid("isValid", l_Sound_isValid_f, *get_l_Sound(), nullptr,
                               "Detects whether the whole handle is valid", "boolean",
                               "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// Looks at the instance alone, which is all that stop, pause, resume, volume, panning and pitch
// require.
int l_Sound_isSoundValid_f(lua_State* L)
{
	sound_h* s = nullptr;
	if (!ade_get_args(L, "o", l_Sound.GetPtr(&s))) {
		return 0;
	}
	return ade_set_args(L, "b", s->isValid());
}
const ade_func l_Sound_isSoundValid("isSoundValid", l_Sound_isSoundValid_f, *get_l_Sound(), nullptr,
                                    "Detects whether the sound of this handle is valid", "boolean",
                                    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// ---- sound3D ------------------------------------------------------------------------------------

int l_Sound3D_updatePosition_f(lua_State* L)
{
	// The 3D type is read into the same sound_h as the plain one; only the script type used to
	// fetch it differs.
	sound_h* s = nullptr;
	vec3d* pos = nullptr;
	float radius = 0.0f;
	if (!ade_get_args(L, "oo|f", l_Sound3D.GetPtr(&s), l_Vector.GetPtr(&pos), &radius) || !s->isValidWithEntry()) {
		return ade_set_error(L, "b", false);
	}
	// The entry lookup cannot give null here, because isValidWithEntry has just accepted its
	// index. The new position and radius apply to the running instance, so a moving source needs
	// this call again whenever it moves.
	snd_update_3d_pos(s->sig, s->entryh.get(), pos, radius, 1.0f);
	return ade_set_args(L, "b", true);
}
const ade_func l_Sound3D_updatePosition("updatePosition", l_Sound3D_updatePosition_f, *get_l_Sound3D(),
                                        "vector Position, [number radius = 0.0]",
                                        "Updates the given 3D sound with the specified position and an optional "
                                        "range value.<br>This operation fails if there is no associated sound "
                                        "entry!",
                                        "boolean", "true if succeesed, false otherwise");

// ---- soundfile ----------------------------------------------------------------------------------

soundfile_h* loaded_file(lua_State* L)
{
	// The counterpart of live_sound for loose files. A handle fails once unload has cleared its
	// id, and it also fails if the file never got one.
	soundfile_h* f = nullptr;
	return ade_get_args(L, "o", l_Soundfile.GetPtr(&f)) && f->isValid() ? f : nullptr;
}

int l_Soundfile_Duration_f(lua_State* L)
{
	const soundfile_h* f = loaded_file(L);
	if (f == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	return ade_set_args(L, "f", static_cast<float>(snd_get_duration(f->idx)) / 1000.0f);
}
const ade_virtvar l_Soundfile_Duration("Duration", l_Soundfile_Duration_f, *get_l_Soundfile(), "number",
                                       "The duration of the sound file, in seconds", "number",
                                       "The duration or -1 on error");

int l_Soundfile_Filename_f(lua_State* L)
{
	const soundfile_h* f = loaded_file(L);
	// Two failures meet in one null: a handle without a loaded file, and a loaded id for which the
	// sound layer has no name.
	const char* name = f != nullptr ? snd_get_filename(f->idx) : nullptr;
	if (name == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", name);
}
const ade_virtvar l_Soundfile_Filename("Filename", l_Soundfile_Filename_f, *get_l_Soundfile(), "string",
                                       "The filename of the file", "string", "The file name or empty string on error");

// Voice defaults to true here but to false in setVolume. A script that later changes the volume of
// this sound must pass true there to keep the voice multiplier.
int l_Soundfile_play_f(lua_State* L)
{
	soundfile_h* f = nullptr;
	float volume = 1.0f;
	float pan = 0.0f;
	bool voice = true;
	if (!ade_get_args(L, "o|ffb", l_Soundfile.GetPtr(&f), &volume, &pan, &voice) || !f->isValid()) {
		return ade_set_error(L, "o", l_Sound.Set(sound_h()));
	}
	if (volume < 0.0f) {
		// Unlike other bad arguments, a negative volume is reported to the script's author. The
		// invalid sound is still returned afterwards, so the script always receives a handle
		// object and not nil.
		os::dialogs::LuaError(L, "Invalid volume value of %f specified!", volume);
		return ade_set_error(L, "o", l_Sound.Set(sound_h()));
	}
	const sound_handle handle = snd_play_raw(f->idx, pan, volume, 0, voice);
	// The sound is returned with an empty entry, since a loose file has no table record. Stop,
	// pause, pitch and volume work on it, while setPosition, rewind and skip return false. If
	// playback did not start, the signature is what shows it, through isSoundValid.
	return ade_set_args(L, "o", l_Sound.Set(sound_h(sound_entry_h(), handle)));
}
const ade_func l_Soundfile_play("play", l_Soundfile_play_f, *get_l_Soundfile(),
                                "[number volume = 1.0, number panning = 0.0, boolean voice = true]",
                                "Plays the sound. If voice is true then uses the Voice channel volume, else uses the "
                                "Effects channel volume.",
                                "sound", "A sound handle or invalid handle on error");

int l_Soundfile_unload_f(lua_State* L)
{
	soundfile_h* f = loaded_file(L);
	if (f == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// The result is kept before the cleanup call, which runs whether or not the unload succeeded.
	const bool done = snd_unload(f->idx) != 0;
	snd_unload_cleanup();
	if (done) {
		// Written through the pointer into the script's own handle, so later calls on it fail
		// loaded_file. When the unload was refused the id stays, and the script can go on using
		// the file or try again.
		f->idx = sound_load_id::invalid();
	}
	return ade_set_args(L, "b", done);
}
const ade_func l_Soundfile_unload("unload", l_Soundfile_unload_f, *get_l_Soundfile(), nullptr,
                                  "Unloads the audio data loaded for this sound file. This invalidates the handle on "
                                  "which this is called!",
                                  "boolean", "true if successful, false otherwise");

// ---- audio_stream -------------------------------------------------------------------------------

// The slot of the stream, or -1 when the handle is negative or cannot be read.
int stream_arg(lua_State* L)
{
	int stream = -1;
	// Get copies the slot number out, which is enough for members that leave the handle as it is;
	// close needs GetPtr instead.
	return ade_get_args(L, "o", l_AudioStream.Get(&stream)) && stream >= 0 ? stream : -1;
}

int l_AudioStream_play_f(lua_State* L)
{
	int stream = -1;
	float volume = -1.0f;
	bool loop = false;
	if (!ade_get_args(L, "o|fb", l_AudioStream.Get(&stream), &volume, &loop) || stream < 0) {
		return ade_set_args(L, "b", false);
	}
	// -1 asks for the stream's own last volume; anything else the sound layer takes only in 0..1.
	if (volume != -1.0f) {
		// The marker -1 is exact in a float, so comparing for equality is reliable. Other negative
		// values are not markers: -0.5 becomes 0, which is silence, and 1.8 becomes 1.
		volume = std::clamp(volume, 0.0f, 1.0f);
	}
	audiostream_play(stream, volume, loop ? 1 : 0);
	return ade_set_args(L, "b", true);
}
const ade_func l_AudioStream_play("play", l_AudioStream_play_f, *get_l_AudioStream(),
                                  "[number volume = -1.0 /* By default sets the last used volume of this stream, if "
                                  "applicable. Otherwise, uses preset volume of the stream type */, boolean loop = "
                                  "false]",
                                  "Starts playing the audio stream", "boolean", "true on success, false otherwise");

int l_AudioStream_pause_f(lua_State* L)
{
	const int stream = stream_arg(L);
	if (stream < 0) {
		return ade_set_args(L, "b", false);
	}
	audiostream_pause(stream, true);
	return ade_set_args(L, "b", true);
}
const ade_func l_AudioStream_pause("pause", l_AudioStream_pause_f, *get_l_AudioStream(), nullptr,
                                   "Pauses the audio stream", "boolean", "true on success, false otherwise");

int l_AudioStream_unpause_f(lua_State* L)
{
	const int stream = stream_arg(L);
	if (stream < 0) {
		return ade_set_args(L, "b", false);
	}
	audiostream_unpause(stream, true);
	return ade_set_args(L, "b", true);
}
const ade_func l_AudioStream_unpause("unpause", l_AudioStream_unpause_f, *get_l_AudioStream(), nullptr,
                                     "Unpauses the audio stream", "boolean", "true on success, false otherwise");

int l_AudioStream_stop_f(lua_State* L)
{
	const int stream = stream_arg(L);
	if (stream < 0) {
		return ade_set_args(L, "b", false);
	}
	audiostream_stop(stream, true);
	return ade_set_args(L, "b", true);
}
const ade_func l_AudioStream_stop("stop", l_AudioStream_stop_f, *get_l_AudioStream(), nullptr,
                                  "Stops the audio stream so that it can be started again later", "boolean",
                                  "true on success, false otherwise");

// Takes a pointer to the stored slot number, not a copy, because closing has to change the handle
// itself.
int l_AudioStream_close_f(lua_State* L)
{
	int* stream = nullptr;
	bool fade = true;
	if (!ade_get_args(L, "o|b", l_AudioStream.GetPtr(&stream), &fade) || *stream < 0) {
		return ade_set_args(L, "b", false);
	}
	// The slot is closed before the handle is set to -1, since the number is needed for the call.
	// Afterwards the other members see a negative slot and refuse, and a second close returns
	// false without reaching the sound layer.
	audiostream_close_file(*stream, fade);
	*stream = -1;
	return ade_set_args(L, "b", true);
}
const ade_func l_AudioStream_close("close", l_AudioStream_close_f, *get_l_AudioStream(), "[boolean fade = true]",
                                   "Irrevocably closes the audio file and optionally fades the music before "
                                   "stopping playback. This invalidates the audio stream handle.",
                                   "boolean", "true on success, false otherwise");

int l_AudioStream_isPlaying_f(lua_State* L)
{
	const int stream = stream_arg(L);
	if (stream < 0) {
		return ade_set_args(L, "b", false);
	}
	// False covers both a stream that is not playing and a handle that is no longer valid.
	return ade_set_args(L, "b", audiostream_is_playing(stream) != 0);
}
const ade_func l_AudioStream_isPlaying("isPlaying", l_AudioStream_isPlaying_f, *get_l_AudioStream(), nullptr,
                                       "Determines if the audio stream is still playing", "boolean",
                                       "true when still playing, false otherwise");

int l_AudioStream_setVolume_f(lua_State* L)
{
	int stream = -1;
	float volume = 0.0f;
	if (!ade_get_args(L, "of", l_AudioStream.Get(&stream), &volume) || stream < 0) {
		return ade_set_args(L, "b", false);
	}
	// Here -1 has no special meaning, unlike in play: it is clamped to 0 and mutes the stream.
	audiostream_set_volume(stream, std::clamp(volume, 0.0f, 1.0f));
	return ade_set_args(L, "b", true);
}
const ade_func l_AudioStream_setVolume("setVolume", l_AudioStream_setVolume_f, *get_l_AudioStream(), "number volume",
                                       "Sets the volume of the audio stream, 0 - 1", "boolean",
                                       "true on success, false otherwise");

int l_AudioStream_getDuration_f(lua_State* L)
{
	const int stream = stream_arg(L);
	if (stream < 0) {
		// No value is pushed, so the script gets nil and cannot mistake a closed stream for one of
		// length 0.
		return 0;
	}
	// Not divided by 1000 like the durations of entries and files; the number is passed on in the
	// unit the streaming layer gives.
	return ade_set_args(L, "f", static_cast<float>(audiostream_get_duration(stream)));
}
const ade_func l_AudioStream_getDuration("getDuration", l_AudioStream_getDuration_f, *get_l_AudioStream(), nullptr,
                                         "Gets the duration of the stream", "number",
                                         "the duration in float seconds or nil if invalid");

} // namespace

} // namespace api
} // namespace scripting
