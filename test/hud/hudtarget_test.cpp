// The player's targeting computer over live ships: hostile and friendly cycles with their restart
// windows, the closest attacker, turrets and subsystems of a cruiser, newest ships, support ships,
// bombs and bombers, the sensors and communications queries, and the per-frame change check.

#include "ai/ai_fixture.h"

#include <string>
#include <vector>

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "controlconfig/controlsconfig.h"
#include "io/keycontrol.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "render/3d.h"
#include "ship/awacs.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"
#include "weapon/emp.h"

namespace {

using Ship::Info_Flags;
using Ship::Ship_Flags;

// Model slot for the cruiser hull. make_cruiser() installs the mesh here and TearDown() unloads
// the same slot, so both must use this constant.
constexpr int Cruiser_slot = 23;
// Half the side of the cruiser's box. Turrets are placed at plus or minus this z, so changing it
// moves the hull faces and the turrets on them together.
constexpr float Cruiser_half = 100.0f;

// Indices into Iff_info, which SetUp() fills with three entries, and bit positions in the attackee
// masks. They are unscoped so that they convert to int in shifts and in the ship's team field.
enum team { FRIENDLY = 0, HOSTILE = 1, TRAITOR = 2 };
// Indices into Ship_info. SetUp() fills the slots in this order, so a new class needs a larger
// resize there as well.
enum cls { FIGHTER = 0, CRUISER = 1, SUPPORT = 2, BOMBER = 3 };

// Puts the player in a fighter among hand-placed ships and makes a failed request audible as one
// countable sound. Tables and settings changed here are global, so SetUp() saves most of them and
// TearDown() puts them back even when an ASSERT ends a test early.
class HudTargetTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		// The table entries below name this file, so it has to exist for as long as a sound can
		// start. TearDown() drops it after stopping playback and restoring the table.
		sound_files_ = std::make_unique<sound_test::ScopedSoundFiles>(
		    std::vector<std::pair<std::string, std::vector<uint8_t>>>{{"tick.wav", sound_test::tone()}});
		saved_sounds_ = Snds;
		saved_types_ = Ship_types;
		saved_traitor_ = Iff_traitor;
		saved_mode_ = Game_mode;
		saved_framecount_ = Framecount;
		Game_mode = GM_NORMAL;
		// Well past the first frame, during which automatic targeting does nothing; the
		// auto-targeting test sets 1 and 2 itself.
		Framecount = 10;
		// Only the two targeting sounds can play, so the channels count them.
		Snds.assign(60, game_snd());
		for (game_snd& gs : Snds) {
			gs.sound_entries.push_back({"tick.wav", {}, -1});
			gs.enhanced_sound_data = EnhancedSoundData(0, 8);
			// All slots start muted and usable() then opens a single one, so a count from sounds()
			// can be put down to that sound.
			gs.flags |= SND_FLAG_UNUSABLE;
		}
		usable(GameSounds::TARGET_FAIL, true);

		Iff_info.assign(3, iff_info());
		// The shifts bind before the bitwise or: FRIENDLY gets 2 | 4 = 6, HOSTILE 1 | 4 = 5 and
		// TRAITOR 1 | 2 = 3. No team has its own bit set, so none attacks itself.
		Iff_info[FRIENDLY].attackee_bitmask = 1 << HOSTILE | 1 << TRAITOR;
		Iff_info[HOSTILE].attackee_bitmask = 1 << FRIENDLY | 1 << TRAITOR;
		Iff_info[TRAITOR].attackee_bitmask = 1 << FRIENDLY | 1 << HOSTILE;
		Iff_traitor = TRAITOR;
		// All classes built here have class_type 0 and share this one entry. A flag changed in
		// Ship_types[0] therefore applies to fighters, cruisers, support ships and bombers alike.
		Ship_types.assign(1, ship_type_info());
		Ship_types[0].flags.set(Ship::Type_Info_Flags::Target_as_threat);

		small_class(Ship_info[FIGHTER], "Fighter", Info_Flags::Fighter);
		// make_cruiser() resizes Ship_info to 2 entries, so it must run before the resize to 4;
		// the other way round the support and bomber classes would be cut off.
		make_cruiser();
		Ship_info.resize(4);
		small_class(Ship_info[SUPPORT], "Support", Info_Flags::Support);
		small_class(Ship_info[BOMBER], "Bomber", Info_Flags::Bomber);

