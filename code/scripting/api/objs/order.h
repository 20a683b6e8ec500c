#pragma once

// The "order" and "shiporders" script types: one goal slot of a ship's AI, and the array of them.

#include "globalincs/pstypes.h"
#include "object/object.h"

struct ai_goal;
struct ai_info;
struct ship;

namespace scripting {
namespace api {

struct order_h {
	object_h objh;
	int odx = -1;
	int sig = -1;
	ai_goal* aigp = nullptr;

	order_h() = default;
	// Empty unless objp is a ship with an AI record and slot one of its goal slots.
	order_h(const object* objp, int slot);

	// The ship lives and its slot still holds the goal the handle was made for: a goal removed or
	// replaced (a new signature) leaves the handle behind.
	bool isValid() const;
	ship* shipp() const;
	ai_info* aip() const;
};

// The AI record of a ship, or null when it has none.
ai_info* ship_ai_of(const ship* shipp);

} // namespace api
} // namespace scripting
