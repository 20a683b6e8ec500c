/*
 * Keeps the player's numbered target sets and a ring of recent message senders, and adds bracket
 * entries for the active set and the current sender to the target display list. Set entries come
 * from one fixed pool: an entry is linked either into the free list or into one set's list under
 * Player, and adding, removing, clearing and pruning move it between them. Selecting a set stores
 * its number in Player->current_hotkey_set, which hud_show_selection_set reads when drawing. The
 * sender ring is separate: messages write it forwards and key presses walk it backwards.
 */
#include "hud/hudtarget.h"

#include "ai/ai.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionhotkey.h"
#include "mission/missionmessage.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "sound/sound.h"

namespace {

htarget_list Htarget_items[MAX_HOTKEY_TARGET_ITEMS];
// A null next here means the pool has never been linked up, which is different from a pool that is
// used up.
htarget_list Htarget_free_list;

bool list_empty(const htarget_list* head)
{
	// Null means the head was never initialised, a link to itself means it was emptied; both count
	// as empty.
	return head->next == nullptr || head->next == head;
}

void list_init(htarget_list* head)
{
	// The lists are circular and the head carries no ship, so adding and unlinking need no special
	// case at either end.
	head->next = head->prev = head;
}

void list_append(htarget_list* head, htarget_list* item)
{
	if (head->next == nullptr) {
		list_init(head);
	}
	// Links the item in just before the head, which is the tail; sets therefore keep the order in
	// which ships were added.
	item->prev = head->prev;
	item->next = head;
	head->prev->next = item;
	head->prev = item;
}

void list_remove(htarget_list* item)
{
	item->prev->next = item->next;
	item->next->prev = item->prev;
	// The item must be linked when it gets here. Its links are gone afterwards, so a loop has to
	// fetch the next entry before removing one.
	item->next = item->prev = nullptr;
}

void free_item(htarget_list* item)
{
	list_remove(item);
	item->objp = nullptr;
	item->how_added = 0;
	list_append(&Htarget_free_list, item);
}

bool valid_set(int k)
{
	return k >= 0 && k < MAX_KEYED_TARGETS;
}

// Sensors must read a set's ship at full strength for the set key to pick it.
bool hotkey_ship_visible(const object* objp)
{
	return Player_ship != nullptr && awacs_get_level(objp, Player_ship, true) > 1.0f;
}

// The last-transmitter ring: object numbers with their signatures, so a slot whose ship died or
// whose object was reused is recognised and passed over.
struct transmit_target {
	// -1 marks a slot that has never been filled.
	int objnum = -1;
	int objsig = -1;
};

constexpr int MAX_TRANSMIT_TARGETS = 10;
// A press after this long starts again at the newest sender.
constexpr int Transmit_reset_ms = 1500;

transmit_target Transmit_target_list[MAX_TRANSMIT_TARGETS];
// The slot the next message will be written to; the newest sender is the one before it.
int Transmit_target_next_slot = 0;
// Where the next key press starts looking; -1 sends it back to the newest sender.
int Transmit_target_current_slot = -1;
TIMESTAMP Transmit_target_reset_timer = TIMESTAMP::immediate();

int older_slot(int slot)
{
	// Walks backwards through the ring: from 3 to 2, and from 0 round to 9.
	return slot > 0 ? slot - 1 : MAX_TRANSMIT_TARGETS - 1;
}

int hud_target_last_transmit_newest()
{
	return older_slot(Transmit_target_next_slot);
}

void play_fail_sound()
{
	snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::TARGET_FAIL)), 0.0f, 1.0f, 1);
}

// Display list flags of the brackets drawn here.
constexpr int Show_dist = 0x1;
// These match TARGET_DISPLAY_DIST and TARGET_DISPLAY_LEAD and must stay equal to them.
constexpr int Show_lead = 0x4;

bool player_is_multi()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

} // namespace

int HUD_drew_selection_bracket_on_target = 0;

void hud_keyed_targets_clear()
{
	list_init(&Htarget_free_list);
	for (auto& item : Htarget_items) {
		// Overwrites the links without unlinking, which works only because the whole pool and the
		// set heads below are rebuilt in the same call.
		item = htarget_list();
		list_append(&Htarget_free_list, &item);
	}
	if (Player == nullptr) {
		return;
	}
	for (auto& head : Player->keyed_targets) {
		head = htarget_list();
		list_init(&head);
	}
	Player->current_hotkey_set = -1;
}

