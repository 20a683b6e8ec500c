#pragma once

// Releasing docked cargo.

class object;

// Undocks a directly docked object and pushes it away: new style at speed along the dock point,
// old style straight away from the ship.
void object_jettison_cargo(object* objp, object* cargo_objp, float jettison_speed, bool jettison_new);
