// The weapon side of the loadout: the pool and its two columns, the default weapons of a slot,
// the four moves between the pool and a slot's banks, copying to a wing, and writing a slot into
// the mission's ships.

#include "missionui/missionweaponchoice.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/loadout_exchange.h"

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <set>

// Hands out a team's weapons from Wl_pool to the banks in Wss_slots and takes them back. The pool
// is loaded from the team data first; the slots then draw their default weapons from it in slot
// order. Later moves enter through wl_drop, which settles who may act and for which team, and
// wl_apply runs one of four moves, then handles sound and the update to other machines. Finished
// slots are written into live ships or waiting parse objects with the empty banks closed up. A
// bank's count is -1 if the class lacks it and 0 if it is empty.
TQX_vector<int> Plist;
// Missiles are listed here and all other weapons in Plist; both hold indexes into Weapon_info.
TQX_vector<int> Slist;
int Plist_start = 0;
int Slist_start = 0;

namespace {

bool valid_ship(int c)
{
	return c >= 0 && c < ship_info_size();
}

bool valid_weapon(int c)
{
	return c >= 0 && c < weapon_info_size();
}

// False for -1 as well, so an empty bank never reaches the Weapon_info lookup.
bool is_missile(int w)
{
	return valid_weapon(w) && Weapon_info[static_cast<size_t>(w)].subtype == WP_MISSILE;
}

int pool_count(int w)
{
	if (Wl_pool == nullptr) {
		return 0;
	}
	// Looked up with find, so that asking about a class the pool lacks does not add an entry for
	// it.
	auto it = Wl_pool->find(w);
	return it == Wl_pool->end() ? 0 : it->second;
}

// Only real classes ever go back to the pool.
void credit_pool(int w, int n)
{
	if (Wl_pool != nullptr && valid_weapon(w) && n > 0) {
		(*Wl_pool)[w] += n;
	}
}

ubyte game_type_flag()
{
	// The result is a bit to test against the permission tables: 2 in a multiplayer dogfight, 1 in
	// any other game.
	return ((Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_DOGFIGHT)) ? 2 : 1;
}

int fit(int wi_index, float capacity)
{
	const float cargo = Weapon_info[static_cast<size_t>(wi_index)].cargo_size;
	// Written as a negated test so that a NaN cargo size also gives 0, along with zero and
	// negative sizes.
	if (!(cargo > 0.0f)) {
		return 0;
	}
	const float q = capacity / cargo;
	// Rounds to the nearest whole number, not down: capacity 50 with cargo size 3 gives 16.67 and
	// so 17 missiles.
	return static_cast<int>(std::lround(q));
}

bool multi_team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM));
}

bool am_host()
{
	return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST);
}

// Null in a single-player game, and for an index past MAX_PLAYERS; a negative index means the
// local player. Callers have to test the result before using it.
net_player* move_player(int player_index)
{
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return nullptr;
	}
	if (player_index < 0) {
		return Net_player;
	}
	return player_index < MAX_PLAYERS ? &Net_players[player_index] : nullptr;
}

wss_unit* slot_at(int ship_slot)
{
	if (Wss_slots == nullptr || ship_slot < 0 || ship_slot >= MAX_WSS_SLOTS) {
		return nullptr;
	}
	return &Wss_slots[ship_slot];
}

bool bank_kind_matches(int weapon, int bank)
{
	// Missiles belong in the secondary banks and everything else in the primaries. An invalid
	// weapon counts as "not a missile" and would match a primary bank, so callers check the class
	// first.
	return is_missile(weapon) == (bank >= MAX_SHIP_PRIMARY_BANKS);
}

void tell_bank_refuses(int weapon, net_player* pl)
{
	char text[256];
	snprintf(text, sizeof(text), XSTR("This bank is unable to carry %s weaponry", 1628),
	         Weapon_info[static_cast<size_t>(weapon)].get_display_name());
	// In a network game the host carries out the moves, so a popup here would appear on the host's
	// screen. It is used only when the host is the mover; another player gets the text as a chat
	// message.
	if (!(Game_mode & GM_MULTIPLAYER) || (pl != nullptr && pl == Netgame.host)) {
		popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), "%s", text);
	} else if (pl != nullptr) {
		send_game_chat_packet(Netgame.host, text, 3, pl, nullptr, 1);
	}
}

// Returns a bank's weapon to the pool and empties the bank.
void empty_bank(wss_unit* slot, int bank)
{
	// Callers turn away banks with a count of -1 beforehand. The reset to 0 below would otherwise
	// make a bank the class lacks look like an empty, usable one.
	if (slot->wep_count[bank] > 0) {
		credit_pool(slot->wep[bank], slot->wep_count[bank]);
	}
	slot->wep[bank] = -1;
	slot->wep_count[bank] = 0;
}

// What a bank of the slot's class can hold of the weapon.
int bank_fit(const wss_unit* slot, int weapon, int bank)
{
	if (bank < MAX_SHIP_PRIMARY_BANKS) {
		return 1;
	}
	// The class is not checked here; callers must have passed the slot through valid_ship.
	const ship_info& sip = Ship_info[static_cast<size_t>(slot->ship_class)];
	return wl_calc_missile_fit(weapon, sip.secondary_bank_ammo_capacity[bank - MAX_SHIP_PRIMARY_BANKS]);
}

