// The voices of messages: loading and playing them, and how an impaired sender sounds and reads:
// the voice muted in stretches, the text garbled in the same rhythm.

#include "mission/missionmessage.h"

#include "gamesnd/gamesnd.h"
#include "hud/hud.h"
#include "mission/missiongoals.h"
#include "mod_table/mod_table.h"
#include "osapi/outwnd.h"
#include "ship/ship.h"
#include "sound/speech.h"
#include "utils/Random.h"
#include "utils/unicode.h"

#include <cstring>

// Loads message voices on demand, starts them, and makes an impaired sender sound and read broken.
// message_play_wave fills the slot just past the playing messages and stores the voice's length in
// Message_wave_duration, so it has to run before the distortion code, which scales its stretches
// by that length. The text pass draws a pattern row and rewinds the position;
// message_maybe_distort, called repeatedly while voices play, then walks the same row to toggle
// their volume. The row, position, mute state and timer are shared by all messages.
int Message_wave_duration = 0;

namespace {

// Fractions of the voice (and of the text) per stretch: even stretches clear, odd ones garbled.
constexpr float Distort_patterns[2][6] = {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f},
                                          {0.1f, 0.2f, 0.25f, 0.25f, 0.05f, 0.15f}};
// The row of Distort_patterns in use. It is drawn when a voiced text is garbled, and the muting
// reads it afterwards.
int Distort_num = 0;
int Distort_next = 0;
int Message_wave_muted = 0;
int Next_mute_time = 1;

// Also turns down the -1 that message_play_wave stores for a message that has lost its voice.
bool voice_entry_valid(int index)
{
	return index >= 0 && index < static_cast<int>(Message_waves.size());
}

// A first-game wingman voice: a digit 1 to 6, "_", then at least one character.
bool has_vt1_wingman_prefix(const char* name)
{
	// The tests run left to right and stop at the first mismatch, so a short or empty name is not
	// read past its terminator.
	return name[0] >= '1' && name[0] <= '6' && name[1] == '_' && name[2] != '\0';
}

// Drops the digit and underscore, so "3_Hello.wav" becomes "TC_Hello.wav". The name must hold at
// least two characters, which has_vt1_wingman_prefix has to establish first.
TQX_string convert_to_command(const char* name)
{
	return TQX_string("TC_") + (name + 2);
}

bool is_generic_filename(const char* name)
{
	// The last dot counts, so "a.b.wav" is looked up as "a.b". Names without an .ogg or .wav
	// ending are not generic.
	const char* dot = strrchr(name, '.');
	if (dot == nullptr || (stricmp(dot, ".ogg") != 0 && stricmp(dot, ".wav") != 0)) {
		return false;
	}
	const TQX_string base(name, static_cast<size_t>(dot - name));
	for (const auto& g : Generic_message_filenames) {
		if (!stricmp(g.c_str(), base.c_str())) {
			return true;
		}
	}
	return false;
}

// The code points of a text, each as the bytes that encode it.
TQX_vector<TQX_string> code_points(const TQX_string& text)
{
	TQX_vector<TQX_string> out;
	// Outside Unicode mode each byte is a character of its own.
	if (!Unicode_text_mode) {
		for (const char c : text) {
			out.emplace_back(1, c);
		}
		return out;
	}
	const char* end = text.c_str() + text.size();
	for (unicode::text_iterator it(text.c_str(), text.c_str(), end), stop(end, text.c_str(), end); it != stop;) {
		const char* start = it.pos();
		++it;
		out.emplace_back(start, static_cast<size_t>(it.pos() - start));
	}
	return out;
}

} // namespace

