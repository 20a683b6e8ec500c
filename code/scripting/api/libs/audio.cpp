// The "Audio" script library ("ad"): the sound table's entries and their playing, loose sound
// files, music and general streams, and pausing of weapon and message sounds. It keeps no state.

#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "menuui/credits.h"
#include "menuui/mainhall.h"
#include "mission/missionmessage.h"
#include "missionui/missionbrief.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/sound.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "weapon/weapon_frame.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace scripting {
namespace api {

// The library is built on the first call, so static initialisers in other files can ask for it
// whatever order the files are initialised in. It is allocated and never deleted, which keeps it
// usable while static objects are being destroyed.
const ade_lib* get_l_Audio()
{
	static const ade_lib* lib = new ade_lib("Audio", nullptr, "ad", "Sound/Music Library");
	return lib;
}
// Gives the rest of the file a plain name for the library. It has to stay above the ade_func and
// ade_virtvar objects, which take it as their parent while they are being constructed.
const ade_lib& l_Audio = *get_l_Audio();

namespace {

// The volumes belong to the options; scripts only read them.
int master_volume(lua_State* L, float value)
{
	// A write is reported but not applied. Control then falls through, so reads and writes both
	// give back the current value, and the three volume properties differ only in the global they
	// pass in.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read-only!");
	}
	return ade_set_args(L, "f", value);
}

int l_Audio_MasterVoiceVolume_f(lua_State* L)
{
	// The global is read on each access, so a volume that the player has just changed is what the
	// script sees next.
	return master_volume(L, Master_voice_volume);
}
const ade_virtvar l_Audio_MasterVoiceVolume("MasterVoiceVolume", l_Audio_MasterVoiceVolume_f, l_Audio, nullptr,
                                            "The current master voice volume. This property is read-only.", "number",
                                            "The volume in the range from 0 to 1");

int l_Audio_MasterEventMusicVolume_f(lua_State* L)
{
	return master_volume(L, Master_event_music_volume);
}
const ade_virtvar l_Audio_MasterEventMusicVolume("MasterEventMusicVolume", l_Audio_MasterEventMusicVolume_f, l_Audio,
                                                 nullptr,
                                                 "The current master event music volume. This property is "
                                                 "read-only.",
                                                 "number", "The volume in the range from 0 to 1");

int l_Audio_MasterEffectsVolume_f(lua_State* L)
{
	return master_volume(L, Master_sound_volume);
}
const ade_virtvar l_Audio_MasterEffectsVolume("MasterEffectsVolume", l_Audio_MasterEffectsVolume_f, l_Audio, nullptr,
                                              "The current master effects volume. This property is read-only.",
                                              "number", "The volume in the range from 0 to 1");

// Numbers name the entries of the numbered table syntax, which carry their number as their name;
// they are never positions in the table.
int l_Audio_getSoundentry_f(lua_State* L)
{
	gamesnd_id id;
	// lua_isnumber also accepts strings that convert to a number, so the string "12" takes this
	// branch just like the number 12. Any other string is looked up by name.
	if (lua_isnumber(L, 1)) {
		int n = -1;
		if (!ade_get_args(L, "i", &n)) {
			return ade_set_error(L, "o", l_SoundEntry.Set(sound_entry_h()));
		}
		id = gamesnd_get_by_tbl_index(n);
	} else {
		const char* name = nullptr;
		if (!ade_get_args(L, "s", &name)) {
			return ade_set_error(L, "o", l_SoundEntry.Set(sound_entry_h()));
		}
		id = gamesnd_get_by_name(name);
	}
	// An id that fails the validity test is replaced by a default-constructed one, so a lookup
	// that finds nothing gives an empty handle and no error message from here.
	return ade_set_args(L, "o", l_SoundEntry.Set(sound_entry_h(gamesnd_game_sound_valid(id) ? id : gamesnd_id())));
}
const ade_func l_Audio_getSoundentry("getSoundentry", l_Audio_getSoundentry_f, l_Audio, "string/number",
                                     "Return a sound entry matching the specified index or name. If you are using a "
                                     "number then the first valid index is 1",
                                     "soundentry", "soundentry or invalid handle on error");

int l_Audio_loadSoundfile_f(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return ade_set_error(L, "o", l_Soundfile.Set(soundfile_h()));
	}
	// The entry only carries the file name into snd_load and ends with this call; it is not added
	// to the sound table.
	game_snd_entry entry;
	// A longer name would not fit the entry; the script hears of it instead of the game stopping.
	if (strlen(name) >= sizeof(entry.filename)) {
		// The test is >= because the array must also hold the terminating zero: if it had 32
		// bytes, 31 characters would fit and 32 would not. The message states that same limit, the
		// array size less one.
		os::dialogs::LuaError(L, "Sound file name '%s' is too long (%d characters at most).", name,
		                      static_cast<int>(sizeof(entry.filename) - 1));
		return ade_set_error(L, "o", l_Soundfile.Set(soundfile_h()));
	}
	strcpy_s(entry.filename, name);
	return ade_set_args(L, "o", l_Soundfile.Set(soundfile_h(snd_load(&entry, nullptr, 0))));
}
const ade_func l_Audio_loadSoundfile("loadSoundfile", l_Audio_loadSoundfile_f, l_Audio, "string filename",
                                     "Loads the specified sound file", "soundfile",
                                     "A soundfile handle or invalid handle on error");

