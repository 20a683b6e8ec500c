/*
 * Swaps the game's global ship, weapon, wing and mission tables for small known ones and hands the
 * saved ones back afterwards. SetUp leaves four ship classes and five weapons but no wings and no
 * pools; a test adds those with add_late_wing(), offer_ships() and offer_weapons() before it opens
 * the loadout. Popup texts collect in warnings_, where warned() searches them. A derived fixture
 * calls this SetUp before its own work and this TearDown after it, since its changes are made to
 * the swapped tables.
 */
#pragma once

// A small mission for the loadout tests: ship and weapon tables of our own, starting wings whose
// ships still wait on the arrival list, and a team loadout. Everything it changes is put back.

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "popup/popup_internal.h"
#include "ship/ship.h"
#include "vantor2/shell_fixture.h"
#include "weapon/weapon.h"

namespace loadouttest {

// Weapons: two guns, a missile of cargo size 10, two of cargo size 1.
enum weapon { PULSE = 0, FLAK = 1, SEEKER = 2, SPEAR = 3, ROCKET = 4, NUM_WEAPONS = 5 };
// Ships: a fighter with two guns and two missile banks (40 with spears, 35 with seekers), a heavy with three guns and
// one bank of 34, a light that may carry only the pulse laser and the seeker, an unarmed shuttle.
enum ship_class { DART = 0, LANCE = 1, HAWK = 2, SHUTTLE = 3, NUM_SHIPS = 4 };

class LoadoutMissionTest : public shelltest::ShellClockTest {
  protected:
	void SetUp() override
	{
		ShellClockTest::SetUp();
		// A popup needs its picture to show; nobody answers it, and its text is reported.
		folder_ = std::make_unique<bmtest::ImageFolder>();
		for (const char* name : {"Pop2", "slider0000", "slider0001", "slider0002"}) {
			folder_->write(std::string("data/interface/") + name + ".png",
			               imgtest::png(imgtest::image::solid(16, 20, 0x000000ff)));
		}
		folder_->rescan();
		// A moved-from container promises no particular contents, so it is cleared before it is
		// resized to default entries.
		saved_ships_ = std::move(Ship_info);
		Ship_info.clear();
		Ship_info.resize(NUM_SHIPS);
		saved_weapons_ = std::move(Weapon_info);
		Weapon_info.clear();
		Weapon_info.resize(NUM_WEAPONS);
		saved_parse_ = std::move(Parse_objects);
		Parse_objects.clear();
		// The arrival list and Player_start_pobject hold addresses of these objects. The reserve
		// keeps them from moving while wings are added, so a test must stay within 16 ships;
		// clearing the vector keeps the room.
		Parse_objects.reserve(16);
		saved_subsys_ = Subsys_status;
		saved_subsys_index_ = Subsys_index;
		saved_subsys_size_ = Subsys_status_size;
		Subsys_status.clear();
		Subsys_index = 0;
		Subsys_status_size = 0;
		for (int t = 0; t < MAX_TVT_TEAMS; ++t) {
			saved_team_[t] = Team_data[t];
			Team_data[t] = team_data();
		}
		saved_precedence_ = Player_weapon_precedence;
		Player_weapon_precedence.clear();
		for (int i = 0; i < 3; ++i) {
			saved_wings_[i] = Wings[i];
			Wings[i].clear();
			saved_starting_[i] = Starting_wings[i];
			Starting_wings[i] = -1;
			strcpy(saved_starting_names_[i], Starting_wing_names[i]);
		}
		saved_arrival_next_ = Ship_arrival_list.next;
		saved_arrival_prev_ = Ship_arrival_list.prev;
		// The list is circular: a head that points at itself both ways is an empty list.
		Ship_arrival_list.next = Ship_arrival_list.prev = &Ship_arrival_list;
		saved_mode_ = Game_mode;
		Game_mode = GM_NORMAL;
		saved_player_ = Player;
		Player = &pilot_;
		saved_player_obj_ = Player_obj;
		Player_obj = nullptr;
		saved_start_ = Player_start_pobject;
		Player_start_pobject = nullptr;
		strcpy(pilot_.callsign, "Rookie");
		saved_loadout_ = Player_loadout;
		Player_loadout = loadout_data();
		The_mission.game_type = MISSION_TYPE_SINGLE;
		The_mission.flags.reset();

		const char* const weapon_names[NUM_WEAPONS] = {"Pulse Laser", "Flak Gun", "Seeker", "Spear", "Rocket"};
		for (int w = 0; w < NUM_WEAPONS; ++w) {
			weapon_info& wi = Weapon_info[static_cast<size_t>(w)];
			strcpy(wi.name, weapon_names[w]);
			// This relies on the enum listing the guns before the missiles.
			wi.subtype = w <= FLAK ? WP_LASER : WP_MISSILE;
			wi.cargo_size = w == SEEKER ? 10.0f : 1.0f;
		}
		// With cargo sizes 1 and 10 the two missile banks fit 40 spears and 35 / 10 = 3.5, rounded
		// to 4, seekers.
		define_ship(DART, "Dart", {PULSE, PULSE}, {SPEAR, SEEKER}, {40, 35}, {PULSE, FLAK, SEEKER, SPEAR, ROCKET});
		define_ship(LANCE, "Lance", {FLAK, FLAK, FLAK}, {SPEAR}, {34}, {PULSE, FLAK, SEEKER, SPEAR, ROCKET});
		define_ship(HAWK, "Hawk", {PULSE}, {SEEKER}, {40}, {PULSE, SEEKER});
		define_ship(SHUTTLE, "Shuttle", {}, {}, {}, {});

		popup_set_headless_frame_budget(1);
		os::dialogs::set_warning_recorder(&warnings_);
	}

