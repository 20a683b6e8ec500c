#pragma once

// The gauges of the player ship's resources and automatic modes: the weapon energy bar (or the
// ballistic ammunition), the afterburner fuel bar, the countermeasure count, the warhead count of
// the selected secondary bank, and the automatic targeting and speed matching toggles.

#include "hud/hud.h"
#include "hud/hudgauge.h"

class HudGaugeWeaponEnergy : public HudGauge {
  public:
	HudGaugeWeaponEnergy();
	// Anything but a 4-frame animation is refused: the bar needs its empty and full frames 2 and 3.
	void initBitmaps(const char* fname);
	HudGaugeWeaponEnergy* initTextOffsets(int x, int y);
	HudGaugeWeaponEnergy* initEnergyHeight(int h);
	HudGaugeWeaponEnergy* initAlignments(HudAlignment text_align, HudAlignment armed_align);
	HudGaugeWeaponEnergy* initArmedOffsets(int x, int y, int h, bool show);
	HudGaugeWeaponEnergy* initAlwaysShowText(bool show_text);
	HudGaugeWeaponEnergy* initMoveText(bool move_text);
	HudGaugeWeaponEnergy* initShowBallistics(bool show_ballistics);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames Energy_bar;
	int Wenergy_text_offsets[2] = {0, 0};
	int Wenergy_h = 0;
	HudAlignment Text_alignment = HudAlignment::NONE;
	int Armed_name_offsets[2] = {0, 0};
	HudAlignment Armed_alignment = HudAlignment::NONE;
	bool Show_armed = false;
	int Armed_name_h = 0;
	bool Always_show_text = false;
	bool Moving_text = false;
	bool Show_ballistic = false;

  private:
	void renderBallistic(int x, int y, float scale, bool config);
	void renderStandard(int x, int y, float scale, bool config);
	void renderArmedNames(int x, int y, float scale, bool config);
};

class HudGaugeAfterburner : public HudGauge {
  public:
	HudGaugeAfterburner();
	void initBitmaps(const char* fname);
	HudGaugeAfterburner* initEnergyHeight(int h);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames Energy_bar;
	int Energy_h = 0;
};

class HudGaugeCmeasures : public HudGauge {
  public:
	HudGaugeCmeasures();
	void initBitmaps(const char* fname);
	HudGaugeCmeasures* initCountTextOffsets(int x, int y);
	HudGaugeCmeasures* initCountValueOffsets(int x, int y);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames Cmeasure_gauge;
	int Cm_text_offsets[2] = {0, 0};
	int Cm_text_val_offsets[2] = {0, 0};
};

class HudGaugeWarheadCount : public HudGauge {
  public:
	HudGaugeWarheadCount();
	void initBitmap(const char* fname);
	HudGaugeWarheadCount* initNameOffsets(int x, int y);
	HudGaugeWarheadCount* initCountOffsets(int x, int y);
	HudGaugeWarheadCount* initCountSizes(int w, int h);
	HudGaugeWarheadCount* initMaxSymbols(int count);
	HudGaugeWarheadCount* initMaxColumns(int count);
	HudGaugeWarheadCount* initTextAlign(HudAlignment align);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames Warhead;
	int Warhead_name_offsets[2] = {0, 0};
	int Warhead_count_offsets[2] = {0, 0};
	int Warhead_count_size[2] = {0, 0};
	int Max_symbols = 0;
	HudAlignment Text_align = HudAlignment::NONE;
	int Max_columns = 0;
};

// Where warhead i of a row of symbols sits relative to the first symbol.
void hud_warhead_symbol_offset(int i, HudAlignment align, const int* step, int max_columns, int* dx, int* dy);

// The two toggles share one animation: the target gauge shows frames 0 (off) and 1 (on), the
// speed gauge frames 2 and 3.
class HudGaugeAutoTarget : public HudGauge {
  public:
	HudGaugeAutoTarget();
	void initBitmaps(const char* fname);
	HudGaugeAutoTarget* initAutoTextOffsets(int x, int y);
	HudGaugeAutoTarget* initTargetTextOffsets(int x, int y);
	// A component of -1 leaves the state's colour unused.
	HudGaugeAutoTarget* initOnColor(int r, int g, int b, int a);
	HudGaugeAutoTarget* initOffColor(int r, int g, int b, int a);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames Toggle_frame;
	int Auto_text_offsets[2] = {0, 0};
	int Target_text_offsets[2] = {0, 0};
	color On_color{};
	bool Use_on_color = false;
	color Off_color{};
	bool Use_off_color = false;
};

class HudGaugeAutoSpeed : public HudGauge {
  public:
	HudGaugeAutoSpeed();
	void initBitmaps(const char* fname);
	HudGaugeAutoSpeed* initAutoTextOffsets(int x, int y);
	HudGaugeAutoSpeed* initSpeedTextOffsets(int x, int y);
	HudGaugeAutoSpeed* initOnColor(int r, int g, int b, int a);
	HudGaugeAutoSpeed* initOffColor(int r, int g, int b, int a);
	void render(float frametime, bool config = false) override;
	void pageIn() override;

	hud_frames Toggle_frame;
	int Auto_text_offsets[2] = {0, 0};
	int Speed_text_offsets[2] = {0, 0};
	color On_color{};
	bool Use_on_color = false;
	color Off_color{};
	bool Use_off_color = false;
};
