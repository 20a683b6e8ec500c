// The direction markers on live ships: which attacker the hostile triangle shows and the warning
// it raises, where the ring triangles, missile tails and the orientation tee land, and the
// offscreen markers' edge, gap and distance text, drawn through a recording backend.

#include "ship/ship_instance_fixture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/recording_backend.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"
#include "hud/hudtarget_triangles.h"
#include "iff_defs/iff_defs.h"
#include "playerman/player.h"
#include "render/3d.h"

// Two nested fixtures carry these tests. The first fills the global iff, ship type and ship class
// tables, creates the player's ship, and lets tests call the hostile search directly and read its
// result from the global hostile_obj. The second adds a 1024x768 screen, an open 3D frame seen
// from the player, and a backend that stores draws instead of showing them; its tests render a
// gauge and measure the box around the stored draws. Because the code under test works on globals,
// setup saves or resets them and teardown puts them back, so the order inside both matters.
void gr_immediate_buffer_forget();

namespace {

constexpr int Screen_w = 1024;
constexpr int Screen_h = 768;
// The view centre is (512, 384); the expected pixel positions below are offsets from it.
constexpr float Centre_x = Screen_w / 2.0f;
constexpr float Centre_y = Screen_h / 2.0f;

// Sets up a world where team 0 is the player's and team 1 is hostile, with class 0 a plain fighter
// and class 1 a cruiser with a turret. Tests then add ships with attacker() and spoil or move
// them.
class HudDirectionTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// These tables are shared by the whole test program, so they are copied before being
		// replaced and written back in TearDown.
		saved_iff_ = Iff_info;
		saved_types_ = Ship_types;
		Iff_info.assign(2, iff_info());
		// The masks are crossed: team 0 attacks team 1 and team 1 attacks team 0. A ship put on
		// team 0 is therefore no enemy of the player, which the friendly case relies on.
		Iff_info[0].attackee_bitmask = iff_get_mask(1);
		Iff_info[1].attackee_bitmask = iff_get_mask(0);
		saved_colors_ = Iff_colors;
		Iff_colors.assign(2, {});
		for (int i = 0; i < 2; ++i) {
			gr_init_alphacolor(&Iff_colors[static_cast<size_t>(i)].first, 0, 255, 0, 120);
			gr_init_alphacolor(&Iff_colors[static_cast<size_t>(i)].second, 0, 255, 0, 255);
			Iff_info[static_cast<size_t>(i)].color_index = i;
		}
		// Two types are made but only type 0 gets the attack direction flag. Type 1 stays a valid
		// index without the flag, so a test can switch a class to it.
		Ship_types.assign(2, ship_type_info());
		Ship_types[0].flags.set(Ship::Type_Info_Flags::Show_attack_direction);
		Ship_info[0].class_type = 0;
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		// A capital class whose only subsystem is a turret 600 m behind its centre.
		Ship_info.resize(2);
		fighter(Ship_info[1], "Cruiser");
		Ship_info[1].class_type = 0;
		add_subsystem(Ship_info[1], SUBSYSTEM_TURRET, "turret", 50.0f);
		// The point is in the ship's own frame and turns with it. A cruiser at z 1000 with the
		// identity orientation has its turret at z 400; turned to face the other way, at z 1600.
		Ship_info[1].subsystems[0].pnt = vm_vec_new(0.0f, 0.0f, -600.0f);

		Player = &pilot_;
		Player_obj = create(0, "Alpha 1");
		ASSERT_NE(Player_obj, nullptr);
		Player_ship = &ship_of_obj(Player_obj);
		Player_ship->team = 0;
		Player_ai = &Ai_info[Player_ship->ai_index];
		// The search result is a global that outlives a test, so it is cleared on the way in and
		// on the way out.
		hostile_obj = nullptr;
	}
	void TearDown() override
	{
		hostile_obj = nullptr;
		// Player points at a member of this fixture and would dangle once the fixture is
		// destroyed.
		Player = nullptr;
		Player_ai = nullptr;
		Iff_info = saved_iff_;
		Iff_colors = saved_colors_;
		Ship_types = saved_types_;
		ShipInstanceTest::TearDown();
	}

	// A ship of the team at pos whose AI goes for the player.
	object* attacker(const vec3d& pos, int cls = 0, int team = 1)
	{
		// Class 0 and team 1 are the defaults, so a bare call gives a hostile fighter that the
		// search accepts. The created list is merged here, so a caller can run the search or
		// render straight away.
		object* objp = create(cls, nullptr, pos);
		ship_of_obj(objp).team = team;
		Ai_info[ship_of_obj(objp).ai_index].target_objnum = OBJ_INDEX(Player_obj);
		obj_merge_created_list();
		return objp;
	}

	// Works by comparison with a marker value: the test must write 1 into the timestamp before the
	// search, and any other value afterwards means a warning was raised.
	bool warned() const { return pilot_.check_warn_timestamp != 1; }

	player pilot_;
	TQX_vector<iff_info> saved_iff_;
	TQX_vector<std::pair<color, color>> saved_colors_;
	TQX_vector<ship_type_info> saved_types_;
};