	void TearDown() override
	{
		// A test may have closed the frame already. If not, it closes here while the tables it was
		// opened over are still in place.
		if (Common_select_inited) {
			common_select_close();
		}
		// The recorder points at a member of this fixture and must not outlive it.
		os::dialogs::set_warning_recorder(nullptr);
		popup_set_headless_frame_budget(-1);
		Ship_info = std::move(saved_ships_);
		Weapon_info = std::move(saved_weapons_);
		// Moved back, not copied, so that the original storage returns: the saved list links and
		// start pointer restored below may point into it.
		Parse_objects = std::move(saved_parse_);
		Subsys_status = saved_subsys_;
		Subsys_index = saved_subsys_index_;
		Subsys_status_size = saved_subsys_size_;
		for (int t = 0; t < MAX_TVT_TEAMS; ++t) {
			Team_data[t] = saved_team_[t];
		}
		Player_weapon_precedence = saved_precedence_;
		for (int i = 0; i < 3; ++i) {
			Wings[i] = saved_wings_[i];
			Starting_wings[i] = saved_starting_[i];
			strcpy(Starting_wing_names[i], saved_starting_names_[i]);
		}
		Ship_arrival_list.next = saved_arrival_next_;
		Ship_arrival_list.prev = saved_arrival_prev_;
		Game_mode = saved_mode_;
		Player = saved_player_;
		Player_obj = saved_player_obj_;
		Player_start_pobject = saved_start_;
		Player_loadout = saved_loadout_;
		The_mission.flags.reset();
		folder_.reset();
		ShellClockTest::TearDown();
	}

	// Forgets the wings, their ships and the team loadout.
	void clear_mission()
	{
		Parse_objects.clear();
		Subsys_status.clear();
		Subsys_index = 0;
		Subsys_status_size = 0;
		// The links lead into Parse_objects, so the list has to be emptied together with it.
		Ship_arrival_list.next = Ship_arrival_list.prev = &Ship_arrival_list;
		for (int i = 0; i < 3; ++i) {
			Wings[i].clear();
			Starting_wings[i] = -1;
		}
		Team_data[0] = team_data();
	}

	// Fills in one class. Entries not given keep their old values and allowed weapons are only
	// added, so reset the ship_info before defining a class anew. Each secondary needs a capacity
	// at the same index.
	static void define_ship(int cls, const char* name, std::vector<int> primaries, std::vector<int> secondaries,
	                        std::vector<int> capacities, std::vector<int> allowed)
	{
		ship_info& si = Ship_info[static_cast<size_t>(cls)];
		strcpy(si.name, name);
		si.num_primary_banks = static_cast<int>(primaries.size());
		for (size_t i = 0; i < primaries.size(); ++i) {
			si.primary_bank_weapons[i] = primaries[i];
		}
		si.num_secondary_banks = static_cast<int>(secondaries.size());
		for (size_t i = 0; i < secondaries.size(); ++i) {
			si.secondary_bank_weapons[i] = secondaries[i];
			si.secondary_bank_ammo_capacity[i] = capacities[i];
		}
		for (const int w : allowed) {
			si.allowed_weapons.set_flag(w, 3);
		}
	}

