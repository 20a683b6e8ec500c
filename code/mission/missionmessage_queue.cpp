/*
 * Holds the queue of messages waiting to be said and the slots of those now playing, and decides
 * which queued message may start. A request enters through message_queue_message, which checks it
 * and sorts it in by priority. message_queue_process then ends finished messages, picks one due
 * entry, weighs it against what is playing and hands it to start_message for voice, head, HUD text
 * and script hook. Both arrays are filled from the front, with MessageQ_num and
 * Num_messages_playing marking the part in use. An entry refused for good is erased, while one
 * that only has to wait stays queued and is tried again.
 */
#include "mission/missionmessage.h"
#include "mission/missiontraining_directives.h"

#include "ai/ai_profiles.h"
#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "sound/speech.h"
#include "utils/Random.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstring>

// Run at the end of start_message, so "Message" is the final HUD text, after token replacement,
// garbling and any note about a missing voice. The parameter names here have to match the ones
// passed there.
const std::shared_ptr<scripting::Hook<>> scripting::hooks::OnMessageReceivedHook = scripting::Hook<>::Factory(
	"On Message Received",
	"Invoked when a mission sends a message.",
	{{"Name", "string", "The name of the message in the mission"},
	 {"Message", "string", "The text of the sent message. This will have any placeholder expanded (e.g. SEXP variables) and will be what the player sees on the HUD."},
	 {"SenderString", "string", "The source of the message as a string. Same as used by the engine on the HUD."},
	 {"Builtin", "boolean", "true if this is a builtin message, false of this is a mission message"},
	 {"Sender", "ship", "If sent from an object, the object that has sent the message. Invalid if not sent from an object"},
	 {"MessageHandle", "message", "The scripting handle of the message being sent."}});

// Only the first MessageQ_num entries mean anything. The rest are spares that may still hold old
// contents until message_queue_message resets them.
TQX_vector<message_q> MessageQ;
int MessageQ_num = 0;
pmessage Playing_messages[MAX_PLAYING_MESSAGES];
int Num_messages_playing = 0;
int Message_shipnum = -1;
// Shared by all playing slots: each start_message overwrites it with the expiry of the newest
// text.
TIMESTAMP Message_expire;

