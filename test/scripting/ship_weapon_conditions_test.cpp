// The condition keys of the death, proximity, selection, arrival and departure records test the
// member their key names, and nothing else.

#include <gtest/gtest.h>

#include "object/object.h"
#include "scripting/ship_hooks.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

#include <cstring>
#include <functional>

namespace {

// Each test gets one ship class and two weapon classes appended to the global tables, plus the
// last ship slot. Whatever other code has put earlier in those tables keeps its index, and
// TearDown takes away exactly what SetUp added.
class ShipWeaponConditionsTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Ship_info.emplace_back();
		std::strcpy(Ship_info.back().name, "Cond Fighter");
		Ship_info.back().class_type = -1;
		Weapon_info.emplace_back();
		std::strcpy(Weapon_info.back().name, "Cond Laser");
		// The index is read right after the laser is appended, while it is still the last entry.
		// The mine that follows is then laser + 1.
		laser = static_cast<int>(Weapon_info.size()) - 1;
		Weapon_info.emplace_back();
		std::strcpy(Weapon_info.back().name, "Cond Mine");
		mine = laser + 1;
		// A condition that starts from an object finds its ship by index, so the test ship has to
		// sit in the global Ships array and cannot be a member of the fixture.
		shipp = &Ships[MAX_SHIPS - 1];
		*shipp = ship();
		std::strcpy(shipp->ship_name, "Cond One");
		shipp->ship_info_index = static_cast<int>(Ship_info.size()) - 1;
		// The weapon is a plain fixture member, handed to the record by pointer and never placed
		// in a global weapon array.
		wp = &mine_weapon;
		wp->weapon_info_index = mine;
		ship_obj.type = OBJ_SHIP;
		ship_obj.instance = MAX_SHIPS - 1;
		rock.type = OBJ_ASTEROID;
		// Zero is also a valid index into Ships, so a ship key that skipped the check of the
		// object type would go on to read Ships[0].
		rock.instance = 0;
	}
	void TearDown() override
	{
		Ships[MAX_SHIPS - 1] = ship();
		Ship_info.pop_back();
		// One pop for the ship class and two for the weapon classes match the appends in SetUp; a
		// class added there needs its own pop here.
		Weapon_info.pop_back();
		Weapon_info.pop_back();
	}

	ship* shipp = nullptr;
	weapon* wp = nullptr;
	object ship_obj;
	object rock;
	int laser = -1;
	int mine = -1;
	weapon mine_weapon;
};

} // namespace

TEST_F(ShipWeaponConditionsTest, KeysTestTheMemberTheyName)
{
	using namespace scripting::hooks;
	const ObjectDeathConditions ship_died{&ship_obj};
	const ObjectDeathConditions rock_died{&rock};
	const WeaponProximityTriggeredConditions tripped{wp, shipp};
	// The class now selected is the mine, the one selected before the laser.
	const WeaponSelectedConditions selected{shipp, mine, laser, true};
	const WeaponDeselectedConditions deselected{shipp, mine, laser, true};
	const WeaponSelectedConditions from_nothing{shipp, mine, -1, true};
	const WeaponDeselectedConditions to_nothing{shipp, mine, -1, true};
	const ShipArriveConditions arrived{shipp, ArrivalLocation::AT_LOCATION, nullptr};
	const ShipDepartConditions departed{shipp};
	const SubsystemDeathConditions lost_part{shipp, nullptr};

	struct Case {
		const char* what;
		// A reference, so a row points at the condition map of the record type and copies nothing.
		const scripting::ConditionMap& map;
		const char* key;
		const char* value;
		// The pointer carries no type, so a row must pair a map with a record of the same struct.
		// The compiler will not catch a mismatch.
		const void* record;
		bool passes;
	};
	// Rows mostly come as a match and a near miss. The selected and deselected records both hold
	// the mine as the current class and the laser as the previous one, so "Cond Mine" passes for
	// selection and fails for deselection, and "Cond Laser" does the reverse.
	const Case cases[] = {
		{"a dying ship by name, any case", ObjectDeathConditions::conditions, "Ship", "cond one", &ship_died, true},
		{"a dying ship by class", ObjectDeathConditions::conditions, "Ship class", "Cond Fighter", &ship_died, true},
		{"a dying asteroid fails every ship key", ObjectDeathConditions::conditions, "Ship class", "Cond Fighter",
		 &rock_died, false},
		{"a dying asteroid by object type", ObjectDeathConditions::conditions, "Object type", "Asteroid", &rock_died,
		 true},
		{"the triggered weapon's class", WeaponProximityTriggeredConditions::conditions, "Weapon class", "Cond Mine",
		 &tripped, true},
		{"the triggering ship's name", WeaponProximityTriggeredConditions::conditions, "Ship", "Cond One", &tripped,
		 true},
		{"another weapon class", WeaponProximityTriggeredConditions::conditions, "Weapon class", "Cond Laser",
		 &tripped, false},
		{"selection names the class now selected", WeaponSelectedConditions::conditions, "Weapon class", "Cond Mine",
		 &selected, true},
		{"not the one before", WeaponSelectedConditions::conditions, "Weapon class", "Cond Laser", &selected, false},
		{"deselection names the class selected before", WeaponDeselectedConditions::conditions, "Weapon class",
		 "Cond Laser", &deselected, true},
		{"not the one now", WeaponDeselectedConditions::conditions, "Weapon class", "Cond Mine", &deselected, false},
		{"an empty previous bank matches a name that resolves to nothing", WeaponDeselectedConditions::conditions,
		 "Weapon class", "No Such Weapon", &to_nothing, true},
		{"a selected bank always holds a class", WeaponSelectedConditions::conditions, "Weapon class",
		 "No Such Weapon", &from_nothing, false},
		{"the selecting ship", WeaponSelectedConditions::conditions, "Ship", "Cond One", &selected, true},
		{"the arriving ship", ShipArriveConditions::conditions, "Ship class", "Cond Fighter", &arrived, true},
		{"the departing ship", ShipDepartConditions::conditions, "Ship", "Someone Else", &departed, false},
		{"the ship that lost a subsystem", SubsystemDeathConditions::conditions, "Ship", "Cond One", &lost_part, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A missing key ends the test here with its name, before at() below could throw for it.
		ASSERT_EQ(c.map.count(c.key), 1u) << c.key;
		EXPECT_EQ(c.map.at(c.key)->parse(c.value)->evaluate(c.record), c.passes);
	}
	// The rows look up only keys they already know, so the sizes are pinned as well: a key added
	// to or dropped from one of these maps fails here.
	EXPECT_EQ(ObjectDeathConditions::conditions.size(), 5u);
	EXPECT_EQ(WeaponProximityTriggeredConditions::conditions.size(), 4u);
	EXPECT_EQ(WeaponSelectedConditions::conditions.size(), 4u);
	EXPECT_EQ(ShipArriveConditions::conditions.size(), 3u);
}
