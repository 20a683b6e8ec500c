#pragma once

// Ships of the in-memory test model with one dock point on its front face and a four-point dock
// path leading to it, and a driver that flies a docking ship frame by frame.

#include "ai/ai_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "math/fix.h"
#include "mission/missionlog.h"
#include "physics/physics.h"

class AiDockFixture : public AiShipTest {
  protected:
	static constexpr float Frame = 0.05f;
	static fix frame_fix() { return i2f(1) / 20; }

	void SetUp() override
	{
		AiShipTest::SetUp();
		reset_ai_path_points();
		mission_log_init();
		saved_missiontime_ = Missiontime;
		Missiontime = i2f(10);
		flFrametime = Frame;
		Ship_info[0].max_speed = 50.0f;
		// Team 0 flies the ships; the traitor team is another.
		saved_traitor_ = Iff_traitor;
		Iff_traitor = 1;
		pm->n_docks = 1;
		pm->docking_bays.reset(1);
		dock_bay& bay = pm->docking_bays[0];
		bay.num_slots = 2;
		bay.type_flags = 0x7;
		bay.pnt[0] = vm_vec_new(0.0f, -1.0f, 5.0f);
		bay.pnt[1] = vm_vec_new(0.0f, 1.0f, 5.0f);
		bay.norm[0] = bay.norm[1] = vm_vec_new(0.0f, 0.0f, 1.0f);
		bay.num_spline_paths = 1;
		bay.splines.reset(1);
		bay.splines[0] = 0;
		set_paths({{vm_vec_new(0.0f, 0.0f, 120.0f), vm_vec_new(0.0f, 0.0f, 70.0f), vm_vec_new(0.0f, 0.0f, 35.0f),
		            vm_vec_new(0.0f, 0.0f, 15.0f)}});
	}
	void TearDown() override
	{
		pm->n_docks = 0;
		pm->docking_bays.reset();
		pm->n_paths = 0;
		pm->paths.reset();
		reset_ai_path_points();
		mission_log_init();
		Missiontime = saved_missiontime_;
		Iff_traitor = saved_traitor_;
		AiShipTest::TearDown();
	}

	void set_paths(std::initializer_list<std::vector<vec3d>> paths)
	{
		pm->n_paths = static_cast<int>(paths.size());
		pm->paths.reset(paths.size());
		size_t i = 0;
		for (const auto& verts : paths) {
			model_path& mp = pm->paths[i];
			snprintf(mp.name, sizeof(mp.name), "path%02d", static_cast<int>(i));
			mp.nverts = static_cast<int>(verts.size());
			mp.verts.reset(verts.size());
			for (size_t v = 0; v < verts.size(); ++v) {
				mp.verts[v].pos = verts[v];
			}
			++i;
		}
	}

	static void face(object* objp, const vec3d& dir)
	{
		vm_vector_2_matrix(&objp->orient, &dir, nullptr, nullptr);
	}

	// A docking or undocking goal on dock points 0 and 0, active in slot 0.
	static void give_dock_goal(ai_info& aip, ai_goal_mode mode)
	{
		aip.goals[0] = ai_goal();
		aip.goals[0].ai_mode = mode;
		aip.goals[0].type = ai_goal_type::EVENT_SHIP;
		aip.goals[0].flags.set(AI::Goal_Flags::Docker_index_valid).set(AI::Goal_Flags::Dockee_index_valid);
		aip.goals[0].docker.index = 0;
		aip.goals[0].dockee.index = 0;
		aip.active_goal = 0;
	}

	// One frame of the ship's docking mode and of its flight, as the AI driver and physics run it.
	static void step(object* objp)
	{
		ai_info& aip = ai_of(objp);
		Pl_objp = objp;
		AI_ci = control_info();
		ai_dock();
		const bool steered = aip.mode != AIM_DOCK || aip.submode < AIS_DOCK_2 || aip.submode == AIS_UNDOCK_3;
		if (steered) {
			physics_read_flying_controls(&objp->orient, &objp->phys_info, &AI_ci, Frame);
		}
		physics_sim(&objp->pos, &objp->orient, &objp->phys_info, nullptr, Frame);
		Missiontime += frame_fix();
		advance(static_cast<int>(Frame * 1000.0f));
	}

	// Flies the ship until done holds or a minute passes; the submode at the start of each frame.
	static std::vector<int> fly_docker(object* objp, const std::function<bool()>& done, int max_frames = 1200)
	{
		std::vector<int> stages;
		for (int f = 0; f < max_frames && !done(); ++f) {
			stages.push_back(ai_of(objp).submode);
			step(objp);
		}
		return stages;
	}

	// The values in the order they first appear.
	static std::vector<int> distinct(const std::vector<int>& values)
	{
		std::vector<int> out;
		for (const int v : values) {
			if (out.empty() || out.back() != v) {
				out.push_back(v);
			}
		}
		return out;
	}

	static int log_count(LogType type)
	{
		int n = 0;
		for (const log_entry& e : Log_entries) {
			n += e.type == type ? 1 : 0;
		}
		return n;
	}

	std::vector<std::string> calls;

  private:
	fix saved_missiontime_ = 0;
	int saved_traitor_ = 0;
};
