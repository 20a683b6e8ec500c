// Commit: checks the loadout, turns the slots into the mission's ships and starts the mission.
// Every check runs before anything of the mission changes, so a refused commit loses no ship and
// a later one applies the slots once.

#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"

#include "ai/aigoals.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "mission/missionhotkey.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multiui.h"
#include "object/object.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "sound/speech.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <cstring>

namespace {

bool valid_ship(int c)
{
	return c >= 0 && c < ship_info_size();
}

void ok_popup(const char* text)
{
	popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), "%s", text);
}

p_object* slot_parse_object(int wingnum, int pos)
{
	// A wing number and position identify the mission's entry for a slot; null means no entry
	// matches.
	for (auto& p : Parse_objects) {
		if (p.wingnum == wingnum && p.pos_in_wing == pos) {
			return &p;
		}
	}
	return nullptr;
}

// Ss_wings must not be null; check_wings tests that before calling.
int status_of(int block, int pos)
{
	return Ss_wings[block].ss_slots[pos].status;
}

// Whether create_wings should try to put this slot's ship and weapons into the mission. An empty
// slot with locked weapons passes too, and is skipped there when its class is not a valid ship.
bool applied_slot(int status)
{
	return (status & (SS_SLOT_FILLED | SS_SLOT_SHIP_LOCKED | SS_SLOT_WEAPONS_LOCKED)) != 0;
}

// A script's commit: the script chose the weapons, whether or not the weapon screen was open.
bool Script_commit = false;

// Whether the player's ship would fly unarmed: its slot holds no weapon while weapons are chosen.
bool player_slot_unarmed(int slot)
{
	// Until the weapon screen has been opened or a script commits, an empty slot says nothing
	// about what the player chose, so it is not reported as unarmed.
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP || !(Weapon_select_open || Script_commit)) {
		return false;
	}
	const int cls = Wss_slots[slot].ship_class;
	if (!valid_ship(cls)) {
		return false;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(cls)];
	// A ship with no weapon banks at all cannot be refused for carrying nothing.
	return (sip.num_primary_banks > 0 || sip.num_secondary_banks > 0) && wl_slots_all_empty(slot);
}

void show_no_weapons()
{
	ok_popup(XSTR("Player ship has no weapons", 461));
}

} // namespace

// Searches the ship slots for a bank that holds the weapon with a count above zero; a bank that
// names the weapon but has none left does not count.
bool is_weapon_carried(int weapon_index)
{
	if (Wss_slots == nullptr) {
		return false;
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		if (Wss_slots[s].ship_class < 0) {
			continue;
		}
		for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
			if (Wss_slots[s].wep[b] == weapon_index && Wss_slots[s].wep_count[b] > 0) {
				return true;
			}
		}
	}
	return false;
}

// True when a filled bank follows an empty one on some ship whose weapons are not locked. Empty
// banks at the end are fine.
bool check_for_gaps_in_weapon_slots()
{
	if (Wss_slots == nullptr) {
		return false;
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		const int cls = Wss_slots[s].ship_class;
		if (!valid_ship(cls)) {
			continue;
		}
		// Slots are numbered through all wings, so division gives the wing block and the remainder
		// the place in it: with four places to a wing, slot 6 is block 1, place 2.
		if (Ss_wings != nullptr && (Ss_wings[s / MAX_WING_SLOTS].ss_slots[s % MAX_WING_SLOTS].status & SS_SLOT_WEAPONS_LOCKED)) {
			continue;
		}
		const ship_info& sip = Ship_info[static_cast<size_t>(cls)];
		// Primary and secondary banks are checked as separate ranges, so an empty last primary is
		// no gap before the first secondary. Primary counts of 1, 0 pass, while 0, 1 are a gap.
		const int ranges[2][2] = {{0, sip.num_primary_banks}, {MAX_SHIP_PRIMARY_BANKS, MAX_SHIP_PRIMARY_BANKS + sip.num_secondary_banks}};
		for (const auto& range : ranges) {
			bool gap = false;
			for (int b = range[0]; b < range[1] && b < MAX_SHIP_WEAPONS; ++b) {
				if (Wss_slots[s].wep_count[b] < 1) {
					gap = true;
				} else if (gap) {
					return true;
				}
			}
		}
	}
	return false;
}

// Gives the player's ship the class and remembers it as the last flown, which
// create_default_player_ship can read back later. Without a player ship object nothing happens,
// and nothing is remembered.
void update_player_ship(int si_index)
{
	Assertion(si_index >= 0 && Player_obj != nullptr, "si_index >= 0");
	if (si_index < 0 || Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player == nullptr) {
		return;
	}
	// A ship that already has the class is left as it is.
	if (Ships[Player_obj->instance].ship_info_index != si_index) {
		change_ship_type(Player_obj->instance, si_index);
	}
	Player->last_ship_flown_si_index = si_index;
}

