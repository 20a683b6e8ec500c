// Radar contacts over live ships of a hand-made class: which objects become blips, their kind,
// brightness and flicker, the fixed pool, the visibility answer and the radar colours.

#include "ship/ship_instance_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "globalincs/systemvars.h"
#include "hud/hudconfig.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "options/OptionsManager.h"
#include "radar/radarsetup.h"
#include "ship/awacs.h"
#include "test_util.h"
#include "weapon/weapon.h"

namespace {

// Plots live ships, weapons and jump nodes through the radar code and checks which blips come out.
// SetUp builds two teams that attack each other and a player ship to see from, hostile and
// weapon_at add contacts, and plot starts a new radar frame before it feeds them in. The tests
// then read the global pool (Blips, N_blips) and the bright and dim lists kept for each kind.
// Nearly all of this state is global, so SetUp saves what TearDown has to put back, and a test
// that touches another global resets it itself.
class RadarContactTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_iff_ = Iff_info;
		saved_colors_ = Iff_colors;
		saved_neb_awacs_ = Neb2_awacs;
		saved_game_mode_ = Game_mode;
		saved_rp_dist_ = HUD_config.rp_dist;
		// Team 0 and team 1 attack each other.
		Iff_info.assign(2, iff_info());
		// Filled from empty, so that entry t is the pair for color_index t, with the dim colour
		// first and the bright one second.
		Iff_colors.clear();
		for (int t = 0; t < 2; ++t) {
			Iff_info[t].color_index = t;
			// Team 0 gets mask 2 and team 1 gets mask 1, so each attacks the other and not itself.
			Iff_info[t].attackee_bitmask = 1 << (1 - t);
			color dim, bright;
			// Red tells the teams apart (0 or 100) and green the brightness (50 or 200), so all
			// four colours differ.
			gr_init_alphacolor(&dim, t * 100, 50, 0, 255);
			gr_init_alphacolor(&bright, t * 100, 200, 0, 255);
			Iff_colors.emplace_back(dim, bright);
		}
		for (auto& kind : radar_iff_color) {
			for (auto& level : kind) {
				// A first component of -1 means the table sets no override. It also undoes the
				// override that the colour test writes.
				level[0] = -1;
			}
		}
		Game_mode = GM_NORMAL | GM_IN_MISSION;
		// Setting 0 gives the 2000 unit range that the contact positions below are chosen around.
		HUD_config.rp_dist = 0;
		See_all = 0;
		// With no range on one class and no lifetime on the other, no weapon gives a bright range
		// and the radar falls back to 1500.
		Weapon_info[0].weapon_range = 0.0f;
		Weapon_info[1].lifetime = 0.0f;

