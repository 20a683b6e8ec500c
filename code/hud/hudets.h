#pragma once

// Energy transfer between shields, weapons and engines.

struct object;

constexpr int NUM_ENERGY_LEVELS = 13;

// The share of power for each transfer index: index i gives i / 12.
extern const float Energy_levels[NUM_ENERGY_LEVELS];

// The share of power the ship's systems get; include_power_output also scales by the class's output.
float ets_power_factor(const object* objp, bool include_power_output);