// ---- The hostile choice ----------------------------------------------------------------------

TEST_F(HudDirectionTest, NearestAttackerWithinRangeIsShownAndWarnedOf)
{
	struct range_case {
		float dist;
		bool shown;
	};
	// The limit is inclusive: 1500 m is still shown and 1500.5 m is not. In the 600 m case the
	// second ship, at 800 m, is in range too, so there the choice really depends on distance.
	for (const range_case& c : {range_case{600.0f, true}, range_case{1500.0f, true}, range_case{1500.5f, false},
	                            range_case{4000.0f, false}}) {
		SCOPED_TRACE(c.dist);
		// The farther ship is created first, so picking simply the first one made would fail.
		object* far_one = attacker(vm_vec_new(0.0f, 0.0f, c.dist + 200.0f));
		object* near_one = attacker(vm_vec_new(0.0f, 0.0f, c.dist));
		pilot_.check_warn_timestamp = 1;
		hud_show_hostile_triangle();
		EXPECT_EQ(hostile_obj, c.shown ? near_one : nullptr);
		EXPECT_EQ(warned(), c.shown) << "the wingmen are asked for a warning only for a shown hostile";
		// Both ships must go before the next case, or the pair from 600 m would still be in range
		// when nothing should be shown.
		obj_delete(OBJ_INDEX(far_one));
		obj_delete(OBJ_INDEX(near_one));
		obj_merge_created_list();
	}
}

TEST_F(HudDirectionTest, OfEqualDistancesTheLaterShipInTheListIsShown)
{
	// Each ship lies on one axis, so all three distances come out as exactly 700 and no rounding
	// decides the tie.
	attacker(vm_vec_new(700.0f, 0.0f, 0.0f));
	attacker(vm_vec_new(-700.0f, 0.0f, 0.0f));
	attacker(vm_vec_new(0.0f, 700.0f, 0.0f));
	object* last = nullptr;
	// The expected ship is read from the list itself rather than from the order of creation. The
	// player's own ship is in the same list and has to be passed over. The result means that an
	// equal distance replaces the earlier choice.
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		if (&Objects[so->objnum] != Player_obj) {
			last = &Objects[so->objnum];
		}
	}
	hud_show_hostile_triangle();
	EXPECT_EQ(hostile_obj, last);
}

TEST_F(HudDirectionTest, ShipsThatDoNotCountAreNeverShown)
{
	struct reject_case {
		const char* what;
		void (*spoil)(object*);
	};
	// Each entry breaks one condition of an attacker that would otherwise be shown at 500 m, so a
	// failure points to that condition. The lambdas capture nothing, which lets them convert to
	// plain function pointers.
	const reject_case cases[] = {
	    {"a friendly attacker", [](object* o) { Ships[o->instance].team = 0; }},
	    {"a hostile going for someone else", [](object* o) { Ai_info[Ships[o->instance].ai_index].target_objnum = -1; }},
	    {"a type without attack direction",
	     [](object* o) { Ship_info[static_cast<size_t>(Ships[o->instance].ship_info_index)].class_type = 1; }},
	    {"a class without a type",
	     [](object* o) { Ship_info[static_cast<size_t>(Ships[o->instance].ship_info_index)].class_type = -1; }},
	    {"a dead object", [](object* o) { o->flags.set(Object::Object_Flags::Should_be_dead); }},
	};
	for (const reject_case& c : cases) {
		SCOPED_TRACE(c.what);
		object* objp = attacker(vm_vec_new(0.0f, 0.0f, 500.0f));
		c.spoil(objp);
		pilot_.check_warn_timestamp = 1;
		hud_show_hostile_triangle();
		EXPECT_EQ(hostile_obj, nullptr);
		EXPECT_FALSE(warned());
		// Two of the cases change the class, not the ship, and that would carry over into the
		// following cases.
		Ship_info[0].class_type = 0;
		objp->flags.remove(Object::Object_Flags::Should_be_dead);
		obj_delete(OBJ_INDEX(objp));
		obj_merge_created_list();
	}
}

