/*
 * Tests which animation triggers received over the network a machine accepts. A message names an
 * animation by id and an object by network signature, and is handed over along with the player it
 * came from. Net_player decides whether this machine acts as master or as client. Acceptance shows
 * in the return value and the running registry, and relaying shows in the recorded calls.
 */
#include "animation_fixture.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"

using namespace animation;

namespace {

constexpr int Obj = 11, ShipSlot = 4, OtherObj = 12;
constexpr unsigned short Sig = 321, OtherSig = 322;

// The master's view: one client flying ship object Obj of class "testship", and a second ship it
// does not fly.
class AnimationTriggerTest : public anim_test::AnimationTest {
  public:
	void SetUp() override
	{
		AnimationTest::SetUp();
		saved_mode = Game_mode;
		saved_net_player = Net_player;
		Game_mode = GM_MULTIPLAYER;
		// Player 0 is the master and also this machine; player 1 is the remote client whose pilot
		// flies Obj.
		Net_players[0].flags = NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_CONNECTED;
		Net_players[1].flags = NETINFO_FLAG_CONNECTED;
		Net_players[1].m_player = &pilot;
		pilot.objnum = Obj;
		Net_player = &Net_players[0];
		ship_info sip;
		std::strcpy(sip.name, "testship");
		// The class name has to match the name of the fixture's animation set, and the new class
		// is appended so that its index is the last one.
		Ship_info.push_back(std::move(sip));
		Ships[ShipSlot].ship_info_index = static_cast<int>(Ship_info.size()) - 1;
		Ships[ShipSlot].model_instance_num = instance;
		for (const auto& [obj, sig] : {std::pair{Obj, Sig}, std::pair{OtherObj, OtherSig}}) {
			Objects[obj].type = OBJ_SHIP;
			// Both objects use the same ship slot and thus the same class and model instance. What
			// sets them apart for the master is that the pilot's object is Obj.
			Objects[obj].instance = ShipSlot;
			Objects[obj].net_signature = sig;
		}
		// The slide lasts one second, so 1000 ms is its end and 1001 in the cases lies just past
		// it.
		anim = add(slide());
	}
	void TearDown() override
	{
		for (const int obj : {Obj, OtherObj}) {
			Objects[obj].type = OBJ_NONE;
			Objects[obj].instance = -1;
			Objects[obj].net_signature = 0;
		}
		Ships[ShipSlot].ship_info_index = -1;
		Ships[ShipSlot].model_instance_num = -1;
		// Removes the class added in setup, which must still be the last entry.
		Ship_info.pop_back();
		Net_players[0].flags = 0;
		Net_players[1].flags = 0;
		Net_players[1].m_player = nullptr;
		Net_player = saved_net_player;
		Game_mode = saved_mode;
		AnimationTest::TearDown();
	}

	player pilot;
	std::shared_ptr<ModelAnimation> anim;
	int saved_mode = 0;
	net_player* saved_net_player = nullptr;
};

TEST_F(AnimationTriggerTest, MasterTakesOnlyWhatTheSenderMayGive)
{
	using M = AnimationTriggerMessage;
	struct Case {
		const char* what;
		int sender;
		bool known_id;
		unsigned short sig;
		unsigned char flags;
		int ms;
		bool started;
	};
	const Case cases[] = {
	    {"own ship", 1, true, Sig, M::FORCE, 500, true},
	    {"another ship", 1, true, OtherSig, 0, 0, false},
	    {"unknown id", 1, false, Sig, 0, 0, false},
	    {"unknown signature", 1, true, 999, 0, 0, false},
	    {"time past the end", 1, true, Sig, 0, 1001, false},
	    {"negative time", 1, true, Sig, 0, -1, false},
	    {"unknown flag bit", 1, true, Sig, 0x40, 0, false},
	};
	for (const Case& c : cases) {
		// An animation left running by the previous case would make the registry check
		// meaningless.
		anim->stop(pmi(), true);
		std::vector<std::string> calls;
		least_calls::record(&calls);
		M msg;
		msg.animationId = c.known_id ? anim->id : anim->id + 1000;
		msg.objectSignature = c.sig;
		msg.flags = c.flags;
		msg.timeMs = c.ms;
		EXPECT_EQ(anim_process_remote_trigger(msg, &Net_players[c.sender]), c.started) << c.what;
		// Recording stops inside the loop body because it writes to a vector that dies with this
		// iteration.
		least_calls::record(nullptr);
		EXPECT_EQ(registered(), c.started) << c.what;
		// The master relays what it started, and only that.
		EXPECT_EQ(calls.size(), c.started ? 1u : 0u) << c.what;
	}

	// A ship of another class is not the client's to animate, even its own.
	std::strcpy(Ship_info.back().name, "othership");
	// The id and signature are those of the accepted own-ship case, so the changed class name is
	// the ground for the refusal.
	anim->stop(pmi(), true);
	M msg;
	msg.animationId = anim->id;
	msg.objectSignature = Sig;
	EXPECT_FALSE(anim_process_remote_trigger(msg, &Net_players[1]));
}

TEST_F(AnimationTriggerTest, ClientTakesTriggersOnlyFromTheServer)
{
	// This machine is now a client; player 1 another client, player 0 the server.
	Net_player = &Net_players[2];
	AnimationTriggerMessage msg;
	msg.animationId = anim->id;
	// No pilot check applies to what the server sends: this signature belongs to the ship that the
	// master refused to animate for player 1.
	msg.objectSignature = OtherSig;
	msg.timeMs = 250;
	EXPECT_FALSE(anim_process_remote_trigger(msg, &Net_players[1]));
	EXPECT_FALSE(registered());
	std::vector<std::string> calls;
	least_calls::record(&calls);
	EXPECT_TRUE(anim_process_remote_trigger(msg, &Net_players[0]));
	least_calls::record(nullptr);
	EXPECT_TRUE(calls.empty()); // clients do not relay
	// The start time travels in milliseconds and arrives as seconds: 250 becomes 0.25.
	EXPECT_FLOAT_EQ(anim->getTime(pmi()->id), 0.25f);
}

} // namespace