int l_Audio_playSound_f(lua_State* L)
{
	sound_entry_h* h = nullptr;
	// h stays null until the argument has been read, so the entry is looked up only after a
	// successful read. One null test on gs then covers both a wrong argument and a handle whose
	// entry gives no sound.
	game_snd* gs = ade_get_args(L, "o", l_SoundEntry.GetPtr(&h)) ? h->get() : nullptr;
	if (gs == nullptr) {
		return ade_set_error(L, "o", l_Sound.Set(sound_h()));
	}
	// Plays centred (pan 0.0), at a volume scale of 1.0, with priority 1 and not as a voice.
	// playGameSound lets the script choose these same four values.
	const sound_handle handle = snd_play(gs, 0.0f, 1.0f, 1, false);
	// The script's handle joins the table entry with the playing sound. If nothing started, it
	// gets an empty handle and not one that holds just the entry.
	return ade_set_args(L, "o", l_Sound.Set(handle.isValid() ? sound_h(*h, handle) : sound_h()));
}
const ade_func l_Audio_playSound("playSound", l_Audio_playSound_f, l_Audio, "soundentry",
                                 "Plays the specified sound entry handle", "sound",
                                 "A handle to the playing sound");

int l_Audio_playLoopingSound_f(lua_State* L)
{
	sound_entry_h* h = nullptr;
	// As in l_Audio_playSound_f, a null gs stands for a wrong argument as well as for an entry
	// without a sound.
	game_snd* gs = ade_get_args(L, "o", l_SoundEntry.GetPtr(&h)) ? h->get() : nullptr;
	if (gs == nullptr) {
		return ade_set_error(L, "o", l_Sound.Set(sound_h()));
	}
	const sound_handle handle = snd_play_looping(gs, 0.0f, -1, -1, 1.0f, 1);
	return ade_set_args(L, "o", l_Sound.Set(handle.isValid() ? sound_h(*h, handle) : sound_h()));
}
const ade_func l_Audio_playLoopingSound("playLoopingSound", l_Audio_playLoopingSound_f, l_Audio, "soundentry",
                                        "Plays the specified sound as a looping sound", "sound",
                                        "A handle to the playing sound or invalid handle if playback failed");

int l_Audio_play3DSound_f(lua_State* L)
{
	sound_entry_h* h = nullptr;
	// Both positions are local copies that start with the defaults, so an argument from the script
	// overwrites the copy and leaves View_position alone. The default listener is the view
	// position at the time of the call. The arguments are read by position, so the source comes
	// before the listener.
	vec3d source = vmd_zero_vector;
	vec3d listener = View_position;
	game_snd* gs = ade_get_args(L, "o|oo", l_SoundEntry.GetPtr(&h), l_Vector.Get(&source), l_Vector.Get(&listener))
	                   ? h->get()
	                   : nullptr;
	if (gs == nullptr) {
		return ade_set_error(L, "o", l_Sound3D.Set(sound_h()));
	}
	const sound_handle handle =
	    snd_play_3d(gs, &source, &listener, 0.0f, nullptr, false, 1.0f, 1, nullptr, 1.0f, false, false);
	// The handle goes out as the l_Sound3D type, where the two functions above use l_Sound; the
	// error path has to return the same type.
	return ade_set_args(L, "o", l_Sound3D.Set(handle.isValid() ? sound_h(*h, handle) : sound_h()));
}
const ade_func l_Audio_play3DSound("play3DSound", l_Audio_play3DSound_f, l_Audio,
                                   "soundentry, [vector source, vector listener]",
                                   "Plays the specified sound entry handle. Source if by default 0, 0, 0 and "
                                   "listener is by default the current viewposition",
                                   "sound3D", "A handle to the playing sound");