// Fills an empty bank from the pool: 1 when full, 2 when the pool ran short.
int fill_bank(wss_unit* slot, int weapon, int bank)
{
	// With room for 40 and 25 in the pool, the bank gets 25, the pool drops to 0 and the result is
	// WL_CHANGED_SHORT. The bank must be empty on entry, because whatever it held is overwritten
	// without going back to the pool.
	int amount = bank_fit(slot, weapon, bank);
	int result = WL_CHANGED;
	const int have = pool_count(weapon);
	if (have < amount) {
		amount = have;
		result = WL_CHANGED_SHORT;
	}
	(*Wl_pool)[weapon] -= amount;
	slot->wep[bank] = weapon;
	slot->wep_count[bank] = amount;
	return result;
}

} // namespace

// ---- Pool and columns ----

void wl_init_pool(const team_data* pteam)
{
	Assertion(Wl_pool != nullptr && pteam != nullptr, "Wl_pool != NULL");
	if (Wl_pool == nullptr || pteam == nullptr) {
		return;
	}
	Wl_pool->clear();
	for (const auto& choice : pteam->weapon_choices) {
		// A class listed twice adds up: choices of 5 and 3 give a pool of 8.
		if (valid_weapon(choice.class_index)) {
			(*Wl_pool)[choice.class_index] += choice.count;
		}
	}
}

void wl_init_icon_lists()
{
	Plist_start = Slist_start = 0;
	Plist.clear();
	Slist.clear();
	if (Wl_pool == nullptr) {
		return;
	}
	// Classes with nothing in stock are left out. The columns follow the pool's own iteration
	// order.
	for (const auto& [w, n] : *Wl_pool) {
		if (n > 0 && valid_weapon(w)) {
			(is_missile(w) ? Slist : Plist).push_back(w);
		}
	}
}

void wl_add_index_to_list(int wi_index)
{
	if (!valid_weapon(wi_index)) {
		return;
	}
	TQX_vector<int>& list = is_missile(wi_index) ? Slist : Plist;
	// Keeps a class from being listed twice; a new one goes to the end of its column.
	if (std::find(list.begin(), list.end(), wi_index) == list.end()) {
		list.push_back(wi_index);
	}
}

int wl_calc_missile_fit(int wi_index, int capacity)
{
	// An empty bank's -1 is an ordinary input and gives 0 before the missile assertion is reached.
	if (wi_index < 0) {
		return 0;
	}
	Assertion(is_missile(wi_index), "Weapon_info[wi_index].subtype == WP_MISSILE");
	if (!valid_weapon(wi_index)) {
		return 0;
	}
	return fit(wi_index, static_cast<float>(capacity));
}

int wl_calc_ballistic_fit(int wi_index, int capacity)
{
	// As with missiles, -1 means no weapon and gives 0 ahead of the assertions.
	if (wi_index < 0) {
		return 0;
	}
	Assertion(valid_weapon(wi_index) && Weapon_info[static_cast<size_t>(wi_index)].subtype == WP_LASER,
	          "Weapon_info[wi_index].subtype == WP_LASER");
	if (!valid_weapon(wi_index)) {
		return 0;
	}
	Assertion(Weapon_info[static_cast<size_t>(wi_index)].wi_flags[Weapon::Info_Flags::Ballistic],
	          "Weapon_info[wi_index].wi_flags[Weapon::Info_Flags::Ballistic]");
	return fit(wi_index, static_cast<float>(capacity));
}

bool wl_class_allows_weapon(const ship_info* sip, int weapon_class)
{
	// The class is used as an index without a check, so it has to be a valid weapon.
	// wl_bank_allows_weapon screens out negatives before calling.
	return (sip->allowed_weapons[weapon_class] & game_type_flag()) != 0;
}

bool wl_bank_allows_weapon(const ship_info* sip, int bank, int weapon_class)
{
	// "No weapon" is allowed in any bank. wl_swap_slot_slot relies on this when the target bank is
	// empty and nothing comes back to the source bank.
	if (weapon_class < 0) {
		return true;
	}
	if (!wl_class_allows_weapon(sip, weapon_class)) {
		return false;
	}
	const size_t b = static_cast<size_t>(bank);
	// A bank's own list can only narrow what the class allows, since the class was tested first.
	// The list counts only if the bank is restricted for the current kind of game: a flag of 1
	// restricts normal games, but in a dogfight 1 & 2 is 0 and the class rule alone decides.
	if (bank >= 0 && b < sip->restricted_loadout_flag.size() && (sip->restricted_loadout_flag[b] & game_type_flag()) &&
	    b < sip->allowed_bank_restricted_weapons.size()) {
		return (sip->allowed_bank_restricted_weapons[b][weapon_class] & game_type_flag()) != 0;
	}
	return true;
}

// ---- Defaults ----

void wl_get_ship_class_weapons(int ship_class, int* wep, int* wep_count)
{
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		// Banks not reached by the loops below keep -1 in the count, which is how the moves
		// recognise a bank that the class does not have.
		wep[b] = -1;
		wep_count[b] = -1;
	}
	if (!valid_ship(ship_class)) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	for (int i = 0; i < sip.num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		wep[i] = sip.primary_bank_weapons[i];
		// A bank without a weapon is empty, not occupied by nothing.
		wep_count[i] = wep[i] >= 0 ? 1 : 0;
	}
	for (int i = 0; i < sip.num_secondary_banks && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		const int w = sip.secondary_bank_weapons[i];
		wep[i + MAX_SHIP_PRIMARY_BANKS] = w;
		// A secondary weapon that is not a missile gets a count of 0, so its bank is treated as
		// empty.
		wep_count[i + MAX_SHIP_PRIMARY_BANKS] = is_missile(w) ? wl_calc_missile_fit(w, sip.secondary_bank_ammo_capacity[i]) : 0;
	}
}

