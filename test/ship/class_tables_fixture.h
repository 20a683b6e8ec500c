#pragma once

// A temporary game folder for the class tables (armor, weapons, ship types, ships) with every
// table global reset around each case, and small helpers to load and inspect them.

#include <string>

#include "cmdline/cmdline.h"
#include "iff_defs/iff_defs.h"
#include "iff_defs/shell_table_fixture.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

class ClassTablesTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		reset_tables();
	}
	void TearDown() override
	{
		reset_tables();
		Species_info.clear();
		Species_initted = 0;
		iff_close();
		Cmdline_noparseerrors = 0;
		ShellTableTest::TearDown();
	}

	static void reset_tables()
	{
		Ship_info.clear();
		Ship_templates.clear();
		Ship_types.clear();
		Ai_tp_list.clear();
		Ships_inited = false;
		Weapon_info.clear();
		Weapons_inited = false;
		Armor_types.clear();
		Damage_types.clear();
		Armor_inited = false;
		Default_cmeasure_index = -1;
		Warp_params.clear();
		default_player_ship[0] = '\0';
	}

	// Starts the file system and the tables the class tables read first.
	void start_shell()
	{
		start();
		iff_init();
		species_init();
	}

	// The start-up order of the class tables.
	void load_all()
	{
		start_shell();
		armor_init();
		weapon_init();
		ship_init();
	}

	static const ship_info& cls(const char* name)
	{
		const int i = ship_info_lookup(name);
		EXPECT_GE(i, 0) << name;
		return Ship_info[i >= 0 ? i : 0];
	}
	static const weapon_info& wep(const char* name)
	{
		const int i = weapon_info_lookup(name);
		EXPECT_GE(i, 0) << name;
		return Weapon_info[i >= 0 ? i : 0];
	}
};

// The weapon table every ship test can lean on: it must name a precedence list.
inline const char* const Minimal_weapons = "#Primary Weapons\n"
                                           "$Name: Laser\n"
                                           "#End\n"
                                           "#Secondary Weapons\n"
                                           "$Name: Missile\n"
                                           "#End\n"
                                           "$Player Weapon Precedence: ( \"Laser\" \"Missile\" )\n";