int l_Audio_playGameSound_f(lua_State* L)
{
	int index = -1;
	float pan = 0.0f;
	float volume = 100.0f;
	int priority = 0;
	bool voice = false;
	// Only the index is required. An argument that the script leaves out keeps the default set
	// above.
	if (!ade_get_args(L, "i|ffib", &index, &pan, &volume, &priority, &voice)) {
		return 0;
	}
	// A negative index is answered with false and no message. An index of zero or more that leads
	// to no valid sound is reported as an error further down.
	if (index < 0) {
		return ade_set_args(L, "b", false);
	}
	// A priority out of range is not moved to the nearest bound: 7 becomes 0, not 3. By the script
	// documentation 0 means that the sound must play, so such a value puts no limit on how many
	// play at once.
	if (priority < 0 || priority > 3) {
		priority = 0;
	}
	// Pan and volume, unlike the priority, do go to the nearest bound: a pan of -3 becomes -1 and
	// a volume of 250 becomes 100.
	pan = std::clamp(pan, -1.0f, 1.0f);
	volume = std::clamp(volume, 0.0f, 100.0f);
	const gamesnd_id id = gamesnd_get_by_tbl_index(index);
	if (!gamesnd_game_sound_valid(id)) {
		os::dialogs::LuaError(L, "Invalid sound index %i (Snds[%i]) in playGameSound()", index, id.value);
		return ade_set_args(L, "b", false);
	}
	// Scripts give the volume in percent while snd_play takes a scale, so 100 becomes 1.0 and 50
	// becomes 0.5. The result is true only if a sound really started, as the handle shows.
	const sound_handle handle = snd_play(gamesnd_get_game_sound(id), pan, volume * 0.01f, priority, voice);
	return ade_set_args(L, "b", handle.isValid());
}
const ade_func l_Audio_playGameSound("playGameSound", l_Audio_playGameSound_f, l_Audio,
                                     "sound index, [number Panning = 0.0 /* -1.0 left to 1.0 right */, number Volume "
                                     "= 100 /* in percent */, number Priority = 0 /* 0-3 */, boolean VoiceMessage = "
                                     "false]",
                                     "Plays a sound from #Game Sounds in sounds.tbl. A priority of 0 indicates that "
                                     "the song must play; 1-3 will specify the maximum number of that sound that can "
                                     "be played",
                                     "boolean", "True if sound was played, false if not (Replaced with a sound "
                                                "instance object in the future)");

int l_Audio_playInterfaceSound_f(lua_State* L)
{
	int index = -1;
	if (!ade_get_args(L, "i", &index)) {
		return ade_set_error(L, "b", false);
	}
	// Interface sounds have their own lookup and their own id type, so an index here never reaches
	// the game sounds that playGameSound uses. The same number can name a different sound in each.
	const interface_snd_id id = gamesnd_get_by_iface_tbl_index(index);
	if (!gamesnd_interface_sound_valid(id)) {
		os::dialogs::LuaError(L, "Invalid sound index %i (Snds[%i]) in playInterfaceSound()", index, id.value);
		return ade_set_args(L, "b", false);
	}
	gamesnd_play_iface(id);
	// True says that the index led to a valid sound. Whether it could be heard is not checked, in
	// contrast to playGameSound, which looks at the handle.
	return ade_set_args(L, "b", true);
}
const ade_func l_Audio_playInterfaceSound("playInterfaceSound", l_Audio_playInterfaceSound_f, l_Audio,
                                          "number index", "Plays a sound from #Interface Sounds in sounds.tbl",
                                          "boolean", "True if sound was played, false if not");

