/*
 * Checks which objects the render passes pick, in what order they are drawn and which renderer
 * state they set. Tests place objects in the pool with add or add_laser, run a pass and then read
 * its traces: the Was_rendered flag, a ship's shield hit count, the batch count or the calls noted
 * by a CallRecorder. That recorder is made just before the pass so that setup calls stay out of
 * it. The camera, screen, weapon and ship tables are globals which SetUp fills inside an open 3D
 * frame and TearDown clears after ending it.
 */
#include "graphics/recording_backend.h"
#include "model/model_helpers.h"
#include "object_fixture.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "model/modelrender.h"
#include "object/objectsort.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "scripting/render_hooks.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include "../render/call_recorder.h"

namespace {

using object_test::PoolTest;
using render_test::CallRecorder;

// The eye at the origin looking down +z on an 800x600 screen, inside a 3D frame.
class RenderQueueTest : public PoolTest {
  protected:
	void SetUp() override
	{
		PoolTest::SetUp();
		gr_screen.max_w = 800;
		gr_screen.max_h = 600;
		gr_screen.clip_width = 800;
		gr_screen.clip_height = 600;
		gr_screen.aspect = 1.0f;
		// The backend comes before the 3D frame is started and outlives it in TearDown, so the
		// frame's calls have somewhere to go.
		backend = std::make_unique<graphicstest::RecordingBackend>();
		g3_start_frame(0);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, VIEWER_ZOOM_DEFAULT);
		Weapon_info.assign(1, weapon_info());
		Ship_info.clear();
		// Three classes match the instance % 3 choice made in add.
		Ship_info.resize(3);
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Escapepod);
		}
		for (auto& w : Weapons) {
			w = weapon();
		}
		effect_ships.clear();
		Cmdline_dis_weapons = 0;
		Viewer_obj = nullptr;
		Viewer_mode = 0;
		Qmf_objects.clear();
	}
	void TearDown() override
	{
		g3_end_frame();
		// The hook is global and its actions capture locals of the test by reference, which no
		// longer exist at this point.
		scripting::hooks::OnObjectRender->clearActions();
		Cmdline_dis_weapons = 0;
		Weapon_info.clear();
		Ship_info.clear();
		effect_ships.clear();
		Viewer_obj = nullptr;
		Qmf_objects.clear();
		backend.reset();
		PoolTest::TearDown();
	}
	// The render-state slots note their calls.
	std::unique_ptr<graphicstest::RecordingBackend> backend;

	// Creates a renderable object as essential. A ship needs a real instance, because the index
	// goes straight into Ships; the default of -1 suits types without such a record.
	static object& add(ubyte type, const vec3d& pos, float radius = 1.0f, int instance = -1)
	{
		const int objnum = obj_create(type, -1, instance, nullptr, &pos, radius, {Object::Object_Flags::Renders}, true);
		if (type == OBJ_SHIP) {
			Ships[instance].objnum = objnum;
			// A class set by the test before the call is kept. Otherwise instances 0, 1 and 2 get
			// classes 0, 1 and 2, and instance 3 starts again at 0.
			if (Ships[instance].ship_info_index < 0) {
				Ships[instance].ship_info_index = instance % 3;
			}
			// A drawn ship turns its recorded shield hits into effects and clears its count.
			Ships[instance].shield_hits = 1;
		}
		return Objects[objnum];
	}

	// Rewrites weapon class 0 and weapon 0 on each call, so a second laser would change the first.
	// Tests use one at a time.
	static object& add_laser(const vec3d& pos, float radius, float length, bool by_frametime)
	{
		Weapon_info[0].render_type = WRT_LASER;
		Weapon_info[0].laser_length = length;
		Weapon_info[0].laser_head_radius = 1.0f;
		Weapon_info[0].laser_length_by_frametime = by_frametime;
		Weapons[0].weapon_info_index = 0;
		return add(OBJ_WEAPON, pos, radius, 0);
	}

	static bool drawn(const object& o) { return o.flags[Object::Object_Flags::Was_rendered]; }
};

