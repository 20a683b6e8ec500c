// The target brackets drawn by the OpenGL ES renderer at 1024x768: corner brackets around a
// ship's screen rectangle in its IFF colour with one dot per extra attacker (at most four),
// navigation squares that shrink as the player closes in, and the bracket helpers' line shapes.

#include "graphics/opengl/gl_fixture.h"

#include "ai/ai.h"
#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "hud/hudbrackets.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"

namespace {

using gltest::GlRenderer;

constexpr int Slot = 23;
constexpr int Dot = 4;
// Object 0 is the player, 1 the target and 2 to 7 the attackers.
constexpr int Target = 1;
constexpr int First_attacker = 2;
constexpr int Max_attackers = 6;

// Strong red without any green: the hostile colour passes, while white fails on its green and the
// friendly blue on its missing red.
bool red(unsigned px)
{
	return ((px >> 16) & 0xFFu) > 100 && (px & 0x00FF00u) == 0;
}

// Used where the colour does not matter; anything but black counts.
bool lit(unsigned px)
{
	return px != 0;
}

// Builds a small battle from global tables: a player at the origin, a hostile target 100 units
// ahead and up to six attackers, all using one box model.
class HudBracketsGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		model_load(nullptr);
		polymodel* pm = model_test::install_mesh_model(Slot, qmf::box(10.0f));
		// The bounding box corners are derived from the mesh limits, so the model has a real
		// extent to project onto the screen.
		model_calc_bound_box(pm->bounding_box, &pm->mins, &pm->maxs);
		saved_ship_info_ = std::move(Ship_info);
		Ship_info.clear();
		Ship_info.resize(1);
		Ship_info[0].model_num = pm->id;

		ship_obj_list_init();
		for (int i = 0; i < First_attacker + Max_attackers; ++i) {
			Objects[i].flags = {};
			Objects[i].type = OBJ_SHIP;
			Objects[i].pos = vmd_zero_vector;
			// Object, ship and AI entry share one index, so any of them can be reached from the
			// others.
			Objects[i].instance = i;
			Objects[i].orient = vmd_identity_matrix;
			Ships[i] = ship();
			Ships[i].objnum = i;
			Ships[i].ship_info_index = 0;
			Ships[i].ai_index = i;
			Ai_info[i] = ai_info();
		}
		Objects[Target].pos = vm_vec_new(0.0f, 0.0f, 100.0f);
		Ships[Target].team = 1;
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Player_ai = &Ai_info[0];
		pilot_ = player();
		Player = &pilot_;

