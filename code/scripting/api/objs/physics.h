#pragma once

// The "physics" script type: the flight-physics record of one live object.

#include "object/object.h"

struct physics_info;

namespace scripting {
namespace api {

struct physics_info_h {
	object_h objh;
	physics_info* pi = nullptr;

	physics_info_h() = default;
	// The object's record; an empty handle when the object is null or gone.
	explicit physics_info_h(object* objp);

	bool isValid() const;
};

} // namespace api
} // namespace scripting