void wl_get_ship_weapons(int ship_index, int* wep, int* wep_count)
{
	Assertion(ship_index >= 0, "ship_index >= 0");
	if (ship_index < 0 || ship_index >= MAX_SHIPS) {
		return;
	}
	// Only the banks this ship has are written; the others keep what the caller put there, which
	// in wl_get_default_weapons is -1.
	const ship& sp = Ships[ship_index];
	Assertion(sp.wingnum >= 0, "Ships[ship_index].wingnum >= 0");
	const ship_weapon& swp = sp.weapons;
	for (int i = 0; i < swp.num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		wep[i] = swp.primary_bank_weapons[i];
		wep_count[i] = wep[i] >= 0 ? 1 : 0;
	}
	for (int i = 0; i < swp.num_secondary_banks && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		wep[i + MAX_SHIP_PRIMARY_BANKS] = swp.secondary_bank_weapons[i];
		// Takes the ammunition aboard the ship now, not the full load of its class.
		wep_count[i + MAX_SHIP_PRIMARY_BANKS] = swp.secondary_bank_weapons[i] >= 0 ? swp.secondary_bank_ammo[i] : 0;
	}
}

int wl_get_pilot_subsys_index(const p_object* pobjp)
{
	for (int i = pobjp->subsys_index; i >= 0 && i < pobjp->subsys_index + pobjp->subsys_count; ++i) {
		// The comparison ignores case, so the "Pilot" entry that wl_update_parse_object_weapons
		// creates is found again here.
		if (static_cast<size_t>(i) < Subsys_status.size() && !stricmp(Subsys_status[static_cast<size_t>(i)].name, "pilot")) {
			return i;
		}
	}
	// A ship the mission gives no pilot entry flies its class's weapons.
	return -1;
}

void wl_get_parseobj_weapons(int sa_index, int ship_class, int* wep, int* wep_count)
{
	// Each early return leaves the arrays untouched, so the caller must already have filled them
	// with the class's weapons.
	if (sa_index < 0 || static_cast<size_t>(sa_index) >= Parse_objects.size() || !valid_ship(ship_class)) {
		return;
	}
	const int pilot = wl_get_pilot_subsys_index(&Parse_objects[static_cast<size_t>(sa_index)]);
	if (pilot < 0) {
		return;
	}
	const subsys_status& ss = Subsys_status[static_cast<size_t>(pilot)];
	// The marker in the first bank speaks for the whole group: the pilot entry replaces either all
	// primaries or none. The secondaries are decided separately in the same way.
	if (ss.primary_banks[0] != SUBSYS_STATUS_NO_CHANGE) {
		for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
			wep[i] = ss.primary_banks[i];
		}
	}
	if (ss.secondary_banks[0] != SUBSYS_STATUS_NO_CHANGE) {
		for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
			wep[i + MAX_SHIP_PRIMARY_BANKS] = ss.secondary_banks[i];
		}
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		const int w = wep[i + MAX_SHIP_PRIMARY_BANKS];
		if (w >= 0 && is_missile(w)) {
			// The mission stores ammunition as a percentage of capacity. At 50 percent of a
			// capacity of 80 the missiles get 40, and with cargo size 2 that makes 20. This also
			// applies when the missile itself came from the class, because the loop runs whether
			// or not the pilot entry names secondaries.
			const float cap = static_cast<float>(ss.secondary_ammo[i]) / 100.0f * static_cast<float>(sip.secondary_bank_ammo_capacity[i]);
			wep_count[i + MAX_SHIP_PRIMARY_BANKS] = wl_calc_missile_fit(w, static_cast<int>(std::lround(cap)));
		}
	}
	// A bank the pilot leaves without a weapon is empty, whatever the class would have put there.
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		// A count of -1 is left alone, so a missing bank does not turn into an empty one.
		if (wep[b] < 0 && wep_count[b] > 0) {
			wep_count[b] = 0;
		}
	}
}

void wl_cull_illegal_weapons(int ship_class, int* wep, int* wep_count)
{
	if (!valid_ship(ship_class)) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	// A class with no permission entries is taken as unrestricted. Without this return, each of
	// its weapons would fail the test below.
	if (sip.allowed_weapons.weapons().empty()) {
		return;
	}
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		if (valid_weapon(wep[b]) && !wl_bank_allows_weapon(&sip, b, wep[b])) {
			// The weapon number stays in place with a count of 0. wl_remove_weps_from_pool uses
			// that number to look for a substitute of the same subtype.
			wep_count[b] = 0;
		}
	}
}

void wl_get_default_weapons(int ship_class, int slot_num, int* wep, int* wep_count)
{
	Assertion(slot_num >= 0 && slot_num < MAX_WSS_SLOTS, "slot_num >= 0 && slot_num < MAX_WSS_SLOTS");
	// Filled before the argument checks so that the caller gets defined values on the early return
	// as well.
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		wep[b] = -1;
		wep_count[b] = -1;
	}
	if (ship_class < 0 || slot_num < 0 || slot_num >= MAX_WSS_SLOTS) {
		return;
	}
	// The mission's own weapons apply only while the slot still has its original ship class; a
	// different class starts with its class weapons.
	if (ship_class == ss_return_original_ship_class(slot_num)) {
		const int sa_index = ss_return_saindex(slot_num);
		// Without a parse object the ship should already be in the mission, so its weapons are
		// read from the live ship. The class weapons serve if no ship is found.
		if (sa_index < 0) {
			int ship_index = -1;
			p_object* pobj = nullptr;
			ss_return_ship(slot_num / MAX_WING_SLOTS, slot_num % MAX_WING_SLOTS, &ship_index, &pobj);
			Assertion(ship_index != -1, "ship_index != -1");
			if (ship_index >= 0) {
				wl_get_ship_weapons(ship_index, wep, wep_count);
			} else {
				wl_get_ship_class_weapons(ship_class, wep, wep_count);
			}
		} else {
			// The class weapons go in first because the pilot entry overrides only some of them,
			// and may be absent.
			wl_get_ship_class_weapons(ship_class, wep, wep_count);
			wl_get_parseobj_weapons(sa_index, ship_class, wep, wep_count);
		}
	} else {
		wl_get_ship_class_weapons(ship_class, wep, wep_count);
	}
	// Runs for all three sources, since a mission can name weapons that the class may not carry in
	// this kind of game.
	wl_cull_illegal_weapons(ship_class, wep, wep_count);
}

