// Script handles of live objects over the ship test's fighters: they never outlive their record,
// their wire forms, and the failures scripts can cause through them.

#include "iff_defs/iff_defs.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "globalincs/linklist.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_instance_fixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <random>

using namespace scripting;

namespace {

// Adds a script session and two ship classes to the ship fixture, so that Lua handles can be
// checked against the engine records they stand for. Tests create objects, hand them to Lua as
// globals, change or delete them in C++, and then read through the old handles.
class ScriptHandlesTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// The order counts: scripts see the engine as subsystem 1 and the radar as subsystem 2.
		// The second class has a single engine of 80 hit points, so both the count and the
		// strength tell the classes apart.
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engines", 50.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_UNKNOWN, "radar", 20.0f);
		Ship_info.resize(2);
		fighter(Ship_info[1], "Other");
		add_subsystem(Ship_info[1], SUBSYSTEM_ENGINE, "Engines", 80.0f);
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		// Fetched after Clear(), since that call closes the old state. A test that clears the
		// scripts again must fetch L again too.
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
	}
	void TearDown() override
	{
		// A global switch that some tests turn on. It is put back here so that it is reset even if
		// an assertion ends the test early.
		Lua_API_returns_nil_instead_of_invalid_object = false;
		Script_system.Clear();
		iff_close();
		os::dialogs::set_lua_error_recorder(nullptr);
		ShipInstanceTest::TearDown();
	}

	void global(const char* name, const luacpp::LuaValue& value)
	{
		// The push and the pop by lua_setglobal balance, so the Lua stack ends as it began.
		value.pushValue(L);
		lua_setglobal(L, name);
	}
	void ship_global(const char* name, const object* objp) { global(name, ship_handle_value(L, objp)); }
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		// Only a single pair of parentheses here, so every result of a call reaches tostring,
		// which uses the first. An expression that may return nothing needs its own parentheses to
		// become nil.
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	std::vector<std::string> errors;
	lua_State* L = nullptr;
};

// ---- Lifetime ------------------------------------------------------------------------------------

