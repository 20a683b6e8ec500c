/*
 * Builds the Cutscenes list from the main table and then the modular ones, and lets other code
 * look entries up and mark them viewable. cutscene_init empties the list and has
 * parse_cutscene_table read the tables, which hands one entry at a time to parse_one; that appends
 * a cutscene or changes the one with the same filename. Descriptions are heap strings released by
 * cutscene_close, which therefore runs before the list is cleared.
 */
#include "cutscene/cutscenes.h"

#include <cstdlib>

#include "cfile/cfile.h"
#include "globalincs/safe_strings.h"
#include "parse/parselo.h"

TQX_vector<cutscene_info> Cutscenes;

const cutscene_type_data CutsceneMenuData[7] = {
    {0, "Fiction Viewer", "Plays just before the fiction viewer game state"},
    {1, "Command Briefing", "Plays just before the command briefing game state"},
    {2, "Briefing", "Plays just before the briefing game state"},
    {3, "Pre-game", "Plays just before the mission starts after Accept has been pressed"},
    {4, "Debriefing", "Plays just before the debriefing game state"},
    {5, "Post-debriefing", "Plays when the debriefing has been accepted but before exiting the mission"},
    {6, "End Campaign", "Plays when the campaign has been completed"},
};

namespace {

cutscene_info* get_cutscene_pointer(const char* filename)
{
	for (auto& cs : Cutscenes) {
		if (stricmp(cs.filename, filename) == 0) {
			return &cs;
		}
	}
	return nullptr;
}

void parse_one(const char* filename)
{
	cutscene_info scratch;
	required_string("$Filename:");
	stuff_string(scratch.filename, STRING_TYPE_NAME, sizeof(scratch.filename));
	const bool nocreate = optional_string("+nocreate") != 0;
	if (nocreate && !Parsing_modular_table) {
		Warning(LOCATION, "+nocreate flag used for cutscene in non-modular table\n");
	}

	cutscene_info* cs = get_cutscene_pointer(scratch.filename);
	bool created = false;
	if (cs == nullptr) {
		// A modular +nocreate entry only changes a cutscene that exists. With none found, the
		// parser is moved past the rest of the entry so the loop in parse_cutscene_table can go on
		// with the next one.
		if (nocreate && Parsing_modular_table) {
			if (!skip_to_start_of_string_either("$Filename:", "#End")) {
				error_display(1, "Missing [#End] or [$Filename] after cutscene %s", scratch.filename);
			}
			return;
		}
		Cutscenes.push_back(std::move(scratch));
		cs = &Cutscenes.back();
		created = true;
	} else if (!Parsing_modular_table) {
		error_display(1, "Error:  Cutscene %s already exists.  All cutscene names must be unique.",
		              scratch.filename);
	}

	if (optional_string("$Name:")) {
		stuff_string(cs->name, STRING_TYPE_NAME, sizeof(cs->name));
		mprintf(("Adding cutscene %s\n", cs->name));
	} else if (cs->name[0] == '\0') {
		strcpy_s(cs->name, cs->filename);
		mprintf(("Missing $Name: in cutscene.tbl. Using filename %s instead.\n", cs->filename));
	}
	if (optional_string("$Description:")) {
		char text[4096] = {};
		stuff_string(text, STRING_TYPE_MULTI_TEXT, sizeof(text));
		drop_trailing_white_space(text);
		// A later table may replace a description, so the old string is freed before its pointer
		// is overwritten.
		free(cs->description);
		cs->description = strdup(text);
	}
	if (optional_string("$cd:")) {
		int ignored = 0;
		stuff_int(&ignored);
	}
	// Flags are reset only for a new entry, so a modular change keeps those already set. The first
	// cutscene in the list starts out viewable.
	if (created) {
		cs->flags = {};
		if (Cutscenes.size() == 1) {
			cs->flags.set(Cutscene::Cutscene_Flags::Viewable);
		}
	}
	bool value = false;
	if (optional_string("$Always Viewable:")) {
		stuff_boolean(&value);
		if (value) {
			cs->flags.set(Cutscene::Cutscene_Flags::Always_viewable);
		}
	}
	if (optional_string("$Never Viewable:")) {
		stuff_boolean(&value);
		if (value) {
			cs->flags.set(Cutscene::Cutscene_Flags::Never_viewable);
		}
	}
	if (optional_string("$Custom data:")) {
		parse_string_map(cs->custom_data, "$end_custom_data", "+Val:");
	}
	(void)filename;
}

} // namespace

void parse_cutscene_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		skip_to_string("#Cutscenes");
		while (required_string_either("#End", "$Filename:", false) == 1) {
			parse_one(filename);
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void cutscene_init()
{
	static bool registered = false;
	// atexit would run cutscene_close once per registration, so repeated calls of cutscene_init
	// register it a single time.
	if (!registered) {
		atexit(cutscene_close);
		registered = true;
	}
	cutscene_close();
	Cutscenes.clear();
	if (cf_exists_full("cutscenes.tbl", CF_TYPE_TABLES)) {
		parse_cutscene_table("cutscenes.tbl");
	}
	parse_modular_table("*-csn.tbm", parse_cutscene_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

void cutscene_close()
{
	for (auto& cs : Cutscenes) {
		free(cs.description);
		// Nulling the pointer makes a second call harmless, as when the exit handler runs after an
		// earlier close: free on null does nothing.
		cs.description = nullptr;
	}
}

int get_cutscene_index_by_name(const char* name)
{
	for (size_t i = 0; i < Cutscenes.size(); ++i) {
		if (name != nullptr && stricmp(Cutscenes[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void cutscene_mark_viewable(const char* filename)
{
	Assertion(filename != nullptr, "filename != nullptr");
	if (filename == nullptr) {
		return;
	}
	// The request loses its extension and both sides are lowercased before the substring test, so
	// "Intro.OGG" becomes "intro" and is found in "intro.mve".
	char wanted[32];
	snprintf(wanted, sizeof(wanted), "%s", filename);
	if (char* dot = strchr(wanted, '.')) {
		*dot = '\0';
	}
	for (char* p = wanted; *p != '\0'; ++p) {
		*p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
	}
	for (auto& cs : Cutscenes) {
		char have[32];
		snprintf(have, sizeof(have), "%s", cs.filename);
		for (char* p = have; *p != '\0'; ++p) {
			*p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
		}
		if (strstr(have, wanted) != nullptr) {
			cs.flags.set(Cutscene::Cutscene_Flags::Viewable);
			return;
		}
	}
	Warning(LOCATION, "Could not find cutscene '%s' in listing; cannot mark it viewable...", filename);
}