		player_ = create(0, "Player");
		Player_obj = player_;
		Player_ship = &Ships[player_->instance];
		Player_ai = &Ai_info[Player_ship->ai_index];
		Player_ai->target_objnum = -1;
		awacs_level_init();
		// Runs after the overrides are cleared, because this call is what turns radar_iff_color
		// into Radar_colors.
		radar_mission_init();
		radar_frame_init();
	}
	void TearDown() override
	{
		// weapon_at fills these slots by hand, so they are blanked by hand too.
		for (const int w : weapons_) {
			Weapons[w] = weapon();
		}
		Player_ai = nullptr;
		See_all = 0;
		Iff_info = saved_iff_;
		Iff_colors = saved_colors_;
		Neb2_awacs = saved_neb_awacs_;
		Game_mode = saved_game_mode_;
		HUD_config.rp_dist = saved_rp_dist_;
		The_mission.flags.reset();
		// Empties the blip lists before the objects they were made from are torn down.
		radar_frame_init();
		jumpnode_level_close();
		ShipInstanceTest::TearDown();
		// Comes last, once the jump nodes that use the model have been closed.
		model_unload(Node_model_slot, 1);
	}

	object* hostile(const vec3d& pos, const char* name = nullptr)
	{
		object* objp = create(0, name, pos);
		// Team 1 is what makes the ship an enemy; the rest is an ordinary class 0 ship.
		Ships[objp->instance].team = 1;
		return objp;
	}
	// A weapon object of class 1 owned by team 1.
	object* weapon_at(const vec3d& pos)
	{
		// The first weapon of a test takes slot 10, the next 11 and so on. The push_back below
		// drives this count, and without it the next call would reuse the slot.
		const int w = 10 + static_cast<int>(weapons_.size());
		const int objnum = obj_create(OBJ_WEAPON, -1, w, &vmd_identity_matrix, &pos, 1.0f, {}, true);
		EXPECT_GE(objnum, 0);
		Weapons[w] = weapon();
		Weapons[w].weapon_info_index = 1;
		// The object already holds w as its instance; this is the link back from the weapon to its
		// object.
		Weapons[w].objnum = objnum;
		Weapons[w].team = 1;
		weapons_.push_back(w);
		return &Objects[objnum];
	}
	// Walks a ring that ends where it began: an empty list has a head that points to itself and
	// gives an empty vector. Blips come out in the order they were plotted, which the expected
	// vectors rely on.
	static std::vector<int> list_objnums(const blip& head)
	{
		std::vector<int> out;
		for (const blip* b = head.next; b != &head; b = b->next) {
			out.push_back(b->objnum);
		}
		return out;
	}
	// Returns the first blip of the object, or null when it was not plotted, so tests assert on
	// the result before reading through it where absence is a likely failure.
	static const blip* find_blip(const object* objp)
	{
		for (int i = 0; i < N_blips; ++i) {
			if (Blips[i].objnum == OBJ_INDEX(objp)) {
				return &Blips[i];
			}
		}
		return nullptr;
	}
	// Each call drops the blips of the call before, so N_blips and Blips[0] speak only of the
	// objects passed here, in argument order.
	static void plot(std::initializer_list<object*> objs)
	{
		radar_frame_init();
		for (object* o : objs) {
			radar_plot_object(o);
		}
	}

	static constexpr int Node_model_slot = 22;
	object* player_ = nullptr;
	std::vector<int> weapons_;
	TQX_vector<iff_info> saved_iff_;
	TQX_vector<std::pair<color, color>> saved_colors_;
	float saved_neb_awacs_ = 0.0f;
	int saved_game_mode_ = 0;
	int saved_rp_dist_ = 0;
};