		saved_iff_ = Iff_info;
		saved_colors_ = Iff_colors;
		Iff_info.assign(2, iff_info());
		// Each side's mask has the bit of the other side set, which makes teams 0 and 1 attack
		// each other.
		Iff_info[0].attackee_bitmask = 1 << 1;
		Iff_info[1].attackee_bitmask = 1 << 0;
		Iff_info[0].color_index = 0;
		Iff_info[1].color_index = 1;
		Iff_colors.assign(2, {});
		gr_init_alphacolor(&Iff_colors[0].first, 0, 0, 255, 255);
		gr_init_alphacolor(&Iff_colors[1].first, 255, 0, 0, 255);
		// Both colours of a pair are the same, so the tests do not depend on which of the two the
		// gauge picks.
		Iff_colors[0].second = Iff_colors[0].first;
		Iff_colors[1].second = Iff_colors[1].first;
	}
	void TearDown() override
	{
		// Entries of the display list point at the objects reset below, so the list is emptied
		// first.
		hud_target_clear_display_list();
		ship_obj_list_init();
		Player = nullptr;
		Player_ai = nullptr;
		Player_obj = nullptr;
		Player_ship = nullptr;
		for (int i = 0; i < First_attacker + Max_attackers; ++i) {
			Ships[i] = ship();
			Objects[i].type = OBJ_NONE;
			Objects[i].flags = {};
			Ai_info[i] = ai_info();
		}
		// The ship class refers to the box model, so the original classes are back before the
		// model is unloaded.
		Ship_info = std::move(saved_ship_info_);
		model_unload(Slot, 1);
		Iff_info = saved_iff_;
		Iff_colors = saved_colors_;
		GlRenderer::TearDown();
	}

	// Makes n ships attack the target: each aims at it, is in chase mode and is in the ship list.
	// It only adds to that list, so a caller that wants an exact count resets it first; n may be
	// at most Max_attackers.
	void attack_target(int n)
	{
		for (int i = 0; i < n; ++i) {
			const int objnum = First_attacker + i;
			Ai_info[objnum].target_objnum = Target;
			Ai_info[objnum].mode = AIM_CHASE;
			ship_obj_list_add(objnum);
		}
	}

	// Draws the list's one entry, the target, looking along +z from the origin; its rectangle
	// into r.
	void draw(HudGaugeBrackets& gauge, int flags, int r[4])
	{
		gr_clear();
		// Rotation and projection need an open 3D frame with its view set, so the rectangle, the
		// vertex and the gauge are all done before the frame ends.
		g3_start_frame(0);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
		object* targetp = &Objects[Target];
		// Works out the ship's rectangle separately from the gauge, so the tests can say where the
		// brackets belong.
		ASSERT_EQ(model_find_2d_bound_min(Ship_info[0].model_num, &targetp->orient, &targetp->pos, &r[0], &r[1],
		                                  &r[2], &r[3]),
		          0);
		vertex v;
		g3_rotate_vertex(&v, &targetp->pos);
		g3_project_vertex(&v);
		hud_target_clear_display_list();
		hud_target_add_display_list(targetp, &v, &targetp->pos, 0, nullptr, nullptr, flags);
		gauge.render(0.016f);
		g3_end_frame();
	}

	// Vertical lines at a whole x land on either pixel next to it.
	static bool red_column(int x, int y) { return red(pixel(x, y)) || red(pixel(x - 1, y)); }

	player pilot_;
	TQX_vector<ship_info> saved_ship_info_;
	TQX_vector<iff_info> saved_iff_;
	TQX_vector<std::pair<color, color>> saved_colors_;
};

// The base resolution equals the screen, so gauge units are pixels here. The minimum sizes, 20 for
// targets and 12 for subsystems, are the numbers the tests below count on.
HudGaugeBrackets make_gauge()
{
	HudGaugeBrackets gauge;
	gauge.initBaseResolution(1024, 768);
	gauge.initMinTargetBoxSizes(20, 20)->initMinSubTargetBoxSizes(12, 12);
	return gauge;
}

TEST_F(HudBracketsGl, AShipIsBracketedInItsColourWithOneDotPerExtraAttacker)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	images.put("data/hud/testdot.png", imgtest::png(imgtest::image::solid(Dot, Dot, 0xFFFFFFFFu)));
	HudGaugeBrackets gauge = make_gauge();
	gauge.initBitmaps("testdot");
	ASSERT_GE(gauge.attacking_dot, 0);

	// Attackers of the hostile target, on the player's side; one of them stands for the player.
	struct dots_case {
		int attackers;
		int dots;
	};
	// One attacker is taken off for the player and the rest is capped at four: 6 gives 5, shown as
	// 4; 3 gives 2; 1 gives none.
	for (const dots_case c : {dots_case{6, 4}, dots_case{3, 2}, dots_case{1, 0}}) {
		SCOPED_TRACE(c.attackers);
		// Attackers of the previous case still aim at the target, but only ships in this list are
		// counted.
		ship_obj_list_init();
		attack_target(c.attackers);
		int r[4];
		draw(gauge, TARGET_DISPLAY_DIST | TARGET_DISPLAY_DOTS, r);
		// The brackets stand 5 pixels outside the ship's rectangle on every side.
		const int x1 = r[0] - 5, y1 = r[1] - 5, x2 = r[2] + 5, y2 = r[3] + 5;
		// The width counts both edge columns: a rectangle from 10 to 19 is 10 wide.
		EXPECT_EQ(Hud_target_w, r[2] + 1 - r[0]);
		EXPECT_TRUE(red(pixel(x1, y1))) << "top left corner";
		EXPECT_TRUE(red(pixel(x2 - 2, y2))) << "bottom right corner, across";
		EXPECT_TRUE(red_column(x2, y2 - 2)) << "bottom right corner, up";
		EXPECT_TRUE(red_column(x1, y1 + 2)) << "top left corner, down";
		EXPECT_TRUE(red(pixel(x1 + 2, y2))) << "arm along the bottom";
		EXPECT_FALSE(lit(pixel((x1 + x2) / 2, y1))) << "the arms stop short of the middle";
		EXPECT_FALSE(lit(pixel((x1 + x2) / 2, (y1 + y2) / 2)));

		// Four dots start 3 pixels higher than a shorter column does.
		const int top = c.dots == 4 ? y1 - 3 : y1;
		for (int i = 0; i < 5; ++i) {
			// Dots are 4 pixels with a gap of 2, so the probes step by 6 and hit each dot's
			// centre. The fifth probe shows that nothing follows the fourth dot.
			const unsigned px = pixel(x2 + 3 + Dot / 2, top + i * (Dot + 2) + Dot / 2);
			EXPECT_EQ(red(px), i < c.dots) << "dot " << i;
		}
	}
}