		Player = &pilot_;
		Player_num = 0;
		// The player sits 200 m above the cruiser's top face and 900 m in front of its near face
		// when the cruiser is at the origin. Most other ships share x 0 and y 300, so their
		// distance is just the difference in z: a ship at z -800 is 200 m away.
		Player_obj = create(FIGHTER, "Alpha 1", vm_vec_new(0.0f, 300.0f, -1000.0f));
		Player_ship = &ship_of_obj(Player_obj);
		Player_ai = &ai_of(Player_obj);
		// Both positions are set by hand because no frame is rendered that would move the eye to
		// the player's ship.
		View_position = Eye_position = Player_obj->pos;
		hud_init_msg_window();
		HUD_msg_buffer.clear();
		// Sensor visibility is worked out afresh for these ships.
		awacs_level_init();
		// An already elapsed timestamp makes the first press of each cycle start afresh instead of
		// stepping on from an earlier test's choice.
		Tl_hostile_reset_timestamp = Tl_friendly_reset_timestamp = TIMESTAMP::immediate();
		Target_next_uninspected_object_timestamp = Target_newest_ship_timestamp = TIMESTAMP::immediate();
		Target_next_turret_timestamp = TIMESTAMP::immediate();
	}
	void TearDown() override
	{
		// The flag is global and flipped by a toggle, so a test that stops between its two toggles
		// would leave it set for the next one.
		if (Ignore_List[Ship_Flags::Hidden_from_sensors]) {
			Ignore_List.remove(Ship_Flags::Hidden_from_sensors);
		}
		emp_stop_local();
		// Playback ends before the table is swapped back and the tone file goes away.
		snd_stop_all();
		Dont_automatically_select_turret_when_targeting_ship = false;
		Snds = saved_sounds_;
		Ship_types = saved_types_;
		Iff_traitor = saved_traitor_;
		Game_mode = saved_mode_;
		Framecount = saved_framecount_;
		// Player points at pilot_, a member of this fixture, and would dangle once the fixture is
		// destroyed.
		Player_ai = nullptr;
		Player = nullptr;
		sound_files_.reset();
		model_unload(Cruiser_slot, 1);
		AiShipTest::TearDown();
	}

	// Builds a class on the plain fighter with one extra role flag. The sensors and communications
	// subsystems are needed because the player flies such a ship and the strength queries read
	// them.
	void small_class(ship_info& si, const char* name, Info_Flags flag) const
	{
		fighter(si, name);
		si.flags.set(flag);
		si.class_type = 0;
		add_subsystem(si, SUBSYSTEM_SENSORS, "sensors", 100.0f);
		add_subsystem(si, SUBSYSTEM_COMMUNICATION, "communications", 100.0f);
	}

	// Mutes or opens one sound slot. The slot is found through gamesnd_of(), and its index has to
	// stay below the 60 entries SetUp() creates.
	static void usable(GameSounds which, bool on)
	{
		game_snd& gs = Snds[static_cast<size_t>(gamesnd_of(which).value)];
		// The conditional binds last, so this reads as either the flags without the bit or the
		// flags with it; other flags are kept.
		gs.flags = on ? gs.flags & ~SND_FLAG_UNUSABLE : gs.flags | SND_FLAG_UNUSABLE;
	}

	// How many sounds the last actions started; the channels are emptied for the next one.
	static int sounds()
	{
		// The count is taken before the stop, which would bring it to zero. It covers everything
		// started since the previous call, so a zero after several presses means that none of them
		// failed.
		const int n = snd_num_playing();
		snd_stop_all();
		return n;
	}

	// The weapons of the cruiser's turrets: laser, missile, beam, flak.
	int turret_weapon(const char* name, int subtype, Weapon::Info_Flags flag, bool flagged)
	{
		// Growing the table may move its entries, so callers get an index and not a reference. The
		// given flag is applied only when flagged is true; for the plain laser and missile the
		// argument has no effect.
		Weapon_info.emplace_back();
		const int w = static_cast<int>(Weapon_info.size()) - 1;
		set_weapon(w, name, subtype);
		if (flagged) {
			Weapon_info.back().wi_flags.set(flag);
		}
		return w;
	}

	void add_turret(ship_info& si, const char* name, const vec3d& pnt, int weapon, bool secondary)
	{
		model_subsystem t;
		strcpy_s(t.subobj_name, name);
		strcpy_s(t.name, name);
		t.type = SUBSYSTEM_TURRET;
		// Reads the installed model, so cruiser_pm_ must be set before the first turret is added.
		t.model_num = cruiser_pm_->id;
		t.max_subsys_strength = 100.0f;
		t.pnt = pnt;
		t.radius = 10.0f;
		t.turret_norm = vmd_z_vector;
		(secondary ? t.secondary_banks : t.primary_banks)[0] = weapon;
		si.subsystems.push_back(std::move(t));
		// The count is stored separately from the vector and must be brought up to date after each
		// push.
		si.n_subsystems = static_cast<int>(si.subsystems.size());
	}

	// A 200 m box facing the player: its near face (z -100) is in sight, its far face is not.
	void make_cruiser()
	{
		cruiser_pm_ = model_test::install_mesh_model(Cruiser_slot, qmf::box(Cruiser_half));
		cruiser_pm_->mass = 100000.0f;
		// The kinds come from two sources: laser and missile from the subtype alone, beam and flak
		// from a flag on top of a WP_LASER subtype.
		const int laser = turret_weapon("Turret Laser", WP_LASER, Weapon::Info_Flags::Beam, false);
		const int missile = turret_weapon("Turret Missile", WP_MISSILE, Weapon::Info_Flags::Beam, false);
		const int beam = turret_weapon("Turret Beam", WP_LASER, Weapon::Info_Flags::Beam, true);
		const int flak = turret_weapon("Turret Flak", WP_LASER, Weapon::Info_Flags::Flak, true);
		// A WP_BEAM subtype without the Beam flag falls into none of the four kinds, which is what
		// keeps the turret named odd out of the sorted list.
		const int odd = turret_weapon("Turret Odd", WP_BEAM, Weapon::Info_Flags::Flak, false);
		Ship_info.resize(2);
		ship_info& ci = Ship_info[CRUISER];
		fighter(ci, "Cruiser");
		// The class finds its hull by file name, so it must carry the name of the mesh installed
		// above.
		strcpy_s(ci.qmf_file, cruiser_pm_->filename);
		ci.flags.set(Info_Flags::Cruiser);
		ci.class_type = 0;
		ci.num_primary_banks = 0;
		ci.num_secondary_banks = 0;
		// Listed out of kind order on purpose.
		add_turret(ci, "laser far", vm_vec_new(0.0f, 0.0f, Cruiser_half), laser, false);
		// From the player this turret is about 949 m away (300 down, 900 ahead) and the low one
		// about 969 m (360 down, 900 ahead). Within the laser kind it therefore comes first; the
		// far one is hidden behind the hull and goes last.
		add_turret(ci, "laser", vm_vec_new(0.0f, 0.0f, -Cruiser_half), laser, false);
		add_turret(ci, "laser low", vm_vec_new(0.0f, -60.0f, -Cruiser_half), laser, false);
		add_turret(ci, "missile", vm_vec_new(-40.0f, 0.0f, -Cruiser_half), missile, true);
		add_turret(ci, "flak", vm_vec_new(40.0f, 0.0f, -Cruiser_half), flak, false);
		add_turret(ci, "beam", vm_vec_new(-80.0f, 0.0f, -Cruiser_half), beam, false);
		// A turret of no kind is never offered.
		add_turret(ci, "odd", vm_vec_new(80.0f, 0.0f, -Cruiser_half), odd, false);
		// The subsystem cycle follows this order: sensors, engine, communications. The tests that
		// step through it depend on that.
		add_subsystem(ci, SUBSYSTEM_SENSORS, "sensors", 100.0f);
		add_subsystem(ci, SUBSYSTEM_ENGINE, "engine", 100.0f);
		add_subsystem(ci, SUBSYSTEM_COMMUNICATION, "communications", 100.0f);
	}

	// Creates a ship, gives it a team and merges it into the used-object list, where the targeting
	// searches look. The team is set before the merge. Ships appear in that list in creation
	// order, which some tests rely on.
	object* ship_at(int cls, const char* name, int team, const vec3d& pos)
	{
		object* objp = create(cls, name, pos);
		ship_of_obj(objp).team = team;
		obj_merge_created_list();
		return objp;
	}

	// Returns null when the ship has no such subsystem. Most callers dereference the result
	// directly and so must pass a name that the class was built with.
	static ship_subsys* subsys_named(object* objp, const char* name)
	{
		for (ship_subsys& ss : ship_of_obj(objp).subsys_list) {
			if (!strcmp(ss.system_info->subobj_name, name)) {
				return &ss;
			}
		}
		return nullptr;
	}

	static std::string selected_subsys()
	{
		const ship_subsys* ss = Player_ai->targeted_subsys;
		return ss != nullptr ? ss->system_info->subobj_name : "-";
	}

	// Gives a dash for no target. Anything that is not a ship reads as "weapon", so two bombs look
	// the same here and have to be told apart by distance.
	static std::string target_name()
	{
		const int t = Player_ai->target_objnum;
		if (t < 0) {
			return "-";
		}
		return Objects[t].type == OBJ_SHIP ? Ships[Objects[t].instance].ship_name : "weapon";
	}

	// Counts messages, not occurrences within one, and only those sent with the hidden source. The
	// buffer is emptied in SetUp() alone, so counts add up over a whole test.
	static int messages_containing(const std::string& text)
	{
		int n = 0;
		for (const auto& m : HUD_msg_buffer) {
			n += m.text.find(text) != std::string::npos && m.source == HUD_SOURCE_HIDDEN ? 1 : 0;
		}
		return n;
	}

	// The first argument picks hostiles over friends and the second the direction, 1 being
	// forward. The two -1 values leave the team mask and the attacked object open.
	static void next_hostile() { hud_target_next_list(1, 1, -1, -1, 1, 0, 0); }

	polymodel* cruiser_pm_ = nullptr;

  private:
	player pilot_;
	std::unique_ptr<sound_test::ScopedSoundFiles> sound_files_;
	TQX_vector<game_snd> saved_sounds_;
	TQX_vector<ship_type_info> saved_types_;
	int saved_traitor_ = 0;
	int saved_mode_ = 0;
	int saved_framecount_ = 0;
};