TEST_F(RadarContactTest, RangeBrightnessAndTheTargetDecideBlips)
{
	object* at_range = hostile(vm_vec_new(2000.0f, 0.0f, 0.0f));
	object* beyond = hostile(vm_vec_new(0.0f, 2000.5f, 0.0f));
	object* near = hostile(vm_vec_new(0.0f, 0.0f, 1000.0f));
	object* far = hostile(vm_vec_new(0.0f, 0.0f, -1800.0f));
	// The player is passed on purpose: radar_plot_object does not leave it out, and at distance 0
	// it lands in the bright list. Skipping the player is up to the object pass.
	plot({at_range, beyond, near, far, player_});
	// With this range, 1000 is bright while 1800 and 2000 are dim.
	EXPECT_FLOAT_EQ(Radar_bright_range, 1500.0f) << "no weapon of positive range";
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_SHIP]), (std::vector<int>{OBJ_INDEX(near), OBJ_INDEX(player_)}));
	EXPECT_EQ(list_objnums(Blip_dim_list[BLIP_SHIP]), (std::vector<int>{OBJ_INDEX(at_range), OBJ_INDEX(far)}))
	    << "at exactly the range is plotted, a little beyond is not";
	const blip* b = find_blip(far);
	ASSERT_NE(b, nullptr);
	EXPECT_FLOAT_EQ(b->dist, 1800.0f);
	EXPECT_FLOAT_EQ(b->position.xyz.z, -1800.0f) << "in the player's eye axes";
	EXPECT_EQ(b->flags, 0);
	EXPECT_EQ(b->blip_color, iff_get_color_by_team_and_object(1, 0, 0, far));

	// The target is bright however far; the bright range waits a second before it is read again.
	Player_ai->target_objnum = OBJ_INDEX(far);
	Weapon_info[0].weapon_range = 3000.0f;
	Weapon_info[0].lifetime = 10.0f; // a shot's flight reaches past its range
	// at_range stays dim at 2000 although a weapon now reaches 3000, because the old 1500 is still
	// in use. far is bright only because it is the target.
	plot({far, at_range});
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_SHIP]), std::vector<int>{OBJ_INDEX(far)});
	EXPECT_EQ(find_blip(far)->flags, BLIP_FLAG_TARGET);
	// Just over one second, enough for the next plot to read the weapon ranges again; 2000 then
	// falls inside 3000.
	advance(1001);
	plot({at_range});
	EXPECT_FLOAT_EQ(Radar_bright_range, 3000.0f);
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_SHIP]), std::vector<int>{OBJ_INDEX(at_range)});

	// The player turned to face +x: the contact there is straight ahead.
	const angles facing_x{0.0f, 0.0f, PI_2};
	// A heading of a quarter turn maps world +x onto the eye's +z, so (2000, 0, 0) becomes about
	// (0, 0, 2000).
	vm_angles_2_matrix(&player_->orient, &facing_x);
	plot({at_range});
	EXPECT_NEAR(Blips[0].position.xyz.z, 2000.0f, 0.5f);
	EXPECT_NEAR(Blips[0].position.xyz.x, 0.0f, 0.5f);
}

TEST_F(RadarContactTest, TheHundredAndFiftyFirstBlipIsDropped)
{
	object* contact = hostile(vm_vec_new(0.0f, 0.0f, 100.0f));
	radar_frame_init();
	for (int i = 0; i < MAX_BLIPS + 1; ++i) {
		// The same object is plotted again and again, and each call takes a new blip, so one
		// contact is enough to fill the pool. The last call finds it full and changes nothing.
		radar_plot_object(contact);
	}
	EXPECT_EQ(N_blips, MAX_BLIPS);
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_SHIP]).size(), static_cast<size_t>(MAX_BLIPS));
	radar_frame_init();
	EXPECT_EQ(N_blips, 0);
	EXPECT_TRUE(list_objnums(Blip_bright_list[BLIP_SHIP]).empty());
	// The count is checked first because operator[] on the next line would itself insert a missing
	// entry. A new frame keeps the entry; only the mission init clears the map.
	EXPECT_EQ(Blip_last_update.count(OBJ_INDEX(contact)), 1u);
	EXPECT_TRUE(Blip_last_update[OBJ_INDEX(contact)].isNever());
	radar_mission_init();
	EXPECT_TRUE(Blip_last_update.empty());
}

