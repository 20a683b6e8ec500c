#pragma once

// The weapons panel: the player ship's primary banks (selection or link marks, ballistic
// ammunition) and secondary banks (selection, dual fire, reload countdown, missile counts), drawn
// either as one panel of stacked pieces with a normal and a ballistic layout, or as two separate
// lists. Rows flash while the ship layer reports that their weapon failed to fire.

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"

class HudGaugeWeapons : public HudGauge {
  public:
	HudGaugeWeapons();
	HudGaugeWeapons* initTopOffsetX(int x, int x_b);
	HudGaugeWeapons* initHeaderOffsets(int x, int y, int x_b, int y_b);
	HudGaugeWeapons* initFrameOffsetX(int x, int x_b);
	HudGaugeWeapons* initPrimaryWeaponOffsets(int link_x, int name_x, int ammo_x);
	HudGaugeWeapons* initSecondaryWeaponOffsets(int ammo_x, int name_x, int reload_x, int linked_x, int unlinked_x);
	HudGaugeWeapons* initStartNameOffsetsY(int p_y, int s_y);
	HudGaugeWeapons* initPrimaryHeights(int top_h, int text_h);
	HudGaugeWeapons* initSecondaryHeights(int top_h, int text_h);
	// Each loads the normal image into element 0 and the ballistic one into element 1; a ballistic
	// image that does not load becomes a copy of the normal one.
	void initBitmapsPrimaryTop(const char* fname, const char* fname_ballistic);
	void initBitmapsPrimaryMiddle(const char* fname, const char* fname_ballistic);
	void initBitmapsPrimaryLast(const char* fname, const char* fname_ballistic);
	void initBitmapsSecondaryTop(const char* fname, const char* fname_ballistic);
	void initBitmapsSecondaryMiddle(const char* fname, const char* fname_ballistic);
	void initBitmapsSecondaryBottom(const char* fname, const char* fname_ballistic);
	void initLinkIcon();

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	// Rows are numbered primaries first, then secondaries; rows 7 and later never flash.
	void maybeFlashWeapon(int index);

	hud_frames primary_top[2];
	int top_offset_x[2] = {0, 0};
	int Weapon_header_offsets[2][2] = {};
	hud_frames primary_middle[2];
	hud_frames primary_last[2];
	int frame_offset_x[2] = {0, 0};
	hud_frames secondary_top[2];
	hud_frames secondary_middle[2];
	hud_frames secondary_bottom[2];
	int Weapon_plink_offset_x = 0;
	int Weapon_pname_offset_x = 0;
	int Weapon_pammo_offset_x = 0;
	int Weapon_sammo_offset_x = 0;
	int Weapon_sname_offset_x = 0;
	int Weapon_sreload_offset_x = 0;
	int Weapon_slinked_offset_x = 0;
	int Weapon_sunlinked_offset_x = 0;
	ubyte Weapon_link_icon = '>';
	int top_primary_h = 0;
	int pname_start_offset_y = 0;
	int top_secondary_h = 0;
	int sname_start_offset_y = 0;
	int primary_text_h = 0;
	int secondary_text_h = 0;
};

class HudGaugeWeaponList : public HudGauge {
  public:
	explicit HudGaugeWeaponList(int gauge_object);
	void initBgFirstOffsetX(int x);
	void initBgEntryOffsetX(int x);
	void initBgLastOffsetX(int x);
	void initBgLastOffsetY(int y);
	void initBgFirstHeight(int h);
	void initBgEntryHeight(int h);
	void initEntryStartY(int y);
	void initEntryHeight(int h);
	void initHeaderOffsets(int x, int y);
	void initHeaderText(const char* text);
	void initBitmaps(const char* fname_first, const char* fname_entry, const char* fname_last);
	void initLinkIcon();

	void render(float frametime, bool config = false) override;
	void pageIn() override;
	void maybeFlashWeapon(int index);

	hud_frames _background_first;
	hud_frames _background_entry;
	hud_frames _background_last;
	ubyte Weapon_link_icon = '>';
	int _bg_first_offset_x = 0;
	int _bg_entry_offset_x = 0;
	int _bg_last_offset_x = 0;
	int _bg_last_offset_y = 0;
	int _background_first_h = 0;
	int _background_entry_h = 0;
	int _header_offsets[2] = {0, 0};
	int _entry_start_y = 0;
	int _entry_h = 0;
	char header_text[32] = {};

  protected:
	// The background's first piece and the header; false when nothing is drawn this frame.
	bool beginList(bool config);
};

class HudGaugePrimaryWeapons : public HudGaugeWeaponList {
  public:
	HudGaugePrimaryWeapons();
	void initPrimaryLinkOffsetX(int x);
	void initPrimaryNameOffsetX(int x);
	void initPrimaryAmmoOffsetX(int x);
	void render(float frametime, bool config = false) override;

	int _plink_offset_x = 0;
	int _pname_offset_x = 0;
	int _pammo_offset_x = 0;
};

class HudGaugeSecondaryWeapons : public HudGaugeWeaponList {
  public:
	HudGaugeSecondaryWeapons();
	void initSecondaryAmmoOffsetX(int x);
	void initSecondaryNameOffsetX(int x);
	void initSecondaryReloadOffsetX(int x);
	void initSecondaryLinkedOffsetX(int x);
	void initSecondaryUnlinkedOffsetX(int x);
	void render(float frametime, bool config = false) override;

	int _sammo_offset_x = 0;
	int _sname_offset_x = 0;
	int _sreload_offset_x = 0;
	int _slinked_offset_x = 0;
	int _sunlinked_offset_x = 0;
};

// The reload countdown of the selected secondary bank, in whole seconds; -1 when none shows.
int hud_weapons_reload_seconds(int ms_left, float fire_wait);
