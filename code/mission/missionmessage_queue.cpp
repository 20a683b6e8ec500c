#include "mission/missionmessage.h"
#include "mission/missiontraining_directives.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstring>

const std::shared_ptr<scripting::Hook<>> scripting::hooks::OnMessageReceivedHook = scripting::Hook<>::Factory(
	"On Message Received", "Invoked when a mission sends a message.",
	{{"Name", "string", "The name of the message in the mission"},
	 {"Message", "string",
	  "The text of the sent message. This will have any placeholder expanded (e.g. SEXP variables) and will be what "
	  "the player sees on the HUD."},
	 {"SenderString", "string", "The source of the message as a string. Same as used by the engine on the HUD."},
	 {"Builtin", "boolean", "true if this is a builtin message, false of this is a mission message"},
	 {"Sender", "ship", "If sent from an object, the object that has sent the message. Invalid if not sent from an object"},
	 {"MessageHandle", "message", "The scripting handle of the message being sent."}});

TQX_vector<message_q> MessageQ;
int MessageQ_num = 0;
pmessage Playing_messages[MAX_PLAYING_MESSAGES];
int Num_messages_playing = 0;
int Message_shipnum = -1;
TIMESTAMP Message_expire;

namespace {

constexpr int Ms_per_text_byte = 42;
constexpr int Message_wait_after_voice_ms = 250;

// Entries in use first, by priority (high first), then by the time they were queued.
void sort_queue()
{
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
	MessageQ.erase(MessageQ.begin() + index);
	MessageQ.emplace_back();
	--MessageQ_num;
}

bool playing_all(bool builtin)
{
	for (int i = 0; i < Num_messages_playing; ++i) {
		if ((Playing_messages[i].builtin_type >= 0) != builtin) {
			return false;
		}
	}
	return true;
}

bool event_true(int event)
{
	return event >= 0 && event < static_cast<int>(Mission_events.size()) && Mission_events[event].result;
}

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

const char* sender_string(const message_q& q, int shipnum)
{
	if (shipnum < 0) {
		return q.who_from;
	}
	return ship_get_display_name(&Ships[shipnum]);
}

void start_message(const message_q& q, int shipnum)
{
	Message_shipnum = shipnum;
	pmessage& slot = Playing_messages[Num_messages_playing];
	slot = pmessage();
	slot.id = q.message_num;
	slot.priority = q.priority;
	slot.shipnum = shipnum;
	slot.builtin_type = q.builtin_type;

	const MissionMessage& m = Messages[q.message_num];
	TQX_string text = q.special_message.empty() ? TQX_string(m.message) : q.special_message;
	message_translate_tokens(text);
	// Without a voice the text stays on screen for a time by its length.
	Message_expire = _timestamp(Ms_per_text_byte * static_cast<int>(text.size()));

	const char* who = sender_string(q, shipnum);
	// Mission text is never a format.
	if (!stricmp(who, "<none>")) {
		HUD_sourced_printf(q.source, "%s", text.c_str());
	} else {
		HUD_sourced_printf(q.source, "%s: %s", who, text.c_str());
	}

	if (scripting::hooks::OnMessageReceivedHook->isActive()) {
		object* sender_obj = shipnum >= 0 && Ships[shipnum].objnum >= 0 ? &Objects[Ships[shipnum].objnum] : nullptr;
		scripting::hooks::OnMessageReceivedHook->run(scripting::hook_param_list(
			scripting::hook_param("Name", 's', m.name), scripting::hook_param("Message", 's', text),
			scripting::hook_param("SenderString", 's', who), scripting::hook_param("Builtin", 'b', q.builtin_type != -1),
			scripting::hook_param("Sender", 'o', sender_obj, sender_obj != nullptr),
			scripting::hook_param("MessageHandle", 'i', q.message_num)));
	}
	++Num_messages_playing;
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
	if (MessageQ_num >= static_cast<int>(MessageQ.size())) {
		MessageQ.emplace_back();
	}

	message_q& q = MessageQ[MessageQ_num];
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
		q.flags |= MQF_CHECK_ALIVE;
	}
	q.window_timestamp = timing == MESSAGE_TIME_IMMEDIATE ? _timestamp(1000)
	                     : timing == MESSAGE_TIME_SOON    ? _timestamp(5000)
	                                                      : TIMESTAMP::invalid();
	++MessageQ_num;
	sort_queue();
}