TEST_F(RadarContactTest, KindsAndTheirColours)
{
	// Class 1 is added beside the class 0 that the hostile ships use, so the cargo flag does not
	// reach them.
	Ship_info.resize(2);
	fighter(Ship_info[1], "Cargo class");
	Ship_info[1].flags.set(Ship::Info_Flags::Cargo);
	object* cargo = create(1, "Cargo", vm_vec_new(0.0f, 0.0f, 200.0f));
	object* tagged = hostile(vm_vec_new(0.0f, 0.0f, 300.0f));
	// Time left on a tag is what moves a ship to the tagged list.
	Ships[tagged->instance].tag_left = 5.0f;
	object* warping = hostile(vm_vec_new(0.0f, 0.0f, 400.0f));
	Ships[warping->instance].tag_left = 5.0f;
	Ships[warping->instance].flags.set(Ship::Ship_Flags::Arriving_stage_1);
	object* through = hostile(vm_vec_new(0.0f, 0.0f, 500.0f));
	// In the second arrival stage the ship counts as an ordinary contact again.
	Ships[through->instance].flags.set(Ship::Ship_Flags::Arriving_stage_2);
	plot({cargo, tagged, warping, through});
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_NAV_OR_CARGO]), std::vector<int>{OBJ_INDEX(cargo)});
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_TAGGED]), std::vector<int>{OBJ_INDEX(tagged)});
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_ARRIVING]), std::vector<int>{OBJ_INDEX(warping)})
	    << "an opening portal wins over the tag";
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_SHIP]), std::vector<int>{OBJ_INDEX(through)});
	// Compares addresses, not colours: the blip points into Radar_colors, where index 1 is bright
	// and 0 dim.
	EXPECT_EQ(find_blip(warping)->blip_color, &Radar_colors[RADAR_COLOR_WARPING][1]);
	EXPECT_EQ(find_blip(cargo)->blip_color, &Radar_colors[RADAR_COLOR_NAVBUOY][1]);
	EXPECT_EQ(Radar_colors[RADAR_COLOR_WARPING][1].blue, 255);
	EXPECT_EQ(Radar_colors[RADAR_COLOR_MISSILE][0].red, 64);
	EXPECT_EQ(Radar_colors[RADAR_COLOR_TAGGED][1].green, 255);

	// The IFF table's override replaces one kind and brightness.
	radar_iff_color[RADAR_COLOR_NODE][0][0] = 1;
	radar_iff_color[RADAR_COLOR_NODE][0][1] = 2;
	radar_iff_color[RADAR_COLOR_NODE][0][2] = 3;
	radar_iff_color[RADAR_COLOR_NODE][0][3] = 40;
	radar_mission_init();
	EXPECT_EQ(Radar_colors[RADAR_COLOR_NODE][0].red, 1);
	EXPECT_EQ(Radar_colors[RADAR_COLOR_NODE][0].alpha, 40);
	EXPECT_EQ(Radar_colors[RADAR_COLOR_NODE][1].red, 127);
}

TEST_F(RadarContactTest, SensorLevelsFlickerHideAndSeeAll)
{
	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	// Against this range, 400 is seen clearly, 800 flickers and 1200 is not plotted.
	Neb2_awacs = 1000.0f;
	object* clear = hostile(vm_vec_new(0.0f, 0.0f, 400.0f));
	object* partial = hostile(vm_vec_new(0.0f, 0.0f, 800.0f));
	object* unseen = hostile(vm_vec_new(0.0f, 0.0f, 1200.0f));
	object* hidden = hostile(vm_vec_new(0.0f, 0.0f, 300.0f));
	// This ship is nearer than the clear one, so its flicker can only come from the flag.
	Ships[hidden->instance].flags.set(Ship::Ship_Flags::Hidden_from_sensors);
	plot({clear, partial, unseen, hidden});
	ASSERT_NE(find_blip(clear), nullptr);
	EXPECT_EQ(find_blip(clear)->flags, 0);
	ASSERT_NE(find_blip(partial), nullptr) << "a level of 0.5 shows";
	EXPECT_EQ(find_blip(partial)->flags, BLIP_FLAG_FLICKER);
	EXPECT_EQ(find_blip(hidden)->flags, BLIP_FLAG_FLICKER);
	EXPECT_EQ(find_blip(unseen), nullptr) << "a level below 0 does not";
	EXPECT_EQ(radar_is_visible(clear), RadarVisibility::VISIBLE);
	EXPECT_EQ(radar_is_visible(partial), RadarVisibility::DISTORTED);
	EXPECT_EQ(radar_is_visible(hidden), RadarVisibility::DISTORTED);
	EXPECT_EQ(radar_is_visible(unseen), RadarVisibility::NOT_VISIBLE);

	// See_all brings the out of range ship onto the radar but does not make its blip steady.
	See_all = 1;
	plot({unseen});
	ASSERT_NE(find_blip(unseen), nullptr);
	EXPECT_EQ(find_blip(unseen)->flags, BLIP_FLAG_FLICKER);
	See_all = 0;

	// Stealth hides a ship from the visibility answer only; plotting goes by the level.
	Ships[clear->instance].flags.set(Ship::Ship_Flags::Stealth);
	// Raised far beyond every distance here, so that only the stealth flag can explain the answer
	// that follows.
	Neb2_awacs = 100000.0f;
	EXPECT_EQ(radar_is_visible(clear), RadarVisibility::NOT_VISIBLE);
	Ships[clear->instance].flags.remove(Ship::Ship_Flags::Stealth);

	// Primitive sensors outside a full nebula show nothing flickering, hidden ships included.
	The_mission.flags.reset();
	Player_ship->flags.set(Ship::Ship_Flags::Primitive_sensors);
	// Wide enough for the contacts at 800 and 300; both flickered in the nebula above.
	Player_ship->primitive_sensor_range = 10000;
	plot({partial, hidden});
	ASSERT_EQ(N_blips, 2);
	EXPECT_EQ(Blips[0].flags, 0);
	EXPECT_EQ(Blips[1].flags, 0);
}