void hud_target_hotkey_add_remove(int k, object* ctarget, int how_to_add)
{
	if (Player == nullptr || ctarget == nullptr) {
		return;
	}
	if ((Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_STANDALONE_SERVER)) {
		return;
	}
	if (!valid_set(k)) {
		nprintf(("Warning", "Bogus hotkey %d sent to hud_target_hotkey_add_remove\n", k));
		return;
	}
	if (ctarget->type != OBJ_SHIP || ctarget == Player_obj || Ships[ctarget->instance].is_dying_or_departing()) {
		return;
	}
	// Covers an add that arrives before the mission-start reset has linked the pool.
	if (Htarget_free_list.next == nullptr) {
		hud_keyed_targets_clear();
	}
	htarget_list* head = &Player->keyed_targets[k];
	if (head->next == nullptr) {
		list_init(head);
	}
	// One entry chosen by the player blocks the whole set for mission-file adds. This runs before
	// the search below, so such an add cannot remove a ship from that set either.
	if (how_to_add == HOTKEY_MISSION_FILE_ADDED) {
		for (htarget_list* e = head->next; e != head; e = e->next) {
			if (e->how_added == HOTKEY_USER_ADDED) {
				return;
			}
		}
	}
	for (htarget_list* e = head->next; e != head; e = e->next) {
		// Adding a ship a second time takes it out again, whoever asks. Other sets are not
		// searched: a ship may be in several sets and uses one pool entry in each.
		if (e->objp == ctarget) {
			nprintf(("network", "Hotkey: Removing %s\n", Ships[ctarget->instance].ship_name));
			free_item(e);
			return;
		}
	}
	// A mission can hotkey more ships than the pool holds; the extra ones simply stay out.
	if (list_empty(&Htarget_free_list)) {
		nprintf(("Warning", "Hotkey: no free entry for %s; not added to set %d\n", Ships[ctarget->instance].ship_name,
		         k));
		return;
	}
	htarget_list* item = Htarget_free_list.next;
	list_remove(item);
	item->objp = ctarget;
	item->how_added = how_to_add;
	list_append(head, item);
	nprintf(("network", "Hotkey: Adding %s\n", Ships[ctarget->instance].ship_name));
}

void hud_target_hotkey_clear(int k)
{
	if (Player == nullptr || !valid_set(k)) {
		return;
	}
	htarget_list* head = &Player->keyed_targets[k];
	// Each pass moves the first entry to the free list, so the loop ends once the head links to
	// itself.
	while (!list_empty(head)) {
		free_item(head->next);
	}
	if (Player->current_hotkey_set == k) {
		Player->current_hotkey_set = -1;
	}
}

void hud_prune_hotkeys()
{
	if (Player == nullptr) {
		return;
	}
	for (auto& head : Player->keyed_targets) {
		// Also skips heads that were never initialised, whose null next would break the loop
		// below.
		if (list_empty(&head)) {
			continue;
		}
		for (htarget_list* e = head.next; e != &head;) {
			// Fetched first, because free_item relinks the entry into the free list and following
			// it afterwards would leave this set.
			htarget_list* next = e->next;
			const object* objp = e->objp;
			bool gone = objp == nullptr || objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead];
			if (!gone) {
				gone = Ships[objp->instance].is_dying_or_departing();
			}
			if (gone) {
				// The type is checked again because an object that is no longer a ship has no
				// valid index into Ships for the name.
				if (objp != nullptr && objp->type == OBJ_SHIP) {
					nprintf(("Network", "Hotkey: Pruning %s\n", Ships[objp->instance].ship_name));
				}
				free_item(e);
			}
			e = next;
		}
	}
	mission_hotkey_maybe_save_sets();
}