// Reads the slots without changing them and returns 0 or the code of the first refusal, after
// showing its popup. commit_pressed calls it ahead of its other checks, and create_wings calls it
// again before applying anything.
int check_wings()
{
	if (Ss_wings == nullptr || Wss_slots == nullptr) {
		return 0;
	}
	for (int block = 0; block < MAX_WING_BLOCKS; ++block) {
		if (Ss_wings[block].wingnum < 0) {
			continue;
		}
		for (int pos = 0; pos < MAX_WING_SLOTS; ++pos) {
			const int slot = block * MAX_WING_SLOTS + pos;
			const int status = status_of(block, pos);
			if (applied_slot(status)) {
				if ((status & SS_SLOT_PLAYER) && player_slot_unarmed(slot)) {
					show_no_weapons();
					return COMMIT_PLAYER_NO_WEAPONS;
				}
			} else if ((status & SS_SLOT_EMPTY) && (status & SS_SLOT_PLAYER)) {
				char text[256];
				snprintf(text, sizeof(text), XSTR("Player %s must select a place in player wing", 462),
				         Player != nullptr ? Player->callsign : "");
				ok_popup(text);
				return COMMIT_PLAYER_NO_SLOT;
			}
		}
	}
	return 0;
}

// Works in three passes: filled slots are applied, ships of emptied slots are removed, and those
// slots are marked as locked. Returns 0 or the refusal code.
int create_wings()
{
	const int refused = check_wings();
	if (refused != 0) {
		return refused;
	}
	for (int block = 0; block < MAX_WING_BLOCKS; ++block) {
		const ss_wing_info& wb = Ss_wings[block];
		if (wb.wingnum < 0) {
			continue;
		}
		wing& wp = Wings[wb.wingnum];
		for (int pos = 0; pos < MAX_WING_SLOTS; ++pos) {
			const int slot = block * MAX_WING_SLOTS + pos;
			const int status = wb.ss_slots[pos].status;
			if (!applied_slot(status)) {
				continue;
			}
			const int shipnum = wp.ship_index[pos];
			if (shipnum >= 0) {
				Assertion(Ships[shipnum].objnum >= 0, "Ships[shipnum].objnum >= 0");
			}
			const int cls = Wss_slots[slot].ship_class;
			if (!valid_ship(cls)) {
				continue;
			}
			// The player's slot changes the live ship through Player_obj, and its parse object is
			// left alone.
			if (status & SS_SLOT_PLAYER) {
				update_player_ship(cls);
				if (Player_obj != nullptr && wl_update_ship_weapons(OBJ_INDEX(Player_obj), slot) == -1) {
					show_no_weapons();
					return COMMIT_PLAYER_NO_WEAPONS;
				}
				continue;
			}
			// The parse object takes the choice even when the ship already exists. For a late wing
			// it is all there is to change, and the ship gets the new class and weapons when it is
			// created from it.
			p_object* pobj = slot_parse_object(wb.wingnum, pos);
			Assertion(pobj != nullptr, "A loadout slot has no parse object");
			if (pobj != nullptr) {
				pobj->ship_class = cls;
				wl_update_parse_object_weapons(pobj, slot);
			}
			if (!wb.is_late && shipnum >= 0) {
				// The class goes first, because the weapon banks to be filled belong to the ship's
				// class.
				if (Ships[shipnum].ship_info_index != cls) {
					change_ship_type(shipnum, cls);
				}
				wl_update_ship_weapons(Ships[shipnum].objnum, slot);
			}
		}
	}
	for (int block = 0; block < MAX_WING_BLOCKS; ++block) {
		const ss_wing_info& wb = Ss_wings[block];
		if (wb.wingnum < 0) {
			continue;
		}
		wing& wp = Wings[wb.wingnum];
		// Ship numbers of this wing to clean up after the loop; -1 marks a position where nothing
		// was removed.
		int removed[MAX_WING_SLOTS] = {-1, -1, -1, -1};
		for (int pos = 0; pos < MAX_WING_SLOTS; ++pos) {
			// The weapons lock is masked out, so a slot that is empty with locked weapons still
			// loses its ship. Another bit beside SS_SLOT_EMPTY, such as the player's, keeps the
			// slot.
			if ((wb.ss_slots[pos].status & ~SS_SLOT_WEAPONS_LOCKED) != SS_SLOT_EMPTY) {
				continue;
			}
			if (wb.is_late) {
				const int sa = wb.ss_slots[pos].sa_index;
				if (sa >= 0 && static_cast<size_t>(sa) < Parse_objects.size()) {
					p_object* p = &Parse_objects[static_cast<size_t>(sa)];
					// Both links set means the object is still on the arrival list. The test keeps
					// a ship that is already off the list from lowering the wave count again; a
					// wing of four with two emptied slots ends at 2.
					if (p->next != nullptr && p->prev != nullptr) {
						mission_parse_remove_from_arrival_list(p);
						--wp.wave_count;
						Assertion(wp.wave_count >= 0, "wp.wave_count >= 0");
					}
				}
			} else {
				const int shipnum = wp.ship_index[pos];
				if (shipnum < 0 || shipnum >= MAX_SHIPS) {
					continue;
				}
				ship& sp = Ships[shipnum];
				removed[pos] = shipnum;
				// The exit is recorded before the object is deleted, while the ship's data is
				// still in place.
				ship_add_exited_ship(&sp, Ship::Exit_Flags::Player_deleted);
				obj_delete(sp.objnum);
				hud_set_wingman_status_none(sp.wing_status_wing_index, sp.wing_status_wing_pos);
			}
		}
		// Cleanup is handed the wing itself, so it waits until the loop above has finished reading
		// wp.ship_index by position.
		for (const int shipnum : removed) {
			if (shipnum >= 0) {
				ship_wing_cleanup(shipnum, &wp);
			}
		}
	}
	// Applied once: a later commit finds the removed slots already gone.
	for (int block = 0; block < MAX_WING_BLOCKS; ++block) {
		for (auto& slot : Ss_wings[block].ss_slots) {
			if ((slot.status & ~SS_SLOT_WEAPONS_LOCKED) == SS_SLOT_EMPTY) {
				slot.status = SS_SLOT_LOCKED;
			}
		}
	}
	return 0;
}

