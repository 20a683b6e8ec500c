#pragma once

// The wingman status gauge's slots for the ships of the squadron wings.

class p_object;
struct ship;
struct wing;

// Gives a ship of a squadron wing its slot in the gauge.
void hud_wingman_status_set_index(wing* wingp, ship* shipp, p_object* pobjp);