TEST_F(RadarContactTest, TheSeeAllCommandSetsTogglesAndReports)
{
	// SetUp leaves See_all at 0, so the bare command has to turn it on.
	EXPECT_NE(test::run_console_command("see_all").find("See_all set to TRUE"), std::string::npos);
	EXPECT_EQ(See_all, 1);
	EXPECT_NE(test::run_console_command("see_all ?").find("See_all = TRUE"), std::string::npos);
	test::run_console_command("see_all false");
	EXPECT_EQ(See_all, 0);
	EXPECT_NE(test::run_console_command("see_all help").find("Usage: see_all [bool]"), std::string::npos);
}

TEST_F(RadarContactTest, MinesAndRadarWeapons)
{
	weapon_info& wi = Weapon_info[1];
	// One distance with the expected result: whether a blip appears and which flags it carries.
	struct mine_case {
		float dist;
		bool shown;
		int flags;
	};
	wi.wi_flags.set(Weapon::Info_Flags::Mine);
	// The two ranges make three zones: 1200 is outside both and not shown, 700 lies between them
	// and flickers, 300 is inside both and is steady.
	wi.mine_sensors_range = 1000.0f;
	wi.mine_targetable_range = 500.0f;
	for (const mine_case& c :
	     {mine_case{1200.0f, false, 0}, mine_case{700.0f, true, BLIP_FLAG_FLICKER}, mine_case{300.0f, true, 0}}) {
		object* mine = weapon_at(vm_vec_new(0.0f, 0.0f, c.dist));
		plot({mine});
		SCOPED_TRACE(c.dist);
		ASSERT_EQ(N_blips, c.shown ? 1 : 0);
		if (c.shown) {
			EXPECT_EQ(Blips[0].flags, c.flags);
			// The dim and bright sizes are added up because the case is about the kind of blip,
			// not its brightness.
			EXPECT_EQ(list_objnums(Blip_dim_list[BLIP_WEAPON]).size() + list_objnums(Blip_bright_list[BLIP_WEAPON]).size(),
			          1u);
		}
	}

	// Ordinary weapons need a radar flag, an enemy team or "show friendly", and no subspace stage 3.
	wi.wi_flags.remove(Weapon::Info_Flags::Mine);
	// One missile serves all the cases below, since flags, stage and team are read afresh at each
	// plot. The flags belong to class 1, which the mines above share.
	object* missile = weapon_at(vm_vec_new(0.0f, 0.0f, 100.0f));
	plot({missile});
	EXPECT_EQ(N_blips, 0) << "neither a bomb nor shown on radar";
	EXPECT_FALSE(radar_weapon_plotted(missile));
	wi.wi_flags.set(Weapon::Info_Flags::Bomb);
	plot({missile});
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_WEAPON]), std::vector<int>{OBJ_INDEX(missile)});
	EXPECT_EQ(radar_is_visible(missile), RadarVisibility::VISIBLE);
	// Stage 2 moves the bomb to the arriving list, stage 3 takes it off the radar, and -1 puts it
	// back to ordinary flight.
	Weapons[missile->instance].lssm_stage = 2;
	plot({missile});
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_ARRIVING]), std::vector<int>{OBJ_INDEX(missile)});
	Weapons[missile->instance].lssm_stage = 3;
	plot({missile});
	EXPECT_EQ(N_blips, 0);
	Weapons[missile->instance].lssm_stage = -1;
	// The player's own team, so the bomb flag alone no longer suffices.
	Weapons[missile->instance].team = 0;
	plot({missile});
	EXPECT_EQ(N_blips, 0) << "a friendly bomb";
	wi.wi_flags.set(Weapon::Info_Flags::Show_friendly);
	plot({missile});
	EXPECT_EQ(N_blips, 1);
	// Wins over both the bomb and the show friendly flag, which are still set.
	wi.wi_flags.set(Weapon::Info_Flags::Dont_show_on_radar);
	plot({missile});
	EXPECT_EQ(N_blips, 0);
	EXPECT_EQ(radar_is_visible(missile), RadarVisibility::NOT_VISIBLE);
	EXPECT_FALSE(radar_weapon_plotted(missile));
}