void hud_target_hotkey_select(int k)
{
	if (Player == nullptr || Player_ai == nullptr || !valid_set(k)) {
		return;
	}
	htarget_list* head = &Player->keyed_targets[k];
	if (list_empty(head)) {
		return;
	}
	// One pass finds the first visible ship, the entry of the current target and the first visible
	// ship after it. With A, B and C visible and B targeted in the active set, the press picks C;
	// with C targeted, it wraps to A.
	htarget_list* first_visible = nullptr;
	htarget_list* target_entry = nullptr;
	htarget_list* next_visible = nullptr;
	for (htarget_list* e = head->next; e != head; e = e->next) {
		if (e->objp == nullptr) {
			continue;
		}
		const bool visible = hotkey_ship_visible(e->objp);
		// Tested before target_entry is set below, so the target never counts as its own
		// successor.
		if (target_entry != nullptr && visible) {
			next_visible = e;
			break;
		}
		if (visible && first_visible == nullptr) {
			first_visible = e;
		}
		// A target that sensors no longer show still marks the position in the cycle.
		if (OBJ_INDEX(e->objp) == Player_ai->target_objnum) {
			target_entry = e;
		}
	}
	// With no visible ship, neither the target nor the active set changes.
	if (first_visible == nullptr) {
		return;
	}
	htarget_list* choice = first_visible;
	if (target_entry != nullptr) {
		if (Player->current_hotkey_set != k) {
			// The first press on a set that holds the target only makes the set active.
			choice = target_entry;
		} else if (next_visible != nullptr) {
			choice = next_visible;
		}
		// Without a visible ship after the target the cycle wraps to the first one, which with a
		// single visible ship may be the target itself: the press then changes nothing.
	}
	if (choice->objp != Player_obj) {
		set_target_objnum(Player_ai, OBJ_INDEX(choice->objp));
	}
	Player->current_hotkey_set = k;
}

void hud_show_selection_set()
{
	HUD_drew_selection_bracket_on_target = 0;
	if (Player == nullptr || Player->current_hotkey_set < 0) {
		return;
	}
	const int set = Player->current_hotkey_set;
	if (!valid_set(set) || list_empty(&Player->keyed_targets[set])) {
		// A set that has become empty, for example through pruning, is deactivated here.
		Player->current_hotkey_set = -1;
		return;
	}
	const int target_objnum = Player_ai != nullptr ? Player_ai->target_objnum : -1;
	const color* clr = iff_get_color(IFF_COLOR_SELECTION, 1);
	htarget_list* head = &Player->keyed_targets[set];
	for (htarget_list* e = head->next; e != head; e = e->next) {
		object* objp = e->objp;
		if (objp == nullptr || objp->type != OBJ_SHIP) {
			continue;
		}
		if (player_is_multi() && objp == Player_obj) {
			continue;
		}
		// The limit differs slightly from hotkey_ship_visible: a reading of exactly 1.0 is still
		// bracketed but cannot be picked with the set key.
		if (Player_ship == nullptr || awacs_get_level(objp, Player_ship, true) < 1.0f) {
			continue;
		}
		vertex v;
		g3_rotate_vertex(&v, &objp->pos);
		g3_project_vertex(&v);
		const bool is_target = OBJ_INDEX(objp) == target_objnum;
		if (!(v.flags & PF_PROJECT_INVALID)) {
			if (is_target) {
				// The target gets a plain bracket 5 pixels larger; its distance comes with the
				// entry from hud_show_targeting_gauges.
				hud_target_add_display_list(objp, &v, &objp->pos, 5, clr, nullptr, 0);
				HUD_drew_selection_bracket_on_target = 1;
			} else {
				hud_target_add_display_list(objp, &v, &objp->pos, 5, clr, nullptr,
				                            Extra_target_info ? Show_dist | Show_lead : 0);
			}
		}
		// Off screen the ship also gets a marker at the edge.
		if (v.codes != 0 && !is_target && hud_sensors_ok(Player_ship, false)) {
			hud_target_add_display_list(objp, &v, &objp->pos, 5, clr, nullptr, 0);
		}
	}
}

void hud_target_last_transmit_level_init()
{
	for (auto& slot : Transmit_target_list) {
		slot = transmit_target();
	}
	Transmit_target_next_slot = 0;
	// The starting slot does not matter here: the timer below has already elapsed, so the first
	// press begins at the newest sender.
	Transmit_target_current_slot = 0;
	Transmit_target_reset_timer = TIMESTAMP::immediate();
}