int l_Audio_playInterfaceSoundByName_f(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return ade_set_error(L, "b", false);
	}
	// The lookup goes by name alone and does not sort out numbers as getSoundentry does. An entry
	// of the numbered syntax is found because its number is its name, so the script passes "5" for
	// entry 5.
	const interface_snd_id id = gamesnd_get_by_iface_name(name);
	if (!gamesnd_interface_sound_valid(id)) {
		os::dialogs::LuaError(L, "Invalid sound name %s in playInterfaceSoundByName()", name);
		return ade_set_args(L, "b", false);
	}
	gamesnd_play_iface(id);
	return ade_set_args(L, "b", true);
}
const ade_func l_Audio_playInterfaceSoundByName("playInterfaceSoundByName", l_Audio_playInterfaceSoundByName_f,
                                                l_Audio, "string name",
                                                "Plays a sound from #Interface Sounds in sounds.tbl by specifying "
                                                "the name of the sound entry. Sounds using the numbered table syntax "
                                                "can be accessed by specifying the index number as a string.",
                                                "boolean", "True if sound was played, false if not");

int l_Audio_playMusic_f(lua_State* L)
{
	const char* name = nullptr;
	float volume = 1.0f;
	bool loop = true;
	if (!ade_get_args(L, "s|fb", &name, &volume, &loop)) {
		return ade_set_error(L, "i", -1);
	}
	// The file is opened as menu music. A negative result means that there is no stream to play,
	// and the script learns of it through -1.
	const int stream = audiostream_open(name, STREAM_TYPE_MENU_MUSIC);
	if (stream < 0) {
		return ade_set_error(L, "i", -1);
	}
	// Music follows the player's music volume setting, whatever the script asked for.
	audiostream_play(stream, Master_event_music_volume, loop ? 1 : 0);
	// The script gets a bare number and not an object, so letting go of it does not stop the
	// stream. It has to be kept for stopMusic or pauseMusic, above all since the music loops by
	// default.
	return ade_set_args(L, "i", stream);
}
const ade_func l_Audio_playMusic("playMusic", l_Audio_playMusic_f, l_Audio,
                                 "string Filename, [number volume = 1.0, boolean looping = true]",
                                 "Plays a music file using the engine's own music system. Volume is currently "
                                 "ignored, uses players music volume setting. Files passed to this function are "
                                 "looped by default.",
                                 "number", "Audiohandle of the created audiostream, or -1 on failure");

int l_Audio_stopMusic_f(lua_State* L)
{
	int stream = -1;
	bool fade = false;
	const char* type = nullptr;
	if (!ade_get_args(L, "i|bs", &stream, &fade, &type)) {
		return 0;
	}
	// Stream numbers run from 0 to MAX_AUDIO_STREAMS - 1, and others are dropped without a
	// message. That includes the -1 that playMusic returns on failure; here it does not stand for
	// all streams as it does in pauseMusic.
	if (stream < 0 || stream >= MAX_AUDIO_STREAMS) {
		return 0;
	}
	// Without a type the numbered stream is closed. With one, the briefing, credits or main hall
	// code stops its own music and the number is not handed on. stricmp ignores case, so
	// "Briefing" works as well, and the fade flag is passed along on each path.
	if (type == nullptr) {
		audiostream_close_file(stream, fade);
	} else if (stricmp(type, "briefing") == 0) {
		briefing_stop_music(fade);
	} else if (stricmp(type, "credits") == 0) {
		credits_stop_music(fade);
	} else if (stricmp(type, "mainhall") == 0) {
		main_hall_stop_music(fade);
	} else {
		os::dialogs::LuaError(L, "Invalid music type (%s) passed to stopMusic", type);
	}
	return 0;
}
const ade_func l_Audio_stopMusic("stopMusic", l_Audio_stopMusic_f, l_Audio,
                                 "number audiohandle, [boolean fade = false, string music_type /* "
                                 "briefing|credits|mainhall */]",
                                 "Stops a playing music file, provided audiohandle is valid. If the 3rd arg is set "
                                 "to one of briefing,credits,mainhall then that music will be stopped despite the "
                                 "audiohandle given.",
                                 nullptr, nullptr);

int l_Audio_pauseMusic_f(lua_State* L)
{
	int stream = -1;
	bool pause = false;
	if (!ade_get_args(L, "ib", &stream, &pause)) {
		return 0;
	}
	// A valid number reaches one stream and exactly -1 reaches all of them; other numbers do
	// nothing. Since playMusic also returns -1 on failure, a script should test that result before
	// passing it here, or it will pause or resume every stream.
	if (stream >= 0 && stream < MAX_AUDIO_STREAMS) {
		if (pause) {
			audiostream_pause(stream, true);
		} else {
			audiostream_unpause(stream, true);
		}
	} else if (stream == -1) {
		if (pause) {
			audiostream_pause_all(true);
		} else {
			audiostream_unpause_all(true);
		}
	}
	return 0;
}
const ade_func l_Audio_pauseMusic("pauseMusic", l_Audio_pauseMusic_f, l_Audio, "number audiohandle, boolean pause",
                                  "Pauses or unpauses a playing music file, provided audiohandle is valid. The "
                                  "boolean argument should be true to pause and false to unpause. If the audiohandle "
                                  "is -1, *all* audio streams are paused or unpaused.",
                                  nullptr, nullptr);

