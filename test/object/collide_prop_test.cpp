#include <functional>

#include "collide_fixture.h"

#include "io/timer.h"
#include "network/multi.h"
#include "globalincs/systemvars.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "scripting/collision_hooks.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace object_test {

namespace {

// A prop of radius 10 at the origin and a ship of mass 100 moving into it along -x.
class PropTest : public CollideTest {
  protected:
	void SetUp() override
	{
		CollideTest::SetUp();
		Player = &pilot;
		pilot = player();
	}
	void TearDown() override
	{
		Player = nullptr;
		Game_skill_level = saved_skill;
		model_unload(Small_ship_model, 1);
		CollideTest::TearDown();
	}

  public:
	static constexpr int Small_ship_model = 3;

	void make()
	{
		prop_obj = add_prop(vm_vec_new(0, 0, 0));
		// The ship is swept as a sphere of its model's core radius, 5, flying in from x = 16.
		model_test::install_mesh_model(Small_ship_model, qmf::box(1.0f))->core_radius = 5.0f;
		Ship_info[0].model_num = Small_ship_model;
		s = add_ship(vm_vec_new(14, 0, 0), 5.0f);
		Objects[s].phys_info.mass = 100.0f;
		Objects[s].phys_info.vel = vm_vec_new(-50, 0, 0);
		Objects[s].last_pos = vm_vec_new(16, 0, 0);
		Objects[s].hull_strength = 1000.0f;
	}
	void collide()
	{
		obj_pair pair{&Objects[prop_obj], &Objects[s], 0};
		EXPECT_FALSE(collide_prop_ship(&pair));
		next_check = pair.next_check_time;
	}
	float ship_loss() const { return 1000.0f - Objects[s].hull_strength; }

	player pilot;
	int prop_obj = -1;
	int s = -1;
	int next_check = 0;
	int saved_skill = Game_skill_level;
};

} // namespace

// Damage and bounce of a ship against a prop, each against the plain collision.
TEST_F(PropTest, ShipHits)
{
	struct Case {
		const char* name;
		std::function<void(PropTest&)> setup;
		float damage_ratio;
	};
	const Case cases[] = {
	    {"plain", [](PropTest&) {}, 1.0f},
	    {"player ship at skill 2", [](PropTest& t) {
		     Objects[t.s].flags.set(Object::Object_Flags::Player_ship);
		     Game_skill_level = 2;
	     }, 5.0f / 6.0f},
	    {"player ship at skill 0", [](PropTest& t) {
		     Objects[t.s].flags.set(Object::Object_Flags::Player_ship);
		     Game_skill_level = 0;
	     }, 1.0f / 6.0f},
	    {"player in warp-out stage 2 passes through", [](PropTest& t) {
		     Player_obj = &Objects[t.s];
		     t.pilot.control_mode = 2;
	     }, 0.0f},
	    {"override on the ship's hook", [](PropTest& t) {
		     t.lua.override_action(*scripting::hooks::OnShipCollision, [] { return true; });
	     }, 0.0f},
	    {"override on the prop's hook", [](PropTest& t) {
		     t.lua.override_action(*scripting::hooks::OnPropCollision, [] { return true; });
	     }, 0.0f},
	};
	float base = 0.0f;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		make();
		int runs = 0;
		for (const auto& h : {scripting::hooks::OnShipCollision, scripting::hooks::OnPropCollision}) {
			lua.action(*h, [&] { ++runs; });
		}
		c.setup(*this);
		collide();
		if (base == 0.0f) {
			base = ship_loss();
			ASSERT_GT(base, 0.0f);
		}
		EXPECT_NEAR(ship_loss(), c.damage_ratio * base, 1e-3f * base);
		// The ship bounced unless nothing happened.
		EXPECT_EQ(Objects[s].phys_info.vel.xyz.x > -50.0f, c.damage_ratio > 0.0f);
		EXPECT_EQ(runs, 0);
		TearDown();
	}
	SetUp();
}

// A large ship that is the lighter object loses its class's bounce against its relative motion.
TEST_F(PropTest, ExtraBounceOfLargeShips)
{
	float vel_x[2];
	for (const float bounce : {0.0f, 7.0f}) {
		SetUp();
		make();
		Ship_info[0].flags.remove(Ship::Info_Flags::Escapepod);
		Ship_info[0].bounce = bounce;
		collide();
		vel_x[bounce > 0.0f] = Objects[s].phys_info.vel.xyz.x;
		TearDown();
	}
	SetUp();
	// The relative velocity was along -x: the bounce adds +7 m/s.
	EXPECT_NEAR(vel_x[1] - vel_x[0], 7.0f, 1e-3f);
}