TEST_F(HudBracketsGl, AFriendlyTargetCountsEveryAttackerAndADyingTargetIsNotBracketed)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	images.put("data/hud/testdot.png", imgtest::png(imgtest::image::solid(Dot, Dot, 0xFFFFFFFFu)));
	HudGaugeBrackets gauge = make_gauge();
	gauge.initBitmaps("testdot");

	// A target on the player's own side, attacked by one hostile.
	Ships[Target].team = 0;
	Ships[First_attacker].team = 1;
	// With a target on the player's side nobody is taken off for the player, so a single attacker
	// gives one dot.
	attack_target(1);
	int r[4];
	draw(gauge, TARGET_DISPLAY_DOTS, r);
	// The brackets and dots are blue for this side, so the check is lit() and not red().
	EXPECT_TRUE(lit(pixel(r[2] + 5 + 3 + Dot / 2, r[1] - 5 + Dot / 2))) << "one dot";

	// Being the player's current target does not save a dying ship's brackets; corner and dot must
	// both be gone.
	Player_ai->target_objnum = Target;
	Ships[Target].flags.set(Ship::Ship_Flags::Dying);
	draw(gauge, TARGET_DISPLAY_DOTS, r);
	EXPECT_FALSE(lit(pixel(r[0] - 5, r[1] - 5)));
	EXPECT_FALSE(lit(pixel(r[2] + 5 + 3 + Dot / 2, r[1] - 5 + Dot / 2)));
}

TEST_F(HudBracketsGl, TheTargetedSubsystemGetsASquareInSightAndADiamondOutOfSight)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeBrackets gauge = make_gauge();
	model_subsystem info;
	info.subobj_num = -1;
	// Far too small to fill the minimum square at this distance, so the size checked below is the
	// minimum of 12.
	info.radius = 0.1f;
	ship_subsys subsys;
	subsys.system_info = &info;
	subsys.parent_objnum = Target;
	subsys.current_hits = 10.0f;
	Player_ai->target_objnum = Target;
	Player_ai->targeted_subsys = &subsys;
	Player_ai->targeted_subsys_parent = Target;

	// On the face turned to the player, then on the far face; the small sphere is widened to the
	// minimum square around the subsystem's point.
	struct subsys_case {
		float z;
		int in_sight;
	};
	// The target stands at z = 100, so the points are at 90, on the near face, and at 110, behind
	// the box as seen from the origin.
	for (const subsys_case c : {subsys_case{-10.0f, 1}, subsys_case{10.0f, 0}}) {
		SCOPED_TRACE(c.z);
		info.pnt = vm_vec_new(0.0f, 0.0f, c.z);
		g3_start_frame(0);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
		int coords[4] = {};
		graphics::line_draw_list lines;
		// Returns 1 when the point is in sight, 0 when something hides it and -1 when it cannot be
		// projected; coords receives the square's corners.
		EXPECT_EQ(draw_subsys_brackets(&lines, &subsys, 12, 12, true, true, coords), c.in_sight);
		EXPECT_EQ(coords[2] - coords[0], 12);
		EXPECT_EQ(coords[3] - coords[1], 12);
		// Two vertices make a line: the square has 8 lines, two at each corner, and the diamond
		// 10.
		EXPECT_EQ(lines.num_vertices(), c.in_sight ? 16u : 20u) << "square or diamond";
		lines.flush();
		g3_end_frame();

		// Set to a value that neither case expects, so the result has to come from the gauge's own
		// drawing.
		Hud_subsys_in_view = -1;
		int r[4];
		draw(gauge, TARGET_DISPLAY_SUBSYS, r);
		EXPECT_EQ(Hud_subsys_in_view, c.in_sight);
	}

	// Behind the eye it cannot be bracketed.
	Objects[Target].pos = vm_vec_new(0.0f, 0.0f, -100.0f);
	g3_start_frame(0);
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	graphics::line_draw_list lines;
	// Without a coordinate array the function must still work. It returns before adding any lines.
	EXPECT_EQ(draw_subsys_brackets(&lines, &subsys, 12, 12, true, true, nullptr), -1);
	EXPECT_EQ(lines.num_vertices(), 0u);
	g3_end_frame();
	// The subsystem is a local variable, so the global AI entry must let go of it before the test
	// ends.
	Player_ai->targeted_subsys = nullptr;
}