// Loads a voice once: a num of 0 or more means it is already loaded, and filename is then ignored.
// To load another file into the entry, num has to be set to -1 beforehand.
bool message_load_wave(int index, const char* filename)
{
	Assertion(index >= 0, "Invalid index passed!");
	if (!voice_entry_valid(index)) {
		return false;
	}
	message_extra& entry = Message_waves[static_cast<size_t>(index)];
	if (entry.num >= 0) {
		return true;
	}
	if (!Sound_enabled || !snd_is_inited()) {
		entry.num = -1;
		return false;
	}
	game_snd_entry tmp;
	strcpy_s(tmp.filename, filename);
	const sound_load_id id = snd_load(&tmp, nullptr, 0);
	if (!id.isValid()) {
		nprintf(("messaging", "Cannot load message wave: %s.  Will not play\n", entry.name));
		return false;
	}
	entry.num = id.value();
	return true;
}

// Loads only the mission's own messages, which follow the built-in ones. A failed load is ignored
// here, and wave_index stays, so playing the message tries again.
void message_pagein_mission_messages()
{
	mprintf(("Paging in mission messages\n"));
	for (int i = Num_builtin_messages; i < Num_messages; ++i) {
		const int w = Messages[static_cast<size_t>(i)].wave_index;
		if (voice_entry_valid(w)) {
			message_load_wave(w, Message_waves[static_cast<size_t>(w)].name);
		}
	}
}

bool message_play_wave(message_q* q)
{
	pmessage& slot = Playing_messages[Num_messages_playing];
	MissionMessage& m = Messages[static_cast<size_t>(q->message_num)];
	const int index = m.wave_index;
	if (!voice_entry_valid(index)) {
		return false;
	}
	message_extra& entry = Message_waves[static_cast<size_t>(index)];
	char filename[32];
	strncpy(filename, entry.name, sizeof(filename) - 1);
	filename[sizeof(filename) - 1] = '\0';

	// Speech takes precedence over a generic voice. The wave index is kept, so a later play can
	// still use the recording.
	if (vtspeech_playing() && is_generic_filename(filename)) {
		return false;
	}
	if ((q->flags & MQF_CONVERT_TO_COMMAND) && has_vt1_wingman_prefix(filename)) {
		const TQX_string command = convert_to_command(filename);
		strncpy(filename, command.c_str(), sizeof(filename) - 1);
		// The new name goes into the shared entry, so later plays use the command voice too. It
		// starts with "T", so it is not converted twice.
		strcpy_s(entry.name, filename);
		// The old sound is released while its handle is still known; without the -1 below,
		// message_load_wave would return at once with the wingman voice.
		if (entry.num >= 0) {
			snd_unload(sound_load_id(entry.num));
		}
		entry.num = -1;
	}
	if (!message_load_wave(index, filename)) {
		// The message plays without voice from now on, and never tries the file again.
		m.wave_index = -1;
		return false;
	}
	const sound_load_id id(entry.num);
	Message_wave_duration = snd_get_duration(id);
	slot.wave = snd_play_raw(id, 0.0f, 1.0f, 0, true);
	return slot.wave.isValid();
}

