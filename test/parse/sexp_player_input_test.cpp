// Training checks of what the player does: keys, targets, facing, orders, speed and paths; the
// training message, the throttle and forced rearming.

#include "ship_ops_fixture.h"

#include <algorithm>

#include "controlconfig/controlsconfig.h"
#include "hud/hudsquadmsg.h"
#include "io/key.h"
#include "mission/missiongoals.h"
#include "object/waypoint.h"
#include "playerman/player.h"

namespace shipops {
namespace {

// Each test here sets the globals that an operator reads, evaluates formula text with run, and
// compares the returned SEXP value. Time is simulated: advance moves the clock behind the
// timestamps, while order history is measured against Missiontime. For networked operators,
// as_host returns the packet bytes and as_client replays them, so a test can reset state in
// between and see the client rebuild it. Fire_action is the one index used throughout for
// Control_config, its preset 0 and Ignored_keys.
constexpr int Fire_action = 5;

class SexpPlayerInputTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		advance(1000); // timestamps start from a running clock
		// One bound action, in force and in the default preset.
		control_config_common_init_bindings();
		// Clearing has to come before the bind below, which it would otherwise wipe.
		control_config_clear();
		Control_config[Fire_action].first = CC_bind(CID_KEYBOARD, KEY_SHIFTED | KEY_A);
		// Copied after the bind, so preset 0 holds the same Shift-A entry at the same index.
		for (size_t i = 0; i < Control_config.size(); ++i) {
			Control_config_presets[0].bindings[i] = Control_config[i];
		}
		// TearDown does not reset these counts, so whatever an earlier test left is removed here.
		std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
	}
	void TearDown() override
	{
		control_config_common_init_bindings();
		Squadmsg_history.clear();
		Player_orders.clear();
		Training_context = 0;
		Waypoint_lists.clear();
		// The target and subsystem pointers refer to mission objects, so they are dropped before
		// the base fixture is torn down.
		Players_target = nullptr;
		Players_targeted_subsys = nullptr;
		// At -1 no event is current; training-msg then sends nothing.
		Event_index = -1;
		Mission_events.clear();
		ShipOpsTest::TearDown();
	}
	// Points the player's nose along +z from the origin.
	static void player_at_origin()
	{
		Player_obj->pos = vmd_zero_vector;
		Player_obj->orient = vmd_identity_matrix;
	}
	// Searches the raw bytes, so callers need not know where an entry keeps its strings. The match
	// covers only the characters of the text, not a terminator.
	static bool packet_has(const std::vector<ubyte>& bytes, const std::string& text)
	{
		return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
	}
};

TEST_F(SexpPlayerInputTest, KeyNamesFindTheirActions)
{
	EXPECT_EQ(translate_key_to_index("Shift-A", false), Fire_action);
	EXPECT_EQ(translate_key_to_index("shift-a", false), Fire_action);
	EXPECT_EQ(translate_key_to_index("A", false), -1);
	EXPECT_EQ(translate_key_to_index("Alt", false), -1) << "the prefix takes the whole name";
	// The modifiers must match exactly: an extra Alt makes it a different combination.
	EXPECT_EQ(translate_key_to_index("Alt-Shift-A", false), -1);
	// The binding itself stays in place; the disabled flag alone hides the action from the lookup.
	Control_config[Fire_action].disabled = true;
	EXPECT_EQ(translate_key_to_index("Shift-A", false), -1);
}

TEST_F(SexpPlayerInputTest, KeyPressedAfterResetWaitsForTheNextPress)
{
	EXPECT_EQ(run("( key-pressed \"Shift-A\" )"), SEXP_FALSE);
	// Stamping the last use by hand stands for a key press.
	Control_config[Fire_action].digital_used = _timestamp();
	EXPECT_EQ(run("( key-pressed \"Shift-A\" )"), SEXP_TRUE);
	// The second argument is the number of seconds that must have passed since the press: 0 s is
	// too early for 2, and after advance(2000) the limit is met exactly.
	EXPECT_EQ(run("( key-pressed \"Shift-A\" 2 )"), SEXP_FALSE);
	advance(2000);
	EXPECT_EQ(run("( key-pressed \"Shift-A\" 2 )"), SEXP_TRUE);
	EXPECT_EQ(run("( key-pressed \"Z\" )"), SEXP_FALSE);
	run("( key-reset \"Shift-A\" )");
	// The earlier press no longer counts once the key is reset, although its delay had long
	// passed.
	EXPECT_EQ(run("( key-pressed \"Shift-A\" )"), SEXP_FALSE);
}