TEST_F(RadarContactTest, ClassIconsReachTheBlipAndDecideTheOption)
{
	const auto* manager = options::OptionsManager::instance();
	Ship_info[0].radar_image_2d_idx = 7;
	Ship_info[0].radar_image_size = 24;
	Ship_info[0].radar_projection_size_mult = 2.0f;
	// The option exists only while some ship class has an icon, so this check must run again after
	// each change to Ship_info.
	radar_check_2d_icon_options();
	EXPECT_NE(manager->getOptionByKey("HUD.Radar2dIconMode"), nullptr);
	object* contact = hostile(vm_vec_new(0.0f, 0.0f, 100.0f));
	plot({contact});
	EXPECT_EQ(Blips[0].radar_image_2d, 7);
	EXPECT_EQ(Blips[0].radar_color_image_2d, -1);
	EXPECT_EQ(Blips[0].radar_image_size, 24);
	EXPECT_FLOAT_EQ(Blips[0].radar_projection_size, 2.0f);

	Ship_info[0].radar_image_2d_idx = -1;
	radar_check_2d_icon_options();
	EXPECT_EQ(manager->getOptionByKey("HUD.Radar2dIconMode"), nullptr);
	plot({contact});
	EXPECT_EQ(Blips[0].radar_image_2d, -1);
	// Without an icon the blip reports size -1, although the class still holds 24.
	EXPECT_EQ(Blips[0].radar_image_size, -1);

	Ship_info[0].radar_color_image_2d_idx = 3;
	radar_check_2d_icon_options();
	EXPECT_NE(manager->getOptionByKey("HUD.Radar2dIconMode"), nullptr) << "a coloured icon counts";
	Ship_info[0].radar_color_image_2d_idx = -1;
}

TEST_F(RadarContactTest, AnUnknownRangeSettingIsClampedWithAWarning)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// At 5000 the contact tells the clamped settings apart: it is outside the range of setting 0
	// and inside that of setting 2.
	object* contact = hostile(vm_vec_new(0.0f, 0.0f, 5000.0f));
	for (const int bad : {7, -3}) {
		HUD_config.rp_dist = bad;
		plot({contact});
		SCOPED_TRACE(bad);
		EXPECT_EQ(HUD_config.rp_dist, bad < 0 ? 0 : 2);
		EXPECT_EQ(N_blips, bad < 0 ? 0 : 1);
	}
	EXPECT_EQ(warnings.size(), 2u) << "once per bad value";
	// The recorder points at a local vector and must be cleared before the test returns. The
	// checks above use EXPECT, which does not return early, so this line is reached.
	os::dialogs::set_warning_recorder(nullptr);
}

