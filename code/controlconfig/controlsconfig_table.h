#pragma once

// The controls defaults table, "controlconfigdefaults.tbl": override sections change the built-in
// default bindings and the actions' properties, preset sections add named presets. The same form
// is written back from the presets in force.

#include "controlconfig/controlsconfig.h"

#include <cstdio>

struct CFILE;

// Fills the name maps and reads the table (writing it first under "-controlconfig_tbl").
void control_config_common_load_overrides();
// Reads the whole table into Control_config_presets and Control_config; a table parse error
// raises parse::ParseException, with what was read before it kept.
void control_config_common_read_tbl();
// s: 0 an override section, 1 a preset section.
void control_config_common_read_section(int s, bool first_override);
// One bind entry of the legacy ("$Bind Name:") or the current ("$Bind:") form; the action
// number, or CCFG_MAX when no action has that text or name.
size_t read_bind_0(CC_preset& preset);
size_t read_bind_1(CC_preset& preset);
// A "$Flags:" value for action item_id on device cid.
void stuff_CCF(ubyte& flags, size_t item_id, CID cid);

// 0 on success, 1 when nothing was written. Into the tables folder; all: every preset (the preset
// files read first), else the default one only.
int control_config_common_write_tbl(bool overwrite, bool all);
// Every preset, into the process's current folder.
int control_config_common_write_tbl_root(bool overwrite);
// One preset in the table form through a put-string function of the file's kind.
int control_config_common_write_tbl_segment(CFILE* file, const CC_preset& preset, int (*puts)(const char*, CFILE*));
int control_config_common_write_tbl_segment(FILE* file, const CC_preset& preset, int (*puts)(const char*, FILE*));

// Rereads the table after start-up: the table's presets are replaced, not read over themselves.
// False (with the error on the log) when the table does not parse.
bool control_config_common_reload_tbl();
