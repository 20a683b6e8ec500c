#pragma once

// Energy transfer between shields, weapons and engines: three recharge indices of 0 to 12 that
// add up to 12, the per-frame recharge, the top speed they give, the player's and the AI's
// adjustments, and the gauges that show them.

#include "hud/hudgauge.h"

class object;

constexpr int NUM_ENERGY_LEVELS = 13;

// The share of power for each transfer index: index i gives i / 12.
extern const float Energy_levels[NUM_ENERGY_LEVELS];

// The order of the systems in any three-index array.
enum SYSTEM_TYPE { WEAPONS = 0, SHIELDS = 1, ENGINES = 2 };
constexpr int num_retail_ets_gauges = 3;

// Fills the weapon reserve and sets the default division at ship creation or class change.
void ets_init_ship(object* objp);
// The default division for the systems the ship has.
void set_default_recharge_rates(object* objp);
void set_recharge_rates(object* objp, int shields, int weapons, int engines);
// The systems a ship has: 4 weapons, 2 shields, 1 engines.
int ets_properties(const object* objp);
// The factor on both recharge rates; include_power_output also scales by the class's output.
float ets_power_factor(const object* objp, bool include_power_output);
void update_ets(object* objp, float frametime);
// Sets the top speed from the engine share.
void ets_update_max_speed(object* objp);
// The top speed for an engine share of 0 to 1.
float ets_get_max_speed(const object* objp, float engine_energy);
// One step of a system's share (up to 2 indexes), taken from or given to the other systems.
void increase_recharge_rate(object* obj, SYSTEM_TYPE ship_system);
void decrease_recharge_rate(object* obj, SYSTEM_TYPE ship_system);
// One lump of energy between the weapon reserve and the shields.
void transfer_energy_to_shields(object* obj);
void transfer_energy_to_weapons(object* obj);
void transfer_energy_weapon_common(object* objp, float from_field, float to_field, float* from_delta,
                                   float* to_delta, float from_max, float to_max, float scale, float eff);
void ai_manage_ets(object* obj);
// Forces indexes a mission or script gives to sum to 12: the lowest gains (or the highest loses)
// one at a time, the later system first among equals.
void sanity_check_ets_inputs(int (&ets_indexes)[num_retail_ets_gauges]);
// Adapts such indexes to the ship's systems in place; false when they must not be applied.
bool validate_ship_ets_indxes(const int& ship_idx, int (&ets_indexes)[num_retail_ets_gauges]);
// Moves one system's whole share into the two others, the smaller receiving first.
void zero_one_ets(int* reduce, int* add1, int* add2);
// Whether three indexes a peer sent are a division this engine can hold: each 0 to 12, sum 12.
bool ets_indexes_valid(int shields, int weapons, int engines);
// Applies a division received from a peer as three 4-bit fields (shields, weapons, engines from the
// high nibble down); a division this engine cannot hold is dropped and false returned.
bool ets_apply_received(object* objp, int packed);

// ---- Gauges ----------------------------------------------------------------------------------------

class HudGaugeEts : public HudGauge {
  public:
	HudGaugeEts();
	HudGaugeEts(int gauge_object, int system_type);
	void initBarHeight(int h);
	void initLetterOffsets(int x, int y);
	void initTopOffsets(int x, int y);
	void initBottomOffsets(int x, int y);
	void initLetter(char letter);
	void initBitmaps(const char* fname);
	void render(float frametime, bool config = false) override;
	void pageIn() override;
	// One bar filled to the recharge index.
	void blitGauge(int index, int x, int y, bool config = false, float scale = 1.0f);

	hud_frames Ets_bar;
	int System_type = 0;
	char Letter = ' ';
	int Letter_offsets[2] = {0, 0};
	int Top_offsets[2] = {0, 0};
	int Bottom_offsets[2] = {0, 0};
	int ETS_bar_h = 0;

  protected:
	// Whether the player's ship lacks the system, and how many systems it lacks.
	static bool system_missing(int system);
	static int systems_missing();
	static int player_index(int system);
	void renderSingle(bool config);
};

// The three bars side by side.
class HudGaugeEtsRetail : public HudGaugeEts {
  public:
	HudGaugeEtsRetail();
	void initLetters(const char* letters);
	void initGaugePositions(const int* positions);
	void render(float frametime, bool config = false) override;

	char Letters[num_retail_ets_gauges] = {'G', 'S', 'E'};
	int Gauge_positions[num_retail_ets_gauges] = {0, 0, 0};
};

class HudGaugeEtsWeapons : public HudGaugeEts {
  public:
	HudGaugeEtsWeapons();
	void render(float frametime, bool config = false) override;
};

class HudGaugeEtsShields : public HudGaugeEts {
  public:
	HudGaugeEtsShields();
	void render(float frametime, bool config = false) override;
};

class HudGaugeEtsEngines : public HudGaugeEts {
  public:
	HudGaugeEtsEngines();
	void render(float frametime, bool config = false) override;
};