TEST_F(HudDirectionTest, ACapitalShipIsMeasuredFromItsTurretAimedAtThePlayer)
{
	// The cruiser's centre is 1000 m off, its turret 400 m: the fighter at 500 m is farther.
	object* cruiser = attacker(vm_vec_new(0.0f, 0.0f, 1000.0f), 1);
	ship_subsys* turret = GET_FIRST(&ship_of_obj(cruiser).subsys_list);
	ASSERT_NE(turret, END_OF_LIST(&ship_of_obj(cruiser).subsys_list));
	// A turret without hits does not count as attacking, so the first check below would mean
	// nothing if the turret started out destroyed.
	ASSERT_GT(turret->current_hits, 0.0f);
	// With its own target cleared, the cruiser can be chosen only through its turret.
	Ai_info[ship_of_obj(cruiser).ai_index].target_objnum = -1;
	turret->turret_enemy_objnum = OBJ_INDEX(Player_obj);
	object* fighter_obj = attacker(vm_vec_new(0.0f, 500.0f, 0.0f));
	hud_show_hostile_triangle();
	EXPECT_EQ(hostile_obj, cruiser);

	// Turned around the turret lies 1600 m off; the ship's own AI target at 1000 m no longer counts.
	Ai_info[ship_of_obj(cruiser).ai_index].target_objnum = OBJ_INDEX(Player_obj);
	const vec3d back = vm_vec_new(0.0f, 0.0f, -1.0f);
	vm_vector_2_matrix(&cruiser->orient, &back, nullptr, nullptr);
	fighter_obj->pos = vm_vec_new(0.0f, 1200.0f, 0.0f);
	// The turret's 1600 m stands in for the ship's 1000 m even though the ship itself targets the
	// player. The fighter at 1200 m therefore wins.
	hud_show_hostile_triangle();
	EXPECT_EQ(hostile_obj, fighter_obj);

	// A destroyed turret attacks no more: the ship counts by its AI target again.
	turret->current_hits = 0.0f;
	// Nothing has moved: the cruiser is measured from its centre again, and 1000 m beats the
	// fighter's 1200 m.
	hud_show_hostile_triangle();
	EXPECT_EQ(hostile_obj, cruiser);
}

// ---- Drawing ----------------------------------------------------------------------------------

struct draw_box {
	// Starts inside out, so the first draw replaces all four values. A box that met no draws stays
	// inside out and has no effect when merged with another by min and max.
	float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
	float cx() const { return (x0 + x1) / 2.0f; }
	float cy() const { return (y0 + y1) / 2.0f; }
};

// Adds what rendering needs to the world of the base fixture. Draws and texts pile up over
// renders, so tests clear them before a render they want to measure.
class HudDirectionDrawTest : public HudDirectionTest {
  protected:
	void SetUp() override
	{
		// The base runs first because the view below is set from the player's position and
		// orientation.
		HudDirectionTest::SetUp();
		saved_min_ = Min_warning_missile_dist;
		saved_max_ = Max_warning_missile_dist;
		saved_unit_ = Hud_unit_multiplier;
		// Fixed limits keep the expected missile tails independent of the game's settings, and a
		// unit multiplier of 1 makes the distance text show plain metres.
		Min_warning_missile_dist = 20.0f;
		Max_warning_missile_dist = 1500.0f;
		Hud_unit_multiplier = 1.0f;
		HUD_nose_x = HUD_nose_y = 0;
		// Resetting the screen also wipes its function pointers, so the stubs, the geometry and
		// the mode have to be set after it.
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_init_screen_geometry(Screen_w, Screen_h, 32, -1.0f);
		gr_screen.aspect = 1.0f;
		gr_screen.mode = GraphicsAPI::OpenGL;
		backend = std::make_unique<graphicstest::RecordingBackend>();
		gr_immediate_buffer_forget();
		gr_reset_clip();
		g3_start_frame(1);
		// With the eye at the player's ship, a point to the right of the ship's nose also appears
		// right of the screen centre.
		g3_set_view_matrix(&Player_obj->pos, &Player_obj->orient, 0.75f);
		texts.clear();
		graphics::paths::PathRenderer::instance()->text_sink = [this](float x, float y, const TQX_string& text) {
			texts.push_back({x, y, text});
		};
	}
	void TearDown() override
	{
		// The sink captures this fixture while the renderer is a singleton that lives on, so it
		// must be removed before the fixture goes.
		graphics::paths::PathRenderer::instance()->text_sink = nullptr;
		target_display_list.clear();
		if (G3_count != 0) {
			// Forcing the count to 1 lets a single end call close the frame, however deep the
			// nesting was when the test stopped.
			G3_count = 1;
			g3_end_frame();
		}
		backend.reset();
		gr_screen = screen{};
		Min_warning_missile_dist = saved_min_;
		Max_warning_missile_dist = saved_max_;
		Hud_unit_multiplier = saved_unit_;
		HudDirectionTest::TearDown();
	}