namespace {

// Counted on the text after token replacement, in bytes and not characters: 50 bytes give 50 * 42
// = 2100 ms.
constexpr int Ms_per_text_byte = 42;
// Compared with the time a voice has left, so a voice counts as finished once 250 ms or less of it
// remain.
constexpr int Message_wait_after_voice_ms = 250;

// Entries in use first, by priority (high first), then by the time they were queued.
void sort_queue()
{
	// The sort is stable because several messages can be queued at the same mission time; those
	// keep the order in which they were requested.
	std::stable_sort(MessageQ.begin(), MessageQ.begin() + MessageQ_num, [](const message_q& a, const message_q& b) {
		if (a.priority != b.priority) {
			return a.priority > b.priority;
		}
		return a.time_added < b.time_added;
	});
}

void remove_from_queue(int index)
{
	if (index < 0 || index >= MessageQ_num) {
		return;
	}
	// Erasing shifts the later entries down and keeps their order; the blank entry added at the
	// end keeps the vector at its size, so the count and the spares still line up.
	MessageQ.erase(MessageQ.begin() + index);
	MessageQ.emplace_back();
	--MessageQ_num;
}

// True when every playing message is of the asked kind, a type of 0 or above being built-in. It is
// also true when nothing plays, so callers check the count first. With one message of each kind
// playing, it is false for both.
bool playing_all(bool builtin)
{
	for (int i = 0; i < Num_messages_playing; ++i) {
		if ((Playing_messages[i].builtin_type >= 0) != builtin) {
			return false;
		}
	}
	return true;
}

// An index of -1 means no event, and an index outside Mission_events counts as not true.
bool event_true(int event)
{
	return event >= 0 && event < static_cast<int>(Mission_events.size()) && Mission_events[event].result;
}

// Closes the gap so the slots in use stay contiguous: ending slot 0 of two moves slot 1 into 0. A
// loop over the slots must therefore look at the same index again afterwards.
void end_playing(int slot)
{
	nprintf(("messaging", "Message %d is done playing\n", Playing_messages[slot].id));
	Message_shipnum = -1;
	for (int i = slot; i + 1 < Num_messages_playing; ++i) {
		Playing_messages[i] = Playing_messages[i + 1];
	}
	--Num_messages_playing;
	if (Num_messages_playing > 0) {
		nprintf(("messaging", "Collapsing playing message stack\n"));
	}
}

// The name shown before the text. A callsign wins; the ship class stands in when the team hides
// wing names and the ship is in a wing, or when the ship hides its own name; otherwise it is the
// display name. Without a ship the queued sender name is used as it is.
TQX_string sender_string(const message_q& q, int shipnum)
{
	if (shipnum < 0) {
		return q.who_from;
	}
	const ship& sp = Ships[shipnum];
	TQX_string callsign = hud_get_ship_callsign(&sp);
	if (!callsign.empty()) {
		return callsign;
	}
	const bool wing_hidden = sp.team >= 0 && sp.team < static_cast<int>(Iff_info.size()) &&
	                         (Iff_info[static_cast<size_t>(sp.team)].flags & IFFF_WING_NAME_HIDDEN);
	if ((wing_hidden && sp.wingnum >= 0) || sp.flags[Ship::Ship_Flags::Hide_ship_name]) {
		return hud_get_ship_class(&sp);
	}
	return ship_get_display_name(&sp);
}

// The head's first frame: a death scream ends with its voice, any other head starts at random
// where the rest of the animation still covers the voice.
void message_calc_anim_start_frame(int time, generic_anim* ani, bool reverse)
{
	// With no voice length there is nothing to fit the head to, so its current frame is left
	// alone, as it is when the animation is no longer than the voice.
	if (time <= 0 || ani == nullptr || ani->num_frames <= 0 || ani->total_time <= 0.0f) {
		return;
	}
	const float voice_s = static_cast<float>(time) / 1000.0f;
	if (ani->total_time <= voice_s) {
		return;
	}
	const float fps = static_cast<float>(ani->num_frames) / ani->total_time;
	int start = 0;
	if (reverse) {
		// With 90 frames over 6 s (15 fps) and a 2 s voice, the voice covers 30 frames, so the
		// head starts at 90 - 30 - 1 = 59 and runs out with the voice.
		start = ani->num_frames - static_cast<int>(std::lround(fps * voice_s)) - 1;
	} else {
		// In the same example 15 * 4 = 60 frames are spare, so the start is drawn from 0 to 59,
		// and even 59 leaves 30 frames to play. If the spare part rounds to 0 frames, the head
		// starts at 0.
		const int extra = static_cast<int>(std::lround(fps * (ani->total_time - voice_s)));
		start = extra > 0 ? util::Random::next(0, extra - 1) : 0;
	}
	// Rounding can go one below zero: a 5.99 s voice on that 6 s animation rounds to 90 frames,
	// giving 90 - 90 - 1 = -1.
	if (start < 0) {
		mprintf(("Calculated start frame for animation %s was less than 0, setting to 0.\n", ani->filename));
		start = 0;
	}
	ani->current_frame = start;
	// Frame and time have to agree, since the time is what places the animation at that frame.
	ani->anim_time = static_cast<float>(start) / fps;
}

// The head file of a message, with the variant letter or suffix its persona asks for.
TQX_string head_name(const message_q& q, const MissionMessage& m, const message_extra& entry)
{
	TQX_string name = entry.name;
	const size_t dot = name.find('.');
	if (dot != TQX_string::npos) {
		name.resize(dot);
	}
	const bool table_message = q.message_num < Num_builtin_messages;
	// The name is used without a suffix when the file was found under it, or when a mission
	// message names a head that does not begin with "head". Only the remaining names are stems
	// that need a variant.
	if (entry.exists || !(table_message || !strnicmp(name.c_str(), "head", 4))) {
		return name;
	}
	int persona = m.persona_index;
	// A message taken over by command uses the mission's command persona, or the default one if
	// the mission sets none. A voice name starting with 1 to 6 and an underscore also switches the
	// head to "head-cm1". With a command persona, the older suffixes and a mission time of 7, 7 %
	// 3 = 1 adds 'b' and gives "head-cm1b".
	if (q.flags & MQF_CONVERT_TO_COMMAND) {
		persona = The_mission.command_persona >= 0 ? The_mission.command_persona : Default_command_persona;
		const int wave = m.wave_index;
		if (wave >= 0 && wave < static_cast<int>(Message_waves.size()) && Message_waves[static_cast<size_t>(wave)].name[0] >= '1' &&
		    Message_waves[static_cast<size_t>(wave)].name[0] <= '6' && Message_waves[static_cast<size_t>(wave)].name[1] == '_') {
			name = "head-cm1";
		}
	}
	const bool scream = q.builtin_type == MESSAGE_WINGMAN_SCREAM;
	const int persona_flags =
	    persona >= 0 && persona < static_cast<int>(Personas.size()) ? Personas[static_cast<size_t>(persona)].flags : 0;
	// The mission time serves as a cheap pick between variants, so the same message can show a
	// different head each time it plays.
	const fix t = Missiontime;
	if (persona >= 0 && Use_newer_head_ani_suffix) {
		// Under the newer naming a scream gets its own head unless the persona is a command one.
		name += (!(persona_flags & PERSONA_FLAG_COMMAND) && scream) ? "-death" : "-reg";
	} else if (persona_flags & (PERSONA_FLAG_WINGMAN | PERSONA_FLAG_SUPPORT)) {
		// The letter 'c' is kept for screams here, and message_play_anim looks for it to make the
		// head end with the voice. Ordinary messages alternate between 'a' and 'b'.
		name += scream ? "c" : (t % 2 ? "b" : "a");
	} else if (persona_flags & (PERSONA_FLAG_LARGE | PERSONA_FLAG_COMMAND)) {
		// These two stems are wingman heads, so they get only 'a' or 'b'; a third variant is drawn
		// only for the other command and large ship heads.
		if (!strnicmp(name.c_str(), "Head-TP", 7) || !strnicmp(name.c_str(), "Head-KP", 7)) {
			mprintf(("message '%s' incorrectly assigns a command/largeship persona to a wingman animation!\n", m.name));
			name += t % 2 ? "b" : "a";
		} else {
			name += static_cast<char>('a' + t % 3);
		}
	} else if (persona >= 0) {
		name += t % 2 ? "b" : "a";
	} else if (Use_newer_head_ani_suffix) {
		name += "-reg";
	} else {
		name += t % 2 ? "b" : "a";
		mprintf(("message '%s' with invalid head.  Fix by assigning persona to the message.\n", m.name));
	}
	return name;
}

constexpr int Talking_head_gauge = 25;

void message_play_anim(const message_q& q)
{
	if (!hud_gauge_active(Talking_head_gauge)) {
		return;
	}
	MissionMessage& m = Messages[static_cast<size_t>(q.message_num)];
	if (m.avi_index < 0 || m.avi_index >= static_cast<int>(Message_avis.size())) {
		return;
	}
	message_extra& entry = Message_avis[static_cast<size_t>(m.avi_index)];
	const TQX_string name = head_name(q, m, entry);
	nprintf(("Messaging", "playing head %s for %s\n", name.c_str(), q.who_from));

	// One media entry holds one loaded animation, yet head_name may pick another variant than last
	// time, so a loaded file whose name does not contain the wanted one is replaced.
	if (entry.anim != nullptr && strstr(entry.anim->filename, name.c_str()) == nullptr) {
		nprintf(("Messaging", "clearing headani data due to name mismatch: (%s) (%s)\n", entry.anim->filename, name.c_str()));
		generic_anim_unload(entry.anim.get());
		entry.anim.reset();
	}
	if (entry.anim == nullptr) {
		entry.anim = std::make_shared<generic_anim>();
		generic_anim_init(entry.anim.get(), name);
		if (!Full_color_head_anis) {
			entry.anim->use_hud_color = true;
		}
		if (generic_anim_stream(entry.anim.get()) < 0) {
			mprintf(("Cannot load message avi %s.  Will not play.\n", name.c_str()));
			entry.anim.reset();
			// Clearing the index stops later plays of this message from trying the missing file
			// again. The voice and text of the message go on without a head.
			m.avi_index = -1;
			return;
		}
	}
	nprintf(("Messaging", "killing off any currently playing head animations\n"));
	// Only one head shows at a time. This clears the head flag of the messages already counted and
	// leaves their voices running; the slot being filled is not counted yet, so it is untouched.
	message_kill_all(false);
	if (hud_disabled()) {
		return;
	}
	if (!Always_loop_head_anis) {
		entry.anim->direction |= GENERIC_ANIM_DIRECTION_NOLOOP;
	}
	pmessage& slot = Playing_messages[Num_messages_playing];
	slot.anim_data = entry.anim.get();
	// Relies on message_play_wave having run first, because Message_wave_duration must already
	// hold this message's voice length.
	message_calc_anim_start_frame(Message_wave_duration, slot.anim_data, q.builtin_type == MESSAGE_WINGMAN_SCREAM &&
	                                                                         name.back() == 'c');
	slot.start_frame = slot.anim_data->current_frame;
	slot.play_anim = true;
}

// Fills the first free slot, so the caller must have made sure that fewer than
// MAX_PLAYING_MESSAGES are playing. The order matters: the voice comes first, since both the
// head's start frame and the garbling of the text depend on it.
void start_message(message_q& q, int shipnum)
{
	Message_shipnum = shipnum;
	pmessage& slot = Playing_messages[Num_messages_playing];
	slot = pmessage();
	slot.id = q.message_num;
	slot.priority = q.priority;
	slot.shipnum = shipnum;
	slot.builtin_type = q.builtin_type;
	// Cleared so that a message without a voice does not inherit the length of the one before it.
	Message_wave_duration = 0;

	const MissionMessage& m = Messages[q.message_num];
	TQX_string text = q.special_message.empty() ? TQX_string(m.message) : q.special_message;
	message_translate_tokens(text);
	// Without a voice the text stays on screen for a time by its length.
	Message_expire = _timestamp(Ms_per_text_byte * static_cast<int>(text.size()));

	// Synthesized speech stands in only when no recorded voice plays, and it reads the text before
	// garbling.
	if (!message_play_wave(&q)) {
		vtspeech_play(SPEECH_INGAME, text.c_str());
	}
	message_play_anim(q);
	message_maybe_distort_text(text, shipnum, q.builtin_type == MESSAGE_WINGMAN_SCREAM);
	// Comes after the garbling so that the note itself stays readable. The cue sound tells the
	// player that a message without a voice has arrived.
	if (Sound_enabled && snd_is_inited() && !slot.wave.isValid()) {
		text += "..(no wavefile for voice)";
		const gamesnd_id cue{static_cast<int>(GameSounds::CUE_VOICE)};
		if (gamesnd_game_sound_valid(cue)) {
			snd_play(gamesnd_get_game_sound(cue), 0.0f, 1.0f);
		}
	}

	const TQX_string who = sender_string(q, shipnum);
	// Mission text is never a format.
	if (!stricmp(who.c_str(), "<none>")) {
		HUD_sourced_printf(q.source, "%s", text.c_str());
	} else {
		HUD_sourced_printf(q.source, "%s: %s", who.c_str(), text.c_str());
	}
	if (shipnum >= 0) {
		hud_target_last_transmit_add(shipnum);
	}

	if (scripting::hooks::OnMessageReceivedHook->isActive()) {
		object* sender_obj = shipnum >= 0 && Ships[shipnum].objnum >= 0 ? &Objects[Ships[shipnum].objnum] : nullptr;
		scripting::hooks::OnMessageReceivedHook->run(scripting::hook_param_list(
			scripting::hook_param("Name", 's', m.name), scripting::hook_param("Message", 's', text),
			scripting::hook_param("SenderString", 's', who), scripting::hook_param("Builtin", 'b', q.builtin_type != -1),
			scripting::hook_param("Sender", 'o', sender_obj, sender_obj != nullptr),
			scripting::hook_param("MessageHandle", 'i', q.message_num)));
	}
	// Counted only now: until this point the slot is the one at index Num_messages_playing, which
	// the voice and head steps use to find it.
	++Num_messages_playing;
}

// Dogfight netgames are excepted, so being on the traitor team there does not cut messages off.
bool player_is_traitor()
{
	return Player_ship != nullptr && Player_ship->team == Iff_traitor &&
	       !((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT));
}

bool comms_destroyed(int shipnum, bool for_death_scream)
{
	return hud_communications_state(&Ships[shipnum], for_death_scream) == COMM_DESTROYED;
}

} // namespace