void wl_remove_weps_from_pool(int* wep, int* wep_count, int ship_class)
{
	if (Wl_pool == nullptr || !valid_ship(ship_class)) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		if (!valid_weapon(wep[b])) {
			continue;
		}
		// The arrays are both input and output: on return they hold what the bank really received,
		// and the pool has been charged for it.
		int p = pool_count(wep[b]);
		// The simple case: 40 wanted out of 50 leaves 10 in the pool and the bank as it was.
		if (wep_count[b] > 0 && p - wep_count[b] >= 0) {
			(*Wl_pool)[wep[b]] -= wep_count[b];
			continue;
		}
		// With no wings to outfit, the weapon is only made visible in its column; the bank keeps
		// its load and the pool is not charged.
		if (Wss_num_wings <= 0) {
			wl_add_index_to_list(wep[b]);
			continue;
		}
		// A substitute is sought when the weapon is out of stock or was culled to a count of 0. A
		// pool that merely runs short keeps the original weapon, and the bank takes what is left.
		if (p <= 0 || wep_count[b] == 0) {
			const int subtype = Weapon_info[static_cast<size_t>(wep[b])].subtype;
			for (const int candidate : Player_weapon_precedence) {
				Assertion(candidate >= 0,
				          "Somehow, a negative index (%d) got into Player_weapon_precedence; this should not happen. Get a coder!",
				          candidate);
				if (!valid_weapon(candidate)) {
					continue;
				}
				// The first entry in precedence order that is in stock, has the same subtype and
				// is allowed in this bank wins. If none qualifies, wep[b] is unchanged.
				if (pool_count(candidate) > 0 && Weapon_info[static_cast<size_t>(candidate)].subtype == subtype &&
				    wl_bank_allows_weapon(&sip, b, candidate)) {
					wep[b] = candidate;
					break;
				}
			}
		}
		int wanted = wep_count[b];
		if (is_missile(wep[b])) {
			const int cap_bank = b >= MAX_SHIP_PRIMARY_BANKS ? b - MAX_SHIP_PRIMARY_BANKS : 0;
			// Recalculated because a substitute may have another cargo size than the missile the
			// count was made for.
			wanted = wl_calc_missile_fit(wep[b], sip.secondary_bank_ammo_capacity[cap_bank]);
		}
		p = pool_count(wep[b]);
		// With 40 wanted and 25 in stock the bank gets 25. With nothing in stock the bank is
		// emptied below.
		wep_count[b] = std::max(0, std::min(wanted, p));
		if (wep_count[b] < 1) {
			wep[b] = -1;
		} else {
			(*Wl_pool)[wep[b]] -= wep_count[b];
		}
	}
}

void wl_fill_slots()
{
	if (Wss_slots == nullptr) {
		return;
	}
	// Slots are served in order from one shared pool, so when stock is scarce the earlier slots
	// are armed and the later ones get substitutes or nothing.
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		wss_unit& slot = Wss_slots[s];
		if (slot.ship_class < 0) {
			continue;
		}
		int wep[MAX_SHIP_WEAPONS], cnt[MAX_SHIP_WEAPONS];
		wl_get_default_weapons(slot.ship_class, s, wep, cnt);
		wl_remove_weps_from_pool(wep, cnt, slot.ship_class);
		for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
			slot.wep[b] = wep[b];
			slot.wep_count[b] = cnt[b];
		}
	}
}

void wl_reset_to_defaults()
{
	if (Game_mode & GM_MULTIPLAYER) {
		return;
	}
	wl_init_pool(&Team_data[Common_team]);
	// The columns must be built before the slots draw on the pool. A weapon whose whole stock goes
	// into the slots would otherwise be missing from its column.
	wl_init_icon_lists();
	wl_fill_slots();
	wl_reset_selected_slot();
	wl_reset_carried_icon();
	wl_maybe_reset_selected_weapon_class();
}

// ---- Moves ----

int wl_dump_to_list(int from_bank, int to_list, int ship_slot, int* sound)
{
	wss_unit* slot = slot_at(ship_slot);
	if (slot == nullptr || Wl_pool == nullptr || from_bank < 0 || from_bank >= MAX_SHIP_WEAPONS) {
		return WL_NO_CHANGE;
	}
	(void)to_list; // the pool is credited with what the bank holds, whatever the caller names
	// An empty bank and a bank the class lacks both end here without a change, and *sound keeps
	// the caller's value.
	if (valid_weapon(slot->wep[from_bank]) && slot->wep_count[from_bank] > 0) {
		empty_bank(slot, from_bank);
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
		return WL_CHANGED;
	}
	return WL_NO_CHANGE;
}