	template <typename G>
	static void place(G& g)
	{
		g.initBaseResolution(Screen_w, Screen_h);
		g.initPosition(Screen_w / 2, Screen_h / 2);
	}
	void ring(HudGaugeReticleTriangle& g) const
	{
		place(g);
		g.initRadius(100)->initTriBase(6.0f)->initTriHeight(7.0f);
	}

	// The span of the recorded draws: the filled triangles, or the lines (vector strokes).
	draw_box span(bool strokes) const
	{
		draw_box b;
		for (const auto& d : backend->draws) {
			// Path draws are strokes and the rest are filled triangles; draws of the other kind
			// are skipped so that each kind can be measured alone.
			if (d.path != strokes) {
				continue;
			}
			b.x0 = std::min(b.x0, d.min_x());
			b.y0 = std::min(b.y0, d.min_y());
			b.x1 = std::max(b.x1, d.max_x());
			b.y1 = std::max(b.y1, d.max_y());
		}
		return b;
	}
	// Filled triangles, or lines: a stroke is three stencil passes.
	int count(bool strokes) const
	{
		int n = 0;
		for (const auto& d : backend->draws) {
			n += d.path == strokes ? 1 : 0;
		}
		// Nine path draws, for example, count as three lines.
		return strokes ? n / 3 : n;
	}

	// A point at dist from the player, seen straight right of the view centre.
	vec3d right_of_centre(float dist) const
	{
		// The direction is normalised, so dist is the true distance. As the direction is the same
		// for every distance, the point projects to the same place on the screen and only distance
		// effects change between cases.
		vec3d dir = vm_vec_new(0.3f, 0.0f, 1.0f);
		vm_vec_normalize(&dir);
		return Player_obj->pos + dir * dist;
	}

	struct shown_text {
		float x, y;
		TQX_string text;
	};
	std::vector<shown_text> texts;
	std::unique_ptr<graphicstest::RecordingBackend> backend;
	float saved_min_ = 0.0f, saved_max_ = 0.0f, saved_unit_ = 0.0f;
};

TEST_F(HudDirectionDrawTest, RingTrianglesPointAtTheirObjectAndFlipInsideTheRing)
{
	HudGaugeTargetTriangle target_tri;
	ring(target_tri);
	object* targetp = attacker(right_of_centre(800.0f));
	Player_ai->target_objnum = OBJ_INDEX(targetp);
	target_tri.render(0.0f, false);
	ASSERT_EQ(count(false), 1) << "the target triangle is solid";
	// Centred 104 px right of the centre, base corners 6 px above and below, tip 6 px further out.
	draw_box b = span(false);
	EXPECT_NEAR(b.x0, Centre_x + 104.0f, 0.5f);
	EXPECT_NEAR(b.x1, Centre_x + 110.0f, 0.5f);
	EXPECT_NEAR(b.y0, Centre_y - 6.0f, 0.5f);
	EXPECT_NEAR(b.y1, Centre_y + 6.0f, 0.5f);

	// Near the centre of the view the target triangle goes; the hostile triangle turns inward.
	targetp->pos = Player_obj->pos + vm_vec_new(2.0f, 0.0f, 800.0f);
	backend->draws.clear();
	target_tri.render(0.0f, false);
	EXPECT_TRUE(backend->draws.empty());

	HudGaugeHostileTriangle hostile_tri;
	ring(hostile_tri);
	// Set directly, without the search, since the gauge takes its object from this global.
	hostile_obj = targetp;
	hostile_tri.render(0.0f, false);
	EXPECT_EQ(count(false), 0) << "the hostile triangle is an outline";
	b = span(true);
	// The base is at 93 px and the tip at 87 px, the reverse of the outward triangle's 104 and
	// 110. The target lies slightly right of the centre, so the triangle stays on the right side.
	EXPECT_NEAR(b.x0, Centre_x + 93.0f - 6.0f, 1.5f) << "tip toward the centre";
	EXPECT_NEAR(b.x1, Centre_x + 93.0f, 1.5f);
	EXPECT_NEAR(b.cy(), Centre_y, 1.0f);

	// A dying target shows no triangle.
	targetp->pos = right_of_centre(800.0f);
	// The target is back where it had a triangle at the start of the test, so an empty result can
	// come only from the dying flag.
	ship_of_obj(targetp).flags.set(Ship::Ship_Flags::Dying);
	backend->draws.clear();
	target_tri.render(0.0f, false);
	EXPECT_TRUE(backend->draws.empty());
}