	// A starting wing whose ships have not arrived: one waiting parse object per class.
	void add_late_wing(int block, const char* name, std::vector<int> classes, int player_pos = -1)
	{
		// Block and wing number are the same here, and must be 0 to 2, the wings that SetUp saves.
		// Use a block once per mission.
		const int wingnum = block;
		wing& wp = Wings[wingnum];
		strcpy(wp.name, name);
		wp.current_count = 0;
		wp.wave_count = static_cast<int>(classes.size());
		Starting_wings[block] = wingnum;
		strcpy(Starting_wing_names[block], name);
		for (size_t i = 0; i < classes.size(); ++i) {
			Parse_objects.emplace_back();
			p_object& p = Parse_objects.back();
			snprintf(p.name, sizeof(p.name), "%s %d", name, static_cast<int>(i) + 1);
			p.ship_class = classes[i];
			p.wingnum = wingnum;
			p.pos_in_wing = static_cast<int>(i);
			if (static_cast<int>(i) == player_pos) {
				p.flags.set(Mission::Parse_Object_Flags::OF_Player_start);
			}
			const int ss = insert_subsys_status(&p);
			strcpy(Subsys_status[static_cast<size_t>(ss)].name, "pilot");
		}
		// Linking waits until the wing's objects all exist, so the addresses taken are final. The
		// wing check keeps ships of earlier wings from being linked a second time.
		for (p_object& p : Parse_objects) {
			if (p.wingnum == wingnum) {
				mission_parse_add_to_arrival_list(&p);
			}
		}
	}

	static void offer_ships(std::vector<std::pair<int, int>> ships)
	{
		for (const auto& [cls, n] : ships) {
			loadout_entry e;
			e.class_index = cls;
			e.count = n;
			Team_data[0].ship_choices.push_back(e);
		}
	}

	static void offer_weapons(std::vector<std::pair<int, int>> weapons)
	{
		for (const auto& [w, n] : weapons) {
			loadout_entry e;
			e.class_index = w;
			e.count = n;
			Team_data[0].weapon_choices.push_back(e);
		}
	}

	bool warned(const std::string& text) const
	{
		for (const auto& w : warnings_) {
			if (w.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	// Uses find() because operator[] would add a zero entry to the pool, and some tests compare
	// pools whole.
	static int pool(const loadout_pool* p, int cls)
	{
		auto it = p->find(cls);
		return it == p->end() ? 0 : it->second;
	}

	static bool on_arrival_list(const p_object* p)
	{
		for (p_object* q = GET_FIRST(&Ship_arrival_list); q != END_OF_LIST(&Ship_arrival_list); q = GET_NEXT(q)) {
			if (q == p) {
				return true;
			}
		}
		return false;
	}

	// Grows through the whole test; clear it before checking a second opening for its own
	// warnings.
	std::vector<std::string> warnings_;
	player pilot_;
	std::unique_ptr<bmtest::ImageFolder> folder_;

  private:
	TQX_vector<ship_info> saved_ships_;
	TQX_vector<weapon_info> saved_weapons_;
	TQX_vector<p_object> saved_parse_;
	TQX_vector<subsys_status> saved_subsys_;
	int saved_subsys_index_ = 0;
	int saved_subsys_size_ = 0;
	team_data saved_team_[MAX_TVT_TEAMS];
	TQX_vector<int> saved_precedence_;
	wing saved_wings_[3];
	int saved_starting_[3] = {};
	char saved_starting_names_[3][NAME_LENGTH] = {};
	p_object* saved_arrival_next_ = nullptr;
	p_object* saved_arrival_prev_ = nullptr;
	int saved_mode_ = 0;
	player* saved_player_ = nullptr;
	object* saved_player_obj_ = nullptr;
	p_object* saved_start_ = nullptr;
	loadout_data saved_loadout_;
};

} // namespace loadouttest