int wl_grab_from_list(int from_list, int to_bank, int ship_slot, int* sound, net_player* pl)
{
	wss_unit* slot = slot_at(ship_slot);
	if (slot == nullptr || Wl_pool == nullptr || !valid_weapon(from_list) || !valid_ship(slot->ship_class) || to_bank < 0 ||
	    to_bank >= MAX_SHIP_WEAPONS) {
		return WL_NO_CHANGE;
	}
	// A weapon of the wrong kind, or a bank the class lacks, still gives the drop sound although
	// nothing moves.
	if (!bank_kind_matches(from_list, to_bank) || slot->wep_count[to_bank] < 0) {
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
		return WL_NO_CHANGE;
	}
	// An occupied bank belongs to wl_swap_list_slot, which credits the old weapon first; the fill
	// here would lose it.
	Assertion(slot->wep_count[to_bank] == 0, "slot->wep_count[to_bank] == 0");
	if (pool_count(from_list) <= 0) {
		return WL_NO_CHANGE;
	}
	// Asked after the stock test, so the player is told about a forbidden bank only for a weapon
	// that was available.
	if (!wl_bank_allows_weapon(&Ship_info[static_cast<size_t>(slot->ship_class)], to_bank, from_list)) {
		tell_bank_refuses(from_list, pl);
		return WL_NO_CHANGE;
	}
	// An emptied bank may still name its old weapon with a count of 0.
	slot->wep[to_bank] = -1;
	const int result = fill_bank(slot, from_list, to_bank);
	*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
	return result;
}

int wl_swap_list_slot(int from_list, int to_bank, int ship_slot, int* sound, net_player* pl)
{
	wss_unit* slot = slot_at(ship_slot);
	if (slot == nullptr || Wl_pool == nullptr || !valid_weapon(from_list) || !valid_ship(slot->ship_class) || to_bank < 0 ||
	    to_bank >= MAX_SHIP_WEAPONS) {
		return WL_NO_CHANGE;
	}
	if (!bank_kind_matches(from_list, to_bank)) {
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
		return WL_NO_CHANGE;
	}
	if (slot->wep_count[to_bank] < 0) {
		return WL_NO_CHANGE;
	}
	if (pool_count(from_list) <= 0) {
		return WL_NO_CHANGE;
	}
	if (!wl_bank_allows_weapon(&Ship_info[static_cast<size_t>(slot->ship_class)], to_bank, from_list)) {
		tell_bank_refuses(from_list, pl);
		return WL_NO_CHANGE;
	}
	// The old load goes back before the new one is taken, so reloading the same weapon can draw on
	// both. A bank holding 10 of a possible 20, with 30 in the pool, raises the pool to 40, takes
	// 20 and leaves 20.
	empty_bank(slot, to_bank);
	// The result is dropped: a short fill counts as WL_CHANGED here, whereas wl_grab_from_list
	// passes WL_CHANGED_SHORT on.
	fill_bank(slot, from_list, to_bank);
	*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
	return WL_CHANGED;
}

int wl_swap_slot_slot(int from_bank, int to_bank, int ship_slot, int* sound, net_player* pl)
{
	wss_unit* slot = slot_at(ship_slot);
	if (slot == nullptr || Wl_pool == nullptr || from_bank < 0 || from_bank >= MAX_SHIP_WEAPONS || to_bank < 0 ||
	    to_bank >= MAX_SHIP_WEAPONS) {
		return WL_NO_CHANGE;
	}
	if (!valid_ship(slot->ship_class)) {
		UNREACHABLE("A bank move on a slot without a ship");
		return WL_NO_CHANGE;
	}
	if (from_bank == to_bank) {
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
		return WL_NO_CHANGE;
	}
	// The source must hold something, and the target must exist, though it may be empty.
	if (!valid_weapon(slot->wep[from_bank]) || slot->wep_count[from_bank] < 1 || slot->wep_count[to_bank] < 0) {
		return WL_NO_CHANGE;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(slot->ship_class)];
	const bool from_secondary = from_bank >= MAX_SHIP_PRIMARY_BANKS;
	const bool to_secondary = to_bank >= MAX_SHIP_PRIMARY_BANKS;
	int result = WL_NO_CHANGE;
	if (from_secondary == to_secondary) {
		if (!wl_bank_allows_weapon(sip, to_bank, slot->wep[from_bank])) {
			tell_bank_refuses(slot->wep[from_bank], pl);
			return WL_NO_CHANGE;
		}
		// If the target's weapon may not go back into the source bank, it is returned to the pool
		// and the move continues with an empty target. The dragged weapon still arrives, and the
		// source bank ends up empty.
		if (!wl_bank_allows_weapon(sip, from_bank, slot->wep[to_bank])) {
			empty_bank(slot, to_bank);
			*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
			result = WL_CHANGED;
		}
	} else {
		// Dragging between a primary and a secondary bank cannot exchange anything, so it works as
		// a return to the pool.
		empty_bank(slot, from_bank);
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
		return WL_CHANGED;
	}
	// A primary bank holds a count of 1 whatever its weapon, so the exchange needs no refitting.
	if (!from_secondary) {
		wl_swap_weapons(ship_slot, from_bank, to_bank);
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
		return WL_CHANGED;
	}
	if (slot->wep[from_bank] == slot->wep[to_bank] && slot->wep_count[to_bank] > 0) {
		// Equal missiles are merged instead of exchanged. If the target holds 5 of a possible 20
		// and the source 10, there is room for 15, all 10 move, and the source is left with its
		// weapon number and a count of 0. A full target changes nothing.
		const int room = bank_fit(slot, slot->wep[to_bank], to_bank) - slot->wep_count[to_bank];
		if (room >= 1) {
			const int moved = std::min(room, slot->wep_count[from_bank]);
			slot->wep_count[to_bank] += moved;
			slot->wep_count[from_bank] -= moved;
			*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
			return WL_CHANGED;
		}
		return result;
	}
	wl_swap_weapons(ship_slot, from_bank, to_bank);
	// The counts travelled with the missiles and may exceed their new banks, so both are trimmed
	// after the exchange. Trimming before it would measure each missile against the wrong bank.
	wl_saturate_bank(ship_slot, from_bank);
	wl_saturate_bank(ship_slot, to_bank);
	*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
	return WL_CHANGED;
}