TEST_F(HudDirectionDrawTest, MissileTrianglesGrowTailsWithDistance)
{
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_aspect);
	HudGaugeMissileTriangles missiles;
	ring(missiles);
	struct tail_case {
		float dist;
		float tail; // pixels, -1 for none
	};
	// The expected tail is dist / 1500 of 20 px: 750 m gives 10 px and 1500 m gives 20 px. Beyond
	// that it stays at 20, and at 10 m, below the minimum of 20 m, there is none.
	for (const tail_case& c : {tail_case{10.0f, -1.0f}, tail_case{750.0f, 10.0f}, tail_case{1500.0f, 20.0f},
	                           tail_case{5000.0f, 20.0f}}) {
		SCOPED_TRACE(c.dist);
		const vec3d pos = right_of_centre(c.dist);
		const int objnum = weapon_create(&pos, &vmd_identity_matrix, 1, -1);
		ASSERT_GE(objnum, 0);
		Weapons[Objects[objnum].instance].homing_object = Player_obj;
		obj_merge_created_list();
		backend->draws.clear();
		missiles.render(0.0f, false);
		EXPECT_EQ(count(false), 1) << "a locked missile's triangle is solid";
		if (c.tail < 0.0f) {
			EXPECT_EQ(count(true), 0);
		} else {
			ASSERT_EQ(count(true), 1);
			const draw_box tail = span(true);
			// From the tip 110 px out, on along the same direction; the stroke adds half a pixel at each end.
			EXPECT_NEAR(tail.x1 - tail.x0, c.tail + 1.0f, 1.0f);
			// For 750 m the tail runs from about x 621.5 to 632.5, which is 10 px of line plus
			// half a pixel at each end.
			EXPECT_NEAR(tail.x0, Centre_x + 110.0f - 0.5f, 0.75f);
		}
		obj_delete(objnum);
		obj_merge_created_list();
	}

	// Missiles homing on anyone else are not shown; an unlocked seeker is an outline.
	const vec3d pos = right_of_centre(800.0f);
	const int other = weapon_create(&pos, &vmd_identity_matrix, 1, -1);
	Weapons[Objects[other].instance].homing_object = nullptr;
	obj_merge_created_list();
	backend->draws.clear();
	missiles.render(0.0f, false);
	EXPECT_TRUE(backend->draws.empty());
	Weapon_info[1].wi_flags.remove(Weapon::Info_Flags::Homing_aspect);
	Weapons[Objects[other].instance].homing_object = Player_obj;
	// The draws need no clearing here because the render before left none. At 800 m the missile is
	// far enough out to have a tail as well.
	missiles.render(0.0f, false);
	EXPECT_EQ(count(false), 0);
	EXPECT_GE(count(true), 3) << "three edges and the tail";
}