void message_maybe_distort_text(TQX_string& text, int shipnum, bool for_death_scream)
{
	if (shipnum < 0 || hud_communications_state(&Ships[shipnum], for_death_scream) == COMM_OK) {
		return;
	}
	// Working on code points turns a character of several bytes into one dash instead of cutting
	// it apart.
	const TQX_vector<TQX_string> chars = code_points(text);
	const int len = static_cast<int>(chars.size());
	TQX_string out;

	if (Message_wave_duration != 0) {
		Distort_num = util::Random::next(0, 1);
		Distort_next = 0;
		int offset = 0;
		int time_left = Message_wave_duration;
		// A very short voice may not consume its time; the text bounds the walk then.
		for (int steps = 0; time_left > 0 && offset < len && steps < 6 * (len + 1); ++steps) {
			const float p = Distort_patterns[Distort_num][Distort_next];
			const int run = static_cast<int>(p * static_cast<float>(len));
			// With 50 characters and row 0, each run is 0.2 * 50 = 10: characters 10 to 19 and 30
			// to 39 become dashes, except spaces, and the rest stay clear.
			const int n = std::min(len, offset + run) - offset;
			for (int i = offset; i < offset + n; ++i) {
				const bool garble = (Distort_next % 2) == 1 && chars[static_cast<size_t>(i)] != " ";
				out += garble ? TQX_string("-") : chars[static_cast<size_t>(i)];
			}
			offset += n;
			time_left -= static_cast<int>(p * static_cast<float>(Message_wave_duration));
			Distort_next = (Distort_next + 1) % 6;
		}
		// Rewound so that muting starts at the first stretch of the row just drawn.
		Distort_next = 0;
	} else {
		// Without a voice, runs of dashes alternate with clear text. If next_run is 6 and the run
		// is 4 long, characters 6 to 9 are dashed; drawing 5 then starts the next run at 10 + 5 =
		// 15. Spaces are dashed here as well.
		int next_run = util::Random::next(5, 9);
		int run_left = 0;
		for (int i = 0; i < len; ++i) {
			if (run_left == 0 && i == next_run) {
				run_left = util::Random::next(3, 7);
			}
			if (run_left > 0) {
				out += "-";
				if (--run_left == 0) {
					next_run = i + 1 + util::Random::next(5, 9);
				}
			} else {
				out += chars[static_cast<size_t>(i)];
			}
		}
	}
	text = std::move(out);
}

void message_maybe_distort()
{
	if (Num_messages_playing == 0) {
		return;
	}
	// One slot whose voice is not playing ends the whole pass, for the other messages too.
	for (int i = 0; i < Num_messages_playing; ++i) {
		if (!snd_is_playing(Playing_messages[i].wave)) {
			return;
		}
	}
	for (int i = 0; i < Num_messages_playing; ++i) {
		pmessage& p = Playing_messages[i];
		if (p.shipnum < 0 ||
		    hud_communications_state(&Ships[p.shipnum], p.builtin_type == MESSAGE_WINGMAN_SCREAM) == COMM_OK) {
			continue;
		}
		// The stretch's length is read before the position moves on: row 1, position 2 and a
		// duration of 4000 give 0.25 * 4000 = 1000.
		if (timestamp_elapsed(Next_mute_time)) {
			Next_mute_time = timestamp(static_cast<int>(Distort_patterns[Distort_num][Distort_next] *
			                                            static_cast<float>(Message_wave_duration)));
			Distort_next = (Distort_next + 1) % 6;
			Message_wave_muted ^= 1;
		}
		const bool muted = Message_wave_muted != 0;
		// The volume is set only when this message's state differs from the shared one, which also
		// brings a voice started mid-stretch into line.
		if (p.wave_muted != muted) {
			snd_set_volume(p.wave, muted ? 0.0f : Master_voice_volume * aav_voice_volume, true);
			p.wave_muted = muted;
		}
	}
}

// Silences the message but leaves its slot in place and Num_messages_playing unchanged. The
// shipnum of -1 makes message_maybe_distort pass over it.
void message_kill_playing(int message_num)
{
	Assertion(message_num < Num_messages_playing, "message_num < Num_messages_playing");
	if (message_num < 0 || message_num >= Num_messages_playing) {
		return;
	}
	pmessage& p = Playing_messages[message_num];
	p.play_anim = false;
	if (snd_is_playing(p.wave)) {
		snd_stop(p.wave);
	}
	p.shipnum = -1;
	vtspeech_stop();
}

void message_pause_all()
{
	for (int i = 0; i < Num_messages_playing; ++i) {
		if (snd_is_playing(Playing_messages[i].wave)) {
			snd_pause(Playing_messages[i].wave);
		}
	}
}

// Only paused voices resume, so one that had ended before the pause is not started again.
void message_resume_all()
{
	for (int i = 0; i < Num_messages_playing; ++i) {
		if (snd_is_paused(Playing_messages[i].wave)) {
			snd_resume(Playing_messages[i].wave);
		}
	}
}

void message_distortion_level_init()
{
	Message_wave_muted = 0;
	Next_mute_time = 1;
}