TEST_F(SexpPlayerInputTest, IgnoreKeyReplaysCountsAndSkipsUnknownKeys)
{
	const auto packet = as_host({"( ignore-key 3 \"Shift-A\" \"Q\" )"});
	EXPECT_EQ(Ignored_keys[Fire_action], 3);
	// Zeroed so that the 3 checked below can only come from the replayed packet.
	Ignored_keys[Fire_action] = 0;
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	EXPECT_EQ(Ignored_keys[Fire_action], 3);

	// A hand-built entry: count 7, one valid action index, then one beyond the table. The valid
	// index is still applied and the other gives a single warning.
	std::vector<ubyte> forged;
	put_int(forged, 7);
	put_int(forged, Fire_action);
	put_int(forged, CCFG_MAX + 40);
	as_client(entry(OP_IGNORE_KEY, forged));
	EXPECT_EQ(Ignored_keys[Fire_action], 7);
	EXPECT_EQ(warnings_containing("invalid control action"), 1);
}

TEST_F(SexpPlayerInputTest, TargetedHoldsForSecondsAndNamesTheSubsystem)
{
	ASSERT_NE(Player_ai, nullptr);
	EXPECT_EQ(run("( targeted \"Alpha 2\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( targeted \"Later\" )"), SEXP_FALSE);
	Players_target = obj("Alpha 2");
	// The hold time is counted from this stamp, not from the first time the operator is evaluated.
	Players_target_timestamp = _timestamp();
	Player_ai->targeted_subsys = subsys("Alpha 2", "engine");
	EXPECT_EQ(run("( targeted \"Alpha 2\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( targeted \"Alpha 2\" 3 )"), SEXP_FALSE);
	advance(3000);
	// Exactly 3000 ms satisfies 3 seconds, so the limit is inclusive.
	EXPECT_EQ(run("( targeted \"Alpha 2\" 3 )"), SEXP_TRUE);
	EXPECT_EQ(run("( targeted \"Alpha 2\" 3 \"Engine\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( targeted \"Alpha 2\" 3 \"sensors\" )"), SEXP_FALSE);
	// Without a valid stamp there is no hold time to measure, so the check fails even though the
	// target is unchanged.
	Players_target_timestamp = TIMESTAMP::invalid();
	EXPECT_EQ(run("( targeted \"Alpha 2\" 3 )"), SEXP_FALSE);
}

TEST_F(SexpPlayerInputTest, FacingComparesTheNoseWithTheAngle)
{
	ASSERT_NE(Player_obj, nullptr);
	player_at_origin();
	// The angle is measured from the nose to the target. (500, 0, 1) lies just under 90 degrees
	// and (500, 0, -1) just over. (10, 0, 500) is about 1.1 degrees off, which fails at 0 and also
	// at 360, because 360 acts like 0 rather than as a full circle. (10, 0, -500) is about 178.9
	// degrees off and passes at 179. The optional last number of is-facing is a distance limit:
	// 500 away fails at 100.
	const struct {
		vec3d target;
		const char* text;
		int expected;
	} cases[] = {
		{{{{0, 0, 500}}}, "( facing \"Alpha 2\" 10 )", SEXP_TRUE},
		{{{{500, 0, 1}}}, "( facing \"Alpha 2\" 90 )", SEXP_TRUE},
		{{{{500, 0, -1}}}, "( facing \"Alpha 2\" 90 )", SEXP_FALSE},
		{{{{10, 0, 500}}}, "( facing \"Alpha 2\" 0 )", SEXP_FALSE},
		{{{{10, 0, 500}}}, "( facing \"Alpha 2\" 360 )", SEXP_FALSE},
		{{{{10, 0, -500}}}, "( facing \"Alpha 2\" 179 )", SEXP_TRUE},
		{{{{0, 0, 500}}}, "( is-facing \"Alpha 1\" \"Alpha 2\" 10 )", SEXP_TRUE},
		{{{{0, 0, 500}}}, "( is-facing \"Alpha 1\" \"Alpha 2\" 10 100 )", SEXP_FALSE},
		{{{{0, 0, 500}}}, "( is-facing \"Alpha 1\" \"Later\" 10 )", SEXP_FALSE},
		{{{{0, 0, 500}}}, "( is-facing \"Later\" \"Alpha 2\" 10 )", SEXP_FALSE},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		obj("Alpha 2")->pos = c.target;
		EXPECT_EQ(run(c.text), c.expected);
	}
	// Only the first waypoint counts. It lies 45 degrees above the nose, between the two angles
	// tried; the second is straight behind and would fail both.
	waypoint_add_list("Path 1", {vm_vec_new(0.0f, 100.0f, 100.0f), vm_vec_new(0.0f, 0.0f, -200.0f)});
	EXPECT_EQ(run("( facing-waypoint \"Path 1\" 50 )"), SEXP_TRUE);
	EXPECT_EQ(run("( facing-waypoint \"Path 1\" 40 )"), SEXP_FALSE);
	// A path that does not exist gives the known-false value, unlike the plain false of a wrong
	// angle.
	EXPECT_EQ(run("( facing-waypoint \"Nowhere\" 40 )"), SEXP_KNOWN_FALSE);
}

