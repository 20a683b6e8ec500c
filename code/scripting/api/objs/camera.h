#pragma once

// The "camera" script type (its native value is the camera module's camid).

#include "scripting/api/objs/subsystem.h"

struct object;

namespace scripting {
namespace api {

// The subsystem of a ship whose model submodel a camera is mounted on or aimed at; an invalid
// handle for a whole object, another kind of object or a submodel no subsystem bears.
ship_subsys_h camera_mount_subsystem(object* objp, int submodel);

} // namespace api
} // namespace scripting