TEST_F(HudDirectionDrawTest, OrientationTeeShowsWhichWayTheTargetFaces)
{
	HudGaugeOrientationTee tee;
	place(tee);
	tee.initRadius(100);
	object* targetp = attacker(vm_vec_new(0.0f, 0.0f, 800.0f));
	Player_ai->target_objnum = OBJ_INDEX(targetp);
	struct facing_case {
		const char* what;
		vec3d fvec;
		float angle; // degrees on the screen from the centre, y down
	};
	// Half turned toward the player the tee stands 90 degrees times cos 45 from the right.
	const float diagonal_deg = -90.0f * std::sqrt(0.5f);
	// Facing the player puts the tee at the top, facing away at the bottom. The two diagonal cases
	// come to about -63.6 and -116.4 degrees, mirrored about the vertical.
	const facing_case cases[] = {
	    {"toward the player", vm_vec_new(0.0f, 0.0f, -1.0f), -90.0f},
	    {"away", vm_vec_new(0.0f, 0.0f, 1.0f), 90.0f},
	    {"to the right", vm_vec_new(1.0f, 0.0f, 0.0f), 0.0f},
	    {"to the left", vm_vec_new(-1.0f, 0.0f, 0.0f), 180.0f},
	    {"toward the player and right", vm_vec_new(1.0f, 0.0f, -1.0f), diagonal_deg},
	    {"toward the player and left", vm_vec_new(-1.0f, 0.0f, -1.0f), -180.0f - diagonal_deg},
	};
	for (const facing_case& c : cases) {
		SCOPED_TRACE(c.what);
		vec3d f = c.fvec;
		vm_vec_normalize(&f);
		// Passing the world's y axis as the up vector keeps the target from rolling, so only its
		// facing differs between cases.
		vm_vector_2_matrix(&targetp->orient, &f, &vmd_y_vector, nullptr);
		backend->draws.clear();
		tee.render(0.0f, false);
		ASSERT_EQ(count(true), 2) << "the crossbar and the stem";
		// The stem runs from 105 to 113 px out, the crossbar across its outer end.
		const draw_box b = span(true);
		const float dx = b.cx() - Centre_x, dy = b.cy() - Centre_y;
		float seen = std::atan2(dy, dx) * 180.0f / PI;
		// atan2 returns -180 to 180, so a tee on the left may read as -179.9 when 180 is expected.
		// Adding 360 turns that into 180.1, within the tolerance.
		if (c.angle > 170.0f && seen < 0.0f) {
			seen += 360.0f;
		}
		EXPECT_NEAR(seen, c.angle, 3.0f);
		// 109 is the middle of the stem's span from 105 to 113 px.
		EXPECT_NEAR(std::hypot(dx, dy), 109.0f, 3.0f);
	}

	ship_of_obj(targetp).flags.set(Ship::Ship_Flags::Dying);
	backend->draws.clear();
	tee.render(0.0f, false);
	EXPECT_TRUE(backend->draws.empty()) << "no tee for a dying target";
}

TEST_F(HudDirectionDrawTest, OffscreenMarkerSitsOnTheEdgeTowardTheTarget)
{
	HudGaugeOffscreen off;
	off.initBaseResolution(Screen_w, Screen_h);
	// The two maxima differ on purpose: the case straight behind expects 13, half of 16 + 10,
	// which neither maximum alone would give.
	off.initMaxTriSeperation(16.0f)->initMaxFrontSeperation(10.0f)->initTriBase(9.5f)->initTriHeight(11.0f);
	const float right = static_cast<float>(gr_screen.clip_right_unscaled);
	const float bottom = static_cast<float>(gr_screen.clip_bottom_unscaled);
	struct edge_case {
		const char* what;
		vec3d pos;
		// The cases number the edges 0 right, 1 left, 2 top and 3 bottom; -1 means the edge is not
		// checked, since a target straight behind has no clear side.
		int dir;
		float x, y;       // -1 where any place along the edge will do
		float half_sep;   // -1: worked out from the direction below
	};
	const edge_case cases[] = {
	    {"right and a little ahead", vm_vec_new(3000.0f, 0.0f, 100.0f), 0, right, Centre_y, -1.0f},
	    {"left", vm_vec_new(-3000.0f, 0.0f, 100.0f), 1, 0.0f, Centre_y, -1.0f},
	    {"above and well ahead: no gap", vm_vec_new(0.0f, 700.0f, 1000.0f), 2, Centre_x, 0.0f, 0.0f},
	    {"below", vm_vec_new(0.0f, -3000.0f, 100.0f), 3, Centre_x, bottom, -1.0f},
	    {"straight behind: the gap capped at both maxima", vm_vec_new(1.0f, 0.0f, -3000.0f), -1, -1.0f, -1.0f, 13.0f},
	};
	for (const edge_case& c : cases) {
		SCOPED_TRACE(c.what);
		vertex v;
		g3_rotate_vertex(&v, &c.pos);
		g3_project_vertex(&v);
		// A nonzero code means the projected vertex fell outside the view, which is the situation
		// calculatePosition is tested for here.
		ASSERT_NE(v.codes, 0) << "the case must be off the screen";
		vec3d pos = c.pos;
		vec2d at{};
		int dir = -1;
		float half_sep = -1.0f;
		ASSERT_TRUE(off.calculatePosition(&v, &pos, &at, &dir, &half_sep));
		EXPECT_EQ(g3_temp_points_in_use(), 0) << "clipping points are given back";
		if (c.dir >= 0) {
			EXPECT_EQ(dir, c.dir);
		}
		if (c.x >= 0.0f) {
			EXPECT_NEAR(at.x, c.x, 1.0f);
		}
		if (c.y >= 0.0f) {
			EXPECT_NEAR(at.y, c.y, 1.0f);
		}
		vec3d to_player;
		vm_vec_normalized_dir(&to_player, &Player_obj->pos, &pos);
		// The dot product is near 1 for a target straight behind and near -1 for one straight
		// ahead, so the gap widens as the target moves behind. For the first case it is about
		// -0.033, giving 0.5 * 0.967 * 10, or about 4.83 px.
		const float d = vm_vec_dot(&to_player, &Player_obj->orient.vec.fvec);
		const float want = c.half_sep >= 0.0f ? c.half_sep : 0.5f * (1.0f + d) * 10.0f;
		EXPECT_NEAR(half_sep, want, 1e-3f);
	}
}