void message_queue_message(int message_num, int priority, int timing, const char* who_from, int source, int group,
                           int delay, int builtin_type, int event_num_to_cancel)
{
	// Queue entries also come from the network: anything out of range is dropped.
	if (message_num < 0 || message_num >= Num_messages) {
		return;
	}
	if (priority < MESSAGE_PRIORITY_LOW || priority > MESSAGE_PRIORITY_HIGH ||
	    builtin_type < -1 || builtin_type >= static_cast<int>(Builtin_messages.size()) ||
	    event_num_to_cancel < -1 || event_num_to_cancel >= static_cast<int>(Mission_events.size())) {
		nprintf(("messaging", "Dropping message %d with a bad priority, type or event\n", message_num));
		return;
	}
	// These two built-in types are never stacked: a request is ignored while the type is playing
	// from the table or the same message already waits.
	if (builtin_type == MESSAGE_ALREADY_ON_WAY || builtin_type == MESSAGE_OOPS) {
		if (message_playing_specific_builtin(builtin_type)) {
			return;
		}
		for (int i = 0; i < MessageQ_num; ++i) {
			if (MessageQ[i].message_num == message_num && MessageQ[i].builtin_type == builtin_type) {
				return;
			}
		}
	}
	// The queue grows when it is full, so MAX_MESSAGE_Q is a starting size and not a limit.
	if (MessageQ_num >= static_cast<int>(MessageQ.size())) {
		MessageQ.emplace_back();
	}

	message_q& q = MessageQ[MessageQ_num];
	// Wipes what an earlier message left in this spare. It also zeroes who_from, so copying at
	// most NAME_LENGTH - 1 bytes below always leaves a terminator.
	q = message_q();
	q.time_added = Missiontime;
	q.priority = priority;
	q.message_num = message_num;
	q.source = source;
	q.builtin_type = builtin_type;
	q.min_delay_stamp = _timestamp(delay);
	q.group = group;
	strncpy(q.who_from, who_from != nullptr ? who_from : "", NAME_LENGTH - 1);
	q.event_num_to_cancel = event_num_to_cancel;
	if (Messages[message_num].persona_index >= 0 && Messages[message_num].persona_index < static_cast<int>(Personas.size()) &&
	    (Personas[Messages[message_num].persona_index].flags & PERSONA_FLAG_WINGMAN)) {
		// Marks messages with a wingman persona, which are dropped later if their sender cannot be
		// found as a ship.
		q.flags |= MQF_CHECK_ALIVE;
	}
	// The window runs from the time of queuing, so a delay uses it up. An invalid stamp means the
	// message never expires.
	q.window_timestamp = timing == MESSAGE_TIME_IMMEDIATE ? _timestamp(1000)
	                     : timing == MESSAGE_TIME_SOON    ? _timestamp(5000)
	                                                      : TIMESTAMP::invalid();
	// Raised before sorting because sort_queue only orders the entries in use.
	++MessageQ_num;
	sort_queue();
}