void hud_target_last_transmit_add(int shipnum)
{
	// Message delivery hands in what the queue holds; a sender already gone is not recorded.
	if (shipnum < 0 || shipnum >= MAX_SHIPS) {
		return;
	}
	const int objnum = Ships[shipnum].objnum;
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return;
	}
	const object* objp = &Objects[objnum];
	if (objp == Player_obj) {
		return;
	}
	transmit_target& slot = Transmit_target_list[Transmit_target_next_slot];
	slot.objnum = objnum;
	slot.objsig = objp->signature;
	// The eleventh message overwrites the first. A ship that sends repeatedly takes a slot each
	// time.
	Transmit_target_next_slot = (Transmit_target_next_slot + 1) % MAX_TRANSMIT_TARGETS;
}

void hud_target_last_transmit()
{
	if (Player_ai == nullptr) {
		return;
	}
	int transmit_index = Transmit_target_current_slot;
	if (transmit_index < 0 || timestamp_elapsed(Transmit_target_reset_timer)) {
		transmit_index = hud_target_last_transmit_newest();
	}
	// Each press restarts the 1.5 s window, even one that finds nobody.
	Transmit_target_reset_timer = _timestamp(Transmit_reset_ms);

	bool play_fail = true;
	int chosen = -1;
	// Looks at each slot at most once, going back in time. With slots 0 to 2 filled, quick presses
	// take 2, 1 and 0, then pass over the empty slots and return to 2.
	for (int i = 0; i < MAX_TRANSMIT_TARGETS; ++i) {
		const transmit_target& slot = Transmit_target_list[transmit_index];
		if (slot.objnum >= 0 && slot.objnum < MAX_OBJECTS) {
			object* objp = &Objects[slot.objnum];
			if (objp->type == OBJ_SHIP && objp->signature == slot.objsig && !should_be_ignored(&Ships[objp->instance])) {
				if (slot.objnum != Player_ai->target_objnum) {
					chosen = slot.objnum;
					break;
				}
				// The current target is a valid sender but no new choice. If it is the only one
				// left, the press does nothing and the failure sound stays silent.
				play_fail = false;
			}
		}
		transmit_index = older_slot(transmit_index);
	}
	if (chosen < 0) {
		if (play_fail) {
			play_fail_sound();
		}
		Transmit_target_current_slot = -1;
		return;
	}
	// Stored before the sensor check, so a sender that cannot be targeted is used up and the next
	// quick press moves on to an older one.
	Transmit_target_current_slot = older_slot(transmit_index);

	object* objp = &Objects[chosen];
	if (hud_target_invalid_awacs(objp)) {
		return;
	}
	set_target_objnum(Player_ai, chosen);
	hud_restore_subsystem_target(&Ships[objp->instance]);
}

void hud_show_message_sender()
{
	if (Message_shipnum < 0) {
		return;
	}
	if (Message_shipnum >= MAX_SHIPS || Ships[Message_shipnum].objnum < 0 ||
	    Ships[Message_shipnum].objnum >= MAX_OBJECTS) {
		// Forgets a sender that is gone, so later frames stop at the first test. The checks
		// further down only skip drawing and keep the number.
		Message_shipnum = -1;
		return;
	}
	object* objp = &Objects[Ships[Message_shipnum].objnum];
	if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
		Message_shipnum = -1;
		return;
	}
	if (objp == Player_obj || Player_ship == nullptr) {
		return;
	}
	const ship* shipp = &Ships[objp->instance];
	if (Player_ship->flags[Ship::Ship_Flags::Primitive_sensors] || shipp->flags[Ship::Ship_Flags::Hidden_from_sensors]) {
		return;
	}
	// A stealth ship is shown only to its own team, and not even there when it is flagged as
	// invisible to friends.
	if (shipp->flags[Ship::Ship_Flags::Stealth] &&
	    (shipp->team != Player_ship->team || shipp->flags[Ship::Ship_Flags::Friendly_stealth_invis])) {
		return;
	}
	vertex v;
	g3_rotate_vertex(&v, &objp->pos);
	g3_project_vertex(&v);
	const color* clr = iff_get_color(IFF_COLOR_MESSAGE, 1);
	// At most one entry per call, unlike hud_show_selection_set: the distance marker appears only
	// when the projection failed.
	if (!(v.flags & PF_PROJECT_INVALID)) {
		hud_target_add_display_list(objp, &v, &objp->pos, 10, clr, nullptr, 0);
	} else if (v.codes != 0 && hud_sensors_ok(Player_ship, false)) {
		hud_target_add_display_list(objp, &v, &objp->pos, 0, clr, nullptr, Show_dist);
	}
}
