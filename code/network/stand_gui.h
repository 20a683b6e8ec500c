#pragma once

// The standalone server's interface: the least the game shell calls until it lands.

void std_multi_set_standalone_missiontime(float mission_time);