TEST_F(ScriptHandlesTest, KeptHandlesDieWithTheirObjectEvenWhenTheSlotIsReused)
{
	// Keeps handles of the ship, a child's parent, a subsystem, the physics and the shields, then
	// gives the ship's slot to a stranger. An old handle must not begin to act on the newcomer
	// merely because the index matches.
	object* parent = create(0, "Alpha");
	object* child = create(0, "Beta");
	ship_global("s", parent);
	ship_global("c", child);
	ASSERT_TRUE(run("c.Parent = s; e = s['Engines']; ph = s.Physics; sh = s.Shields"));
	ASSERT_EQ(str("c.Parent == s"), "true");
	const int slot = OBJ_INDEX(parent);

	obj_delete(slot);
	// A long mission brings the slot round again; here it comes first.
	object* freed = &Objects[slot];
	// Moves the freed slot to the head of the free list. The slot takes over the head's old
	// neighbour first, and that neighbour is linked back before the head's own pointer is
	// overwritten; in another order the rest of the list would be lost.
	list_remove(freed);
	freed->next = obj_free_list.next;
	freed->prev = &obj_free_list;
	obj_free_list.next->prev = freed;
	obj_free_list.next = freed;
	object* stranger = create(0, "Gamma");
	// The test means nothing unless the slot is really reused, so it stops here otherwise.
	ASSERT_EQ(OBJ_INDEX(stranger), slot) << "the freed slot is taken at once";
	ship_global("g", stranger);

	// Reads through dead handles give the plain value of their type: false, empty text, 0, or -1
	// for a signature or a shield count. The last case checks that the new object in the slot can
	// be reached.
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
	    {"s:isValid()", "false"},       {"tostring(s)", ""},           {"s:getSignature()", "-1"},
	    {"s == g", "false"},            {"c.Parent:isValid()", "false"}, {"e:isValid()", "false"},
	    {"e.Name", ""},                 {"ph:isValid()", "false"},     {"ph.Mass", "0"},
	    {"#sh", "-1"},                  {"s.Position.x", "0"},         {"g:isValid()", "true"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	EXPECT_EQ(child->parent, slot) << "the stored parent stays; only the read refuses the stranger";

	// The same kind of reads now give nil. The missing subsystem of the living ship "g" follows
	// the switch as well, while a valid read is unaffected.
	Lua_API_returns_nil_instead_of_invalid_object = true;
	for (const char* expr : {"s.Position", "s.Parent", "c.Parent", "s['Engines']", "ph.Mass", "g['nothing']"}) {
		EXPECT_EQ(str(expr), "nil") << expr;
	}
	EXPECT_EQ(str("g.Position ~= nil"), "true");
}

// A class change frees the ship's subsystems and builds new ones, maybe at the same addresses.
TEST_F(ScriptHandlesTest, SubsystemHandlesAndListsKeptAcrossAClassChangeGiveNil)
{
	object* objp = create(0, "Alpha");
	ship_global("s", objp);
	// The iterator is advanced once before the class change, so it is left in the middle of a list
	// that is about to be freed.
	ASSERT_TRUE(run("e = s['engine']; it = s:getSubsystemList(); first = it()"));
	ASSERT_EQ(str("first == e"), "true");
	ASSERT_EQ(str("#s"), "2");

	// Goes from two subsystems to the one engine of class 1, whose 80 hit points show that the
	// later lookup reads the new list.
	change_ship_type(objp->instance, 1);
	EXPECT_EQ(str("#s"), "1");
	EXPECT_EQ(str("e:isValid()"), "false");
	EXPECT_EQ(str("e.HitpointsMax"), "0");
	// The kept iterator ends instead of walking on through subsystems that are gone.
	EXPECT_EQ(str("it()"), "nil");
	EXPECT_EQ(str("s['engine'].HitpointsMax"), "80") << "a new lookup finds the new class's subsystem";
}

TEST_F(ScriptHandlesTest, SubsystemIndexerAndListFollowTheirOrders)
{
	object* objp = create(0, "Alpha");
	ship_global("s", objp);
	// Text is matched loosely, without regard to case and between singular and plural: 'engine'
	// finds "Engines" and 'RADARS' finds "radar". Digits in a string count as an index, and
	// indices run from 1 to the count.
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
	    {"s['engine'].Name", "Engines"}, {"s['RADARS'].Name", "radar"}, {"s[2].Name", "radar"},
	    {"s['2'].Name", "radar"},        {"s[0]:isValid()", "false"},   {"s[-1]:isValid()", "false"},
	    {"s[3]:isValid()", "false"},     {"#s", "2"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	ASSERT_TRUE(run("names = ''; it = s:getSubsystemList(); for ss in it do names = names .. ss.Name .. ';' end"));
	EXPECT_EQ(str("names"), "Engines;radar;");
	EXPECT_EQ(str("it().Name"), "Engines") << "a call after the end starts over";

	// Set on the ship class and not on the ship, which is where getModelFlag() is expected to
	// look.
	Ship_info[0].subsystems[0].flags.set(Model::Subsystem_Flags::Untargetable);
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// With several names, all of them must be set: Untargetable alone does not satisfy a query
	// that also asks for 'carry no damage'.
	const struct {
		const char* expr;
		const char* want;
	} flags[] = {
	    {"s[1]:getModelFlag('UNTARGETABLE')", "true"},
	    {"s[1]:getModelFlag('untargetable', 'carry no damage')", "false"},
	    {"s[2]:getModelFlag('untargetable')", "false"},
	    {"s[1]:getModelFlag('untargetable', 'bogus', 'carry no damage')", "false"},
	};
	for (const auto& c : flags) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	// The vector is local to this test, so the recorder must let go of it before the test ends.
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(warnings, std::vector<std::string>{"Subsystem flag 'bogus' not found!"});

	ASSERT_TRUE(run("e = s['engine']; e.HitpointsLeft = 0"));
	EXPECT_EQ(str("e.HitpointsLeft"), "0");
	EXPECT_EQ(str("#s"), "2") << "a destroyed subsystem still counts";
	ASSERT_TRUE(run("e.HitpointsLeft = 25"));
	EXPECT_EQ(str("e.HitpointsLeft"), "25");
}

TEST_F(ScriptHandlesTest, WeaponWritesKeepToWhatTheWeaponCanTake)
{
	object* shooter = create(0, "Alpha");
	object* target = create(0, "Beta", vm_vec_new(0.0f, 0.0f, 500.0f));
	// Reloads the teams, because the lock further down needs a second one for the target to belong
	// to.
	iff_close();
	iff_init();
	ASSERT_GT(Iff_info.size(), 1u);
	// A weapon locks only onto a ship of a team its firer's team may attack.
	Ships[target->instance].team = 1;
	const vec3d at = vm_vec_new(0.0f, 0.0f, 10.0f);
	const int objnum = weapon_create(&at, &vmd_identity_matrix, 0, OBJ_INDEX(shooter));
	ASSERT_GE(objnum, 0);
	// Leaves a handle with the object's own breed on the Lua stack, and lua_setglobal takes it off
	// again.
	ade_set_object_with_breed(L, objnum);
	lua_setglobal(L, "w");
	ship_global("t", target);
	ASSERT_EQ(str("w:getBreedName()"), "Weapon");
	ASSERT_EQ(str("tostring(w)"), "Laser projectile");

	const struct {
		const char* code;
		const char* expr;
		const char* want;
	} cases[] = {
	    {"w.LifeLeft = 2", "w.LifeLeft", "2"},
	    {"w.LifeLeft = -1", "w.LifeLeft", "2"},
	    {"w.FlakDetonationRange = 0/0", "w.FlakDetonationRange", "0"},
	    {"w.Target = t", "w.Target == t", "true"},
	    {"w.Target = nil", "w.Target:isValid()", "false"},
	    {"w.HomingObject = nil", "w.HomingObject:isValid()", "false"},
	    {"w.ParentTurret = nil", "w.ParentTurret:isValid()", "false"},
	    {"w.HomingPosition = ba.createVector(1, 2, 3)", "w.HomingPosition.y", "2"},
	    {"w.HomingPosition = nil", "w.HomingPosition.y", "0"},
	    {"w.OverrideHoming = true", "w.OverrideHoming", "true"},
	    {"w.DestroyedByWeapon = true", "w.DestroyedByWeapon", "true"},
	    {"", "w:isMine()", "false"},
	    {"", "w:triggerSubmodelAnimation('initial', 'x')", "false"},
	    {"", "w:getSubmodelAnimationTime('initial', 'x')", "0"},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(run(c.code)) << c.code;
		EXPECT_EQ(str(c.expr), c.want) << c.code << " / " << c.expr;
	}
	Weapons[Objects[objnum].instance].team = 0;
	// A physics handle is not a team. Only the unchanged team is checked; the reports collected so
	// far are dropped.
	ASSERT_TRUE(run("w.Team = t.Physics"));
	errors.clear();
	EXPECT_EQ(Weapons[Objects[objnum].instance].team, 0);

	EXPECT_EQ(str("w:vanish()"), "true");
	EXPECT_EQ(str("w:isExpiring()"), "true") << "vanish only marks the weapon";
	// Until here the weapon was only marked, so its handle still worked. Once the object is
	// deleted, reads return plain values and actions return false.
	obj_delete(objnum);
	EXPECT_EQ(str("w.LifeLeft"), "0");
	EXPECT_EQ(str("w:detonate()"), "false");
	EXPECT_EQ(str("w.Class:isValid()"), "false");
	Lua_API_returns_nil_instead_of_invalid_object = true;
	EXPECT_EQ(str("w.Class"), "nil");
}

TEST_F(ScriptHandlesTest, ShieldSegmentsByNumberAndByQuadrant)
{
	object* a = create(0, "Alpha");
	ship& sp = ship_of_obj(a);
	sp.ship_max_shield_strength = 400.0f;
	sp.max_shield_recharge = 0.5f;
	ship_global("s", a);
	ASSERT_TRUE(run("sh = s.Shields"));
	// The cases build on each other. SHIELD_NONE means the whole shield: 160 gives 40 to each of
	// the four segments, and 1000 is capped at 400, or 100 each. Segments 2 and 1 then become 20
	// and 30, so the total is 250 when the negative write is refused. CombinedMax reads back with
	// the recharge limit of 0.5 applied: 300 gives 150.
	const struct {
		const char* code;
		const char* expr;
		const char* want;
	} cases[] = {
	    {"sh[SHIELD_NONE] = 160", "sh[1] .. ',' .. sh[4]", "40,40"},
	    {"sh[SHIELD_NONE] = 1000", "sh[SHIELD_NONE]", "400"},
	    {"sh[SHIELD_FRONT] = 10", "sh[2]", "10"},
	    {"sh['2'] = 20", "sh[SHIELD_FRONT]", "20"},
	    {"sh[1] = 30", "sh[SHIELD_RIGHT]", "30"},
	    {"sh[1] = -1", "sh[1]", "30"},
	    {"sh.CombinedLeft = -1", "sh.CombinedLeft", "250"},
	    {"", "sh[0] .. ',' .. sh[5] .. ',' .. sh['x']", "0,0,0"},
	    {"sh.CombinedMax = 300", "sh.CombinedMax", "150"},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(run(c.code)) << c.code;
		EXPECT_EQ(str(c.expr), c.want) << c.code << " / " << c.expr;
	}
}

TEST_F(ScriptHandlesTest, RaysHitTheModelOfTheObjectsKindOnly)
{
	object* a = create(0, "Alpha", vm_vec_new(0.0f, 0.0f, 0.0f));
	ship_global("s", a);
	const int wpt = obj_create(OBJ_WAYPOINT, -1, 0, nullptr, &vmd_zero_vector, 0.0f, {}, true);
	ASSERT_GE(wpt, 0);
	global("w", object_handle_value(L, "waypoint", &Objects[wpt]));
	// The first ray runs along z through the centre of the ship, and the second is moved 50 to the
	// side, past it.
	ASSERT_TRUE(run("a = ba.createVector(0, 0, -100); b = ba.createVector(0, 0, 100); "
	                "off = ba.createVector(50, 0, -100); off2 = ba.createVector(50, 0, 100)"));
	// Coming from z -100, the ray meets the near side at about -5. Adding 0.5 before math.floor
	// rounds to the nearest whole number.
	EXPECT_EQ(str("math.floor(s:checkRayCollision(a, b).z + 0.5)"), "-5");
	EXPECT_EQ(str("select('#', s:checkRayCollision(a, b))"), "2");
	EXPECT_EQ(str("(s:checkRayCollision(off, off2))"), "nil");
	// The waypoint sits where the ship is, so this ray would hit if the ship's model were used for
	// it.
	EXPECT_EQ(str("(w:checkRayCollision(a, b))"), "nil") << "a waypoint has no model";
	obj_delete(wpt);
}

// A push without a position lands on the centre, given in either frame.
TEST_F(ScriptHandlesTest, AWhackWithoutAPositionIsTheSameInBothFrames)
{
	object* a = create(0, "Alpha");
	object* b = create(0, "Beta", vm_vec_new(200.0f, 0.0f, 0.0f));
	// With equal masses, equal pushes give equal speeds. One ship is pushed once and the other
	// twice, once in each frame, so the second must move exactly twice as fast. The push off the
	// centre adds the same straight speed as the central one.
	a->phys_info.mass = b->phys_info.mass = 10.0f;
	ship_global("a", a);
	ship_global("b", b);
	ASSERT_TRUE(run("imp = ba.createVector(0, 50, 0); at = ba.createVector(0, 0, 5); "
	                "a.Physics:applyWhack(imp); b.Physics:applyWhackWorld(imp); "
	                "b.Physics:applyWhack(imp, at)"));
	EXPECT_EQ(a->phys_info.vel.xyz.y, b->phys_info.vel.xyz.y / 2.0f);
	EXPECT_EQ(str("at.z"), "5") << "the script's vector keeps its value";
	EXPECT_EQ(str("a.Physics:applyWhack(imp) and 'pushed'"), "pushed");
	obj_delete(OBJ_INDEX(a));
	EXPECT_EQ(str("a.Physics:applyWhack(imp)"), "false");
}

// ---- Failures of scripts ------------------------------------------------------------------------

TEST_F(ScriptHandlesTest, AFailingMoveCallbackIsReportedAndTheMovePassGoesOn)
{
	object* a = create(0, "Alpha");
	object* b = create(0, "Beta", vm_vec_new(100.0f, 0.0f, 0.0f));
	ship_global("a", a);
	ship_global("b", b);
	// The first hook fails on purpose. The later hook of the same ship and the hook of the other
	// ship must still run, so the list reads "a-post,Beta".
	ASSERT_TRUE(run("moved = {}; a:addPreMoveHook(function(o) error('boom') end); "
	                "a:addPostMoveHook(function(o) moved[#moved + 1] = 'a-post' end); "
	                "b:addPreMoveHook(function(o) moved[#moved + 1] = o.Name end)"));
	obj_move_all(0.1f);
	EXPECT_EQ(str("table.concat(moved, ',')"), "a-post,Beta");
	EXPECT_EQ(reported("boom"), 1);

	// The objects outlive the script state their hooks belonged to. Moving them again must neither
	// call those hooks nor repeat the report, so the count stays at 1.
	Script_system.Clear();
	L = Script_system.GetLuaSession();
	obj_move_all(0.1f) /* no callback may reach the closed state */;
	EXPECT_EQ(reported("boom"), 1);
}

TEST_F(ScriptHandlesTest, RefusedWritesChangeNothing)
{
	object* a = create(0, "Alpha");
	object* b = create(0, "Beta");
	// Two quadrants against the four of the other ship, so the copy is refused as a whole and not
	// made in part.
	b->shield_quadrant.resize(2);
	ship_global("a", a);
	ship_global("b", b);
	const float before = a->shield_quadrant[0];
	ASSERT_TRUE(run("a.Shields = b.Shields"));
	EXPECT_EQ(reported("Both objects' shields must have the same number of quadrants!"), 1);
	EXPECT_EQ(a->shield_quadrant.size(), 4u);
	EXPECT_EQ(a->shield_quadrant[0], before);

	ASSERT_TRUE(run("a.ModelInstance = nil"));
	EXPECT_EQ(reported("Assigning model instances is not implemented"), 1);

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// The value 5 stands for groups 0 and 2. Groups are bits of one number, so 32 and -1 lie
	// outside the range 0 to 31; both calls warn and leave the 5 as it is.
	ASSERT_TRUE(run("a.CollisionGroups = 5; a:addToCollisionGroup(32); a:removeFromCollisionGroup(-1)"));
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(a->collision_group_id, 5);
	EXPECT_EQ(warnings, (std::vector<std::string>{"In addToCollisionGroup, group 32 must be between 0 and 31, inclusive",
	                                              "In removeFromCollisionGroup, group -1 must be between 0 and 31, "
	                                              "inclusive"}));
}

// ---- Wire forms ---------------------------------------------------------------------------------

class ScriptHandleWireTest : public ScriptHandlesTest {
  protected:
	// The bytes a value of the type writes at the given place of a packet.
	std::vector<ubyte> write(const ade_lib_handle& type, const luacpp::LuaValue& value, int at = 0)
	{
		const ade_table_entry& entry = internal::getTableEntry(type.GetIdx());
		// The fill byte differs from the zeros the tests expect, so a byte that was counted but
		// not written stands out. The extra 16 bytes leave room behind the packet limit.
		std::vector<ubyte> buf(MAX_PACKET_SIZE + 16, 0xee);
		int size = at;
		// The serializer moves size forward from its start, so the bytes between at and size are
		// exactly what this value wrote.
		entry.Serializer(L, entry, value, buf.data(), size);
		return {buf.begin() + at, buf.begin() + size};
	}
	luacpp::LuaValue value_of(const std::string& expr)
	{
		run("wire_value = " + expr);
		// The value is pushed, captured and popped again, which leaves the stack level for the
		// next call.
		lua_getglobal(L, "wire_value");
		luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
		lua_pop(L, 1);
		return v;
	}
	// The record a peer sends: type index, native size, then the wire bytes.
	std::vector<ubyte> record(const ade_lib_handle& type, const std::vector<ubyte>& wire)
	{
		const ade_table_entry& entry = internal::getTableEntry(type.GetIdx());
		// The type index goes out as two bytes, low byte first, and the native size as a single
		// byte.
		std::vector<ubyte> out = {static_cast<ubyte>(type.GetIdx() & 0xff), static_cast<ubyte>(type.GetIdx() >> 8),
		                          static_cast<ubyte>(entry.Size)};
		out.insert(out.end(), wire.begin(), wire.end());
		return out;
	}
	// Reads the record back as a peer's packet, and leaves the value in the global "got".
	bool read(std::vector<ubyte> bytes)
	{
		int offset = 0;
		try {
			// On success the value lies on the Lua stack and is taken off into "got". A refused
			// record throws, and "got" then keeps its earlier value.
			ade_net_read_userdata(L, bytes.data(), static_cast<int>(bytes.size()), offset);
		} catch (const lua_net_exception& e) {
			last_refusal = e.what();
			return false;
		}
		lua_setglobal(L, "got");
		return true;
	}
	std::string last_refusal;
};

TEST_F(ScriptHandleWireTest, ObjectsTravelAsTheirNetworkSignatureAndSubsystemsAddTheirIndex)
{
	object* a = create(0, "Alpha");
	// The two bytes differ, so the expected 0x34, 0x12 also proves that the low byte comes first.
	a->net_signature = 0x1234;
	ship_global("s", a);
	EXPECT_EQ(write(api::l_Ship, value_of("s")), (std::vector<ubyte>{0x34, 0x12}));
	EXPECT_EQ(write(api::l_Shields, value_of("s.Shields")), (std::vector<ubyte>{0x34, 0x12}));
	// The subsystem index is counted from 0 on the wire, so s[2] is sent as 1, in four bytes after
	// the ship's signature.
	EXPECT_EQ(write(api::l_Subsystem, value_of("s[2]")), (std::vector<ubyte>{0x34, 0x12, 1, 0, 0, 0}));

	ASSERT_TRUE(read(record(api::l_Ship, {0x34, 0x12}))) << last_refusal;
	EXPECT_EQ(str("got == s"), "true");
	ASSERT_TRUE(read(record(api::l_Subsystem, {0x34, 0x12, 1, 0, 0, 0})));
	EXPECT_EQ(str("got == s[2]"), "true");

	ASSERT_TRUE(run("e = s[2]"));
	obj_delete(OBJ_INDEX(a));
	EXPECT_EQ(write(api::l_Ship, value_of("s")), (std::vector<ubyte>{0, 0})) << "an invalid handle sends 0";
	// A dead subsystem handle sends signature 0 and index -1, whose four bytes are all 0xff.
	EXPECT_EQ(write(api::l_Subsystem, value_of("e")), (std::vector<ubyte>{0, 0, 0xff, 0xff, 0xff, 0xff}));
	ASSERT_TRUE(read(record(api::l_Ship, {0x34, 0x12})));
	EXPECT_EQ(str("got:isValid()"), "false") << "no object of that identity: an invalid handle";
}

TEST_F(ScriptHandleWireTest, ShortPacketsBadIndicesAndFullBuffersAreRefused)
{
	object* a = create(0, "Alpha");
	a->net_signature = 77;
	ship_global("s", a);
	// One byte of the two in the signature; the next record stops after two of the four index
	// bytes. Both are refused, not read as smaller values.
	EXPECT_FALSE(read(record(api::l_Ship, {77})));
	EXPECT_FALSE(read(record(api::l_Subsystem, {77, 0, 1, 0})));
	// The index just past the last subsystem, the largest positive one, and -2. These records are
	// complete, so they are read, but the handle they give is not valid.
	for (const std::vector<ubyte>& index : {std::vector<ubyte>{2, 0, 0, 0}, std::vector<ubyte>{0xff, 0xff, 0xff, 0x7f},
	                                        std::vector<ubyte>{0xfe, 0xff, 0xff, 0xff}}) {
		std::vector<ubyte> wire = {77, 0};
		wire.insert(wire.end(), index.begin(), index.end());
		ASSERT_TRUE(read(record(api::l_Subsystem, wire)));
		EXPECT_EQ(str("got:isValid()"), "false");
	}

	// A ship needs two bytes, yet two free bytes are not enough and three are: one byte of the
	// packet always has to stay free. The same holds for the six bytes of a subsystem.
	EXPECT_THROW(write(api::l_Ship, value_of("s"), MAX_PACKET_SIZE - 2), lua_net_exception);
	EXPECT_EQ(write(api::l_Ship, value_of("s"), MAX_PACKET_SIZE - 3).size(), 2u);
	EXPECT_THROW(write(api::l_Subsystem, value_of("s[1]"), MAX_PACKET_SIZE - 6), lua_net_exception);
	// Physics handles have no wire form, so this attempt both throws and leaves a report.
	EXPECT_THROW(write(api::l_Physics, value_of("s.Physics")), lua_net_exception);
	EXPECT_EQ(reported("Cannot serialize data of type physics for sending over network!"), 1);
}

TEST_F(ScriptHandleWireTest, FuzzMutatedRecordsReadOrFailCleanly)
{
	object* a = create(0, "Alpha");
	a->net_signature = 0x0102;
	ship_global("s", a);
	const std::vector<std::vector<ubyte>> valid = {record(api::l_Ship, {0x02, 0x01}),
	                                               record(api::l_Subsystem, {0x02, 0x01, 1, 0, 0, 0})};
	// A fixed seed makes every run try the same 3000 records, so a failure can be repeated.
	std::mt19937 rng(77);
	int read_ok = 0;
	for (int i = 0; i < 3000; ++i) {
		// Works on a copy, taking the two valid records in turn, so edits do not pile up from one
		// round to the next.
		std::vector<ubyte> in = valid[i % valid.size()];
		const int edits = 1 + static_cast<int>(rng() % 3);
		// The check for an empty record guards the remainder below, which would otherwise divide
		// by zero.
		for (int e = 0; e < edits && !in.empty(); ++e) {
			const size_t at = rng() % in.size();
			switch (rng() % 3) {
			case 0:
				in.erase(in.begin() + static_cast<long>(at));
				break;
			case 1:
				in.insert(in.begin() + static_cast<long>(at), static_cast<ubyte>(rng() % 256));
				break;
			default:
				in[at] = static_cast<ubyte>(rng() % 256);
				break;
			}
		}
		if (read(in)) {
			++read_ok;
			// Whatever arrived must be safe to use.
			run("local ok = pcall(function() return tostring(got) end)");
		}
		// Holds for accepted and refused records alike: a refusal halfway through must not leave a
		// value behind on the stack.
		ASSERT_EQ(lua_gettop(L), 0);
	}
	// Shows that the edits were mild enough for some records to get through, so the reading side
	// was exercised and not just the refusals.
	EXPECT_GT(read_ok, 0);
}

} // namespace