void wl_swap_weapons(int ship_slot, int from_bank, int to_bank)
{
	wss_unit* slot = slot_at(ship_slot);
	if (slot == nullptr || from_bank == to_bank || from_bank < 0 || from_bank >= MAX_SHIP_WEAPONS || to_bank < 0 ||
	    to_bank >= MAX_SHIP_WEAPONS) {
		return;
	}
	// Moves weapon and count together without touching the pool or checking limits; permission and
	// fit are the caller's job.
	std::swap(slot->wep[from_bank], slot->wep[to_bank]);
	std::swap(slot->wep_count[from_bank], slot->wep_count[to_bank]);
}

void wl_saturate_bank(int ship_slot, int bank)
{
	wss_unit* slot = slot_at(ship_slot);
	if (slot == nullptr || bank < MAX_SHIP_PRIMARY_BANKS || bank >= MAX_SHIP_WEAPONS || !valid_ship(slot->ship_class) ||
	    !is_missile(slot->wep[bank]) || slot->wep_count[bank] <= 0) {
		return;
	}
	// Only trims, never tops up. Forty missiles in a bank with room for 20 leave 20 there and send
	// 20 to the pool.
	const int max = bank_fit(slot, slot->wep[bank], bank);
	if (slot->wep_count[bank] > max) {
		credit_pool(slot->wep[bank], slot->wep_count[bank] - max);
		slot->wep_count[bank] = max;
	}
}

void wl_synch_interface() {}

int wl_apply(int mode, int from_bank, int from_list, int to_bank, int to_list, int ship_slot, int player_index,
             bool dont_play_sound)
{
	net_player* pl = move_player(player_index);
	// Stays -1 unless a move sets it, and -1 means silence both here and in the update sent to
	// other machines.
	int sound = -1;
	int result = WL_NO_CHANGE;
	switch (mode) {
	case WSS_MODE_DUMP_TO_LIST:
		result = wl_dump_to_list(from_bank, to_list, ship_slot, &sound);
		break;
	case WSS_MODE_GRAB_FROM_LIST:
		result = wl_grab_from_list(from_list, to_bank, ship_slot, &sound, pl);
		break;
	case WSS_MODE_SWAP_SLOTS:
		result = wl_swap_slot_slot(from_bank, to_bank, ship_slot, &sound, pl);
		break;
	case WSS_MODE_SWAP_LIST_SLOT:
		result = wl_swap_list_slot(from_list, to_bank, ship_slot, &sound, pl);
		break;
	default:
		return WL_NO_CHANGE;
	}
	// Only a local move is heard here. When the host acts for another player, player_index names
	// that player, and the sound travels in the update to be played on that player's machine.
	if (sound >= 0 && player_index == -1 && !dont_play_sound) {
		gamesnd_play_iface(interface_snd_id(sound));
	}
	if (result != WL_NO_CHANGE) {
		// The host sends the whole loadout after a successful move, not the move itself, so
		// receivers replace their state and need not repeat the steps.
		if (am_host() && pl != nullptr) {
			ubyte data[MAX_PACKET_SIZE];
			const int size = store_wss_data(data, MAX_WSS_BLOB_SIZE, sound, player_index);
			send_wss_update_packet(pl->p_info.team, data, size);
		}
		// A move for the other team does not concern the loadout that this machine is showing.
		if (!(Game_mode & GM_MULTIPLAYER) || (pl != nullptr && Net_player != nullptr && pl->p_info.team == Net_player->p_info.team)) {
			wl_synch_interface();
		}
	}
	return result;
}

int wl_drop(int from_bank, int from_list, int to_bank, int to_list, int ship_slot, int player_index,
            bool dont_play_sound)
{
	net_player* pl = move_player(player_index);
	common_flash_button_init();
	// A client changes nothing itself. It asks the host and reports WL_NO_CHANGE; its slots change
	// later, when the host's update is accepted.
	if ((Game_mode & GM_MULTIPLAYER) && !am_host()) {
		send_wss_request_packet(Net_player != nullptr ? Net_player->player_id : -1, from_bank, from_list, to_bank, to_list,
		                        ship_slot, -1, WSS_WEAPON_SELECT, -1);
		return WL_NO_CHANGE;
	}
	const bool switch_team = multi_team_game();
	if (switch_team) {
		Assertion(pl != nullptr, "pl != NULL");
		// Must return before the pointers are switched, since the switch back at the end would be
		// skipped.
		if (pl == nullptr || pl->p_info.team < 0 || pl->p_info.team >= MAX_TVT_TEAMS) {
			return WL_NO_CHANGE;
		}
		common_set_team_pointers(pl->p_info.team);
	}
	int result = WL_NO_CHANGE;
	const int mode = wss_get_mode(from_bank, from_list, to_bank, to_list, ship_slot);
	// A negative mode means the combination of source and target is no move, and the result stays
	// WL_NO_CHANGE.
	if (mode >= 0) {
		result = wl_apply(mode, from_bank, from_list, to_bank, to_list, ship_slot, player_index, dont_play_sound);
	}
	if (switch_team) {
		// Runs for failed moves too, so that later code works on the local team again.
		common_set_team_pointers(Common_team);
	}
	return result;
}