TEST_F(RadarContactTest, TheObjectPassPlotsEachContactOnce)
{
	object* contact = hostile(vm_vec_new(0.0f, 0.0f, 100.0f));
	object* bomb = weapon_at(vm_vec_new(0.0f, 0.0f, 200.0f));
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
	// Keeps the bomb alive through the 0.01 second moves below.
	Weapons[bomb->instance].lifeleft = 100.0f;
	const TQX_string radar_id = HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(7);
	// TearDown restores only rp_dist from HUD_config, so the test puts the gauge's visibility back
	// itself.
	const bool was_visible = HUD_config.is_gauge_visible(radar_id);
	HUD_config.set_gauge_visibility(radar_id, true);
	// The box takes the node model's file name before any jump node is created, so it is there
	// when they need it.
	std::snprintf(model_test::install_mesh_model(Node_model_slot, qmf::box(10.0f))->filename, FILESPEC_LENGTH, "%s",
	              "subspacenode.qmf");
	const vec3d node_pos = vm_vec_new(0.0f, 0.0f, 300.0f);
	Jump_nodes.emplace_back(&node_pos);
	const vec3d hidden_pos = vm_vec_new(0.0f, 0.0f, 400.0f);
	Jump_nodes.emplace_back(&hidden_pos);
	Jump_nodes.back().SetVisibility(false);
	obj_merge_created_list();
	radar_frame_init();
	obj_move_all(0.01f);
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_SHIP]), std::vector<int>{OBJ_INDEX(contact)})
	    << "every ship but the player's";
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_WEAPON]), std::vector<int>{OBJ_INDEX(bomb)});
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_JUMP_NODE]),
	          std::vector<int>{Jump_nodes[0].GetZURObjectNumber()})
	    << "a hidden node is left off";
	EXPECT_EQ(N_blips, 3);

	// Without the radar gauge no weapon is plotted; outside a mission no ship is; nodes always are.
	HUD_config.set_gauge_visibility(radar_id, false);
	Game_mode = GM_NORMAL;
	// Starts from an empty pool, so the single blip counted below comes from this pass.
	radar_frame_init();
	obj_move_all(0.01f);
	EXPECT_EQ(N_blips, 1);
	EXPECT_EQ(list_objnums(Blip_bright_list[BLIP_JUMP_NODE]).size(), 1u);
	HUD_config.set_gauge_visibility(radar_id, was_visible);
}

TEST_F(RadarContactTest, TheShipLayerKeepsContactTimes)
{
	object* contact = hostile(vm_vec_new(0.0f, 0.0f, 100.0f));
	ship& s = Ships[contact->instance];
	// -1 stands for no contact so far, in both time fields.
	s.radar_visible_since = -1;
	s.radar_last_contact = -1;
	// Mission time is fixed point with 65536 to the second, so this is 10 seconds.
	Missiontime = 10 * 65536;
	ship_radar_process(contact, &s);
	EXPECT_EQ(s.radar_current_status, RadarVisibility::VISIBLE);
	EXPECT_EQ(s.radar_visible_since, Missiontime);
	EXPECT_EQ(s.radar_last_contact, Missiontime);

	s.flags.set(Ship::Ship_Flags::Stealth);
	Missiontime = 11 * 65536;
	ship_radar_process(contact, &s);
	EXPECT_EQ(s.radar_current_status, RadarVisibility::NOT_VISIBLE);
	EXPECT_EQ(s.radar_last_status, RadarVisibility::VISIBLE);
	EXPECT_EQ(s.radar_visible_since, -1);
	// The last contact moves on to 11 seconds because the ship was still visible the frame before.
	// At 12 seconds both frames are without contact, and the time stays.
	EXPECT_EQ(s.radar_last_contact, 11 * 65536) << "the frame the contact is lost";
	Missiontime = 12 * 65536;
	ship_radar_process(contact, &s);
	EXPECT_EQ(s.radar_last_contact, 11 * 65536);
	Missiontime = 0;
}

} // namespace