TEST_F(HudBracketsGl, AMissingDotBitmapIsReported)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeBrackets gauge = make_gauge();
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	gauge.initBitmaps("nodot");
	// Detached before the checks, as the recorder points at a local vector.
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(gauge.attacking_dot, -1);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Cannot load hud ani: nodot"), std::string::npos);
}

TEST_F(HudBracketsGl, NavigationSquaresShrinkAsThePlayerClosesIn)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeBrackets gauge = make_gauge();
	color white;
	gr_init_alphacolor(&white, 255, 255, 255, 255);
	// Only the screen position is filled in, as if the point had already been projected; the
	// distance comes from the separate world position.
	vertex point{};
	point.screen.x = 512.0f;
	point.screen.y = 384.0f;

	struct nav_case {
		float dist;
		int half;
	};
	// The half sizes fit 15 * dist / 1000, cut to a whole number and kept between 4 and 15: 500
	// gives 7.5, so 7, and 100 gives 1.5, raised to 4.
	for (const nav_case c : {nav_case{2000.0f, 15}, nav_case{1000.0f, 15}, nav_case{500.0f, 7}, nav_case{100.0f, 4},
	                         nav_case{20.0f, 4}}) {
		SCOPED_TRACE(c.dist);
		const vec3d nav = vm_vec_new(0.0f, 0.0f, c.dist);
		gauge.renderNavBrackets(&nav, &point, &white, "Nav 1");
		ASSERT_EQ(gauge.line_draw_list.num_vertices(), 16u) << "eight arms";
		// The first vertex is the top left corner. It can be read here because the lines stay in
		// the gauge's list until they are flushed.
		EXPECT_EQ(gauge.line_draw_list.vertex_at(0).position[0], 512.0f - c.half);
		EXPECT_EQ(gauge.line_draw_list.vertex_at(0).position[1], 384.0f - c.half);
		// Empties the list so the next case counts only its own lines.
		gauge.line_draw_list.flush();
	}

	// Sizes are in the gauge's base pixels: a 640x480 layout is scaled up to the screen.
	gauge.initBaseResolution(640, 480);
	const vec3d nav = vm_vec_new(0.0f, 0.0f, 500.0f);
	gauge.renderNavBrackets(&nav, &point, &white, nullptr);
	ASSERT_EQ(gauge.line_draw_list.num_vertices(), 16u);
	// The centre 512, 384 is 320, 240 in the 640x480 layout. Taking off 7 there and scaling by 1.6
	// gives 500.8 and 372.8, with one pixel allowed for rounding.
	EXPECT_NEAR(gauge.line_draw_list.vertex_at(0).position[0], (320 - 7) * 1.6f, 1.0f);
	EXPECT_NEAR(gauge.line_draw_list.vertex_at(0).position[1], (240 - 7) * 1.6f, 1.0f);
	gauge.line_draw_list.flush();
}