TEST_F(HudTargetTest, NextHostileStepsOutwardWithinTheWindowAndRestartsFromTheClosest)
{
	// The ships are 200, 600 and 100 m away. The friendly one is the closest of all, so picking it
	// would show that the team is not checked.
	ship_at(FIGHTER, "Near", HOSTILE, vm_vec_new(0.0f, 300.0f, -800.0f));
	ship_at(FIGHTER, "Far", HOSTILE, vm_vec_new(0.0f, 300.0f, -400.0f));
	ship_at(FIGHTER, "Wing", FRIENDLY, vm_vec_new(0.0f, 300.0f, -900.0f));
	const char* within[] = {"Near", "Far", "Near", "Far"};
	for (const char* want : within) {
		next_hostile();
		EXPECT_EQ(target_name(), want);
		advance(1000);
	}
	// The loop's last pass already waited 1000 ms, which makes 2000 ms since the last press.
	advance(1000);
	next_hostile();
	EXPECT_EQ(target_name(), "Near") << "a press after 2 s starts again from the closest";
	hud_target_next_list(1, 0, -1, -1, 1, 0, 0);
	EXPECT_EQ(target_name(), "Far") << "backward from the closest wraps to the farthest";
	EXPECT_EQ(sounds(), 0);
}

TEST_F(HudTargetTest, WithOneHostileASecondPressFailsAndKeepsTheTarget)
{
	ship_at(FIGHTER, "Only", HOSTILE, vm_vec_new(0.0f, 300.0f, -800.0f));
	next_hostile();
	EXPECT_EQ(target_name(), "Only");
	EXPECT_EQ(sounds(), 0);
	advance(500);
	// The search wraps round to the ship that is already the target. That counts as a failure: the
	// sound plays, but the target is not cleared.
	next_hostile();
	EXPECT_EQ(target_name(), "Only");
	EXPECT_EQ(sounds(), 1);
}

TEST_F(HudTargetTest, FriendlyCycleOfATraitorAlwaysFails)
{
	ship_at(FIGHTER, "Wing", FRIENDLY, vm_vec_new(0.0f, 300.0f, -800.0f));
	hud_target_next_list(0, 1, -1, -1, 1, 0, 0);
	EXPECT_EQ(target_name(), "Wing");
	// Without this the earlier choice would still be the target and a failed press could not be
	// told from a successful one. The first press above shows that the wingman can be found while
	// the player is friendly.
	set_target_objnum(Player_ai, -1);
	Player_ship->team = TRAITOR;
	// Lets the restart window pass, so the first press searches afresh and the second one inside
	// the window; both have to fail.
	advance(2000);
	for (int i = 0; i < 2; ++i) {
		hud_target_next_list(0, 1, -1, -1, 1, 0, 0);
		EXPECT_EQ(target_name(), "-");
		EXPECT_EQ(sounds(), 1);
	}
}

TEST_F(HudTargetTest, NextObjectOffersBombsOfAnyTeamButShipsOnlyOfTheMask)
{
	object* wing = ship_at(FIGHTER, "Wing", FRIENDLY, vm_vec_new(0.0f, 300.0f, -800.0f));
	object* bandit = ship_at(FIGHTER, "Bandit", HOSTILE, vm_vec_new(0.0f, 300.0f, -700.0f));
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
	const vec3d at = vm_vec_new(0.0f, 300.0f, -600.0f);
	// The bomb belongs to the friendly wingman, yet it is offered under a mask of hostile ships:
	// the mask filters ships, not bombs.
	const int bomb = weapon_create(&at, &vmd_identity_matrix, 1, OBJ_INDEX(wing));
	ASSERT_GE(bomb, 0);
	const vec3d at2 = vm_vec_new(0.0f, 300.0f, -650.0f);
	ASSERT_GE(weapon_create(&at2, &vmd_identity_matrix, 0, OBJ_INDEX(bandit)), 0) << "a laser is never offered";
	obj_merge_created_list();

	std::vector<std::string> seen;
	for (int i = 0; i < 3; ++i) {
		hud_target_next(iff_get_mask(HOSTILE));
		seen.push_back(target_name());
	}
	// Going through the list, the wingman fails the mask and the laser lacks the bomb flag. That
	// leaves the bandit and the bomb, and the third press wraps.
	EXPECT_EQ(seen, (std::vector<std::string>{"Bandit", "weapon", "Bandit"}));
	EXPECT_EQ(sounds(), 0);
	// With all teams allowed, the ship listed before the bandit is the wingman.
	hud_target_prev(-1);
	EXPECT_EQ(target_name(), "Wing");
}

