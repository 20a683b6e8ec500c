// Mission messages sent by formulas: who speaks a named message and at which priority, timed lists
// and chains a mission event can call off, a random pick, and the built-in messages on demand. The
// message queue plays them with persona, voice and HUD text.

#include <algorithm>
#include <random>

#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_messages.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "utils/Random.h"

namespace {

// The priority word's value; -1 for a word that is none.
int priority_of(const char* word)
{
	if (!stricmp(word, "low")) {
		return MESSAGE_PRIORITY_LOW;
	}
	if (!stricmp(word, "normal")) {
		return MESSAGE_PRIORITY_NORMAL;
	}
	if (!stricmp(word, "high")) {
		return MESSAGE_PRIORITY_HIGH;
	}
	return -1;
}

// The sender a mission's own command name replaces "#Command" with, and whether a name that is no
// ship or wing is then still shown as the sender.
const char* command_override(const char* who_from, bool& do_hash_fallback)
{
	do_hash_fallback = false;
	if (The_mission.flags[Mission::Mission_Flags::Override_hashcommand] && !stricmp(who_from, "#Command")) {
		do_hash_fallback = true;
		return The_mission.command_sender;
	}
	return who_from;
}

// A ship of the wing that may speak: alive, not a player's and not silenced.
ship* speaking_ship_of_wing(int wingnum)
{
	const int shipnum = ship_get_random_ship_in_wing(wingnum, SHIP_GET_UNSILENCED, 0.0f);
	return shipnum >= 0 ? &Ships[shipnum] : nullptr;
}

} // namespace

// Works out who speaks, then queues the message. The branches below run from the most specific
// sender to the least, and their order decides what a name means when more than one could apply.
// Several of them drop the message without a warning.
void sexp_send_one_message(const char* name, const char* who_from, const char* priority, int group, int delay,
                           int event_num, bool do_hash_fallback)
{
	// Nothing is queued while physics is paused; the message is dropped, not held back.
	if (physics_paused) {
		return;
	}
	int ipriority = priority_of(priority);
	if (ipriority < 0) {
		Warning(LOCATION, "Encountered invalid priority \"%s\" in send-message", priority);
		// An unknown priority word still sends the message, at normal priority.
		ipriority = MESSAGE_PRIORITY_NORMAL;
	}

	const ship_registry_entry* entry = ship_registry_get(who_from);
	// Wings are searched only when no ship has the name, so a ship wins over a wing of the same
	// name.
	const int wingnum = entry == nullptr ? wing_lookup(who_from) : -1;

	const void* data = nullptr;
	int source = -1;
	if (is_special_sender(who_from)) {
		source = MESSAGE_SOURCE_SPECIAL;
		// The marker character is skipped: "#Command" is passed on as "Command".
		data = who_from + 1;
	} else if (entry == nullptr && wingnum < 0 && do_hash_fallback) {
		// A mission's own command name may have no marker, so the whole name is passed. This has
		// to come before the wing test and the final warning, which would otherwise reject such a
		// name.
		source = MESSAGE_SOURCE_SPECIAL;
		data = who_from;
	} else if (!stricmp(who_from, "<any allied>")) {
		return;
	} else if (wingnum >= 0 && Wings[wingnum].current_count >= 1) {
		// A present wing speaks through a random ship. If none may speak, a high-priority message
		// comes from Command and lower ones are dropped.
		if (ship* speaker = speaking_ship_of_wing(wingnum)) {
			source = MESSAGE_SOURCE_SHIP;
			data = speaker;
		} else if (ipriority == MESSAGE_PRIORITY_HIGH) {
			source = MESSAGE_SOURCE_COMMAND;
		} else {
			return;
		}
	} else if (entry != nullptr && entry->has_shipp()) {
		source = MESSAGE_SOURCE_SHIP;
		data = entry->shipp();
	} else if (entry != nullptr || wingnum >= 0) {
		// Gone or not yet here: only what matters gets through, and then from Command.
		if (ipriority != MESSAGE_PRIORITY_HIGH) {
			return;
		}
		source = MESSAGE_SOURCE_COMMAND;
	} else if (!stricmp(who_from, "<any wingman>")) {
		source = MESSAGE_SOURCE_WINGMAN;
	} else if (!stricmp(who_from, "<none>")) {
		source = MESSAGE_SOURCE_NONE;
	} else {
		Warning(LOCATION, "Invalid message source '%s'.  Unable to send message.", who_from);
		return;
	}
	message_send_unique(name, data, source, ipriority, group, delay, event_num);
}