// On the host, a client's ship takes scenery damage scaled by skill at most every 200 ms; a
// player ship no client flies takes it as it comes.
TEST_F(PropTest, HostScalesClientDamage)
{
	struct Case {
		const char* name;
		bool client_flies_it;
		bool timer_pending;
		float damage_ratio;
	};
	const Case cases[] = {
	    {"client ship, timer passed", true, false, 5.0f / 6.0f},
	    {"client ship, timer pending", true, true, 0.0f},
	    {"player ship of no client", false, false, 1.0f},
	};
	SetUp();
	make();
	collide();
	const float base = ship_loss();
	ASSERT_GT(base, 0.0f);
	TearDown();
	const int saved_mode = Game_mode;
	net_player* const saved_net_player = Net_player;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		make();
		Game_skill_level = 2;
		Objects[s].flags.set(Object::Object_Flags::Player_ship);
		net_player host;
		host.flags = NETINFO_FLAG_AM_MASTER;
		Game_mode = GM_MULTIPLAYER;
		Net_player = &host;
		player client;
		client.objnum = c.client_flies_it ? s : -1;
		Net_players[1] = net_player();
		Net_players[1].m_player = &client;
		Net_players[1].s_info.player_collision_timestamp = c.timer_pending ? timestamp(100000) : timestamp(0);
		oo_interp_record* rec = multi_oo_interp_record(s);
		rec->force_interpolation_mode = false;
		collide();
		EXPECT_NEAR(ship_loss(), c.damage_ratio * base, 1e-3f * base);
		EXPECT_GT(Objects[s].phys_info.vel.xyz.x, -50.0f);
		EXPECT_EQ(rec->force_interpolation_mode, c.client_flies_it);
		if (c.client_flies_it) {
			// Whether applied or held back, the next damage waits for the timer.
			EXPECT_FALSE(timestamp_elapsed(Net_players[1].s_info.player_collision_timestamp));
		}
		Net_players[1] = net_player();
		Game_mode = saved_mode;
		Net_player = saved_net_player;
		TearDown();
	}
	SetUp();
}

TEST_F(PropTest, ScheduleWhileApart)
{
	struct Case {
		const char* name;
		float gap;
		float top_speed;
		bool arriving_big;
		int expected_ms;
	};
	const Case cases[] = {
	    {"500 m at 100 m/s", 500.0f, 100.0f, false, 4800},
	    {"resting slow ship taken at 10 m/s", 500.0f, 2.0f, false, 49800},
	    {"big ship arriving", 500.0f, 100.0f, true, 0},
	    {"close", 1.0f, 100.0f, false, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		make();
		Objects[s].pos = vm_vec_new(15 + c.gap, 0, 0);
		Objects[s].phys_info.vel = vmd_zero_vector;
		Objects[s].phys_info.speed = 0.0f;
		Ship_info[0].max_vel = vm_vec_new(0, 0, c.top_speed);
		Ship_info[0].flags.set(Ship::Info_Flags::Cruiser, c.arriving_big);
		Ships[Objects[s].instance].flags.set(Ship::Ship_Flags::Arriving_stage_1, c.arriving_big);
		collide();
		EXPECT_EQ(next_check, timestamp(c.expected_ms));
		TearDown();
	}
	SetUp();
}

// A weapon striking a prop: the weapon's impact only, with the hooks' override rules.
TEST_F(PropTest, WeaponHits)
{
	struct Case {
		bool weapon_override, prop_override;
		int weapon_runs, prop_runs;
	};
	for (const Case c : {Case{false, false, 1, 1}, Case{false, true, 0, 1}, Case{true, false, 1, 0}}) {
		SCOPED_TRACE(testing::Message() << c.weapon_override << c.prop_override);
		SetUp();
		prop_obj = add_prop(vm_vec_new(0, 0, 0));
		const int w = add_weapon(vm_vec_new(-20, 0, 0), vm_vec_new(-5, 0, 0));
		int weapon_runs = 0, prop_runs = 0;
		lua.override_action(*scripting::hooks::OnWeaponCollision, [&] { return c.weapon_override; },
		                    [&] { ++weapon_runs; });
		lua.override_action(*scripting::hooks::OnPropCollision, [&] { return c.prop_override; }, [&] { ++prop_runs; });
		obj_pair pair{&Objects[prop_obj], &Objects[w], 0};
		EXPECT_FALSE(collide_prop_weapon(&pair));
		EXPECT_EQ(weapon_runs, c.weapon_runs);
		EXPECT_EQ(prop_runs, c.prop_runs);
		const bool overridden = c.weapon_override || c.prop_override;
		EXPECT_EQ(Objects[w].flags[Object::Object_Flags::Should_be_dead], !overridden);
		EXPECT_NE(Weapons[Objects[w].instance].collisionInfo, nullptr);
		EXPECT_FLOAT_EQ(Objects[prop_obj].hull_strength, 100.0f);
		TearDown();
	}
	SetUp();
}

// A constant-velocity weapon inside a big prop's look-ahead range is tested again shortly
// before the predicted hit, and nothing is applied meanwhile.
TEST_F(PropTest, BigPropLookAhead)
{
	// A prop hull of half extent 600.
	model_unload(1, 1);
	model_test::install_mesh_model(1, qmf::box(600.0f))->rad = 600.0f;
	prop_obj = add_prop(vm_vec_new(0, 0, 0), 600.0f);
	// 60 m/s along +x, 50 m from the surface.
	const int w = add_weapon(vm_vec_new(-651, 0, 0), vm_vec_new(-650, 0, 0));
	Objects[w].phys_info.flags |= PHYS_CONST_VEL;
	Objects[w].phys_info.max_vel = vm_vec_new(0, 0, 60);
	Weapons[Objects[w].instance].lifeleft = 10.0f;
	obj_pair pair{&Objects[prop_obj], &Objects[w], 0};
	Frametime = 65536 / 60;
	EXPECT_FALSE(collide_prop_weapon(&pair));
	EXPECT_FALSE(Objects[w].flags[Object::Object_Flags::Should_be_dead]);
	// 50 m at 60 m/s, less the 200 ms margin; the query's fraction makes it inexact by a frame.
	EXPECT_NEAR(pair.next_check_time - timestamp(0), 1000 * 50 / 60 - 200, 20);
}

} // namespace object_test
