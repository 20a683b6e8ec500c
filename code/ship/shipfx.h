#pragma once

// Warp effects of ships. Least version until the ship effects land: the effect is only logged.

class object;

void shipfx_warpin_start(object* objp);
void shipfx_warpout_start(object* objp);
