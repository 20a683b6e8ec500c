/*
 * Pulls the trigger of a secondary bank once per case, runs ship frames until the volley is over,
 * and compares the missiles launched, the ammo left and the volley counters.
 */
#include "ship_instance_fixture.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

namespace {

using ShipVolleyTest = ShipInstanceTest;

struct VolleyCase {
	const char* what;
	Weapon::Info_Flags kind;
	int per_pull;
	int ammo;
	// The smaller of the volley size and the ammo: 6 per pull with 3 missiles left gives 3.
	int expected;
};

// One trigger pull starts the volley and launches nothing; the ship frame then flies it missile
// by missile, and a bank that runs dry ends it after the missile in flight.
TEST_F(ShipVolleyTest, ATriggerPullFliesTheWholeVolley)
{
	const VolleyCase cases[] = {
	    {"swarm", Weapon::Info_Flags::Swarm, 6, 40, 6},
	    {"corkscrew", Weapon::Info_Flags::Corkscrew, 4, 40, 4},
	    {"swarm, dry bank", Weapon::Info_Flags::Swarm, 6, 3, 3},
	    {"corkscrew, dry bank", Weapon::Info_Flags::Corkscrew, 4, 2, 2},
	};
	flFrametime = 0.01f;
	for (const VolleyCase& c : cases) {
		SCOPED_TRACE(c.what);
		weapon_info& wip = Weapon_info[1];
		// The weapon class is shared by the cases, so a kind left over from the previous one has
		// to be cleared.
		wip.wi_flags.remove(Weapon::Info_Flags::Swarm);
		wip.wi_flags.remove(Weapon::Info_Flags::Corkscrew);
		wip.wi_flags.set(c.kind);
		wip.swarm_count = static_cast<short>(c.per_pull);
		wip.cs_num_fired = c.per_pull;
		// The 200 frames of 0.01 s last 2 s, so this 5 s delay is still running at the final pull.
		wip.fire_wait = 5.0f;
		wip.energy_consumed = 0.0f;
		object* objp = create();
		ship& s = ship_of_obj(objp);
		s.weapons.secondary_bank_ammo[0] = c.ammo;

		EXPECT_EQ(ship_fire_secondary(objp), 1);
		EXPECT_EQ(weapons_of(objp), 0);
		for (int frame = 0; frame < 200; ++frame) {
			ship_process_post(objp, 0.01f);
			advance(10);
		}
		EXPECT_EQ(weapons_of(objp), c.expected);
		EXPECT_EQ(s.weapons.secondary_bank_ammo[0], c.ammo - c.expected);
		EXPECT_EQ(s.num_swarm_missiles_to_fire, 0);
		EXPECT_EQ(s.num_corkscrew_to_fire, 0);
		EXPECT_EQ(s.swarm_missile_bank, -1);
		EXPECT_EQ(s.corkscrew_missile_bank, -1);
		EXPECT_EQ(ship_fire_secondary(objp), 0) << "the pull set the bank's fire delay";
		obj_delete_all();
		ship_level_init();
	}
}

} // namespace