TEST_F(HudTargetTest, StealthShipsAndShipsHiddenFromSensorsAreSkipped)
{
	// Both ships to be skipped, at 100 and 150 m, are closer than the visible one at 500 m, so a
	// missing check would show at once in the closest-first search.
	object* ghost = ship_at(FIGHTER, "Ghost", HOSTILE, vm_vec_new(0.0f, 300.0f, -900.0f));
	ship_of_obj(ghost).flags.set(Ship_Flags::Stealth);
	object* hidden = ship_at(FIGHTER, "Hidden", HOSTILE, vm_vec_new(0.0f, 300.0f, -850.0f));
	ship_of_obj(hidden).flags.set(Ship_Flags::Hidden_from_sensors);
	ship_at(FIGHTER, "Seen", HOSTILE, vm_vec_new(0.0f, 300.0f, -500.0f));
	EXPECT_TRUE(hud_target_invalid_awacs(ghost));

	hud_target_toggle_hidden_from_sensors();
	EXPECT_EQ(messages_containing("Target hiding from sensors enabled"), 1);
	const auto presses = [] {
		std::vector<std::string> seen;
		for (int i = 0; i < 3; ++i) {
			next_hostile();
			seen.push_back(target_name());
			// Alternates the distance search with the list search, so one loop covers the filters
			// of both.
			hud_target_next(-1);
			seen.push_back(target_name());
		}
		return seen;
	};
	for (const std::string& name : presses()) {
		EXPECT_EQ(name, "Seen");
	}
	hud_target_toggle_hidden_from_sensors();
	set_target_objnum(Player_ai, -1);
	advance(2000);
	next_hostile();
	// With the toggle off again the ship at 150 m is a candidate. The stealth ship at 100 m is
	// still passed over, because its exclusion does not depend on the setting.
	EXPECT_EQ(target_name(), "Hidden");
}

TEST_F(HudTargetTest, TargetingACruiserPreselectsItsTurretsInKindOrderAndRestoresTheLastChoice)
{
	object* cruiser = ship_at(CRUISER, "Cruiser", HOSTILE, vmd_zero_vector);
	object* other = ship_at(FIGHTER, "Other", HOSTILE, vm_vec_new(0.0f, 300.0f, -300.0f));
	// Takes the first ship in the list that fits, which is the cruiser because it was created
	// before the other ship.
	hud_target_next(-1);
	ASSERT_EQ(target_name(), "Cruiser");
	EXPECT_EQ(selected_subsys(), "beam");

	// Auto-advancing through the sorted list: kinds in sight, nearer first, then out of sight.
	std::vector<std::string> order;
	// Makes the first press below choose afresh. Inside the window it would step on from the
	// preselected beam turret and the order would begin with flak.
	Target_next_turret_timestamp = TIMESTAMP::immediate();
	for (int i = 0; i < 7; ++i) {
		hud_target_live_turret(1, 0, 0);
		order.push_back(selected_subsys());
		// 200 ms stays inside the one-second window, so the following presses step through the
		// list. Six turrets are offered and the seventh press wraps.
		advance(200);
	}
	EXPECT_EQ(order, (std::vector<std::string>{"beam", "flak", "missile", "laser", "laser low", "laser far",
	                                           "beam"}));

	// The selected subsystem is a turret, which this cycle does not offer, so the first other
	// subsystem is taken.
	hud_target_next_subobject();
	EXPECT_EQ(selected_subsys(), "sensors");
	set_target_objnum(Player_ai, OBJ_INDEX(other));
	set_target_objnum(Player_ai, OBJ_INDEX(cruiser));
	// The ship remembers its last chosen subsystem. The restore brings back that choice, sensors,
	// and not the beam turret a first look would select.
	hud_restore_subsystem_target(&ship_of_obj(cruiser));
	EXPECT_EQ(selected_subsys(), "sensors");
	EXPECT_EQ(Player_ai->targeted_subsys_parent, OBJ_INDEX(cruiser));

	// With the setting on, a first look at a cruiser selects nothing.
	object* second = ship_at(CRUISER, "Cruiser 2", HOSTILE, vm_vec_new(0.0f, 0.0f, 2000.0f));
	// The second cruiser has never been targeted and so has no remembered choice that could hide
	// the effect of the setting. TearDown() clears the setting.
	Dont_automatically_select_turret_when_targeting_ship = true;
	set_target_objnum(Player_ai, -1);
	hud_target_newest_ship();
	ASSERT_EQ(target_name(), "Cruiser 2");
	EXPECT_EQ(selected_subsys(), "-");
	EXPECT_EQ(Player_ai->targeted_subsys_parent, -1);
	(void)second;
	EXPECT_EQ(sounds(), 0);
}

TEST_F(HudTargetTest, LiveTurretPressesStepWithinASecondAndChooseAfreshOtherwise)
{
	object* cruiser = ship_at(CRUISER, "Cruiser", HOSTILE, vmd_zero_vector);
	set_target_objnum(Player_ai, OBJ_INDEX(cruiser));
	hud_target_live_turret(1, 0, 0);
	EXPECT_EQ(selected_subsys(), "beam");
	advance(500);
	hud_target_live_turret(1, 0, 0);
	EXPECT_EQ(selected_subsys(), "flak");
	advance(500);
	hud_target_live_turret(0, 0, 0);
	// Stepping back from flak gives beam, the head of the sorted list; the next step back goes to
	// its far end, the turret that is out of sight.
	EXPECT_EQ(selected_subsys(), "beam");
	advance(500);
	hud_target_live_turret(0, 0, 0);
	EXPECT_EQ(selected_subsys(), "laser far") << "backward wraps to the end";
	advance(1100);
	hud_target_live_turret(1, 0, 0);
	EXPECT_EQ(selected_subsys(), "beam") << "after 1 s the press starts again";

	// A non-turret selection, then a turret under the reticle.
	set_targeted_subsys(Player_ai, subsys_named(cruiser, "engine"), OBJ_INDEX(cruiser));
	advance(100);
	vec3d laser_pos;
	get_subsystem_world_pos(cruiser, subsys_named(cruiser, "laser"), &laser_pos);
	vec3d aim;
	// The direction runs from the player to the turret, the end point being the first of the two
	// positions. Turning the ship along it puts the laser under the reticle.
	vm_vec_normalized_dir(&aim, &laser_pos, &Player_obj->pos);
	vm_vector_2_matrix(&Player_obj->orient, &aim, nullptr, nullptr);
	hud_target_live_turret(1, 0, 0);
	// The turret under the reticle wins over the beam turret, which would come first in kind
	// order.
	EXPECT_EQ(selected_subsys(), "laser");
	// The memory has one slot for each player number; index 0 matches the Player_num set in
	// SetUp().
	EXPECT_EQ(ship_of_obj(cruiser).last_targeted_subobject[0], Player_ai->targeted_subsys);

	// Dead turrets are never offered; none left fails.
	for (ship_subsys& ss : ship_of_obj(cruiser).subsys_list) {
		if (ss.system_info->type == SUBSYSTEM_TURRET) {
			ss.current_hits = 0.0f;
		}
	}
	// Also empties the channels, so the count after the next press belongs to that press alone.
	EXPECT_EQ(sounds(), 0);
	hud_target_live_turret(1, 0, 0);
	EXPECT_EQ(sounds(), 1);
	hud_update_closest_turret();
	EXPECT_EQ(sounds(), 0) << "the automatic path fails silently";
}