TEST_F(HudDirectionDrawTest, OffscreenMarkerIsSkippedWhenNoClippingPointIsLeft)
{
	HudGaugeOffscreen off;
	off.initBaseResolution(Screen_w, Screen_h);
	off.initMaxTriSeperation(16.0f)->initMaxFrontSeperation(16.0f)->initTriBase(9.5f)->initTriHeight(11.0f);
	vec3d pos = vm_vec_new(3000.0f, 0.0f, 100.0f);
	vertex v;
	g3_rotate_vertex(&v, &pos);
	g3_project_vertex(&v);
	std::vector<vertex*> held;
	// Takes points until the pool returns null, so none is left for the clipping inside
	// calculatePosition.
	while (vertex* p = get_temp_point()) {
		held.push_back(p);
	}
	// A value no edge point would have, used to show that the failed call left the output alone.
	vec2d at = {-1.0f, -1.0f};
	int dir = -1;
	float half_sep = 0.0f;
	EXPECT_FALSE(off.calculatePosition(&v, &pos, &at, &dir, &half_sep)) << "the edge point is unknown";
	EXPECT_EQ(at.x, -1.0f);
	for (vertex* p : held) {
		free_temp_point(p);
	}
	// The same call with the same input succeeds once the points are back, so the shortage was
	// what made it fail.
	EXPECT_TRUE(off.calculatePosition(&v, &pos, &at, &dir, &half_sep));
	EXPECT_EQ(dir, 0);
}

TEST_F(HudDirectionDrawTest, OffscreenGaugeMarksEveryOffscreenEntryWithItsDistance)
{
	HudGaugeOffscreen off;
	off.initBaseResolution(Screen_w, Screen_h);
	off.initMaxTriSeperation(16.0f)->initMaxFrontSeperation(16.0f)->initTriBase(9.5f)->initTriHeight(11.0f);
	const vec3d offscreen_pos = vm_vec_new(3000.0f, 0.0f, 100.0f);
	const vec3d onscreen_pos = vm_vec_new(0.0f, 0.0f, 1000.0f);
	const float dist = vm_vec_mag(&offscreen_pos);
	// Each entry holds both the world position and the already projected vertex. The second one is
	// straight ahead on the screen and must add no triangles to the count below.
	for (const vec3d& p : {offscreen_pos, onscreen_pos}) {
		target_display_info entry;
		entry.target_pos = p;
		g3_rotate_vertex(&entry.target_point, &p);
		g3_project_vertex(&entry.target_point);
		gr_init_color(&entry.bracket_clr, 200, 200, 200);
		target_display_list.push_back(entry);
	}

	struct text_case {
		float unit;
		const char* want; // null: no text
	};
	// The distance is about 3001.67 m, so "3002" shows that it is rounded and not cut off. The
	// second unit scales it to 0.3, which still prints "0", while a multiplier of 0 drops the text
	// altogether.
	for (const text_case& c : {text_case{1.0f, "3002"}, text_case{0.3f / dist, "0"}, text_case{0.0f, nullptr}}) {
		SCOPED_TRACE(c.unit);
		Hud_unit_multiplier = c.unit;
		backend->draws.clear();
		texts.clear();
		off.render(0.0f, false);
		ASSERT_EQ(count(false), 2) << "two triangles for the one entry off the screen";
		const draw_box b = span(false);
		EXPECT_NEAR(b.x1, static_cast<float>(gr_screen.clip_right_unscaled) + 2.0f, 1.0f);
		// The two triangles lie evenly about the target's height, so the middle of their common
		// box is the screen's middle.
		EXPECT_NEAR(b.cy(), Centre_y, 1.0f);
		if (c.want == nullptr) {
			EXPECT_TRUE(texts.empty());
		} else {
			ASSERT_EQ(texts.size(), 1u);
			EXPECT_EQ(texts[0].text, c.want);
			EXPECT_LT(texts[0].x, b.x0) << "the distance stands inside the screen, left of the marker";
		}
	}

	// During the warp-out no marker is drawn.
	pilot_.control_mode = 1;
	backend->draws.clear();
	off.render(0.0f, false);
	EXPECT_TRUE(backend->draws.empty());
	pilot_.control_mode = PCM_NORMAL;
}

