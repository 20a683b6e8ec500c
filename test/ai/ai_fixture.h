#pragma once

// Live ships over the in-memory fighter of the ship fixture, with two warring teams, a fresh AI
// pool and a default mission profile around each case.

#include "ship/ship_instance_fixture.h"

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "vantor2/vantor2.h"

class AiShipTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_skill_ = Game_skill_level;
		saved_turning_ = Framerate_independent_turning;
		Framerate_independent_turning = false;
		Game_skill_level = 2;
		ai_level_init();
		The_mission.profile = ai_profile_t();
		Ship_info[0].max_rotvel = vm_vec_new(1.0f, 1.0f, 1.0f);
		Ship_info[0].srotation_time = 2.0f;
		flFrametime = 0.05f;
		Iff_info.assign(2, iff_info());
		Iff_info[0].attackee_bitmask = 1 << 1;
		Iff_info[1].attackee_bitmask = 1 << 0;
		// Timestamps set up to fire at once come due a moment later.
		advance(5);
	}
	void TearDown() override
	{
		Game_skill_level = saved_skill_;
		Framerate_independent_turning = saved_turning_;
		The_mission.profile = ai_profile_t();
		Iff_info.clear();
		ShipInstanceTest::TearDown();
	}

	static ai_info& ai_of(const object* objp) { return Ai_info[Ships[objp->instance].ai_index]; }

	std::vector<std::string> warnings;

  private:
	int saved_skill_ = 2;
	bool saved_turning_ = false;
};