TEST_F(HudTargetTest, SubsystemCycleSkipsTurretsAndUntargetableSubsystems)
{
	hud_target_next_subobject();
	EXPECT_EQ(messages_containing("No target selected."), 1);
	EXPECT_EQ(sounds(), 1);

	object* cruiser = ship_at(CRUISER, "Cruiser", HOSTILE, vmd_zero_vector);
	subsys_named(cruiser, "engine")->flags.set(Ship::Subsystem_Flags::Untargetable);
	// Unlike a dead turret, a destroyed subsystem stays in this cycle; the sequence below still
	// includes communications. The untargetable engine is left out.
	subsys_named(cruiser, "communications")->current_hits = 0.0f;
	set_target_objnum(Player_ai, OBJ_INDEX(cruiser));
	std::vector<std::string> seen;
	for (int i = 0; i < 3; ++i) {
		hud_target_next_subobject();
		seen.push_back(selected_subsys());
	}
	hud_target_prev_subobject();
	seen.push_back(selected_subsys());
	// Two subsystems remain, so the third press wraps to sensors and the step back wraps again to
	// communications.
	EXPECT_EQ(seen, (std::vector<std::string>{"sensors", "communications", "sensors", "communications"}));
	EXPECT_EQ(sounds(), 0);

	// Only turrets besides an untargetable subsystem: nothing to cycle.
	for (const char* name : {"sensors", "communications"}) {
		subsys_named(cruiser, name)->flags.set(Ship::Subsystem_Flags::Untargetable);
	}
	// Clears the selection so that a failed press shows as no subsystem, not as the old one.
	set_targeted_subsys(Player_ai, nullptr, -1);
	hud_target_next_subobject();
	EXPECT_EQ(selected_subsys(), "-");
	EXPECT_EQ(sounds(), 1);

	hud_cease_subsystem_targeting(true);
	EXPECT_EQ(messages_containing("Deactivating sub-system targeting"), 1);
	// The remembered choice is cleared too, otherwise targeting the cruiser again would bring the
	// subsystem back.
	EXPECT_EQ(ship_of_obj(cruiser).last_targeted_subobject[0], nullptr);
	hud_cease_targeting(true);
	EXPECT_EQ(target_name(), "-");
	EXPECT_EQ(messages_containing("Deactivating targeting system"), 1);
}

TEST_F(HudTargetTest, ClosestAttackerOfThePlayerIgnoresCruisersWhoseTurretsAimElsewhere)
{
	const int me = OBJ_INDEX(Player_obj);
	object* cruiser = ship_at(CRUISER, "Cruiser", HOSTILE, vm_vec_new(0.0f, 300.0f, -700.0f));
	object* wing = ship_at(FIGHTER, "Wing", FRIENDLY, vm_vec_new(0.0f, 300.0f, 500.0f));
	for (ship_subsys& ss : ship_of_obj(cruiser).subsys_list) {
		ss.turret_enemy_objnum = OBJ_INDEX(wing);
	}
	// The cruiser as a whole targets the player, but its turrets all aim at the wingman. What
	// decides for such a ship is the turrets.
	ai_of(cruiser).target_objnum = me;
	object* chaser = ship_at(FIGHTER, "Chaser", HOSTILE, vm_vec_new(0.0f, 300.0f, 200.0f));
	ai_of(chaser).target_objnum = me;
	ai_of(chaser).mode = AIM_CHASE;
	// The closest hostile at 100 m, but it attacks nobody, so distance alone must not select it.
	object* idle = ship_at(FIGHTER, "Idle", HOSTILE, vm_vec_new(0.0f, 300.0f, -900.0f));
	(void)idle;

	const auto attacking_self = [me] {
		// The mask holds the teams that may attack friends: HOSTILE and TRAITOR, 2 | 4 = 6.
		hud_target_next_list(1, 0, iff_get_attacker_mask(FRIENDLY), me, 1, 0, 1);
	};
	attacking_self();
	EXPECT_EQ(target_name(), "Chaser");
	advance(500);
	attacking_self();
	EXPECT_EQ(target_name(), "Chaser") << "the cruiser is no wrap-around choice";
	EXPECT_EQ(sounds(), 1);

	// One turret turns on the player: the cruiser, nearer, is chosen with that turret.
	subsys_named(cruiser, "missile")->turret_enemy_objnum = me;
	advance(2000);
	attacking_self();
	EXPECT_EQ(target_name(), "Cruiser");
	// The turret aiming at the player is selected, although the beam turret comes before missiles
	// in kind order.
	EXPECT_EQ(selected_subsys(), "missile");
	EXPECT_EQ(sounds(), 0);
}

TEST_F(HudTargetTest, NewestShipStepsBackThroughArrivals)
{
	const char* names[] = {"First", "Second", "Third"};
	for (int i = 0; i < 3; ++i) {
		object* o = ship_at(FIGHTER, names[i], HOSTILE, vm_vec_new(100.0f * i, 300.0f, -500.0f));
		// Explicit times keep the order clear even though the ships are created in the same
		// instant. The player's own ship gets the latest time of all and still is not offered.
		ship_of_obj(o).create_time = 1000u + static_cast<uint>(i);
	}
	ship_of_obj(Player_obj).create_time = 5000u;
	std::vector<std::string> seen;
	for (int i = 0; i < 3; ++i) {
		hud_target_newest_ship();
		seen.push_back(target_name());
		advance(1000);
	}
	EXPECT_EQ(seen, (std::vector<std::string>{"Third", "Second", "First"}));
	EXPECT_EQ(sounds(), 0);
	hud_target_newest_ship();
	// Nothing older is left: the press fails and keeps the target instead of wrapping to the
	// newest.
	EXPECT_EQ(target_name(), "First");
	EXPECT_EQ(sounds(), 1);
	// The 1000 ms steps above stayed inside the restart window; 1600 ms is beyond it.
	advance(1600);
	hud_target_newest_ship();
	EXPECT_EQ(target_name(), "Third");
}

