#pragma once

// Energy transfer between shields, weapons and engines.

class object;

constexpr int NUM_ENERGY_LEVELS = 13;

// The share of power for each transfer index: index i gives i / 12.
extern const float Energy_levels[NUM_ENERGY_LEVELS];

// The share of power the ship's systems get; include_power_output also scales by the class's output.
float ets_power_factor(const object* objp, bool include_power_output);

// Least versions until the energy transfer lands: weapons refill at the class's regeneration rate
// with every system at its default share.
void ets_init_ship(object* objp);
void set_recharge_rates(object* objp, int shields, int weapons, int engines);
void update_ets(object* objp, float frametime);

// Moves the whole shield share into weapons and engines, a step at a time to the smaller first.
void zero_one_ets(int* shield, int* weapon, int* engine);
// The class's default shares for the systems the ship has.
void set_default_recharge_rates(object* objp);
// The order of the systems in any three-index array.
enum SYSTEM_TYPE { WEAPONS = 0, SHIELDS = 1, ENGINES = 2 };
constexpr int num_retail_ets_gauges = 3;
// Forces indexes a mission or script gives to sum to 12: the lowest gains (or the highest loses)
// one at a time, engines first among equals, then shields, then weapons.
void sanity_check_ets_inputs(int (&ets_indexes)[num_retail_ets_gauges]);
// Adapts such indexes to the ship's systems in place; false when they must not be applied.
bool validate_ship_ets_indxes(const int& ship_idx, int (&ets_indexes)[num_retail_ets_gauges]);
// Recomputes the ship's top speed from its engine share. Least version: noted only.
void ets_update_max_speed(object* objp);

// The systems a ship has: 4 weapons, 2 shields, 1 engines.
int ets_properties(const object* objp);
// One step of a system's share (up to 2 indexes), taken from or given to the other systems.
void increase_recharge_rate(object* obj, SYSTEM_TYPE ship_system);
void decrease_recharge_rate(object* obj, SYSTEM_TYPE ship_system);
// One lump of energy between the weapon reserve and the shields.
void transfer_energy_to_shields(object* obj);
void transfer_energy_to_weapons(object* obj);
void transfer_energy_weapon_common(object* objp, float from_field, float to_field, float* from_delta,
                                   float* to_delta, float from_max, float to_max, float scale, float eff);
