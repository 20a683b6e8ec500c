// The client's side of the subsystem-destroyed and player-pain packets, fed hand-built bytes.

#include "ship/ship_instance_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "network/multi_packets.h"
#include "network/multiutil.h"
#include "vantor2/vantor2.h"

namespace {

// Little-endian fields after a type byte, as the server writes them.
struct packet {
	// The type byte comes first and counts towards the length, so the sizes checked below include
	// it. The field methods return the packet and can be chained.
	explicit packet(ubyte type) { bytes.push_back(type); }
	packet& u8(ubyte v)
	{
		bytes.push_back(v);
		return *this;
	}
	// Low byte first: signature 77 becomes the bytes 77 and 0.
	packet& u16(ushort v) { return u8(static_cast<ubyte>(v & 0xff)).u8(static_cast<ubyte>(v >> 8)); }
	packet& i32(int v)
	{
		// Converted to unsigned so that the shift is well defined for negative values; a quadrant
		// of -1 goes out as four 0xff bytes.
		const auto u = static_cast<uint>(v);
		return u16(static_cast<ushort>(u & 0xffff)).u16(static_cast<ushort>(u >> 16));
	}
	packet& f32(float f)
	{
		uint bits;
		// Copies the float's bit pattern unchanged, so a NaN can be sent too.
		std::memcpy(&bits, &f, sizeof bits);
		return i32(static_cast<int>(bits));
	}
	packet& vec(const vec3d& v) { return f32(v.xyz.x).f32(v.xyz.y).f32(v.xyz.z); }
	std::vector<ubyte> bytes;
};

constexpr short Server_id = 1;
constexpr short Client_id = 2;
// Any number but 0 would do, since 0 names no object.
constexpr ushort Ship_sig = 77;

// A client of a network game whose slot table holds the server and one other client.
class ReceiveTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_mode_ = Game_mode;
		saved_flags_ = Net_player->flags;
		Game_mode |= GM_MULTIPLAYER;
		// Without the master flag this machine is a client, the side that acts on these packets.
		Net_player->flags = 0;
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
		Net_players[0].player_id = Server_id;
		Net_players[1].flags = NETINFO_FLAG_CONNECTED;
		Net_players[1].player_id = Client_id;
	}
	void TearDown() override
	{
		// The table goes first: if Net_player is one of its slots, resetting it later would wipe
		// the restored flags.
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Net_player->flags = saved_flags_;
		Game_mode = saved_mode_;
		ShipInstanceTest::TearDown();
	}

	static header from(short id, const packet& p)
	{
		header h;
		// The sender is given by player id and not by slot; -1 stands for an address that matches
		// no player.
		h.id = id;
		h.bytes_left = static_cast<int>(p.bytes.size());
		return h;
	}

  private:
	int saved_mode_ = 0;
	int saved_flags_ = 0;
};