TEST_F(SexpPlayerInputTest, OrdersAreFoundInTheHistory)
{
	Player_orders = {{"Attack", "Destroy my target", -1, -1, 1}, {"Attack any", "Attack my target", -1, -1, 2},
	                 {"Form", "Form on my wing", -1, -1, 6}};
	squadmsg_history h;
	h.order_to = get_parse_name_index("Alpha 2");
	// The history stores the position in Player_orders, here 2 for the third entry, not the 6 in
	// that entry's last field.
	h.order = 2;
	h.target = get_parse_name_index("Beta 1");
	h.order_time = Missiontime;
	Squadmsg_history.push_back(h);
	EXPECT_EQ(run("( order \"Alpha 2\" \"Form on my wing\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( order \"Alpha 2\" \"form on my wing\" \"Beta 1\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( order \"Alpha 2\" \"Form on my wing\" \"Beta 2\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( order \"Beta 1\" \"Form on my wing\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( order \"Alpha 2\" \"Destroy my target\" )"), SEXP_FALSE);
	// The order is now 10 seconds old, outside a window of 5 but inside one of 20.
	Missiontime += i2f(10);
	EXPECT_EQ(run("( query-orders \"Alpha 2\" \"Form on my wing\" 5 )"), SEXP_FALSE);
	EXPECT_EQ(run("( query-orders \"Alpha 2\" \"Form on my wing\" 20 \"Beta 1\" )"), SEXP_TRUE);
	run("( reset-orders )");
	EXPECT_TRUE(Squadmsg_history.empty());
}

TEST_F(SexpPlayerInputTest, SpeedAndPathChecksReadTheTrainingContext)
{
	EXPECT_EQ(run("( speed 2 )"), SEXP_FALSE);
	Training_context = TRAINING_CONTEXT_SPEED;
	Training_context_speed_set = 1;
	Training_context_speed_timestamp = _timestamp();
	// The speed is right but has been held for 0 s; it must last the 2 seconds asked for.
	EXPECT_EQ(run("( speed 2 )"), SEXP_FALSE);
	advance(2000);
	EXPECT_EQ(run("( speed 2 )"), SEXP_KNOWN_TRUE);
	// With the speed no longer set, the old timestamp is not enough.
	Training_context_speed_set = 0;
	EXPECT_EQ(run("( speed 1 )"), SEXP_FALSE);

	waypoint_add_list("Path 1", {vm_vec_new(0, 0, 1), vm_vec_new(0, 0, 2), vm_vec_new(0, 0, 3)});
	Training_context = TRAINING_CONTEXT_FLY_PATH;
	Training_context_waypoint_path = find_matching_waypoint_list_index("Path 1");
	// Goal 1 at 2 means the player is past the expected point, so one was missed. Goal 3 at 0
	// means falling back to an earlier point, and as 3 equals the number of points the path also
	// counts as flown. Goal 1 at 0 is ordinary progress.
	const struct {
		int goal, at;
		int missed, twice, flown;
	} cases[] = {
		{1, 0, SEXP_FALSE, SEXP_FALSE, SEXP_FALSE},
		{1, 2, SEXP_TRUE, SEXP_FALSE, SEXP_FALSE},
		{3, 0, SEXP_FALSE, SEXP_TRUE, SEXP_TRUE},
	};
	for (const auto& c : cases) {
		Training_context_goal_waypoint = c.goal;
		Training_context_at_waypoint = c.at;
		EXPECT_EQ(run("( waypoint-missed )"), c.missed) << c.goal << " " << c.at;
		EXPECT_EQ(run("( waypoint-twice )"), c.twice) << c.goal << " " << c.at;
		EXPECT_EQ(run("( path-flown )"), c.flown) << c.goal << " " << c.at;
	}
}