// Checks in order: an unarmed player without wings, the wings, required weapons, bank gaps. The
// first refusal returns its code. After that the loadout is applied and saved and the event for
// the next state is posted. With api_access set, refusals play no fail sound, though popups still
// appear.
commit_pressed_status commit_pressed(bool api_access)
{
	Script_commit = api_access;
	// The destructor clears Script_commit on every return path, so the flag cannot leak into a
	// later commit from the screen.
	const struct script_commit_end {
		~script_commit_end() { Script_commit = false; }
	} script_commit_end;
	if (Wss_slots == nullptr) {
		// No loadout frame: the mission flies as it was loaded.
		gameseq_post_event(GS_EVENT_ENTER_GAME);
		return COMMIT_SUCCESS;
	}
	const team_data& team = Team_data[Common_team];
	const bool wings = Wss_num_wings > 0;

	// Required weapons, before the mission is touched.
	int required = 0, satisfied = 0;
	TQX_string names;
	// Entries that are no valid weapon index are not counted. With two valid entries and one of
	// them carried, satisfied is 1 and required 2, and the commit is refused below.
	for (const int w : team.required_weapons) {
		if (w < 0 || w >= weapon_info_size()) {
			continue;
		}
		++required;
		if (!names.empty()) {
			names += "\n";
		}
		names += Weapon_info[static_cast<size_t>(w)].get_display_name();
		if (is_weapon_carried(w)) {
			++satisfied;
		}
	}
	commit_pressed_status refused = COMMIT_SUCCESS;
	char text[1024];
	// In a mission without wings the player's ship uses slot 0.
	if (!wings && Player_obj != nullptr && player_slot_unarmed(0)) {
		show_no_weapons();
		return COMMIT_PLAYER_NO_WEAPONS;
	}
	// Multiplayer skips the wing checks here and create_wings below.
	if (wings && !(Game_mode & GM_MULTIPLAYER)) {
		const int r = check_wings();
		if (r != 0) {
			refused = static_cast<commit_pressed_status>(r);
		}
	}
	if (refused == COMMIT_SUCCESS && satisfied < required) {
		if (required == 1) {
			snprintf(text, sizeof(text),
			         XSTR("The %s is required for this mission, but it has not been added to any ship loadout.", 1624),
			         names.c_str());
			refused = COMMIT_NO_REQUIRED_WEAPON;
		} else {
			// The list names every required weapon, including those already carried.
			snprintf(text, sizeof(text),
			         XSTR("The following weapons are required for this mission, but at least one of them has not been added "
			              "to any ship loadout:\n\n%s",
			              1625),
			         names.c_str());
			refused = COMMIT_NO_REQUIRED_WEAPON_MULTIPLE;
		}
		ok_popup(text);
	}
	// Training, scramble, red alert and no-briefing missions may start with gaps.
	if (refused == COMMIT_SUCCESS && check_for_gaps_in_weapon_slots() && !(The_mission.game_type & MISSION_TYPE_TRAINING) &&
	    !The_mission.flags[Mission::Mission_Flags::Scramble] && !The_mission.flags[Mission::Mission_Flags::Red_alert] &&
	    !The_mission.flags[Mission::Mission_Flags::No_briefing]) {
		ok_popup(XSTR("At least one ship has an empty weapon bank before a full weapon bank.\n\nAll weapon banks must have "
		              "weapons assigned, or if there are any gaps, they must be at the bottom of the set of banks.",
		              1642));
		refused = COMMIT_BANK_GAP_ERROR;
	}
	if (refused != COMMIT_SUCCESS) {
		if (wings && !(Game_mode & GM_MULTIPLAYER) && !api_access) {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		return refused;
	}

	if (!wings) {
		if (Player_obj != nullptr) {
			// A negative Selected_ss_class means no ship was chosen, so the team's default is
			// flown.
			update_player_ship(Selected_ss_class >= 0 ? Selected_ss_class : team.default_ship);
			if (wl_update_ship_weapons(OBJ_INDEX(Player_obj), 0) == -1) {
				show_no_weapons();
				return COMMIT_PLAYER_NO_WEAPONS;
			}
		}
	} else if (!(Game_mode & GM_MULTIPLAYER)) {
		const int r = create_wings();
		if (r != 0) {
			if (!api_access) {
				gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
			}
			return static_cast<commit_pressed_status>(r);
		}
	}

	mission_hotkey_validate();
	if (!The_mission.flags[Mission::Mission_Flags::No_briefing]) {
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
	}
	if (Player != nullptr && !Player->auto_advance) {
		vtspeech_pause(false);
	}
	if (!(Game_mode & GM_MULTIPLAYER)) {
		// The mission's file name and modification stamp go into Player_loadout before the save.
		strncpy(Player_loadout.filename, Game_current_mission_filename, sizeof(Player_loadout.filename) - 1);
		strncpy(Player_loadout.last_modified, The_mission.modified, sizeof(Player_loadout.last_modified) - 1);
		wss_save_loadout();
	}
	mouse_set_pos(gr_screen.max_w / 2, gr_screen.max_h / 2);
	if (Game_mode & GM_MULTIPLAYER) {
		// The master alone fixes up the players and runs the AI goal processing; all players then
		// go to the sync state instead of straight into the game.
		if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)) {
			mission_parse_fixup_players();
			ai_post_process_mission();
		}
		Multi_sync_mode = MULTI_SYNC_POST_BRIEFING;
		gameseq_post_event(GS_EVENT_MULTI_MISSION_SYNC);
	} else {
		// The pilot is saved before the event that enters the mission is posted.
		Pilot.save_savefile();
		gameseq_post_event(GS_EVENT_ENTER_GAME);
	}
	return COMMIT_SUCCESS;
}

