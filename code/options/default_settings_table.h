#pragma once

// The default-settings table ("default_settings.tbl" and its "*-defs.tbm" parts): mods give options
// new defaults and lock them. Read once at start-up, before the initial option values are loaded.

// Reads the base table, if any, then the modular parts; nothing without in-game options.
void default_settings_init();
// Reads one table file from the tables path type.
void parse_default_settings_table(const char* filename);