TEST_F(HudTargetTest, SupportShipsOfThePlayersTeamOnlyTheLaterOfEqualDistances)
{
	// Asking for a ship that serves a given object fails without a word; asking for any support
	// ship, with -1, reports the failure in a message. Neither plays the sound.
	EXPECT_EQ(hud_target_closest_repair_ship(OBJ_INDEX(Player_obj)), 0);
	EXPECT_EQ(messages_containing("No support ships in area."), 0);
	EXPECT_EQ(hud_target_closest_repair_ship(-1), 0);
	EXPECT_EQ(messages_containing("No support ships in area.  Use messaging to call one in."), 1);
	EXPECT_EQ(sounds(), 0);

	// All three support ships are 100 m from the player. The team rules out the first, and the tie
	// between the other two goes to the one created later.
	ship_at(SUPPORT, "Enemy Support", HOSTILE, vm_vec_new(0.0f, 300.0f, -900.0f));
	ship_at(SUPPORT, "Support 1", FRIENDLY, vm_vec_new(100.0f, 300.0f, -1000.0f));
	object* second = ship_at(SUPPORT, "Support 2", FRIENDLY, vm_vec_new(-100.0f, 300.0f, -1000.0f));
	EXPECT_EQ(hud_target_closest_repair_ship(-1), 1);
	EXPECT_EQ(target_name(), "Support 2");
	EXPECT_EQ(hud_target_closest_repair_ship(OBJ_INDEX(Player_obj)), 0) << "neither serves the player";
	// A support ship serves the object that its goal points at.
	ai_of(second).goal_objnum = OBJ_INDEX(Player_obj);
	set_target_objnum(Player_ai, -1);
	EXPECT_EQ(hud_target_closest_repair_ship(OBJ_INDEX(Player_obj)), 1);
	EXPECT_EQ(target_name(), "Support 2");
}

TEST_F(HudTargetTest, BombsAndBombersByListOrderOrByDistance)
{
	// Distances from the player: fighter 50, bomber 100, near bomb 200, far bomb 800. The fighter
	// is closest but lacks the bomber flag, so it is not offered.
	object* bomber = ship_at(BOMBER, "Bomber", HOSTILE, vm_vec_new(0.0f, 300.0f, -900.0f));
	ship_at(FIGHTER, "Fighter", HOSTILE, vm_vec_new(0.0f, 300.0f, -950.0f));
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
	const vec3d far_pos = vm_vec_new(0.0f, 300.0f, -200.0f);
	const vec3d near_pos = vm_vec_new(0.0f, 300.0f, -800.0f);
	ASSERT_GE(weapon_create(&far_pos, &vmd_identity_matrix, 1, OBJ_INDEX(bomber)), 0);
	ASSERT_GE(weapon_create(&near_pos, &vmd_identity_matrix, 1, OBJ_INDEX(bomber)), 0);
	obj_merge_created_list();
	const auto dist = [] { return hud_find_target_distance(&Objects[Player_ai->target_objnum], Player_obj); };

	// By distance: bomber, near bomb, far bomb, then wrap.
	std::vector<std::string> seen;
	std::vector<float> d;
	for (int i = 0; i < 4; ++i) {
		hud_target_hostile_bomb_or_bomber(Player_obj, 1, true, true, true);
		seen.push_back(target_name());
		d.push_back(dist());
	}
	EXPECT_EQ(seen, (std::vector<std::string>{"Bomber", "weapon", "weapon", "Bomber"}));
	// Both bombs read as "weapon", so the distances show that the nearer one came first.
	EXPECT_LT(d[1], d[2]);

	// In list order bombs come before bombers; only bombers leaves the bombs out.
	set_target_objnum(Player_ai, -1);
	hud_target_hostile_bomb_or_bomber(Player_obj, 0, true, true, false);
	EXPECT_EQ(target_name(), "weapon");
	hud_target_hostile_bomb_or_bomber(Player_obj, 0, true, true, false);
	EXPECT_EQ(target_name(), "Bomber") << "backward from the first wraps to the last";
	hud_target_hostile_bomb_or_bomber(Player_obj, 1, false, true, false);
	EXPECT_EQ(target_name(), "Bomber");
	EXPECT_EQ(sounds(), 0);
	// With neither bombs nor bombers asked for there are no candidates, and the press fails.
	hud_target_hostile_bomb_or_bomber(Player_obj, 1, false, false, true);
	EXPECT_EQ(sounds(), 1);
}

TEST_F(HudTargetTest, SensorsAndCommunicationsByStrength)
{
	ship_subsys* sensors = subsys_named(Player_obj, "sensors");
	ship_subsys* comm = subsys_named(Player_obj, "communications");
	ASSERT_NE(sensors, nullptr);
	ASSERT_NE(comm, nullptr);
	struct sensor_case {
		float hits;
		bool ok;
	};
	// The limit lies just at 20 of 100 hit points: 20 still works, 19 does not.
	for (const sensor_case& c : {sensor_case{100.0f, true}, sensor_case{20.0f, true}, sensor_case{19.0f, false}}) {
		sensors->current_hits = c.hits;
		// The queries use the ship's combined subsystem strength, which does not follow a change
		// of hit points until it is worked out again.
		ship_recalc_subsys_strength(Player_ship);
		EXPECT_EQ(hud_sensors_ok(Player_ship, true), c.ok) << c.hits;
		EXPECT_EQ(sounds(), c.ok ? 0 : 1) << c.hits;
	}
	EXPECT_EQ(messages_containing("Targeting is disabled due to sensors damage"), 1);
	Game_skill_level = 0;
	// The sensors still have the 19 hit points of the last case, so only the skill level can make
	// this succeed.
	EXPECT_TRUE(hud_sensors_ok(Player_ship, true)) << "the easiest skill always targets";
	Game_skill_level = 2;
	// Full strength again, so the refusal that follows can only come from the EMP.
	sensors->current_hits = 100.0f;
	ship_recalc_subsys_strength(Player_ship);
	Emp_intensity = 0.5f;
	EXPECT_FALSE(hud_sensors_ok(Player_ship, true));
	EXPECT_EQ(sounds(), 0) << "an EMP refuses silently";
	EXPECT_EQ(messages_containing("Targeting is disabled due to sensors damage"), 1);
	emp_stop_local();

	struct comm_case {
		float hits;
		int state;
	};
	// One hit point out of 100 already counts as destroyed, not just zero. The step from damaged
	// to working lies at 30.
	for (const comm_case& c : {comm_case{1.0f, COMM_DESTROYED}, comm_case{29.0f, COMM_DAMAGED},
	                           comm_case{30.0f, COMM_OK}, comm_case{100.0f, COMM_OK}}) {
		comm->current_hits = c.hits;
		ship_recalc_subsys_strength(Player_ship);
		EXPECT_EQ(hud_communications_state(Player_ship), c.state) << c.hits;
	}
	Player_ship->flags.set(Ship_Flags::Scramble_messages);
	// Communications are at full strength after the last case; the scrambling flag takes
	// precedence over that.
	EXPECT_EQ(hud_communications_state(Player_ship), COMM_SCRAMBLED);
}