void message_queue_process()
{
	// Nothing starts or ends in a level's first frame.
	if (Framecount < 2) {
		return;
	}

	// A. Playing messages end with their voice, or with their head, or when their text has been
	// up long enough.
	for (int i = 0; i < Num_messages_playing;) {
		pmessage& p = Playing_messages[i];
		const bool head_done = !p.play_anim;
		// Recorded voice and synthesized speech both hold a message open, and so does a paused
		// voice, which would otherwise end during a pause.
		const bool voice_done = !((p.wave.isValid() && snd_time_remaining(p.wave) > Message_wait_after_voice_ms) ||
		                          snd_is_paused(p.wave) || vtspeech_playing());
		// When a voice ends it takes its head with it, even one that could play on. The end test
		// below reads play_anim again for this reason, as head_done was taken before the change.
		if (p.wave.isValid() && voice_done) {
			p.play_anim = false;
		}
		// On the traitor team only these two built-in types may play on.
		if (player_is_traitor() && p.builtin_type != MESSAGE_OOPS && p.builtin_type != MESSAGE_ANVIL_BRUTE) {
			message_kill_playing(i);
			Message_shipnum = -1;
		}
		// A ship that starts dying is cut off in mid-sentence, except for its scream, which
		// belongs to its death.
		if (p.shipnum >= 0 && Ships[p.shipnum].flags[Ship::Ship_Flags::Dying] && p.builtin_type != MESSAGE_WINGMAN_SCREAM) {
			message_kill_playing(i);
			continue;
		}
		// Only a message from a ship and without a voice waits for Message_expire; the others end
		// as soon as head and voice are done.
		if ((head_done || !p.play_anim) && voice_done &&
		    (timestamp_elapsed(Message_expire) || p.wave.isValid() || p.shipnum < 0)) {
			end_playing(i);
			continue;
		}
		++i;
	}

	// B. Messages whose time window passed, or whose cancelling event came true, go.
	while (MessageQ_num > 0) {
		const message_q& head = MessageQ[0];
		// Messages sent as part of a group ignore the window. Of the others only table messages
		// are dropped; a mission message stays queued and can still play late.
		if (head.window_timestamp.isValid() && timestamp_elapsed(head.window_timestamp) && head.group == 0) {
			nprintf(("messaging", "Message %s didn't play because it didn't fit into time window.\n",
			         Messages[head.message_num].name));
			if (head.message_num < Num_builtin_messages) {
				remove_from_queue(0);
				continue;
			}
			break;
		}
		if (head.event_num_to_cancel >= 0 && event_true(head.event_num_to_cancel)) {
			remove_from_queue(0);
			continue;
		}
		break;
	}

	// C. The first entry whose delay has passed.
	int candidate = -1;
	// The queue is in priority order, so this finds the most important message that is due. One
	// still delayed does not hold up a less important one behind it.
	for (int i = 0; i < MessageQ_num; ++i) {
		if (!MessageQ[i].min_delay_stamp.isValid() || timestamp_elapsed(MessageQ[i].min_delay_stamp)) {
			candidate = i;
			break;
		}
	}
	if (candidate < 0) {
		return;
	}
	// Brings the candidate to the front and keeps the others in order: with candidate 2, a b c
	// becomes c a b. If it then has to wait it stays in front, until the next queued message sorts
	// the queue again.
	std::rotate(MessageQ.begin(), MessageQ.begin() + candidate, MessageQ.begin() + candidate + 1);
	// A copy, so the message stays intact whatever happens to the queue while it starts.
	message_q q = MessageQ[0];

	// D. Admission.
	const int shipnum = q.source == 3 ? -1 : ship_name_lookup(q.who_from);
	const bool scream = q.builtin_type == MESSAGE_WINGMAN_SCREAM;
	// These conditions discard the message for good: a wingman's sender is gone, the game is not
	// in play, or the player's or, if the profile asks for it, the sender's communications are
	// destroyed.
	bool drop = (shipnum < 0 && (q.flags & MQF_CHECK_ALIVE)) || gameseq_get_state() != GS_STATE_GAME_PLAY;
	drop = drop || (Player_ship != nullptr && hud_communications_state(Player_ship) == COMM_DESTROYED);
	drop = drop || (shipnum >= 0 && The_mission.profile.flags[AI::Profile_Flags::Check_comms_for_non_player_ships] &&
	                comms_destroyed(shipnum, scream));
	if (scream) {
		// Screams need a sender that still exists and is a small ship, unless the ship is flagged
		// to scream whatever its size.
		const bool small = shipnum >= 0 && (Ship_info[static_cast<size_t>(Ships[shipnum].ship_info_index)].is_small_ship());
		drop = drop || shipnum < 0 || (!small && !Ships[shipnum].flags[Ship::Ship_Flags::Always_death_scream]);
	}
	if (drop) {
		remove_from_queue(0);
		return;
	}

	// E and F. Priorities decide against what already plays.
	if (Num_messages_playing > 0) {
		const bool builtin = q.builtin_type >= 0;
		bool brute_playing = false;
		for (int i = 0; i < Num_messages_playing; ++i) {
			brute_playing = brute_playing || Playing_messages[i].builtin_type == MESSAGE_ANVIL_BRUTE;
		}
		if (q.builtin_type == MESSAGE_ANVIL_BRUTE) {
			message_kill_all(true);
		} else if (brute_playing) {
			// While this message plays, everything queued is thrown away, mission messages
			// included.
			MessageQ_num = 0;
			return;
		} else if (playing_all(true) && !builtin && q.priority > MESSAGE_PRIORITY_LOW) {
			nprintf(("messaging", "Killing all currently playing messages to play unique message\n"));
			message_kill_all(true);
		} else if (playing_all(true) && builtin) {
			// Against built-in messages of priority 2, a new 3 stops them, a 2 plays alongside and
			// a 1 waits. Against a 1 and a 3 together, a 2 passes both tests but then finds no
			// free slot and waits.
			if (message_get_priority(1) < q.priority) {
				nprintf(("messaging", "Killing all currently playing messages to play high priority builtin\n"));
				message_kill_all(true);
			} else if (message_get_priority(2) > q.priority) {
				return;
			} else {
				nprintf(("messaging", "playing builtin message (overlap) because priorities match\n"));
			}
		} else if (playing_all(false) && builtin) {
			// A built-in message interrupts mission messages only when all of them are low
			// priority; otherwise it waits.
			if (message_get_priority(1) == MESSAGE_PRIORITY_LOW) {
				nprintf(("messaging", "Killing low priority unique messages to play code message\n"));
				message_kill_all(true);
			} else {
				return;
			}
		} else {
			// Reached by a mission message that meets another mission message, by a low priority
			// one that meets built-in ones, and by anything that meets a mix. All of them stay
			// queued.
			return;
		}
	}
	if (Num_messages_playing >= MAX_PLAYING_MESSAGES) {
		return;
	}
	// A ship never talks over itself: its next message waits until the current one has ended.
	for (int i = 0; shipnum >= 0 && i < Num_messages_playing; ++i) {
		if (Playing_messages[i].shipnum == shipnum) {
			return;
		}
	}

	// G and H.
	start_message(q, shipnum);
	remove_from_queue(0);
}