TQX_string wl_apply_current_loadout_to_all_ships_in_current_wing()
{
	TQX_vector<TQX_string> errors;
	if (Wss_slots == nullptr || Wl_pool == nullptr) {
		return {};
	}
	if (wl_icon_being_carried()) {
		wl_reset_carried_icon();
	}
	// Without a selected slot, slot 0 is the source.
	const int source = Selected_wl_slot >= 0 ? Selected_wl_slot : 0;
	if (!valid_ship(Wss_slots[source].ship_class)) {
		// Nothing to copy from.
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		return {};
	}
	// A client only asks the host; the host answers each refusal itself.
	const bool client = (Game_mode & GM_MULTIPLAYER) && !am_host();
	// With four slots to a wing, source 6 lies in block 1, and the targets are 4, 5 and 7.
	const int block = source / MAX_WING_SLOTS;
	const ship_info& src_sip = Ship_info[static_cast<size_t>(Wss_slots[source].ship_class)];
	char buf[512];
	for (int pos = 0; pos < MAX_WING_SLOTS; ++pos) {
		const int target = block * MAX_WING_SLOTS + pos;
		if (target == source || !valid_ship(Wss_slots[target].ship_class) || !ss_valid_slot(target)) {
			continue;
		}
		char name[NAME_LENGTH * 2] = {};
		ss_return_name(block, pos, name);
		const ship_info& tgt_sip = Ship_info[static_cast<size_t>(Wss_slots[target].ship_class)];
		for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
			const bool primary = b < MAX_SHIP_PRIMARY_BANKS;
			// Only banks that both classes have are copied; a target's additional banks keep their
			// weapons.
			const bool both = primary ? (b < src_sip.num_primary_banks && b < tgt_sip.num_primary_banks)
			                          : (b - MAX_SHIP_PRIMARY_BANKS < src_sip.num_secondary_banks &&
			                             b - MAX_SHIP_PRIMARY_BANKS < tgt_sip.num_secondary_banks);
			if (!both) {
				continue;
			}
			// The target bank is emptied first so that its load is back in the pool for the coming
			// fill. This happens even if the source bank has no weapon, in which case the target
			// bank stays empty too.
			if (valid_weapon(Wss_slots[target].wep[b]) && Wss_slots[target].wep_count[b] > 0) {
				wl_drop(b, -1, -1, Wss_slots[target].wep[b], target, -1, true);
			}
			const int w = Wss_slots[source].wep[b];
			if (!valid_weapon(w)) {
				continue;
			}
			const char* wname = Weapon_info[static_cast<size_t>(w)].get_display_name();
			// Both permissions are tested before the drop so that refusals are collected for the
			// one popup at the end. The class is asked first because its message needs no bank
			// number.
			if (!wl_class_allows_weapon(&tgt_sip, w)) {
				snprintf(buf, sizeof(buf), XSTR("%s is unable to carry %s weaponry", 1629), name, wname);
				errors.emplace_back(buf);
			} else if (!wl_bank_allows_weapon(&tgt_sip, b, w)) {
				if (primary) {
					snprintf(buf, sizeof(buf), XSTR("%s is unable to carry %s weaponry in primary bank %d", 1630), name, wname, b + 1);
				} else {
					// With the primaries in banks 0 to 2, the first secondary is bank 3 and is
					// shown as 1.
					snprintf(buf, sizeof(buf), XSTR("%s is unable to carry %s weaponry in secondary bank %d", 1631), name, wname, b - 2);
				}
				errors.emplace_back(buf);
			} else {
				const int result = wl_drop(-1, w, b, -1, target, -1, true);
				// A short fill is reported although the ship did get part of its load. For a
				// client wl_drop returns WL_NO_CHANGE in any case, so its result says nothing
				// about stock.
				if (!client && (result == WL_NO_CHANGE || result == WL_CHANGED_SHORT)) {
					snprintf(buf, sizeof(buf), XSTR("Insufficient %s available to arm %s", 1632), wname, name);
					errors.emplace_back(buf);
				}
			}
		}
	}
	// Played once for the whole wing, as each drop above was told to stay silent.
	gamesnd_play_iface(InterfaceSounds::ICON_DROP_ON_WING);
	if (errors.empty()) {
		return {};
	}
	TQX_string text = XSTR("The following errors were encountered:\n", 1641);
	TQX_string lines;
	std::set<TQX_string> seen;
	for (const auto& e : errors) {
		// The same message can come up for several banks; it is shown once, in the order of first
		// appearance.
		if (seen.insert(e).second) {
			text += "\n" + e;
			lines += e + "\n";
		}
	}
	popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), "%s", text.c_str());
	return lines;
}

// ---- Usability ----

int wl_get_ship_class(int wl_slot)
{
	const wss_unit* slot = slot_at(wl_slot);
	return slot != nullptr ? slot->ship_class : -1;
}

// ---- Applying a slot to the mission ----

int wl_slots_all_empty(int slot)
{
	const wss_unit* s = slot_at(slot);
	// A slot that does not exist counts as empty.
	if (s == nullptr) {
		return 1;
	}
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		// Both tests are needed, since a bank can still name a weapon with a count of 0.
		if (s->wep[b] >= 0 && s->wep_count[b] > 0) {
			return 0;
		}
	}
	return 1;
}