void message_queue_process()
{
	// A. Playing messages end with their voice, or when their text has been up long enough.
	for (int i = 0; i < Num_messages_playing;) {
		const pmessage& p = Playing_messages[i];
		if (p.shipnum >= 0 && Ships[p.shipnum].flags[Ship::Ship_Flags::Dying] && p.builtin_type != MESSAGE_WINGMAN_SCREAM) {
			end_playing(i);
			continue;
		}
		// Without voice or head, a message ends at once unless a ship says it: then its text time.
		if (timestamp_elapsed(Message_expire) || p.shipnum < 0) {
			end_playing(i);
			continue;
		}
		++i;
	}

	// B. Messages whose time window passed, or whose cancelling event came true, go.
	while (MessageQ_num > 0) {
		const message_q& head = MessageQ[0];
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
	for (int i = 0; i < MessageQ_num; ++i) {
		if (!MessageQ[i].min_delay_stamp.isValid() || timestamp_elapsed(MessageQ[i].min_delay_stamp)) {
			candidate = i;
			break;
		}
	}
	if (candidate < 0) {
		return;
	}
	std::rotate(MessageQ.begin(), MessageQ.begin() + candidate, MessageQ.begin() + candidate + 1);
	const message_q q = MessageQ[0];

	// D. Admission.
	const int shipnum = q.source == 3 ? -1 : ship_name_lookup(q.who_from);
	if ((shipnum < 0 && (q.flags & MQF_CHECK_ALIVE)) || gameseq_get_state() != GS_STATE_GAME_PLAY) {
		remove_from_queue(0);
		return;
	}

	// E and F. Priorities decide against what already plays.
	if (Num_messages_playing > 0) {
		const bool builtin = q.builtin_type >= 0;
		if (playing_all(true) && !builtin && q.priority > MESSAGE_PRIORITY_LOW) {
			nprintf(("messaging", "Killing all currently playing messages to play unique message\n"));
			message_kill_all(true);
		} else if (playing_all(true) && builtin) {
			if (message_get_priority(1) < q.priority) {
				nprintf(("messaging", "Killing all currently playing messages to play high priority builtin\n"));
				message_kill_all(true);
			} else if (message_get_priority(2) > q.priority) {
				return;
			} else {
				nprintf(("messaging", "playing builtin message (overlap) because priorities match\n"));
			}
		} else if (playing_all(false) && builtin) {
			if (message_get_priority(1) == MESSAGE_PRIORITY_LOW) {
				nprintf(("messaging", "Killing low priority unique messages to play code message\n"));
				message_kill_all(true);
			} else {
				return;
			}
		} else {
			return;
		}
	}
	if (Num_messages_playing >= MAX_PLAYING_MESSAGES) {
		return;
	}
	for (int i = 0; shipnum >= 0 && i < Num_messages_playing; ++i) {
		if (Playing_messages[i].shipnum == shipnum) {
			return;
		}
	}

	// G and H.
	start_message(q, shipnum);
	remove_from_queue(0);
}

void message_kill_all(bool kill_all)
{
	for (int i = 0; i < Num_messages_playing; ++i) {
		Playing_messages[i].play_anim = false;
	}
	if (kill_all) {
		for (int i = 0; i < Num_messages_playing; ++i) {
			Playing_messages[i].shipnum = -1;
		}
		Num_messages_playing = 0;
	}
}

bool message_is_playing()
{
	return Num_messages_playing > 0;
}

bool message_playing_specific_builtin(int type)
{
	for (int i = 0; i < Num_messages_playing; ++i) {
		if (Playing_messages[i].builtin_type == type && Playing_messages[i].id < Num_builtin_messages) {
			return true;
		}
	}
	return false;
}

int message_get_priority(int which)
{
	int result = which == 1 ? MESSAGE_PRIORITY_LOW : MESSAGE_PRIORITY_HIGH;
	for (int i = 0; i < Num_messages_playing; ++i) {
		result = which == 1 ? std::max(result, Playing_messages[i].priority) : std::min(result, Playing_messages[i].priority);
	}
	return result;
}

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
	message_queue_reset();
}