TEST_F(RenderQueueTest, ViewConeKeepsWhatMayBeSeen)
{
	struct Case {
		const char* what;
		vec3d pos;
		float radius;
		bool visible;
	};
	// The objects differ in position and radius. At z = 100, the one at -80 reaches -75 and so
	// crosses the edge at -77; the one at -90 gets only to -85. Behind the eye, -5 with a radius
	// of 10 reaches z = 5.
	const Case cases[] = {
		{"ahead", vm_vec_new(0, 0, 100), 1, true},
		{"behind", vm_vec_new(0, 0, -100), 1, false},
		{"far left", vm_vec_new(-1000, 0, 10), 1, false},
		{"far above", vm_vec_new(0, 1000, 10), 1, false},
		{"around the eye", vm_vec_new(0, 0, -0.5f), 2, true},
		{"behind but reaching forward", vm_vec_new(0, 0, -5), 10, true},
		// The left edge is at x = -77 at this depth (60 degrees high, 4:3 wide).
		{"left edge straddled", vm_vec_new(-80, 0, 100), 5, true},
		{"just past the left edge", vm_vec_new(-90, 0, 100), 5, false},
	};
	for (const auto& c : cases) {
		// A fireball is measured by its radius, unlike a laser bolt.
		object& o = add(OBJ_FIREBALL, c.pos, c.radius);
		EXPECT_EQ(obj_in_view_cone(&o), c.visible) << c.what;
		obj_delete(OBJ_INDEX(&o));
	}
}

TEST_F(RenderQueueTest, LaserViewSizeIsItsLength)
{
	// 20 behind the eye: only a length of more than 20 reaches into the view.
	const vec3d behind = vm_vec_new(0, 0, -20);
	EXPECT_TRUE(obj_in_view_cone(&add_laser(behind, 0.1f, 30.0f, false)));
	// The next laser reuses weapon 0, so the old object is removed first.
	obj_delete_all();
	// A radius of 50 would easily reach past the eye, but the length of 10 falls short of 20.
	EXPECT_FALSE(obj_in_view_cone(&add_laser(behind, 50.0f, 10.0f, false))) << "radius must not count";
	obj_delete_all();
	flFrametime = 0.5f;
	EXPECT_FALSE(obj_in_view_cone(&add_laser(behind, 0.1f, 30.0f, true))) << "30 x 0.5 + 1 is short of 20";
	obj_delete_all();
	// 60 x 0.5 + 1 is 31, more than the 20 needed.
	EXPECT_TRUE(obj_in_view_cone(&add_laser(behind, 0.1f, 60.0f, true)));
	// The frame time is a global that other tests read.
	flFrametime = 0.0f;
}

TEST_F(RenderQueueTest, PassQueuesVisibleObjectsAndHoldsBackShaderEffects)
{
	object& seen = add(OBJ_SHIP, vm_vec_new(0, 0, 50), 1, 0);
	object& hidden = add(OBJ_SHIP, vm_vec_new(0, 0, -50), 1, 1);
	// In view like the first ship, but its running shader effect keeps it out of this pass and
	// puts it on effect_ships instead.
	object& effect = add(OBJ_SHIP, vm_vec_new(0, 0, 60), 1, 2);
	Ships[2].shader_effect_timestamp = _timestamp(1000);
	object& shot = add_laser(vm_vec_new(0, 0, 30), 0.1f, 1.0f, false);
	Weapon_info[0].laser_bitmap.first_frame = 3; // a side bitmap: the bolt reaches the batches
	// The batch count isn't known to start at zero, so the difference is compared.
	const size_t queued_before = batching_queued_count();
	// Stands where the visible ship stands but lacks the Renders flag, so that flag alone keeps it
	// out.
	const int no_render = obj_create(OBJ_FIREBALL, -1, -1, nullptr, &seen.pos, 1.0f, {}, true);

	CallRecorder rec;
	obj_render_queue_all();

	// The drawn ship has used up its hit. The one behind the eye keeps its 1, which shows that its
	// draw was not reached.
	EXPECT_EQ(Ships[seen.instance].shield_hits, 0);
	EXPECT_EQ(Ships[hidden.instance].shield_hits, 1);
	EXPECT_EQ(batching_queued_count() - queued_before, 1u) << "the laser bolt";
	EXPECT_TRUE(drawn(shot));
	EXPECT_TRUE(drawn(seen));
	EXPECT_FALSE(drawn(hidden));
	EXPECT_FALSE(drawn(effect));
	EXPECT_FALSE(drawn(Objects[no_render]));
	ASSERT_EQ(effect_ships.size(), 1u);
	EXPECT_EQ(effect_ships[0], &effect);
	// Opaque draws go to the deferred buffers, the rest after lighting is resolved.
	// Each pass of the draw list ends by switching the alpha mask off.
	EXPECT_TRUE(rec.in_order({"gr_deferred_lighting_begin", "gr_alpha_mask_set 0",
	                          "gr_deferred_lighting_end", "gr_alpha_mask_set 0",
	                          "gr_alpha_mask_set 0"}))
	    << rec.dump();
}