int wl_update_ship_weapons(int objnum, int slot)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP || slot_at(slot) == nullptr) {
		return 0;
	}
	ship& sp = Ships[Objects[objnum].instance];
	// Each ship is checked against its own class, not the player's.
	if (!valid_ship(sp.ship_info_index)) {
		return 0;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(sp.ship_info_index)];
	if (sip.num_primary_banks <= 0 && sip.num_secondary_banks <= 0) {
		return 0;
	}
	// -1 reports that the player's own ship would be left unarmed while weapon selection is open,
	// and the ship is not touched. Other ships may be written without weapons.
	if (&Objects[objnum] == Player_obj && Weapon_select_open && wl_slots_all_empty(slot)) {
		return -1;
	}
	wl_bash_ship_weapons(&sp.weapons, slot);
	return 0;
}

void wl_bash_ship_weapons(ship_weapon* swp, int slot)
{
	const wss_unit* s = slot_at(slot);
	if (s == nullptr || swp == nullptr || !valid_ship(s->ship_class)) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(s->ship_class)];
	// Filled banks are closed up: weapons in banks 0 and 2 land in positions 0 and 1, and the ship
	// gets a bank count of 2. Clearing entry i inside the same loop cannot erase a written weapon,
	// because j never runs ahead of i.
	int j = 0;
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		swp->primary_bank_weapons[i] = -1;
		if (s->wep_count[i] > 0 && valid_weapon(s->wep[i])) {
			swp->primary_bank_weapons[j] = s->wep[i];
			const weapon_info& wip = Weapon_info[static_cast<size_t>(s->wep[i])];
			const bool ballistic = wip.subtype == WP_LASER && wip.wi_flags[Weapon::Info_Flags::Ballistic];
			// The capacity is that of bank i, where the weapon sat in the loadout, not of the
			// closed-up position j. Weapons that are not ballistic get 0.
			swp->primary_bank_ammo[j] = ballistic ? wl_calc_ballistic_fit(s->wep[i], sip.primary_bank_ammo_capacity[i]) : 0;
			++j;
		}
	}
	swp->num_primary_banks = j;
	int k2 = 0;
	for (int k = 0; k < MAX_SHIP_SECONDARY_BANKS; ++k) {
		swp->secondary_bank_weapons[k] = -1;
	}
	for (int k = 0; k < MAX_SHIP_SECONDARY_BANKS; ++k) {
		const int b = k + MAX_SHIP_PRIMARY_BANKS;
		if (s->wep_count[b] > 0 && valid_weapon(s->wep[b])) {
			const weapon_info& wip = Weapon_info[static_cast<size_t>(s->wep[b])];
			swp->secondary_bank_weapons[k2] = s->wep[b];
			// The current ammunition is the count from the loadout, while the start ammunition
			// below is the full fit of the bank, or 0 for a weapon flagged as needing none. The
			// two differ when the pool ran short.
			swp->secondary_bank_ammo[k2] = s->wep_count[b];
			swp->secondary_bank_start_ammo[k2] =
			    wip.wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]
			        ? 0
			        : fit(s->wep[b], static_cast<float>(sip.secondary_bank_ammo_capacity[k]));
			++k2;
		}
	}
	swp->num_secondary_banks = k2;
}

void wl_update_parse_object_weapons(p_object* pobjp, int slot)
{
	const wss_unit* s = slot_at(slot);
	Assertion(s != nullptr && s->ship_class >= 0, "slot->ship_class >= 0");
	if (pobjp == nullptr || s == nullptr || !valid_ship(s->ship_class)) {
		return;
	}
	int pilot = wl_get_pilot_subsys_index(pobjp);
	if (pilot < 0) {
		// The loadout is written into a pilot entry of its own.
		pilot = insert_subsys_status(pobjp);
		strcpy(Subsys_status[static_cast<size_t>(pilot)].name, "Pilot");
	}
	// Taken after the possible insert above, because adding an entry may move the others and leave
	// an earlier reference dangling.
	subsys_status& ss = Subsys_status[static_cast<size_t>(pilot)];
	const ship_info& sip = Ship_info[static_cast<size_t>(s->ship_class)];
	// All banks are cleared first because the loops below write only as many entries as there are
	// loaded banks; old weapons would otherwise remain behind them.
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		ss.primary_banks[i] = -1;
	}
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		ss.secondary_banks[i] = -1;
	}
	int j = 0;
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		if (s->wep_count[i] > 0 && valid_weapon(s->wep[i])) {
			const weapon_info& wip = Weapon_info[static_cast<size_t>(s->wep[i])];
			ss.primary_banks[j] = s->wep[i];
			// Ammunition in a pilot entry is a percentage, so 100 means a full ballistic bank.
			ss.primary_ammo[j] = wip.wi_flags[Weapon::Info_Flags::Ballistic] ? 100 : 0;
			++j;
		}
	}
	j = 0;
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		const int b = i + MAX_SHIP_PRIMARY_BANKS;
		if (s->wep_count[b] > 0 && valid_weapon(s->wep[b])) {
			ss.secondary_banks[j] = s->wep[b];
			// Turns a missile count back into the percentage that wl_get_parseobj_weapons reads:
			// 20 missiles where 40 fit are stored as 50.
			const int f = is_missile(s->wep[b]) ? wl_calc_missile_fit(s->wep[b], sip.secondary_bank_ammo_capacity[j]) : 0;
			// A bank with no room for the missile is written as full rather than divided by zero.
			ss.secondary_ammo[j] =
			    f > 0 ? static_cast<int>(std::lround(static_cast<float>(s->wep_count[b]) / static_cast<float>(f) * 100.0f)) : 100;
			++j;
		}
	}
}