TEST_F(HudBracketsGl, SmallRectanglesGrowToTheMinimumAndOnesFillingTheViewAreLeftOut)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeBrackets gauge = make_gauge();
	gr_set_color(255, 255, 255);
	struct rect_case {
		int x1, y1, x2, y2, correction;
		size_t vertices;
		int left, top;
	};
	// The first rectangle is centred on 502, 382 and grows to 20 by 20, so its corner is 492, 372.
	// A correction of 3 then moves that out to 489, 369. The third is large enough to stay as it
	// is. The last three cover the whole screen, lie left of it and lie below it.
	for (const rect_case c : {rect_case{500, 380, 504, 384, 0, 16, 492, 372},
	                          rect_case{500, 380, 504, 384, 3, 16, 489, 369},
	                          rect_case{400, 300, 600, 500, 0, 16, 400, 300},
	                          rect_case{-10, -10, 1100, 800, 0, 0, 0, 0},
	                          rect_case{-50, 100, -20, 200, 0, 0, 0, 0},
	                          rect_case{100, 800, 200, 900, 0, 0, 0, 0}}) {
		SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
		gauge.renderBoundingBrackets(c.x1, c.y1, c.x2, c.y2, c.correction, c.correction, 0.0f, -1, 0);
		// An assertion, so that vertex 0 is not read when the list has a different length than
		// expected.
		ASSERT_EQ(gauge.line_draw_list.num_vertices(), c.vertices);
		if (c.vertices > 0) {
			EXPECT_EQ(gauge.line_draw_list.vertex_at(0).position[0], c.left);
			EXPECT_EQ(gauge.line_draw_list.vertex_at(0).position[1], c.top);
		}
		gauge.line_draw_list.flush();
	}
}

TEST_F(HudBracketsGl, BracketHelpersDrawTheirArms)
{
	ASSERT_TRUE(start(1024, 768));
	graphics::line_draw_list lines;
	gr_set_color(255, 255, 255);

	// Empty or inverted rectangles draw nothing; one off the screen's left keeps its right arms.
	draw_brackets_square(&lines, 10, 10, 10, 50, GR_RESIZE_NONE);
	// Here the bottom edge lies above the top one; the call before has no width, as both its x
	// values are 10.
	draw_brackets_square(&lines, 10, 50, 50, 10, GR_RESIZE_NONE);
	EXPECT_EQ(lines.num_vertices(), 0u);
	draw_brackets_square(&lines, -100, 10, -2, 50, GR_RESIZE_NONE);
	EXPECT_EQ(lines.num_vertices(), 8u) << "the left arms and the right horizontal arms are gone";
	lines.flush();

	struct shape_case {
		bool diamond;
		bool thick;
		size_t vertices;
	};
	// Thick brackets have twice as many lines, 16 instead of 8.
	for (const shape_case c : {shape_case{false, false, 16}, shape_case{false, true, 32}, shape_case{true, false, 20}}) {
		if (c.diamond) {
			draw_brackets_diamond_quick(&lines, 100, 100, 180, 140);
		} else {
			draw_brackets_square_quick(&lines, 100, 100, 180, 140, c.thick);
		}
		EXPECT_EQ(lines.num_vertices(), c.vertices);
		lines.flush();
	}

	// The diamond's top arms start an eighth of the width and height from the top corner.
	draw_brackets_diamond_quick(&lines, 100, 100, 180, 140);
	// The rectangle is 80 by 40, so the offsets are 10 and 5, and the top corner is at the middle
	// of the upper edge, x = 140.
	EXPECT_EQ(lines.vertex_at(0).position[0], 140.0f - 10.0f);
	EXPECT_EQ(lines.vertex_at(0).position[1], 100.0f + 5.0f);
	EXPECT_EQ(lines.vertex_at(1).position[0], 140.0f);
	EXPECT_EQ(lines.vertex_at(1).position[1], 100.0f);
	lines.flush();
	// The diamond flushed just above has its top corner at 140, 100, the very pixel the last check
	// needs dark, so the screen is cleared first.
	gr_clear();
	draw_brackets_square_quick(&lines, 100, 100, 180, 140);
	// The lines reach the screen only when the list is flushed, so this has to come before reading
	// pixels.
	lines.flush();
	EXPECT_TRUE(lit(pixel(100, 100)));
	// Ten pixels along the bottom edge is still on the arm, while the middle of the top edge lies
	// in the gap between two arms.
	EXPECT_TRUE(lit(pixel(110, 140)));
	EXPECT_FALSE(lit(pixel(140, 100)));
}

} // namespace