TEST_F(RenderQueueTest, DisabledWeaponsAreSkippedButCountAsPassed)
{
	object& shot = add_laser(vm_vec_new(0, 0, 30), 0.1f, 1.0f, false);
	Cmdline_dis_weapons = 1;
	CallRecorder rec;
	obj_render_queue_all();
	// The switch takes effect before the weapon's renderer is called, while the flag is still set
	// on the object.
	EXPECT_EQ(rec.count_prefix("weapon_render"), 0);
	EXPECT_TRUE(drawn(shot));
}

TEST_F(RenderQueueTest, ScriptOverrideKeepsTheEngineFromDrawingOneObject)
{
	object& scripted = add(OBJ_SHIP, vm_vec_new(0, 0, 50), 1, 0);
	object& plain = add(OBJ_SHIP, vm_vec_new(0, 0, 70), 1, 1);
	std::vector<const object*> hook_saw;
	// Stays true only if a scene was set in each hook call, since the results are joined with a
	// logical and.
	bool scene_set = true;
	scripting::hooks::OnObjectRender->addAction([&](const auto& cond, const scripting::HookVariableList& vars) {
		hook_saw.push_back(cond.drawn_from_objp);
		scene_set = scene_set && scripting::api::Current_scene != nullptr;
		// The first hook variable carries the same object as the condition.
		EXPECT_EQ(std::get<object*>(vars.at(0).value), cond.drawn_from_objp);
	});
	// True for one object, so the engine skips its own drawing there and handles the other as
	// usual.
	scripting::hooks::OnObjectRender->addOverride(
	    [&](const auto& cond, const scripting::HookVariableList&) { return cond.drawn_from_objp == &scripted; });

	CallRecorder rec;
	obj_render_queue_all();

	// The hook runs for both, including the object whose drawing is overridden.
	EXPECT_EQ(hook_saw, (std::vector<const object*>{&scripted, &plain}));
	EXPECT_TRUE(scene_set);
	EXPECT_EQ(scripting::api::Current_scene, nullptr);
	// The untouched hit count proves that the engine did not draw the scripted ship.
	EXPECT_EQ(Ships[scripted.instance].shield_hits, 1);
	EXPECT_EQ(Ships[plain.instance].shield_hits, 0);
}

TEST_F(RenderQueueTest, TypesWithoutARendererAreFatalAndDeadObjectsSilent)
{
	model_draw_list scene;
	object& o = add(OBJ_FIREBALL, vm_vec_new(0, 0, 10));
	for (const int type : {OBJ_OBSERVER, OBJ_START, OBJ_COUNTERMEASURE, OBJ_POINT, OBJ_WING, 18}) {
		o.type = type;
		// The previous round left the mark set, so it comes off before the live case is tried.
		o.flags.remove(Object::Object_Flags::Should_be_dead);
		EXPECT_THROW(obj_queue_render(&o, &scene), os::dialogs::ErrorException) << int(type);
		o.flags.set(Object::Object_Flags::Should_be_dead);
		EXPECT_NO_THROW(obj_queue_render(&o, &scene)) << int(type);
	}
	o.flags.remove(Object::Object_Flags::Should_be_dead);
	// These types are accepted but draw nothing here, so the recorder must stay empty.
	for (const int type : {OBJ_WAYPOINT, OBJ_GHOST, OBJ_BEAM}) {
		o.type = type;
		CallRecorder rec;
		EXPECT_NO_THROW(obj_queue_render(&o, &scene));
		EXPECT_TRUE(rec.calls.empty()) << int(type);
	}
	// The real type is put back before the object is deleted, as deletion depends on it.
	o.type = OBJ_FIREBALL;
}

TEST_F(RenderQueueTest, TechRoomModelFlags)
{
	using F = Object::Raw_Qmf_Flags;
	struct Case {
		std::vector<F> flags;
		uint model_flags;
		uint debug_flags;
	};
	const Case cases[] = {
		{{}, 0x402000, 0},
		{{F::Render_without_light, F::Glowmaps_disabled}, 0x402000 | 0x100 | 0x8000000, 0},
		{{F::Draw_as_wireframe, F::Render_full_detail}, 0x402000 | 0x4000280 | 0x10000000, 0},
		{{F::Render_without_diffuse, F::Render_without_glowmap, F::Render_without_normalmap}, 0x402000, 0x2a0},
		{{F::Render_without_ambientmap, F::Render_without_specmap, F::Render_without_reflectmap,
		  F::Render_without_heightmap},
		 0x402000,
		 0x2840},
	};
	model_test::install_mesh_model(7, qmf::box(1.0f));
	for (const auto& c : cases) {
		// A fresh record for each case keeps flags from carrying over.
		raw_qmf_obj qmf;
		qmf.model_num = 7;
		for (const F f : c.flags) {
			qmf.flags.set(f);
		}
		Qmf_objects[42] = qmf;
		// The instance is the key into Qmf_objects, so the entry has to be there before the object
		// is rendered.
		object& o = add(OBJ_RAW_QMF, vm_vec_new(1, 2, 3), 1.0f, 42);
		model_draw_list scene;
		scene.init();
		raw_qmf_render(&o, &scene);
		// The flags reach the queue: lighting off shows in the material of the one draw.
		ASSERT_EQ(scene.num_draws(), 1u);
		// The 0x100 bit goes with Render_without_light. It is set in the second case, which
		// expects an unlit material; the others expect a lit one.
		EXPECT_EQ(scene.draw_in_order(0).render_material.is_lit(), !(c.model_flags & 0x100));
		obj_delete(OBJ_INDEX(&o));
	}
	model_unload(7, 1);
}