class SubsystemDestroyedTest : public ReceiveTest {
  protected:
	void SetUp() override
	{
		ReceiveTest::SetUp();
		// The subsystems are added to the class before the ship is created from it. Their order
		// gives the packet's indices: 0 for the sensors, 1 for the engine.
		add_subsystem(Ship_info[0], SUBSYSTEM_SENSORS, "Sensors", 30.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engine", 40.0f);
		objp = create(0, "Target");
		objp->net_signature = Ship_sig;
	}

	static packet destroyed(ushort sig, ubyte index)
	{
		packet p(SUBSYSTEM_DESTROYED);
		// 1 type byte, 2 of signature, 1 of index and 12 of position make the 16 bytes that the
		// tests count.
		p.u16(sig).u8(index).vec(vm_vec_new(1.0f, 2.0f, 3.0f));
		return p;
	}
	float hits(int index) { return ship_get_indexed_subsys(&ship_of_obj(objp), index)->current_hits; }

	object* objp = nullptr;
};

// All rounds share one ship, so the round that destroys comes last; a refusal that failed would
// also show in the rounds after it. The ship has two subsystems, which makes index 2 the first one
// outside the list.
TEST_F(SubsystemDestroyedTest, OnlyTheServerDestroysAndOnlyWhatTheShipHas)
{
	struct Case {
		const char* what;
		short sender;
		ushort sig;
		ubyte index;
		bool destroyed;
	} const cases[] = {
	    {"another client", Client_id, Ship_sig, 1, false},
	    {"an address of no player", -1, Ship_sig, 1, false},
	    {"an index past the list", Server_id, Ship_sig, 2, false},
	    {"the largest index", Server_id, Ship_sig, 254, false},
	    {"an unknown ship", Server_id, Ship_sig + 1, 1, false},
	    {"no ship", Server_id, 0, 1, false},
	    {"the server", Server_id, Ship_sig, 1, true},
	};
	for (const Case& c : cases) {
		packet p = destroyed(c.sig, c.index);
		header h = from(c.sender, p);
		process_subsystem_destroyed_packet(p.bytes.data(), &h);
		// A refused packet must still be consumed whole, or the packet behind it would be read
		// from the wrong place.
		EXPECT_EQ(h.bytes_processed, 16) << c.what;
		EXPECT_EQ(hits(1) == 0.0f, c.destroyed) << c.what;
		// The engine is the ship's only one, so losing it must disable the ship as well.
		EXPECT_EQ(ship_of_obj(objp).flags[Ship::Ship_Flags::Disabled], c.destroyed) << c.what << ": last engine";
		EXPECT_EQ(hits(0), 30.0f) << c.what;
	}
}

TEST_F(SubsystemDestroyedTest, RefusedOnTheServerOutsideANetworkGameAndWhenCutShort)
{
	packet p = destroyed(Ship_sig, 0);
	header h = from(Server_id, p);
	// The packet is valid and comes from the server's id; what refuses it is this machine's own
	// role.
	Net_player->flags = NETINFO_FLAG_AM_MASTER;
	process_subsystem_destroyed_packet(p.bytes.data(), &h);
	EXPECT_EQ(hits(0), 30.0f) << "the server is told by no one";
	Net_player->flags = 0;

	Game_mode &= ~GM_MULTIPLAYER;
	process_subsystem_destroyed_packet(p.bytes.data(), &h);
	EXPECT_EQ(hits(0), 30.0f) << "single player";
	Game_mode |= GM_MULTIPLAYER;

	// The datagram ends inside the hit position: nothing is read past it.
	h.bytes_left = 10;
	process_subsystem_destroyed_packet(p.bytes.data(), &h);
	EXPECT_EQ(h.bytes_processed, 10);
	EXPECT_EQ(hits(0), 30.0f);
}

TEST_F(SubsystemDestroyedTest, AHitPositionThatIsNotANumberStillDestroys)
{
	packet p(SUBSYSTEM_DESTROYED);
	// The position is not needed to know what was destroyed, so a bad one must not keep the client
	// from following the server.
	p.u16(Ship_sig).u8(0).vec(vm_vec_new(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
	header h = from(Server_id, p);
	process_subsystem_destroyed_packet(p.bytes.data(), &h);
	EXPECT_EQ(hits(0), 0.0f);
}

class PlayerPainTest : public ReceiveTest {
  protected:
	void SetUp() override
	{
		ReceiveTest::SetUp();
		Player_obj = create(0, "Player");
		// The flash level is global, so it is cleared before and after each test.
		game_flash_reset();
	}
	void TearDown() override
	{
		game_flash_reset();
		ReceiveTest::TearDown();
	}

	static packet pain(short windex, ushort damage, int quadrant, const vec3d& force = vm_vec_new(0, 0, 50))
	{
		packet p(PLAYER_PAIN);
		// 1 + 2 + 2 + 12 + 12 + 4 = 33 bytes. The class travels as an unsigned short, so -1 goes
		// out as 65535 and has to be recognised again as negative.
		p.u16(static_cast<ushort>(windex)).u16(damage).vec(force).vec(vm_vec_new(0, 0, 5)).i32(quadrant);
		return p;
	}
};

// A valid quadrant runs from -1, the hull, to the shield's count less one, and both ends are
// tested along with their outer neighbours. Class 0 is the laser, class 1 a missile, and class 2
// lies past the table.
TEST_F(PlayerPainTest, FlashesAndPushesOnlyForAServerLaserHitOnAQuadrantTheShipHas)
{
	// Taken from the ship itself, so that the boundary cases follow its real shield.
	const int quadrants = static_cast<int>(Player_obj->shield_quadrant.size());
	ASSERT_GT(quadrants, 0);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case {
		const char* what;
		short sender;
		short windex;
		int quadrant;
		vec3d force;
		bool felt;
	} const cases[] = {
	    {"another client", Client_id, 0, -1, vm_vec_new(0, 0, 50), false},
	    {"a missile class", Server_id, 1, -1, vm_vec_new(0, 0, 50), false},
	    {"a class past the table", Server_id, 2, -1, vm_vec_new(0, 0, 50), false},
	    {"a negative class", Server_id, -1, -1, vm_vec_new(0, 0, 50), false},
	    {"a quadrant past the shield", Server_id, 0, quadrants, vm_vec_new(0, 0, 50), false},
	    {"a quadrant below the hull", Server_id, 0, -2, vm_vec_new(0, 0, 50), false},
	    {"a push that is not a number", Server_id, 0, -1, vm_vec_new(nan, 0, 0), false},
	    {"a hull hit", Server_id, 0, -1, vm_vec_new(0, 0, 50), true},
	    {"the last quadrant", Server_id, 0, quadrants - 1, vm_vec_new(0, 0, 50), true},
	};
	for (const Case& c : cases) {
		// Flash and velocity are cleared each round, since a hit that was felt would otherwise
		// carry over into the next checks.
		game_flash_reset();
		Player_obj->phys_info.vel = vmd_zero_vector;
		packet p = pain(c.windex, 6, c.quadrant, c.force);
		header h = from(c.sender, p);
		process_player_pain_packet(p.bytes.data(), &h);
		EXPECT_EQ(h.bytes_processed, 33) << c.what;
		// The generic flash of 6 damage.
		EXPECT_FLOAT_EQ(Game_flash_red, c.felt ? 0.4f : 0.0f) << c.what;
		EXPECT_EQ(vm_vec_mag(&Player_obj->phys_info.vel) > 0.0f, c.felt) << c.what;
		// Needed besides the check above: comparing a NaN speed with 0 gives false, which would
		// pass as a push not felt.
		EXPECT_TRUE(std::isfinite(Player_obj->phys_info.vel.xyz.x)) << c.what;
	}
}

TEST_F(PlayerPainTest, NothingWithoutAShipOrWhenCutShort)
{
	packet p = pain(0, 30, -1);
	header h = from(Server_id, p);
	// One byte short, so the quadrant at the end is incomplete although all the fields before it
	// are there.
	h.bytes_left = 32;
	process_player_pain_packet(p.bytes.data(), &h);
	EXPECT_EQ(h.bytes_processed, 32);
	EXPECT_EQ(Game_flash_red, 0.0f);

	// The same packet, now whole, reaches a client without a ship: it is consumed but has no
	// effect.
	h.bytes_left = 33;
	object* ship_obj = Player_obj;
	Player_obj = nullptr;
	process_player_pain_packet(p.bytes.data(), &h);
	EXPECT_EQ(h.bytes_processed, 33);
	EXPECT_EQ(Game_flash_red, 0.0f);
	Player_obj = ship_obj;
}

TEST(NetworkObjectLookup, ZeroNamesNoObject)
{
	obj_init();
	const int a = obj_create(OBJ_DEBRIS, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	const int b = obj_create(OBJ_DEBRIS, -1, 1, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	Objects[b].net_signature = 9000;
	// A new object has no number yet and holds 0, so a lookup that simply compared numbers would
	// return this one for 0.
	EXPECT_EQ(Objects[a].net_signature, 0);
	EXPECT_EQ(multi_get_network_object(0), nullptr);
	EXPECT_EQ(multi_get_network_object(9000), &Objects[b]);
	EXPECT_EQ(multi_get_network_object(9001), nullptr);
	obj_delete_all();
}

// The lookup remembers where a number was found; the hint never outlives its object, and an
// object in play still goes before a just created one with the same number.
TEST(NetworkObjectLookup, AReusedNumberNamesTheObjectInPlayUntilItIsGone)
{
	obj_init();
	const int old_obj = obj_create(OBJ_DEBRIS, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	Objects[old_obj].net_signature = 500;
	// Moves the object from the created list to those in play. The second object below is not
	// merged and stays among the just created.
	obj_merge_created_list();
	EXPECT_EQ(multi_get_network_object(500), &Objects[old_obj]);
	const int new_obj = obj_create(OBJ_DEBRIS, -1, 1, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	Objects[new_obj].net_signature = 500;
	// Asked twice because the first answer may be remembered, and the remembered one must not
	// change the result.
	for (int i = 0; i < 2; ++i) {
		EXPECT_EQ(multi_get_network_object(500), &Objects[old_obj]) << "asked " << i + 1 << " times";
	}
	// After the deletion, a hint left at the old object must give way to the created one that has
	// the same number.
	obj_delete(old_obj);
	EXPECT_EQ(multi_get_network_object(500), &Objects[new_obj]);
	EXPECT_EQ(multi_get_network_object(500), &Objects[new_obj]);
	// The object lives on under another number, so finding the remembered object is not enough:
	// its current number has to match as well.
	Objects[new_obj].net_signature = 501;
	EXPECT_EQ(multi_get_network_object(500), nullptr);
	EXPECT_EQ(multi_get_network_object(501), &Objects[new_obj]);
	obj_delete(new_obj);
	EXPECT_EQ(multi_get_network_object(501), nullptr);

	// Found first among the just created; a number given to an object in play afterwards wins.
	const int in_play = obj_create(OBJ_DEBRIS, -1, 2, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	obj_merge_created_list();
	const int created = obj_create(OBJ_DEBRIS, -1, 3, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	Objects[created].net_signature = 600;
	EXPECT_EQ(multi_get_network_object(600), &Objects[created]);
	// The lookup above may have remembered the created object. That hint is still valid by number,
	// but the object in play must win over it.
	Objects[in_play].net_signature = 600;
	EXPECT_EQ(multi_get_network_object(600), &Objects[in_play]);
	obj_delete_all();
}

} // namespace
