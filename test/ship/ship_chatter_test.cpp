/*
 * Checks when a wingman calls for help, screams, asks for repair or rearming, or reports as an
 * AWACS. Each case sets hull, ammunition and timestamps by hand, calls one of the ship_maybe_
 * functions and reads the message queue through said(). Limits are kept in several places:
 * counters and timestamps on the player, flags and counters on the ship, and the minimum delay of
 * the message itself. A case therefore has to clear the limits it is not testing.
 */
#include "ship_instance_fixture.h"

#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "mission/missioncampaign.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "playerman/player.h"

namespace {

// Friendly fighters of the player's wing over a message table holding one line of each built-in
// kind the chatter uses; each case reads which kinds were queued.
class ShipChatterTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// Closes the tables before filling them, so that the only messages present are the ones
		// added below.
		message_tables_close();
		message_types_init();
		for (const int type : {MESSAGE_HELP, MESSAGE_WINGMAN_SCREAM, MESSAGE_PRIMARIES_LOW, MESSAGE_REARM_REQUEST,
		                       MESSAGE_REARM_PRIMARIES, MESSAGE_REPAIR_REQUEST, MESSAGE_AWACS_75, MESSAGE_AWACS_25}) {
			// Each message takes the name of its built-in kind, which ties the line to that kind.
			add_message(Builtin_messages[static_cast<size_t>(type)].name.c_str(), "...", -1, -1);
		}
		// Set after the loop, so all the messages just added count as built-in ones.
		Num_builtin_messages = Num_messages;
		// Long enough, at 20 s, to refuse a second call for help made without moving the clock.
		Builtin_messages[MESSAGE_HELP].min_delay = 20000;
		message_queue_reset();
		saved_player_ = Player;
		Player = &player_;
		Ship_info[0].ask_help_hull_percent = 0.4f;
		// With a shield threshold of 0, only the hull level set by a case decides whether help is
		// asked for.
		Ship_info[0].ask_help_shield_percent = 0.0f;
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		player_obj_ = create(0, "Alpha 1");
		Player_obj = player_obj_;
		Player_ship = &ship_of_obj(player_obj_);
		player_obj_->flags.set(Object::Object_Flags::Player_ship);
		wingman_ = create(0, "Alpha 2");
		wing().flags.set(Ship::Ship_Flags::From_player_wing);
		saved_traitor_ = Iff_traitor;
		Iff_traitor = 3;
		// Both ships are on team 0, away from the traitor team 3, so they are friendly to each
		// other.
		Player_ship->team = wing().team = 0;
	}

	void TearDown() override
	{
		message_queue_reset();
		message_tables_close();
		// The player belongs to the fixture and goes away with it, so the global pointer must be
		// put back first.
		Player = saved_player_;
		Iff_traitor = saved_traitor_;
		// The AWACS case switches to campaign mode; later tests start from no mode.
		Game_mode = 0;
		ShipInstanceTest::TearDown();
	}

	ship& wing() { return ship_of_obj(wingman_); }
	void set_hull(float fraction) { wingman_->hull_strength = fraction * wing().ship_max_hull_strength; }

	// The built-in kinds queued so far, in order; the queue is emptied.
	static std::vector<int> said()
	{
		std::vector<int> kinds;
		for (int i = 0; i < MessageQ_num; ++i) {
			kinds.push_back(MessageQ[i].builtin_type);
		}
		// Emptying the queue means that each call reports only what was said since the previous
		// one.
		message_queue_reset();
		return kinds;
	}

	player player_;
	player* saved_player_ = nullptr;
	int saved_traitor_ = -1;
	object* player_obj_ = nullptr;
	object* wingman_ = nullptr;
};

using kinds = std::vector<int>;

TEST_F(ShipChatterTest, HelpIsAskedOnceAndHoldsOffTheDeathScream)
{
	set_hull(0.5f);
	ship_maybe_ask_for_help(&wing(), Player_ship);
	EXPECT_EQ(said(), kinds{}) << "above the threshold";
	set_hull(0.35f);
	ship_maybe_ask_for_help(&wing(), Player_ship);
	ship_maybe_ask_for_help(&wing(), Player_ship);
	EXPECT_EQ(said(), kinds{MESSAGE_HELP}) << "the second hit falls within the minimum delay";
	EXPECT_EQ(Player->ask_help_count, 1);

	// The clock has not moved since the call for help, so the scream is held back and the ship is
	// not marked as having screamed. The Always_death_scream flag set next overrides the wait.
	ship_maybe_scream(&wing());
	EXPECT_EQ(said(), kinds{}) << "a scream waits 15 s after a call for help";
	EXPECT_FALSE(wing().flags[Ship::Ship_Flags::Ship_has_screamed]);
	wing().flags.set(Ship::Ship_Flags::Always_death_scream);
	ship_maybe_scream(&wing());
	EXPECT_EQ(said(), kinds{MESSAGE_WINGMAN_SCREAM});
	EXPECT_TRUE(wing().flags[Ship::Ship_Flags::Ship_has_screamed]);

	advance(15001);
	wing().flags.remove(Ship::Ship_Flags::Always_death_scream);
	wing().flags.set(Ship::Ship_Flags::No_builtin_messages);
	ship_maybe_scream(&wing());
	EXPECT_EQ(said(), kinds{}) << "a silenced ship never speaks";
}