TEST_F(RenderQueueTest, SortedPassGroupsByModelFarthestFirstAndEffectsLast)
{
	Ship_info[0].model_num = 5;
	Ship_info[1].model_num = 2;
	Ship_info[2].model_num = 5;
	Ship_info[2].flags.set(Ship::Info_Flags::Show_ship_model);
	for (int i = 0; i < 3; i++) {
		Ships[i].ship_info_index = i;
	}
	object& near5 = add(OBJ_SHIP, vm_vec_new(0, 0, 20), 1, 0);
	object& model2 = add(OBJ_SHIP, vm_vec_new(0, 0, 10), 1, 1);
	// Set before add so that this ship gets class 0 and shares model 5 with the near one.
	Ships[3].ship_info_index = 0;
	object& far5 = add(OBJ_SHIP, vm_vec_new(0, 0, 90), 1, 3);
	object& boom = add(OBJ_FIREBALL, vm_vec_new(0, 0, 30));
	object& own = add(OBJ_SHIP, vm_vec_new(0, 0, 5), 1, 2);
	// Makes the third ship the viewer's own, which is kept out of the sorted order.
	Viewer_obj = &own;

	std::vector<object*> order;
	bool viewer_last = false;
	// The callback collects the objects instead of drawing them, which leaves the order to
	// compare.
	obj_render_all([&](object* o) { order.push_back(o); }, &viewer_last);

	// Model 2 comes first although it is nearer. Within model 5 the ship at 90 precedes the one at
	// 20, and the fireball at 30 follows both because effects come after models.
	EXPECT_EQ(order, (std::vector<object*>{&model2, &far5, &near5, &boom}));
	// The viewer's ship is missing from the order and is reported through this flag instead.
	EXPECT_TRUE(viewer_last);
	EXPECT_TRUE(drawn(own));
	EXPECT_TRUE(Sorted_objects.empty());
}

} // namespace

namespace {

// The renderer state calls of a recording, in order.
std::vector<std::string> state_calls(const CallRecorder& rec)
{
	std::vector<std::string> out;
	for (const auto& c : rec.calls) {
		for (const char* prefix : {"gr_zbuffer_set", "gr_zbias", "gr_set_cull", "gr_set_fill_mode", "gr_clear_states"}) {
			// Searching backwards from position 0 can match only at the start. None of the
			// prefixes begins another, so a call is added at most once.
			if (c.rfind(prefix, 0) == 0) {
				out.push_back(c);
			}
		}
	}
	return out;
}

TEST_F(RenderQueueTest, StateResetsKeepTheirOrder)
{
	const std::string read = "gr_zbuffer_set " + std::to_string(ZBUFFER_TYPE_READ);
	{
		// The block ends this recording before the ship is added. The pool is empty, so the states
		// are set even when there is nothing to draw.
		CallRecorder rec;
		obj_render_queue_all();
		const std::vector<std::string> expected = {
			read, "gr_zbias 0", "gr_set_cull 0", "gr_clear_states", "gr_set_fill_mode 2", // after the opaque draws
			read,                                                                        // before lighting reset
			read, "gr_zbias 0", "gr_set_cull 0", "gr_set_fill_mode 2", "gr_clear_states", // at the end
		};
		EXPECT_EQ(state_calls(rec), expected) << rec.dump();
	}
	object& ship = add(OBJ_SHIP, vm_vec_new(0, 0, 50), 1, 0);
	CallRecorder rec;
	obj_render(&ship);
	// A single draw has its own order: bias and culling come before the depth mode, and the fill
	// mode is set before the states are cleared.
	const std::vector<std::string> expected = {"gr_zbias 0", "gr_set_cull 0", read, "gr_set_fill_mode 2",
	                                           "gr_clear_states"};
	EXPECT_EQ(state_calls(rec), expected) << rec.dump();
}

} // namespace