// A name in the ship registry is settled there: a ship that is not present gives null, and wings
// are not tried. Wings and "<any wingman>" give a random ship that is not silenced, or null.
ship* get_builtin_message_sender(const char* name)
{
	if (const ship_registry_entry* entry = ship_registry_get(name)) {
		return entry->shipp_or_null();
	}
	const int wingnum = wing_lookup(name);
	if (wingnum >= 0) {
		return speaking_ship_of_wing(wingnum);
	}
	if (!stricmp(name, "<any wingman>")) {
		const int shipnum = ship_get_random_player_wing_ship(SHIP_GET_UNSILENCED, 0.0f, -1, 0, -1);
		return shipnum >= 0 ? &Ships[shipnum] : nullptr;
	}
	return nullptr;
}

namespace {

int op_send_message(int node, int, int)
{
	if (physics_paused || node < 0) {
		return SEXP_TRUE;
	}
	const int priority_node = CDR_or_none(node);
	const int name_node = CDR_or_none(priority_node);
	if (priority_node < 0 || name_node < 0) {
		return SEXP_TRUE;
	}
	// Copies: CTEXT's buffer of a resolved reference is shared by the nodes.
	const TQX_string who = CTEXT(node);
	TQX_string priority = CTEXT(priority_node);
	TQX_string name = CTEXT(name_node);
	// The last two arguments are accepted in either order. With "Alpha 1", "Intro", "high" the
	// third text is a priority word, so the two are swapped before sending.
	if (priority_of(name.c_str()) >= 0) {
		std::swap(priority, name);
	}
	bool fallback = false;
	const char* who_from = command_override(who.c_str(), fallback);
	sexp_send_one_message(name.c_str(), who_from, priority.c_str(), 0, 0, -1, fallback);
	return SEXP_TRUE;
}

// Serves both the plain list and the chain. Arguments come in fours: sender, priority, message,
// delay. A chain has an event name in front, and its messages carry that event's index so they can
// be called off.
int op_send_message_list(int node, int op_node, int)
{
	if (physics_paused) {
		return SEXP_TRUE;
	}
	int event_num = -1;
	if (get_operator_const(op_node) == OP_SEND_MESSAGE_CHAIN) {
		if (node < 0) {
			return SEXP_TRUE;
		}
		const char* event_name = CTEXT(node);
		for (size_t i = 0; i < Mission_events.size(); ++i) {
			if (!stricmp(Mission_events[i].name.c_str(), event_name)) {
				event_num = static_cast<int>(i);
				break;
			}
		}
		// A chain whose event does not exist sends nothing, because its messages could not be
		// called off.
		if (event_num < 0) {
			return SEXP_TRUE;
		}
		node = CDR_or_none(node);
	}

	int delay = 0;
	while (node >= 0) {
		const int priority_node = CDR_or_none(node);
		const int name_node = CDR_or_none(priority_node);
		const int delay_node = CDR_or_none(name_node);
		// An incomplete last group ends the call, but messages from earlier groups stay queued.
		if (priority_node < 0 || name_node < 0 || delay_node < 0) {
			Warning(LOCATION, "Detected incomplete parameter list in sexp-send-message-list");
			return SEXP_TRUE;
		}
		const TQX_string who = CTEXT(node);
		const TQX_string priority = CTEXT(priority_node);
		const TQX_string name = CTEXT(name_node);
		bool nan = false, forever = false;
		const int step = eval_num(delay_node, nan, forever);
		if (nan || forever) {
			Warning(LOCATION, "Encountered a NaN in sexp-send-message-list");
			return SEXP_TRUE;
		}
		// Delays add up, each counting from the message before: 1000, 500 and 0 queue messages at
		// 1000, 1500 and 1500 ms.
		delay += step;
		bool fallback = false;
		const char* who_from = command_override(who.c_str(), fallback);
		sexp_send_one_message(name.c_str(), who_from, priority.c_str(), 1, delay, event_num, fallback);
		node = CDR_or_none(delay_node);
	}
	return SEXP_TRUE;
}

// Arguments are sender, priority and then one or more message names, one of which is sent. The
// names are counted first, because the list can only be walked forwards.
int op_send_random_message(int node, int, int)
{
	const int priority_node = CDR_or_none(node);
	const int first_name = CDR_or_none(priority_node);
	if (node < 0 || priority_node < 0 || first_name < 0) {
		return SEXP_TRUE;
	}
	int count = 0;
	for (int n = first_name; n >= 0; n = CDR_or_none(n)) {
		++count;
	}
	int pick = first_name;
	// The draw is the number of steps from the first name: with three names, a draw of 2 lands on
	// the third. It is made before the pause check, so a paused call uses up a random number too.
	for (int i = util::Random::next(count); i > 0; --i) {
		pick = CDR_or_none(pick);
	}
	if (physics_paused) {
		return SEXP_TRUE;
	}
	const TQX_string who = CTEXT(node);
	const TQX_string priority = CTEXT(priority_node);
	const TQX_string name = CTEXT(pick);
	bool fallback = false;
	const char* who_from = command_override(who.c_str(), fallback);
	sexp_send_one_message(name.c_str(), who_from, priority.c_str(), 0, 0, -1, fallback);
	return SEXP_TRUE;
}

int op_send_builtin_message(int node, int, int)
{
	if (node < 0) {
		return SEXP_TRUE;
	}
	const int type = get_builtin_message_type(CTEXT(node));
	int n = CDR_or_none(node);
	if (n < 0) {
		return SEXP_TRUE;
	}
	ship* subject = nullptr;
	if (stricmp(CTEXT(n), "<none>") != 0) {
		const ship_registry_entry* entry = ship_registry_get(CTEXT(n));
		if (entry == nullptr || !entry->has_shipp()) {
			return SEXP_TRUE;
		}
		subject = entry->shipp();
	}
	n = CDR_or_none(n);
	const bool random_sender = n >= 0 && is_sexp_true(n);
	TQX_vector<TQX_string> senders;
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		senders.emplace_back(CTEXT(n));
	}
	if (type < 0) {
		return SEXP_TRUE;
	}
	// Shuffling uses a generator of its own, seeded from the system, so it takes no numbers from
	// util::Random and its order cannot be repeated from that generator's seed.
	if (random_sender) {
		std::random_device seed;
		std::mt19937 shuffle_rng(seed());
		std::shuffle(senders.begin(), senders.end(), shuffle_rng);
	}
	// The first sender able to speak gets the message and ends the search. A special sender counts
	// as able and is passed as null. If no one can speak, nothing is sent.
	for (const auto& name : senders) {
		if (is_special_sender(name.c_str())) {
			message_send_builtin(type, nullptr, subject, -1, -1);
			return SEXP_TRUE;
		}
		if (ship* sender = get_builtin_message_sender(name.c_str())) {
			message_send_builtin(type, sender, subject, -1, -1);
			return SEXP_TRUE;
		}
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// Ties each operator to its handler. The list and the chain share one, which tells them apart by
// the operator node it is given.
constexpr row Rows[] = {
	{OP_SEND_MESSAGE, op_send_message},
	{OP_SEND_MESSAGE_LIST, op_send_message_list},
	{OP_SEND_MESSAGE_CHAIN, op_send_message_list},
	{OP_SEND_RANDOM_MESSAGE, op_send_random_message},
	{OP_SEND_BUILTIN_MESSAGE, op_send_builtin_message},
};

// The variable exists for its initializer, which installs the rows during static initialization,
// so no other code has to call an init function for this file.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