TEST_F(ShipChatterTest, RepairAndRearmRequestsFollowWhatRunsLow)
{
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic);
	ship_weapon& swp = wing().weapons;
	// All primary banks start full, so bank 0 alone runs low when a case lowers it.
	for (int b = 0; b < swp.num_primary_banks; ++b) {
		swp.primary_bank_start_ammo[b] = 100;
		swp.primary_bank_ammo[b] = 100;
	}
	swp.secondary_bank_start_ammo[0] = 40;
	struct request_case {
		const char* what;
		float hull;
		int missiles, bullets;
		kinds expected;
	};
	// Each case keeps the shortage of the one before and adds a worse one, so the expected line
	// shows the ranking: hull before guns, guns before missiles. 19 of 40 missiles is 47.5%, just
	// under half.
	const request_case cases[] = {
	    {"all well", 1.0f, 40, 100, {}},
	    {"missiles half gone", 0.6f, 19, 100, {MESSAGE_REARM_REQUEST}},
	    {"the gun nearly empty too", 0.6f, 19, 10, {MESSAGE_REARM_PRIMARIES}},
	    {"the hull low", 0.3f, 19, 10, {MESSAGE_REPAIR_REQUEST}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		// A timestamp of 1 has already run out, so the wait between requests does not hide the
		// result of this case.
		Player->request_repair_timestamp = 1;
		set_hull(c.hull);
		swp.secondary_bank_ammo[0] = c.missiles;
		swp.primary_bank_ammo[0] = c.bullets;
		ship_maybe_tell_about_rearm(&wing());
		EXPECT_EQ(said(), c.expected);
	}
	// The timestamp is left as the last request set it, so this time the wait applies even though
	// the ship is still short of everything.
	ship_maybe_tell_about_rearm(&wing());
	EXPECT_EQ(said(), kinds{}) << "four minutes between requests";
}

TEST_F(ShipChatterTest, LowAmmunitionComplaintsStopAfterFive)
{
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic);
	ship_weapon& swp = wing().weapons;
	swp.primary_bank_start_ammo[0] = 100;
	swp.primary_bank_ammo[0] = 10;
	int heard = 0;
	// Eight attempts with the ship's own count and the timestamps cleared each time leave the
	// player's count as the only limit, and it stops at five.
	for (int i = 0; i < 8; ++i) {
		wing().ammo_low_complaint_count = 0; // as if another wingman complained
		Player->allow_ammo_timestamp = 1;
		Player->request_repair_timestamp = 1;
		ship_maybe_tell_about_low_ammo(&wing());
		heard += static_cast<int>(said().size());
	}
	EXPECT_EQ(heard, 5);
	// Clears the player's limit but not the ship's own count, which is then left alone between the
	// two calls.
	Player->low_ammo_complaint_count = 0;
	Player->allow_ammo_timestamp = Player->request_repair_timestamp = 1;
	ship_maybe_tell_about_low_ammo(&wing());
	ship_maybe_tell_about_low_ammo(&wing());
	EXPECT_EQ(said(), kinds{MESSAGE_PRIMARIES_LOW}) << "a ship complains once";
}

TEST_F(ShipChatterTest, AwacsReportsEachThresholdOnceInTheMainCampaignOnly)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Has_awacs);
	set_hull(0.7f);
	ship_maybe_ask_for_help(&wing(), Player_ship);
	EXPECT_EQ(said(), kinds{}) << "outside the campaign";

	const campaign saved = Campaign;
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	strcpy_s(Campaign.filename, "Vantor2");
	// 0.7 passes the 75% mark and 0.2 the 25% mark; 0.65 and 0.1 cross nothing new. The last two
	// are also under the 0.4 help threshold, yet no ordinary call for help is expected.
	for (const float hull : {0.7f, 0.65f, 0.2f, 0.1f}) {
		set_hull(hull);
		// Lets the player be asked again at once, so a silent step is due to the threshold having
		// been reported already.
		Player->allow_ask_help_timestamp = 1;
		ship_maybe_ask_for_help(&wing(), Player_ship);
	}
	EXPECT_EQ(said(), (kinds{MESSAGE_AWACS_75, MESSAGE_AWACS_25}));
	EXPECT_EQ(Player->ask_help_count, 2);
	// Restores the whole structure, since only a copy taken beforehand can undo the changed file
	// name.
	Campaign = saved;
}

} // namespace