// Returns 0 when the player has a ship class and 1 when none was found. The class is either the
// last one flown or the ship named by default_player_ship, compared without regard to case.
int create_default_player_ship(bool use_last_flown)
{
	int cls = -1;
	if (use_last_flown) {
		cls = Player != nullptr ? Player->last_ship_flown_si_index : -1;
	} else {
		for (int i = 0; i < ship_info_size(); ++i) {
			if (!stricmp(Ship_info[static_cast<size_t>(i)].name, default_player_ship)) {
				cls = i;
				break;
			}
		}
		if (cls < 0) {
			return 1;
		}
		if (Player != nullptr) {
			Player->last_ship_flown_si_index = cls;
		}
	}
	// Reached with a negative class just for the last-flown choice, since a failed name search has
	// already returned without a popup.
	if (cls < 0) {
		popup(POPUP_FLAG_TITLE_BIG | POPUP_FLAG_TITLE_RED | POPUP_FLAG_POSITIVE_ICON | POPUP_FLAG_NO_NETWORK, 1,
		      XSTR("&Ok", 503), "%s",
		      XSTR("Error!\n\nCannot find a valid last flown ship\n\nHave you played any missions since activating this "
		           "mod/campaign?",
		           1619));
		return 1;
	}
	update_player_ship(cls);
	if (player_uses_alternate_physics()) {
		toggle_player_object();
	}
	return 0;
}
