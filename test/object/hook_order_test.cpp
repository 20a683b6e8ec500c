// The order in which the collision, death and selection sites ask and run their hooks, with Lua
// actions bound through a scripting table as a mod binds them.

#include "collide_fixture.h"

#include <cstring>
#include <functional>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "scripting/ship_hooks.h"
#include "mission/missionparse.h"
#include "ai/ai.h"
#include "debris/debris.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace object_test {

namespace {

// Gives every case a fresh Lua state and real table parsing, so a case reads as: bind a table, act
// on the scene, read the log the actions left. SetUp stores old globals in members and TearDown
// puts them back, so the two must alternate; a second SetUp without a TearDown between would save
// the test's own values as the old ones.
class HookOrderTest : public CollideTest {
  protected:
	void SetUp() override
	{
		CollideTest::SetUp();
		model().core_radius = 6.0f;
		Ship_info[0].collision_physics.rotation_factor = 0.0f;
		std::strcpy(Ship_info[0].name, "Order Fighter");
		std::strcpy(Weapon_info[0].name, "Order Laser");
		std::strcpy(Weapon_info[1].name, "Order Bomb");
		saved_frametime = flFrametime;
		// ram() uses this step to place Light's previous position, so it must be set before a case
		// acts.
		flFrametime = 0.5f;
		Collide_friendly = 1;
		Player = &test_player;
		test_player = player();
		collide_ship_ship_sounds_init();
		Script_system.Clear();
		// A new Lua state starts without the global log, so entries from one case cannot show up
		// in the next.
		Script_system.CreateLuaState();
		saved_init_run = Scripting_game_init_run;
		Scripting_game_init_run = true;
	}
	void TearDown() override
	{
		Scripting_game_init_run = saved_init_run;
		Script_system.Clear();
		flFrametime = saved_frametime;
		Player = nullptr;
		Asteroids_enabled = 0;
		CollideTest::TearDown();
	}

	// Reads the table as a mod's "*-sct.tbm"; gives what the reader reported.
	std::string bind(const std::string& table)
	{
		folder.write_text("data/tables/order-sct.tbm", table);
		folder.rescan();
		std::vector<std::string> warnings;
		os::dialogs::set_warning_recorder(&warnings);
		script_parse_table("order-sct.tbm");
		// The recorder points at a local vector and must be taken off before this function
		// returns.
		os::dialogs::set_warning_recorder(nullptr);
		std::string all;
		for (const auto& w : warnings) {
			all += w + "\n";
		}
		return all;
	}

	std::string log()
	{
		const char* s = nullptr;
		// With no action run, log is nil; the empty table then joins to an empty string, which is
		// what a case expecting silence compares with.
		Script_system.EvalStringWithReturn("table.concat(log or {}, ' ')", "|s", &s);
		return s != nullptr ? s : "";
	}

	int named_ship(const char* name, const vec3d& pos)
	{
		const int objnum = add_ship(pos);
		std::strcpy(Ships[Objects[objnum].instance].ship_name, name);
		return objnum;
	}

	// Ship "Heavy" at the origin, ship "Light" of the other team closing on it from +x.
	std::pair<int, int> ram(float light_hull)
	{
		// Heavy is created first, and the checks rely on it: in an empty scene Heavy is object and
		// ship 0, Light is 1.
		const int h = named_ship("Heavy", vm_vec_new(0, 0, 0));
		const int l = named_ship("Light", vm_vec_new(15, 0, 0));
		const float closing = 2000.0f / 55.0f;
		Objects[h].phys_info.mass = 100.0f;
		Objects[l].phys_info.mass = 100.0f;
		Objects[l].phys_info.vel = vm_vec_new(-closing, 0, 0);
		// 2000 / 55 is about 36.36, and half of it for the 0.5 frame 18.18, so Light came from
		// about x = 33.18 to 15 in this frame.
		Objects[l].last_pos = vm_vec_new(15 + closing * flFrametime, 0, 0);
		Objects[l].hull_strength = light_hull;
		Ships[Objects[l].instance].team = 1;
		return {h, l};
	}

