// Music and sound: the soundtrack, table sounds, streamed files a mission keeps handles of in
// number variables, the sound environment and the channel volumes.

#include <algorithm>
#include <cstdlib>

#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"
#include "parse/sexp_rows.h"
#include "parse/sexp_scene.h"
#include "render/3d.h"
#include "sound/audiostr.h"
#include "sound/ds.h"
#include "sound/sound.h"

namespace {

// The two stream types handed to audiostream_open; a file entry received over the network with
// some other type is refused.
constexpr int Stream_effects = 0;
constexpr int Stream_music = 2;

// Entry 0 is the default track; the others are found by the handle their variable holds.
TQX_vector<int> Sexp_music_handles;

bool music_off()
{
	return Cmdline_vantor_no_music != 0;
}

// By reference, so that sends and reads act on the shared packet and not on a copy.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// Maps a handle variable to its slot in Sexp_music_handles, or -1. A negative sexp_var means the
// default track, slot 0, which exists once load_music has made it. Otherwise the variable's number
// is searched for from slot 1 up, so a variable never reaches the default track. The slot found
// may itself hold -1: a variable reading "-1" matches the first emptied slot, which is why the
// callers test the handle again.
int find_music_handle_index(int sexp_var)
{
	if (sexp_var < 0) {
		return Sexp_music_handles.empty() ? -1 : 0;
	}
	const char* text = Sexp_variables[sexp_var].text;
	char* end = nullptr;
	const long handle = std::strtol(text, &end, 10);
	// The whole text must be a number: an empty text leaves end at its start and "12a" stops at
	// the 'a', so both give -1.
	if (end == text || *end != '\0') {
		return -1;
	}
	for (size_t i = 1; i < Sexp_music_handles.size(); ++i) {
		if (Sexp_music_handles[i] == handle) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Variables keep their value as text, so the handle is printed here and parsed back by
// find_music_handle_index. Sixteen bytes hold the longest 32-bit value, the 11 characters of
// -2147483648, and its terminator.
void store_handle(int sexp_var, int handle)
{
	char text[16];
	std::snprintf(text, sizeof(text), "%d", handle);
	sexp_modify_variable(text, sexp_var, true);
}

// Opens a file into a slot without playing it; the callers go straight on to start_music. That
// order matters: a variable's stream that is neither playing nor paused counts as finished here,
// so another load in between could close it and take its slot.
void load_music(const char* filename, int type, int sexp_var)
{
	if (music_off() || filename == nullptr || *filename == '\0') {
		return;
	}
	if (type < 0) {
		type = Stream_music;
	}
	// Slot 0 is reserved for the default track even when the first load is for a variable, because
	// an index of 0 means "no slot found" in the search below.
	if (Sexp_music_handles.empty()) {
		Sexp_music_handles.push_back(-1);
	}
	size_t index = 0;
	if (sexp_var < 0) {
		// The default track has a single slot, so the stream it held is closed first; overwriting
		// the handle would leave that stream open with nothing to reach it by.
		if (Sexp_music_handles[0] >= 0) {
			audiostream_close_file(Sexp_music_handles[0], true);
		}
	} else {
		index = 0;
		// Takes the first slot that is empty or whose stream has ended, and grows the list if
		// there is none. With slots {-1, 5, 7}, where 5 is playing and 7 has finished, stream 7 is
		// closed and index 2 is used again.
		for (size_t i = 1; i < Sexp_music_handles.size(); ++i) {
			const int h = Sexp_music_handles[i];
			if (h < 0 || (!audiostream_is_playing(h) && !audiostream_is_paused(h))) {
				if (h >= 0) {
					audiostream_close_file(h, false);
				}
				index = i;
				break;
			}
		}
		if (index == 0) {
			Sexp_music_handles.push_back(-1);
			index = Sexp_music_handles.size() - 1;
		}
	}
	const int handle = audiostream_open(filename, type);
	// A failed open is stored too, as a negative handle in the slot and then in the variable, so
	// that neither goes on naming an earlier stream.
	Sexp_music_handles[index] = handle;
	if (handle < 0) {
		Warning(LOCATION,
		        "In sexp_load_music, could not create audio handle for '%s'!  You might be trying to play too many sounds at once.",
		        filename);
	}
	if (sexp_var >= 0) {
		store_handle(sexp_var, handle);
	}
}

// Plays the stream that load_music left in the slot. A missing slot or a negative handle gives a
// warning and nothing is played.
void start_music(bool loop, int sexp_var)
{
	const int index = find_music_handle_index(sexp_var);
	if (index < 0) {
		if (sexp_var < 0) {
			Warning(LOCATION, "In sexp_start_music, unable to find a default music index?!?!");
		} else {
			Warning(LOCATION, "In sexp_start_music, no music handle index available for variable %s!",
			        Sexp_variables[sexp_var].variable_name);
		}
		return;
	}
	const int handle = Sexp_music_handles[static_cast<size_t>(index)];
	if (handle < 0) {
		Warning(LOCATION, "In sexp_start_music, music handle was unavailable!");
		return;
	}
	// A stream that is already playing is left alone, so a second call neither restarts it nor
	// changes its looping.
	if (!audiostream_is_playing(handle)) {
		audiostream_play(handle, Master_event_music_volume * aav_music_volume, loop ? 1 : 0);
	}
}

// Closes the stream but keeps its slot, marked -1, so that slot 0 stays the default track's and
// load_music can fill the others again. A default track that was never loaded passes silently,
// while a variable whose handle is not in the list gets a warning.
void stop_music(bool fade, int sexp_var)
{
	if (music_off()) {
		return;
	}
	const int index = find_music_handle_index(sexp_var);
	if (index < 0) {
		if (sexp_var >= 0) {
			Warning(LOCATION, "In sexp_stop_music, variable %s did not store a valid music handle!",
			        Sexp_variables[sexp_var].variable_name);
		}
		return;
	}
	// A reference, so that the -1 below empties the slot itself. A closed handle left there would
	// be closed a second time by load_music or sexp_music_close.
	int& handle = Sexp_music_handles[static_cast<size_t>(index)];
	if (handle >= 0) {
		audiostream_close_file(handle, fade);
		handle = -1;
	}
	// Done even when the slot was already empty, so the variable does not go on naming a closed
	// stream.
	if (sexp_var >= 0) {
		sexp_modify_variable("-1", sexp_var, true);
	}
}

void pause_unpause_music(bool pause, int sexp_var)
{
	if (music_off()) {
		return;
	}
	const int index = find_music_handle_index(sexp_var);
	if (index < 0) {
		if (sexp_var >= 0) {
			Warning(LOCATION, "In sexp_pause_unpause_music, variable %s did not store a valid music handle!",
			        Sexp_variables[sexp_var].variable_name);
		}
		return;
	}
	const int handle = Sexp_music_handles[static_cast<size_t>(index)];
	if (handle < 0) {
		return;
	}
	// The stream is touched only when its state would change: pausing a paused stream, or
	// unpausing one that is not paused, does nothing.
	if (pause && !audiostream_is_paused(handle)) {
		audiostream_pause(handle, true);
	} else if (!pause && audiostream_is_paused(handle)) {
		audiostream_unpause(handle, true);
	}
}

// The optional handle variable of a file operator; false (with the operator's warning) when the
// argument names none or not a number variable.
bool read_handle_variable(int node, const char* op, int& sexp_var)
{
	// An absent argument leaves -1, which the music functions take as the default track.
	sexp_var = -1;
	if (node < 0) {
		return true;
	}
	sexp_var = sexp_get_variable_index(node);
	if (sexp_var < 0) {
		Warning(LOCATION, "%s: Variable %s does not exist!", op, CTEXT(node));
		return false;
	}
	if (!(Sexp_variables[sexp_var].type & SEXP_VARIABLE_NUMBER)) {
		Warning(LOCATION, "%s: Variable %s must be a number variable!", op, Sexp_variables[sexp_var].variable_name);
		return false;
	}
	return true;
}

} // namespace

gamesnd_id sexp_get_sound_index(int node)
{
	if (Sexp_nodes[node].subtype == SEXP_ATOM_STRING && !can_construe_as_integer(CTEXT(node))) {
		const char* name = CTEXT(node);
		if (!stricmp(name, "<none>")) {
			return gamesnd_id();
		}
		const gamesnd_id id = gamesnd_get_by_name(name);
		if (!id.isValid()) {
			Warning(LOCATION, "unrecognized sound name \"%s\"!", name);
		}
		return id;
	}
	bool nan = false, forever = false;
	const int index = eval_num(node, nan, forever);
	return nan || forever ? gamesnd_id() : gamesnd_get_by_tbl_index(index);
}

namespace {

// Shared by the operator and the network handler, so an id from either source is checked here
// before it is used.
void play_table_sound(const vec3d& origin, gamesnd_id id)
{
	if (!gamesnd_game_sound_valid(id)) {
		return;
	}
	game_snd* gs = gamesnd_get_game_sound(id);
	if (gs == nullptr) {
		return;
	}
	// With both distances zero there is no range to place the sound in, so it is played without a
	// position and origin is ignored.
	if (gs->min != 0 || gs->max != 0) {
		snd_play_3d(gs, &origin, &View_position);
	} else {
		snd_play(gs, 0.0f, 1.0f);
	}
}

int op_change_soundtrack(int node, int, int)
{
	event_sexp_change_soundtrack(CTEXT(node));
	packet().start_callback();
	packet().send_string(CTEXT(node));
	packet().end_callback();
	return SEXP_TRUE;
}

// The coordinates come first, then the sound. node is read again as the sound argument after
// eval_vec3d, so the code relies on that call moving it past the coordinates. A coordinate that is
// not a number cancels both the sound and its packet.
int op_play_sound_from_table(int node, int, int)
{
	vec3d origin;
	bool nan = false, forever = false;
	eval_vec3d(&origin, node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const gamesnd_id id = node >= 0 ? sexp_get_sound_index(node) : gamesnd_id();
	play_table_sound(origin, id);
	packet().start_callback();
	packet().send_float(origin.xyz.x);
	packet().send_float(origin.xyz.y);
	packet().send_float(origin.xyz.z);
	packet().send_int(id.value);
	packet().end_callback();
	return SEXP_TRUE;
}

// Three optional arguments follow the file name: loop, a flag choosing Stream_effects over
// Stream_music, and a handle variable. With none of them the file plays once as the default track.
int op_play_sound_from_file(int node, int, int)
{
	const char* filename = CTEXT(node);
	if (!sexp_is_bare_file_name(filename)) {
		Warning(LOCATION, "play-sound-from-file: '%s' is not a plain file name; ignored.", filename);
		return SEXP_TRUE;
	}
	int n = CDR_or_none(node);
	bool loop = false;
	int type = Stream_music;
	bool nan = false, forever = false;
	if (n >= 0) {
		loop = eval_num(n, nan, forever) != 0 && !nan && !forever;
		n = CDR_or_none(n);
	}
	if (n >= 0) {
		// Cleared so that a loop argument that was not a number cannot also cancel the type flag.
		nan = forever = false;
		if (eval_num(n, nan, forever) != 0 && !nan && !forever) {
			type = Stream_effects;
		}
		n = CDR_or_none(n);
	}
	int sexp_var = -1;
	if (!read_handle_variable(n, "play-sound-from-file", sexp_var)) {
		return SEXP_TRUE;
	}
	load_music(filename, type, sexp_var);
	start_music(loop, sexp_var);
	packet().start_callback();
	packet().send_string(filename);
	packet().send_bool(loop);
	packet().send_int(type);
	// The variable's index is sent, not the handle: each machine opens its own stream and stores
	// its own handle in that variable.
	packet().send_int(sexp_var);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_close_sound_from_file(int node, int, int)
{
	// With no arguments the default track is closed with a fade.
	const bool fade = node < 0 || is_sexp_true(node);
	int sexp_var = -1;
	if (!read_handle_variable(CDR_or_none(node), "close-sound-from-file", sexp_var)) {
		return SEXP_TRUE;
	}
	stop_music(fade, sexp_var);
	packet().start_callback();
	packet().send_bool(fade);
	packet().send_int(sexp_var);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_pause_sound_from_file(int node, int, int)
{
	const bool pause = is_sexp_true(node);
	int sexp_var = -1;
	if (!read_handle_variable(CDR_or_none(node), "pause-sound-from-file", sexp_var)) {
		return SEXP_TRUE;
	}
	packet().start_callback();
	packet().send_bool(pause);
	packet().send_int(sexp_var);
	packet().end_callback();
	pause_unpause_music(pause, sexp_var);
	return SEXP_TRUE;
}

// Option and value pairs into an environment record; a missing value ends the list.
template <typename F>
void read_environment_pairs(int node, F&& apply)
{
	// Each round consumes two nodes. Values are written in thousandths, so 1500 reaches apply as
	// 1.5. A value that is not a number drops its own pair, and the walk goes on to the next.
	while (node >= 0) {
		const int option = sexp_sound_environment_option_lookup(CTEXT(node));
		const int value_node = CDR_or_none(node);
		if (value_node < 0) {
			break;
		}
		bool nan = false, forever = false;
		const int value = eval_num(value_node, nan, forever);
		if (!nan && !forever) {
			apply(option, static_cast<float>(value) / 1000.0f);
		}
		node = CDR_or_none(value_node);
	}
}

// Starts from the preset's own values, lets the pairs replace volume, decay or damping, and
// applies the finished record once. A preset that cannot be found or read returns before
// sound_env_set, so the current environment stays as it was.
int op_set_sound_environment(int node, int, int)
{
	const char* preset = CTEXT(node);
	if (!stricmp(preset, "<none>")) {
		sound_env_disable();
		return SEXP_TRUE;
	}
	const int id = ds_eax_get_preset_id(preset);
	if (id < 0) {
		return SEXP_TRUE;
	}
	sound_env env;
	if (sound_env_get(&env, id) != 0) {
		return SEXP_TRUE;
	}
	read_environment_pairs(CDR_or_none(node), [&env](int option, float value) {
		switch (option) {
		case 0:
			env.volume = value;
			break;
		case 1:
			env.decay = value;
			break;
		case 2:
			env.damping = value;
			break;
		default:
			break;
		}
	});
	sound_env_set(&env);
	return SEXP_TRUE;
}

// Changes the running environment one option at a time without loading a preset, so an option that
// is not listed is not touched.
int op_update_sound_environment(int node, int, int)
{
	read_environment_pairs(node, [](int option, float value) {
		switch (option) {
		case 0:
			ds_eax_set_volume(value);
			break;
		case 1:
			ds_eax_set_decay_time(value);
			break;
		case 2:
			ds_eax_set_damping(value);
			break;
		default:
			break;
		}
	});
	return SEXP_TRUE;
}

// The volume is a percentage: 75 becomes 0.75, and 150 is held at 1.0. Left-out arguments mean
// full volume and a fade time of 0.
int op_adjust_audio_volume(int node, int, int)
{
	const int channel = audio_volume_option_lookup(CTEXT(node));
	if (channel < 0) {
		return SEXP_TRUE;
	}
	int n = CDR_or_none(node);
	float volume = 1.0f;
	int fade_ms = 0;
	bool nan = false, forever = false;
	if (n >= 0) {
		volume = std::clamp(static_cast<float>(eval_num(n, nan, forever)) / 100.0f, 0.0f, 1.0f);
		n = CDR_or_none(n);
	}
	if (n >= 0) {
		fade_ms = eval_num(n, nan, forever);
	}
	if (nan || forever) {
		return SEXP_TRUE;
	}
	snd_adjust_audio_volume(channel, volume, fade_ms);
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_CHANGE_SOUNDTRACK, op_change_soundtrack},
	{OP_PLAY_SOUND_FROM_TABLE, op_play_sound_from_table},
	{OP_PLAY_SOUND_FROM_FILE, op_play_sound_from_file},
	{OP_CLOSE_SOUND_FROM_FILE, op_close_sound_from_file},
	{OP_PAUSE_SOUND_FROM_FILE, op_pause_sound_from_file},
	{OP_SET_SOUND_ENVIRONMENT, op_set_sound_environment},
	{OP_UPDATE_SOUND_ENVIRONMENT, op_update_sound_environment},
	{OP_ADJUST_AUDIO_VOLUME, op_adjust_audio_volume},
};

// The call in the initializer does the work, installing the table during static initialization;
// the bool only gives it a place to run.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

// A variable slot received from the server; -1 (none) and the local slots of number variables
// are the only ones taken.
bool received_variable(int sexp_var)
{
	// The range test has to come before the type test, which uses the received number as an index
	// into Sexp_variables.
	return sexp_var == -1 ||
	       (sexp_var >= 0 && sexp_var < MAX_SEXP_VARIABLES && (Sexp_variables[sexp_var].type & SEXP_VARIABLE_NUMBER));
}

} // namespace

// Closes the default track and the variables' streams and empties the list. The variables keep
// their old text, but find_music_handle_index no longer finds a slot for it; the next load_music
// makes slot 0 again.
void sexp_music_close()
{
	if (music_off()) {
		return;
	}
	for (const int handle : Sexp_music_handles) {
		if (handle >= 0) {
			audiostream_close_file(handle, true);
		}
	}
	Sexp_music_handles.clear();
}

void multi_sexp_change_soundtrack()
{
	char name[NAME_LENGTH];
	if (packet().get_string(name, sizeof(name))) {
		event_sexp_change_soundtrack(name);
	}
}

void multi_sexp_play_sound_from_table()
{
	vec3d origin = vmd_zero_vector;
	int id = -1;
	// The reads follow the order in which op_play_sound_from_table sends; the first one that fails
	// ends the chain, and nothing is played.
	if (!packet().get_float(origin.xyz.x) || !packet().get_float(origin.xyz.y) || !packet().get_float(origin.xyz.z) ||
	    !packet().get_int(id)) {
		return;
	}
	gamesnd_id snd;
	snd.value = id;
	play_table_sound(origin, snd);
}

// Repeats the operator's checks on the received values, because the name will be opened as a file
// and sexp_var will index Sexp_variables. The reads stand first in the condition, in sending
// order, so the checks see only values that arrived.
void multi_sexp_play_sound_from_file()
{
	char filename[NAME_LENGTH];
	bool loop = false;
	int type = Stream_music, sexp_var = -1;
	if (!packet().get_string(filename, sizeof(filename)) || !packet().get_bool(loop) || !packet().get_int(type) ||
	    !packet().get_int(sexp_var) || !received_variable(sexp_var) || (type != Stream_music && type != Stream_effects) ||
	    !sexp_is_bare_file_name(filename)) {
		Warning(LOCATION, "Received an invalid sound file entry in multi_sexp_play_sound_from_file(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	load_music(filename, type, sexp_var);
	start_music(loop, sexp_var);
}

void multi_sexp_close_sound_from_file()
{
	bool fade = true;
	int sexp_var = -1;
	// received_variable must pass before stop_music, which looks the variable up by this index and
	// writes "-1" into it.
	if (!packet().get_bool(fade) || !packet().get_int(sexp_var) || !received_variable(sexp_var)) {
		Warning(LOCATION, "Received an invalid variable in multi_sexp_close_sound_from_file(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	stop_music(fade, sexp_var);
}

void multi_sexp_pause_sound_from_file()
{
	bool pause = false;
	int sexp_var = -1;
	if (!packet().get_bool(pause) || !packet().get_int(sexp_var) || !received_variable(sexp_var)) {
		Warning(LOCATION, "Received an invalid variable in multi_sexp_pause_sound_from_file(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	pause_unpause_music(pause, sexp_var);
}
