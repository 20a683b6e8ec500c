#pragma once

// The "weaponbanktype" and "weaponbank" script types: the banks of one kind of a ship's or a
// turret's weapon record, and one bank of them.

#include "globalincs/pstypes.h"
#include "object/object.h"

struct ship;
struct ship_weapon;

namespace scripting {
namespace api {

// Bank kinds as scripts and the bank handles number them.
constexpr int SWH_NONE = 0;
constexpr int SWH_PRIMARY = 1;
constexpr int SWH_SECONDARY = 2;
constexpr int SWH_TERTIARY = 3;

struct ship_banktype_h {
	object_h objh;
	ship_weapon* sw = nullptr;
	int type = SWH_NONE;

	ship_banktype_h() = default;
	ship_banktype_h(const object* objp, ship_weapon* weapons, int kind);

	// The ship lives and the weapon record is still its own or one of its live turrets': a turret
	// record freed by a class change is never read through a kept handle.
	bool isValid() const;
	ship* shipp() const;
	// Banks of this kind in the weapon record.
	int count() const;
};

struct ship_bank_h {
	ship_banktype_h typeh;
	int bank = -1;

	ship_bank_h() = default;
	ship_bank_h(const ship_banktype_h& group, int index) : typeh(group), bank(index) {}

	bool isValid() const;
};

} // namespace api
} // namespace scripting