TEST_F(HudTargetTest, DistancesOfNonShipsNeverGoBelowZero)
{
	object o;
	o.type = OBJ_WEAPON;
	o.pos = vm_vec_new(0.0f, 0.0f, 10.0f);
	o.radius = 15.0f;
	const vec3d from = vmd_zero_vector;
	// The distance is measured to the surface: 10 - 15 would be -5 and is raised to 0, while a
	// radius of 4 gives 10 - 4 = 6.
	EXPECT_EQ(hud_find_target_distance(&o, &from), 0.0f);
	o.radius = 4.0f;
	EXPECT_FLOAT_EQ(hud_find_target_distance(&o, &from), 6.0f);

	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Mine);
	Weapon_info[1].mine_targetable_range = 100.0f;
	const vec3d at = vm_vec_new(0.0f, 300.0f, -950.0f);
	const int mine = weapon_create(&at, &vmd_identity_matrix, 1, -1);
	ASSERT_GE(mine, 0);
	// The mine is 50 m from the player and its range is 100 m. Moved to z -850 it is 150 m away
	// and out of range.
	EXPECT_TRUE(weapon_is_targetable_from(Player_obj, &Objects[mine]));
	Objects[mine].pos.xyz.z = -850.0f;
	EXPECT_FALSE(weapon_is_targetable_from(Player_obj, &Objects[mine]));
}

TEST_F(HudTargetTest, ChangeCheckAnnouncesANewTargetOnceAndTracksTrends)
{
	// Swaps the audible sound, so a count in this test means an acquired target and not a failed
	// press.
	usable(GameSounds::TARGET_FAIL, false);
	usable(GameSounds::TARGET_ACQUIRE, true);
	object* bandit = ship_at(FIGHTER, "Bandit", HOSTILE, vm_vec_new(0.0f, 300.0f, -800.0f));
	Player->current_hotkey_set = 3;
	hud_target_change_check();
	EXPECT_EQ(sounds(), 0) << "no target, no change";

	next_hostile();
	// The distance is written by hand, as the check compares it with the value it saw last and
	// nothing else in this test updates it.
	Player_ai->current_target_distance = 200.0f;
	hud_target_change_check();
	EXPECT_EQ(sounds(), 1);
	EXPECT_EQ(Player->current_hotkey_set, -1) << "the new target is not in the active set";
	EXPECT_EQ(Player_ai->current_target_dist_trend, 2);
	EXPECT_EQ(Player_ai->last_target, OBJ_INDEX(bandit));

	struct trend_case {
		float distance;
		int trend;
	};
	// Trend 1 means closing, 0 opening and 2 no clear change: 200 to 150 closes, the step of 0.005
	// is too small to count, and 150 to 180 opens. The target stays the same, so no sound is
	// played.
	for (const trend_case& c : {trend_case{150.0f, 1}, trend_case{150.005f, 2}, trend_case{180.0f, 0}}) {
		Player_ai->current_target_distance = c.distance;
		hud_target_change_check();
		EXPECT_EQ(Player_ai->current_target_dist_trend, c.trend) << c.distance;
	}
	EXPECT_EQ(sounds(), 0);
}

TEST_F(HudTargetTest, AutoTargetingPrefersFightersAndWaitsForTheSecondFrame)
{
	// The cruiser's centre is about 1044 m away and the fighter 1800 m, so the choice follows the
	// kind of ship, not the distance.
	ship_at(CRUISER, "Cruiser", HOSTILE, vm_vec_new(0.0f, 0.0f, 0.0f));
	ship_at(FIGHTER, "Bandit", HOSTILE, vm_vec_new(0.0f, 300.0f, 800.0f));
	Framecount = 1;
	hud_target_auto_target_next();
	EXPECT_EQ(target_name(), "-");
	Framecount = 2;
	hud_target_auto_target_next();
	EXPECT_EQ(target_name(), "Bandit");
	EXPECT_EQ(sounds(), 0);
}