TEST_F(HudDirectionDrawTest, PreviewsDrawAtHalfScaleAndClaimTheirMouseArea)
{
	// A preview area of half the base resolution at the screen's corner.
	const int saved_coords[6] = {HC_gauge_coordinates[0], HC_gauge_coordinates[1], HC_gauge_coordinates[2],
	                             HC_gauge_coordinates[3], HC_gauge_coordinates[4], HC_gauge_coordinates[5]};
	const int saved_mode = HC_resize_mode;
	// The area is 512 by 384 at the origin, so gauges built for 1024x768 shrink to half and their
	// centre moves to (256, 192).
	const int area[6] = {0, Screen_w / 2, 0, Screen_h / 2, Screen_w / 2, Screen_h / 2};
	std::copy(std::begin(area), std::end(area), HC_gauge_coordinates);
	HC_resize_mode = GR_RESIZE_NONE;
	// Emptied first so that the later count of four covers just the gauges drawn here.
	HC_gauge_mouse_coords.clear();

	HudGaugeHostileTriangle hostile_tri;
	HudGaugeTargetTriangle target_tri;
	HudGaugeMissileTriangles missiles;
	HudGaugeOrientationTee tee;
	for (HudGaugeReticleTriangle* g : {static_cast<HudGaugeReticleTriangle*>(&hostile_tri),
	                                   static_cast<HudGaugeReticleTriangle*>(&target_tri),
	                                   static_cast<HudGaugeReticleTriangle*>(&missiles)}) {
		ring(*g);
	}
	place(tee);
	tee.initRadius(100);
	// Naming the element type lets pointers to different gauge classes convert to the base without
	// casts.
	for (HudGauge* g : std::initializer_list<HudGauge*>{&hostile_tri, &target_tri, &missiles, &tee}) {
		SCOPED_TRACE(g->getConfigId());
		backend->draws.clear();
		g->render(0.0f, true);
		ASSERT_FALSE(backend->draws.empty());
		draw_box b = span(false);
		const draw_box lines = span(true);
		// A gauge may draw filled triangles, lines or both. The kind it did not draw leaves an
		// inside-out box that drops out of the merge.
		b = {std::min(b.x0, lines.x0), std::min(b.y0, lines.y0), std::max(b.x1, lines.x1), std::max(b.y1, lines.y1)};
		// The ring of radius 100 at half scale around the preview's centre.
		const float r = std::hypot(b.cx() - Screen_w / 4.0f, b.cy() - Screen_h / 4.0f);
		// The target triangle, for example, is centred about 107 px out at full size and so about
		// 53.5 px here.
		EXPECT_GT(r, 50.0f);
		EXPECT_LT(r, 62.0f);
		const auto it = std::find_if(HC_gauge_mouse_coords.begin(), HC_gauge_mouse_coords.end(),
		                             [&](const auto& e) { return e.first == g->getConfigId(); });
		ASSERT_NE(it, HC_gauge_mouse_coords.end());
		// The claimed mouse area has to match what was drawn, with 2 px of slack for rounding and
		// stroke width.
		EXPECT_NEAR(it->second.x1, b.x0, 2.0f);
		EXPECT_NEAR(it->second.x2, b.x1, 2.0f);
		EXPECT_NEAR(it->second.y1, b.y0, 2.0f);
		EXPECT_NEAR(it->second.y2, b.y1, 2.0f);
	}
	EXPECT_EQ(HC_gauge_mouse_coords.size(), 4u) << "each preview claims an area of its own";

	HudGaugeOffscreen off;
	off.initBaseResolution(Screen_w, Screen_h);
	off.initMaxTriSeperation(16.0f)->initMaxFrontSeperation(16.0f)->initTriBase(9.5f)->initTriHeight(11.0f);
	backend->draws.clear();
	texts.clear();
	// The display list is empty in this test, so the preview has to supply its own marker and
	// sample distance.
	off.render(0.0f, true);
	EXPECT_EQ(count(false), 2);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].text, "242");

	HC_gauge_mouse_coords.clear();
	// The preview area and resize mode are globals that the fixture does not save, so the test
	// restores them itself.
	std::copy(std::begin(saved_coords), std::end(saved_coords), HC_gauge_coordinates);
	HC_resize_mode = saved_mode;
}

} // namespace