// With false only the heads stop, and the messages still end through message_queue_process. With
// true voices and speech stop too and the slots are freed at once. The queue is not touched either
// way.
void message_kill_all(bool kill_all)
{
	for (int i = 0; i < Num_messages_playing; ++i) {
		Playing_messages[i].play_anim = false;
	}
	if (kill_all) {
		for (int i = 0; i < Num_messages_playing; ++i) {
			if (snd_is_playing(Playing_messages[i].wave)) {
				snd_stop(Playing_messages[i].wave);
			}
			Playing_messages[i].shipnum = -1;
		}
		Num_messages_playing = 0;
		vtspeech_stop();
	}
}

bool message_is_playing()
{
	return Num_messages_playing > 0;
}

bool message_playing_specific_builtin(int type)
{
	for (int i = 0; i < Num_messages_playing; ++i) {
		// The id test leaves out mission messages that were sent under a built-in type.
		if (Playing_messages[i].builtin_type == type && Playing_messages[i].id < Num_builtin_messages) {
			return true;
		}
	}
	return false;
}

int message_get_priority(int which)
{
	// Each search starts at the opposite end of the range, so any playing message can move it:
	// with 1 and 3 playing, which 1 gives 3 and any other value gives 1.
	int result = which == 1 ? MESSAGE_PRIORITY_LOW : MESSAGE_PRIORITY_HIGH;
	for (int i = 0; i < Num_messages_playing; ++i) {
		result = which == 1 ? std::max(result, Playing_messages[i].priority) : std::min(result, Playing_messages[i].priority);
	}
	return result;
}

// Also brings a grown queue back to its starting size. Loaded voices and heads are kept, unlike in
// message_mission_shutdown.
void message_queue_reset()
{
	MessageQ.assign(MAX_MESSAGE_Q, message_q());
	MessageQ_num = 0;
	message_kill_all(true);
	Message_shipnum = -1;
	Message_expire = TIMESTAMP::invalid();
}

void message_mission_shutdown()
{
	mprintf(("Unloading in mission messages\n"));
	training_mission_shutdown();
	// Must come before the unloading below: playing slots hold sound handles and bare pointers to
	// animations that the media entries own.
	message_kill_all(true);
	for (auto& w : Message_waves) {
		if (w.num >= 0) {
			snd_unload(sound_load_id(w.num));
			// Marks the voice as not loaded, so it can be loaded again. The entry itself stays,
			// which keeps the wave_index of the messages valid.
			w.num = -1;
		}
	}
	snd_unload_cleanup();
	vtspeech_stop();
	for (auto& a : Message_avis) {
		if (a.anim != nullptr) {
			generic_anim_unload(a.anim.get());
			a.anim.reset();
		}
	}
	message_queue_reset();
}