TEST_F(HudTargetTest, TargetingKeysPassTheirTeamsAndSettings)
{
	// button_function() goes through the control bindings, which have to exist first.
	control_config_common_init_bindings();
	const int me = OBJ_INDEX(Player_obj);
	// The wingman is 50 m away, the chaser 500 and the bomber 700. The wingman also aims at the
	// player, so only its team keeps it from being chosen.
	object* wing = ship_at(FIGHTER, "Wing", FRIENDLY, vm_vec_new(0.0f, 300.0f, -950.0f));
	ai_of(wing).target_objnum = me;
	object* chaser = ship_at(FIGHTER, "Chaser", HOSTILE, vm_vec_new(0.0f, 300.0f, -500.0f));
	ai_of(chaser).target_objnum = me;
	object* bomber = ship_at(BOMBER, "Bomber", HOSTILE, vm_vec_new(0.0f, 300.0f, -300.0f));
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
	const vec3d bomb_pos = vm_vec_new(0.0f, 300.0f, -700.0f);
	ASSERT_GE(weapon_create(&bomb_pos, &vmd_identity_matrix, 1, OBJ_INDEX(bomber)), 0);
	obj_merge_created_list();

	button_function(TARGET_CLOSEST_SHIP_ATTACKING_SELF);
	EXPECT_EQ(target_name(), "Chaser") << "a friend aiming at the player is no attacker";
	button_function(TARGET_NEXT_CLOSEST_HOSTILE);
	EXPECT_EQ(target_name(), "Bomber") << "within the window: the next farther hostile";

	// The fixture does not restore these two settings, so the test does it itself.
	const auto saved_behavior = Target_bomb_or_bomber_behavior;
	const bool saved_distance = Target_bomb_or_bomber_use_distance;
	Target_bomb_or_bomber_use_distance = true;
	set_target_objnum(Player_ai, -1);
	Target_bomb_or_bomber_behavior = TargetBomborBomberBehaviorOptions::ONLY_BOMBERS;
	button_function(TARGET_NEXT_BOMB);
	EXPECT_EQ(target_name(), "Bomber");
	Target_bomb_or_bomber_behavior = TargetBomborBomberBehaviorOptions::BOMBS_AND_BOMBERS;
	// Starts the search afresh; with the bomber still targeted the press would step on from it.
	// The bomb at 300 m is then closer than the bomber at 700 m.
	set_target_objnum(Player_ai, -1);
	button_function(TARGET_NEXT_BOMB);
	EXPECT_EQ(target_name(), "weapon") << "the closest of both";
	Target_bomb_or_bomber_behavior = saved_behavior;
	Target_bomb_or_bomber_use_distance = saved_distance;
	EXPECT_EQ(sounds(), 0);

	// Damaged sensors refuse the cycling keys with a notice.
	subsys_named(Player_obj, "sensors")->current_hits = 10.0f;
	ship_recalc_subsys_strength(Player_ship);
	advance(2000);
	button_function(TARGET_NEXT_CLOSEST_HOSTILE);
	EXPECT_EQ(target_name(), "weapon");
	EXPECT_EQ(sounds(), 1);
	EXPECT_EQ(messages_containing("Targeting is disabled due to sensors damage"), 1);
}

TEST_F(HudTargetTest, UninspectedCargoCyclesOverShipsThatCanStillBeScanned)
{
	struct scan_case {
		bool scannable, revealed, type_flag, unified, want;
	};
	object* probe = ship_at(FIGHTER, "Probe", HOSTILE, vm_vec_new(0.0f, 300.0f, -100.0f));
	const bool saved_unified = Use_new_scanning_behavior;
	// A ship qualifies by being scannable with its cargo not yet revealed, or by the flag of its
	// type, which counts only while the new scanning behaviour is off. The last case has neither
	// and leaves the probe unscannable, so it stays out of the cycle below.
	for (const scan_case& c : {scan_case{true, false, false, false, true}, scan_case{true, true, false, false, false},
	                           scan_case{false, false, true, false, true}, scan_case{false, false, true, true, false},
	                           scan_case{false, false, false, false, false}}) {
		ship& sh = ship_of_obj(probe);
		sh.flags.set(Ship_Flags::Scannable, c.scannable);
		sh.flags.set(Ship_Flags::Cargo_revealed, c.revealed);
		Ship_types[0].flags.set(Ship::Type_Info_Flags::Targetable_as_unscanned, c.type_flag);
		Use_new_scanning_behavior = c.unified;
		EXPECT_EQ(hud_target_ship_can_be_scanned(&sh), c.want)
		    << c.scannable << c.revealed << c.type_flag << c.unified;
	}
	Use_new_scanning_behavior = saved_unified;

	for (const char* name : {"Cargo Far", "Cargo Near"}) {
		// Index 6 is the first letter after "Cargo ". The far ship, 600 m away, is created before
		// the near one at 200 m, so list order cannot produce the expected sequence.
		const float z = name[6] == 'F' ? -400.0f : -800.0f;
		ship_of_obj(ship_at(FIGHTER, name, FRIENDLY, vm_vec_new(0.0f, 300.0f, z))).flags.set(Ship_Flags::Scannable);
	}
	std::vector<std::string> seen;
	for (const int next : {1, 1, 1, 0}) {
		hud_target_uninspected_object(next);
		seen.push_back(target_name());
		advance(500);
	}
	// Two candidates: the third press wraps forward to the near ship and the fourth, going
	// backward, wraps to the far one.
	EXPECT_EQ(seen, (std::vector<std::string>{"Cargo Near", "Cargo Far", "Cargo Near", "Cargo Far"}));
	advance(1600);
	hud_target_uninspected_object(0);
	EXPECT_EQ(target_name(), "Cargo Near") << "after a pause the closest again";
	EXPECT_EQ(sounds(), 0);
}

TEST_F(HudTargetTest, TargetsTargetAndTheClosestAttackerOfTheTarget)
{
	control_config_common_init_bindings();
	object* wing = ship_at(FIGHTER, "Wing", FRIENDLY, vm_vec_new(0.0f, 300.0f, -500.0f));
	object* chaser = ship_at(FIGHTER, "Chaser", HOSTILE, vm_vec_new(0.0f, 300.0f, -300.0f));
	object* escort = ship_at(FIGHTER, "Escort", FRIENDLY, vm_vec_new(0.0f, 300.0f, -900.0f));
	// Both ships chase the wingman, the chaser from 200 m and the escort from 400 m; the escort
	// shares the wingman's team.
	for (object* o : {chaser, escort}) {
		ai_of(o).target_objnum = OBJ_INDEX(wing);
		ai_of(o).mode = AIM_CHASE;
	}
	set_target_objnum(Player_ai, OBJ_INDEX(chaser));
	hud_target_targets_target();
	EXPECT_EQ(target_name(), "Wing");
	button_function(TARGET_CLOSEST_SHIP_ATTACKING_TARGET);
	EXPECT_EQ(target_name(), "Chaser") << "a friend chasing the target is no attacker";
	EXPECT_EQ(sounds(), 0);

	ai_of(chaser).target_objnum = OBJ_INDEX(Player_obj);
	hud_target_targets_target();
	// The chaser now targets the player, which cannot become the target. The request fails with
	// the sound and the chaser stays selected.
	EXPECT_EQ(target_name(), "Chaser") << "the player is never its own target";
	EXPECT_EQ(sounds(), 1);
	set_target_objnum(Player_ai, -1);
	button_function(TARGET_CLOSEST_SHIP_ATTACKING_TARGET);
	// Without a target there is nothing whose attackers could be looked for, so the key fails.
	EXPECT_EQ(sounds(), 1);
}

} // namespace