	void collide(int a, int b)
	{
		obj_pair pair{&Objects[a], &Objects[b], 0};
		collide_ship_ship(&pair);
	}

	bmtest::ImageFolder folder;
	float saved_frametime = 0.0f;
	bool saved_init_run = false;
	player test_player;
};

// Every action appends "<hook tag>:<name of a variable's ship>" to the global log.
std::string action(const char* hook, const char* tag, const char* variable, const char* override_body = nullptr)
{
	// A variable that is nil logs '?': the Parent action of the arrival case gives parent:Anchor,
	// or parent:? without an anchor. The global log is created by whichever action runs first.
	std::string text = std::string("$") + hook + ": [ log = log or {} log[#log + 1] = '" + tag + ":' .. (hv." +
	                   variable + " and hv." + variable + ".Name or '?') ]\n";
	// The override line belongs to the hook written just above it, so it has to follow directly.
	// Its body is Lua that returns whether to override.
	if (override_body != nullptr) {
		text += std::string("+Override: [ ") + override_body + " ]\n";
	}
	return text;
}

} // namespace

TEST_F(HookOrderTest, SitesAskAndRunInTheirOwnOrder)
{
	struct Case {
		const char* what;
		std::string table;
		// Scene building belongs in here, not in the table of cases: that table is built once,
		// before the loop's TearDown and SetUp.
		std::function<void()> act;
		std::string expected_log;
		std::function<void()> check;
	};
	const Case cases[] = {
		{"a watched ship-ship collision runs once for each ship as Self, A first",
		 action("On Ship Collision", "hit", "Self"),
		 [this] {
			 const auto [h, l] = ram(100.0f);
			 collide(h, l);
		 },
		 "hit:Heavy hit:Light",
		 [] {
			 EXPECT_LT(Objects[0].hull_strength, 100.0f) << "the engine's damage still happens";
		 }},
		{"an override for B alone stops physics and damage and runs B's actions only",
		 action("On Ship Collision", "hit", "Self", "return hv.Self.Name == 'Light'"),
		 [this] {
			 const auto [h, l] = ram(100.0f);
			 collide(h, l);
		 },
		 "hit:Light",
		 [] {
			 EXPECT_EQ(Objects[0].hull_strength, 100.0f);
			 EXPECT_EQ(Objects[1].hull_strength, 100.0f);
			 EXPECT_LT(Objects[1].phys_info.vel.xyz.x, 0.0f) << "no bounce";
		 }},
		{"a lethal hit runs Ship Damage with LethalHit, then Death Started, then Ship Death",
		 "$On Ship Damage: [ log = log or {} log[#log + 1] = 'damage:' .. hv.Target.Name .. ':' .. "
		 "tostring(hv.LethalHit) ]\n" +
		     action("On Ship Death Started", "started", "Ship") + action("On Ship Death", "died", "Ship"),
		 [this] {
			 // With a hull of 5 Light dies at the impact. Its damage, start of death and death all
			 // come before Heavy's damage, and Heavy, whose hull outlasts the blow, logs false.
			 const auto [h, l] = ram(5.0f);
			 collide(h, l);
		 },
		 "damage:Light:true started:Light died:Light damage:Heavy:false",
		 [] { EXPECT_TRUE(Ships[1].flags[Ship::Ship_Flags::Dying]); }},
		{"an On Death override keeps the ship flying with no hull and skips Ship Death",
		 action("On Ship Death Started", "started", "Ship") + action("On Death", "death", "Ship", "return true") +
		     action("On Ship Death", "died", "Ship"),
		 [this] {
			 const auto [h, l] = ram(5.0f);
			 collide(h, l);
		 },
		 "started:Light death:Light",
		 [] {
			 EXPECT_FALSE(Ships[1].flags[Ship::Ship_Flags::Dying]);
			 EXPECT_LE(Objects[1].hull_strength, 0.0f);
			 EXPECT_FALSE(Objects[1].flags[Object::Object_Flags::Should_be_dead]);
		 }},
		{"a ship-name condition holds when either party matches",
		 "$Ship: light\n" + action("On Ship Collision", "named", "Self"),
		 [this] {
			 // The table spells the name in lower case, and only Light matches; the run with Heavy
			 // as Self still logs because the other party satisfies the condition.
			 const auto [h, l] = ram(100.0f);
			 collide(h, l);
		 },
		 "named:Heavy named:Light",
		 nullptr},
		{"a class that names nothing never holds, and the engine still handles the collision",
		 "$Ship class: No Such Class\n" + action("On Ship Collision", "named", "Self", "return true"),
		 [this] {
			 // The action's override would return true, so Heavy's lost hull shows that a
			 // condition that does not hold keeps the override out as well.
			 const auto [h, l] = ram(100.0f);
			 collide(h, l);
		 },
		 "",
		 [] { EXPECT_LT(Objects[0].hull_strength, 100.0f); }},
		{"an overridden asteroid death keeps it whole, runs both hooks and is asked again next frame",
		 "$On Death: [ log = log or {} log[#log + 1] = 'death' ]\n+Override: [ return true ]\n"
		 "$On Asteroid Death: [ log = log or {} log[#log + 1] = 'asteroid' ]\n",
		 [this] {
			 const int a = add_asteroid(vm_vec_new(0, 0, 50));
			 Asteroids[Objects[a].instance].final_death_time = TIMESTAMP::immediate();
			 // Called twice as two frames would; each call logs death and asteroid, so the first
			 // override did not use up the asteroid's due death.
			 asteroid_maybe_break_up(&Objects[a]);
			 asteroid_maybe_break_up(&Objects[a]);
		 },
		 "death asteroid death asteroid",
		 [] {
			 for (const object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
				 if (o->type == OBJ_ASTEROID) {
					 EXPECT_FALSE(o->flags[Object::Object_Flags::Should_be_dead]);
				 }
			 }
		 }},
		{"a bank change runs Weapon Selected, then Weapon Deselected, each by its own class",
		 "$Weapon class: Order Bomb\n" + action("On Weapon Selected", "selected", "User") +
		     "$Weapon class: Order Laser\n" + action("On Weapon Deselected", "deselected", "User") +
		     "$Weapon class: Order Laser\n" + action("On Weapon Selected", "wrong", "User"),
		 [this] {
			 const int s = named_ship("Heavy", vm_vec_new(0, 0, 0));
			 Ships[Objects[s].instance].model_instance_num = model_create_instance(s, 1);
			 ship_weapon& swp = Ships[Objects[s].instance].weapons;
			 swp.num_primary_banks = 2;
			 swp.primary_bank_weapons[0] = 0;
			 swp.primary_bank_weapons[1] = 1;
			 swp.current_primary_bank = 0;
			 // From bank 0, the laser, the step of 1 lands on bank 1, the bomb. On Weapon Selected
			 // is bound to the bomb's class and On Weapon Deselected to the laser's; the third
			 // action, Selected for the laser, must stay silent.
			 EXPECT_TRUE(ship_select_next_primary(&Objects[s], 1));
			 model_delete_instance(Ships[Objects[s].instance].model_instance_num);
			 Ships[Objects[s].instance].model_instance_num = -1;
		 },
		 "selected:Heavy deselected:Heavy",
		 nullptr},
		{"a piece of debris that expires dies without a Hitpos; one that is shot has it",
		 "$On Debris Death: [ log = log or {} log[#log + 1] = tostring(hv.Hitpos ~= nil) ]\n",
		 [this] {
			 const int quiet = add_debris(vm_vec_new(0, 0, 0));
			 const int shot = add_debris(vm_vec_new(0, 0, 20));
			 debris_start_death_roll(&Objects[quiet], &Debris[Objects[quiet].instance]);
			 const vec3d at = vm_vec_new(0, 0, 21);
			 // The optional position is what turns into hv.Hitpos; quiet passes none and logs
			 // false.
			 debris_start_death_roll(&Objects[shot], &Debris[Objects[shot].instance], &at);
		 },
		 "false true",
		 nullptr},
		{"the afterburner reports a start that burns and its stop; a refused start reports neither",
		 action("On Afterburner Engage", "engage", "Ship") + action("On Afterburner Stop", "stop", "Ship"),
		 [this] {
			 Ship_info[0].flags.set(Ship::Info_Flags::Afterburner);
			 Ship_info[0].afterburner_min_start_fuel = 10.0f;
			 const int dry = named_ship("Dry", vm_vec_new(0, 0, 0));
			 const int fuelled = named_ship("Fuelled", vm_vec_new(0, 0, 100));
			 Ships[Objects[fuelled].instance].afterburner_fuel = 50.0f;
			 // Dry is given no fuel and stays under the minimum of 10, so its start is refused,
			 // and the stop that follows has nothing to report.
			 for (const int s : {dry, fuelled}) {
				 afterburners_start(&Objects[s]);
				 afterburners_stop(&Objects[s]);
			 }
		 },
		 "engage:Fuelled stop:Fuelled",
		 nullptr},
		{"a departure that begins runs Departure Started once; a ship already warping out runs none",
		 action("On Departure Started", "depart", "Ship") + action("On Departure Started", "self", "Self"),
		 [this] {
			 const int leaver = named_ship("Leaver", vm_vec_new(0, 0, 0));
			 const int gone = named_ship("Gone", vm_vec_new(0, 0, 100));
			 // Sends each ship to its own Ai_info entry; the mode there decides: AIM_NONE departs,
			 // AIM_WARP_OUT counts as already leaving.
			 Ships[Objects[leaver].instance].ai_index = 1;
			 Ships[Objects[gone].instance].ai_index = 2;
			 Ai_info[1] = ai_info();
			 Ai_info[1].mode = AIM_NONE;
			 Ai_info[2] = ai_info();
			 Ai_info[2].mode = AIM_WARP_OUT;
			 mission_do_departure(&Objects[leaver], false);
			 mission_do_departure(&Objects[gone], false);
			 Ai_info[1] = ai_info();
			 Ai_info[2] = ai_info();
		 },
		 "depart:Leaver self:Leaver",
		 nullptr},
		{"an arrival names the ship and its anchor, and no Parent without one",
		 action("On Ship Arrive", "ship", "Ship") + action("On Ship Arrive", "parent", "Parent"),
		 [this] {
			 const int anchor = named_ship("Anchor", vm_vec_new(0, 0, 0));
			 const int first = named_ship("First", vm_vec_new(0, 0, 100));
			 const int second = named_ship("Second", vm_vec_new(0, 0, 200));
			 scripting::hooks::run_ship_arrive(&Objects[first], ArrivalLocation::NEAR_SHIP, &Objects[anchor]);
			 scripting::hooks::run_ship_arrive(&Objects[second], ArrivalLocation::AT_LOCATION, nullptr);
		 },
		 "ship:First parent:Anchor ship:Second parent:?",
		 nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The framework has run SetUp already, so each pass first undoes the previous set-up; the
		// framework's own TearDown clears up after the last case.
		TearDown();
		SetUp();
		const std::string reports = bind("#Conditional Hooks\n" + c.table + "#End\n");
		// The deprecated general death hook warns while the mod targets an older version, and still works.
		const bool deprecated = c.table.find("$On Death:") != std::string::npos;
		// Compared both ways: the warning must appear for tables with the general death hook and
		// must be absent for the others. Hooks such as On Ship Death do not contain the searched
		// text.
		EXPECT_EQ(reports.find("Hook 'On Death' is deprecated from version 23.0.0") != std::string::npos, deprecated)
		    << reports;
		EXPECT_EQ(reports.find("not valid"), std::string::npos) << reports;
		c.act();
		EXPECT_EQ(log(), c.expected_log);
		// A case without extra checks holds nullptr, and calling an empty std::function throws.
		if (c.check) {
			c.check();
		}
	}
}

} // namespace object_test