int l_Audio_openAudioStream_f(lua_State* L)
{
	const char* name = nullptr;
	enum_h type;
	if (!ade_get_args(L, "so", &name, l_Enum.Get(&type))) {
		// An audio stream handle wraps the stream number, and -1 stands for no stream. Wrong
		// arguments and an unknown type give this same handle.
		return ade_set_args(L, "o", l_AudioStream.Set(-1));
	}
	int stream_type = -1;
	// Translates the script's enumeration into the engine's stream types, so scripts do not depend
	// on the engine's own numbers. A further type needs a case here, or it ends in the default
	// with an error.
	switch (type.index) {
	case LE_ASF_EVENTMUSIC:
		stream_type = STREAM_TYPE_EVENT_MUSIC;
		break;
	case LE_ASF_MENUMUSIC:
		stream_type = STREAM_TYPE_MENU_MUSIC;
		break;
	case LE_ASF_VOICE:
		stream_type = STREAM_TYPE_VOICE;
		break;
	default:
		os::dialogs::LuaError(L, "Invalid audio stream type %d.", static_cast<int>(type.index));
		return ade_set_args(L, "o", l_AudioStream.Set(-1));
	}
	// A failed open needs no branch of its own, because its negative result is wrapped just like
	// the -1 above. The stream is only opened; unlike playMusic, this does not start it.
	return ade_set_args(L, "o", l_AudioStream.Set(audiostream_open(name, stream_type)));
}
const ade_func l_Audio_openAudioStream("openAudioStream", l_Audio_openAudioStream_f, l_Audio,
                                       "string fileName, enumeration stream_type /* AUDIOSTREAM_* */",
                                       "Opens an audio stream of the specified file and type. An audio stream is "
                                       "meant for more long time sounds since they are streamed from the file "
                                       "instead of loaded in its entirety.",
                                       "audio_stream", "A handle to the opened stream or invalid on error");

int l_Audio_pauseWeaponSounds_f(lua_State* L)
{
	bool pause = false;
	// The argument is required. A call without it changes nothing, so it cannot be mistaken for a
	// request to unpause.
	if (!ade_get_args(L, "b", &pause)) {
		return 0;
	}
	if (pause) {
		weapon_pause_sounds();
	} else {
		weapon_unpause_sounds();
	}
	return 0;
}
const ade_func l_Audio_pauseWeaponSounds("pauseWeaponSounds", l_Audio_pauseWeaponSounds_f, l_Audio,
                                         "boolean pause", "Pauses or unpauses all weapon sounds. The boolean "
                                                          "argument should be true to pause and false to unpause.",
                                         nullptr, nullptr);

int l_Audio_pauseVoiceMessages_f(lua_State* L)
{
	bool pause = false;
	if (!ade_get_args(L, "b", &pause)) {
		return 0;
	}
	// Works on voice messages alone; weapon sounds and music streams have their own calls above,
	// so a script that wants silence has to use each of them.
	if (pause) {
		message_pause_all();
	} else {
		message_resume_all();
	}
	return 0;
}
const ade_func l_Audio_pauseVoiceMessages("pauseVoiceMessages", l_Audio_pauseVoiceMessages_f, l_Audio,
                                          "boolean pause", "Pauses or unpauses all voice message sounds. The "
                                                           "boolean argument should be true to pause and false to "
                                                           "unpause.",
                                          nullptr, nullptr);

int l_Audio_killVoiceMessages_f(lua_State*)
{
	// No argument is read, which is why the state parameter has no name, and the 0 below tells Lua
	// that there is no result.
	message_kill_all(true);
	return 0;
}
const ade_func l_Audio_killVoiceMessages("killVoiceMessages", l_Audio_killVoiceMessages_f, l_Audio, nullptr,
                                         "Kills all currently playing voice messages.", nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