TEST_F(SexpPlayerInputTest, TrainingMessageTakesTheSecondaryOnTheLastRun)
{
	Mission_events.resize(1);
	EXPECT_TRUE(as_host({"( training-msg \"Primary\" \"Secondary\" 1 )"}).empty()) << "outside an event";
	Event_index = 0;
	// With 3 runs left the primary message goes out; at 1, the last run, the secondary replaces
	// it.
	Mission_events[0].repeat_count = 3;
	auto packet = as_host({"( training-msg \"Primary\" \"Secondary\" 1 )"});
	EXPECT_TRUE(packet_has(packet, "Primary"));
	EXPECT_FALSE(packet_has(packet, "Secondary"));
	Mission_events[0].repeat_count = 1;
	packet = as_host({"( training-msg \"Primary\" \"Secondary\" 1 4 )"});
	EXPECT_TRUE(packet_has(packet, "Secondary"));
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	// Three bytes are too few for a whole message, so the client warns instead of applying it.
	as_client(entry(OP_TRAINING_MSG, {1, 0, 0}));
	EXPECT_EQ(warnings_containing("incomplete training message"), 1);
}

TEST_F(SexpPlayerInputTest, ThrottleIsClampedAndReadInMetresPerSecond)
{
	player local;
	player* saved = Player;
	// Player points at a local here, so the saved pointer must be put back before the test
	// returns. The checks in between are EXPECTs, which do not leave early.
	Player = &local;
	Ship_info[static_cast<size_t>(Player_ship->ship_info_index)].max_speed = 80.0f;
	Player->objnum = OBJ_INDEX(Player_obj);
	run("( set-player-throttle-speed \"Alpha 1\" 150 )");
	EXPECT_FLOAT_EQ(Player->ci.forward_cruise_percent, 100.0f);
	run("( set-player-throttle-speed \"Alpha 2\" 10 )");
	EXPECT_FLOAT_EQ(Player->ci.forward_cruise_percent, 100.0f) << "not a player's ship";
	run("( set-player-throttle-speed \"Alpha 1\" 25 )");
	// 25 percent of the maximum of 80 is 20.
	EXPECT_EQ(run("( get-throttle-speed \"Alpha 1\" )"), 20);
	EXPECT_EQ(run("( get-throttle-speed \"Alpha 2\" )"), 0);
	Player = saved;
}

TEST_F(SexpPlayerInputTest, ForceRearmStopsAtTheFirstShipNotInPlay)
{
	ai_info& a2 = Ai_info[live("Alpha 2")->ai_index];
	ai_info& b1 = Ai_info[live("Beta 1")->ai_index];
	// Later has not arrived, so the list ends there and Beta 1 after it is left alone.
	run("( force-rearm \"Alpha 2\" \"Later\" \"Beta 1\" )");
	EXPECT_EQ(a2.support_ship_objnum, live("Alpha 2")->objnum) << "its own support ship";
	EXPECT_EQ(a2.support_ship_signature, obj("Alpha 2")->signature);
	EXPECT_EQ(b1.support_ship_objnum, -1);
	run("( abort-rearm \"Alpha 2\" )");
	EXPECT_EQ(run("( time-to-goal \"Later\" )"), SEXP_NAN);
}

} // namespace
} // namespace shipops
