// The medal table ("medals.tbl", "*-mdl.tbm"): medals, badges and the rank insignia slot, with
// their places on the medals screen.

#include "stats/medals.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

// Reads the medal table into two parallel vectors, Medals and Medal_display_info, where the same
// index means the same medal; they must grow and be cleared together. medals_init resets them,
// parses the base table and then the modular ones through parse_medals_table, and checks the
// result only after that, so a modular table can supply what the base table lacks. Last it looks
// up the rank entry. The two text functions at the end turn a medal and a count into a picture
// name and a label.
TQX_vector<medal_stuff> Medals;
TQX_vector<medal_display_info> Medal_display_info;

char Medals_background_filename[NAME_LENGTH] = {};
char Medals_mask_filename[NAME_LENGTH] = {};
coord2d Medals_callsign_coords[2];
coord2dw Medals_label_coords[2];
int Exit_button_hotspot_override = -1;
int Rank_medal_index = 0;

namespace {

// One default entry, matched to a medal purely by table position; coords has the 640 layout first,
// then the 1024 one.
struct medal_default {
	coord2d coords[2];
	const char* debrief_bitmap;
};

// The places of the first medals of a base table that gives none.
const medal_default Medal_defaults[] = {
	{{{89, 47}, {143, 75}}, "DebriefMedal00"},     {{{486, 47}, {777, 75}}, "DebriefMedal01"},
	{{{129, 130}, {206, 208}}, "DebriefMedal02"},  {{{208, 132}, {333, 212}}, "DebriefMedal03"},
	{{{361, 131}, {578, 210}}, "DebriefMedal04"},  {{{439, 130}, {703, 208}}, "DebriefMedal05"},
	{{{64, 234}, {103, 374}}, "DebriefMedal06"},   {{{153, 234}, {245, 374}}, "DebriefMedal07"},
	{{{239, 241}, {383, 386}}, "DebriefMedal08"},  {{{326, 240}, {522, 384}}, "DebriefMedal09"},
	{{{411, 234}, {658, 374}}, "DebriefMedal10"},  {{{494, 234}, {790, 374}}, "DebriefMedal11"},
	{{{189, 80}, {302, 128}}, "DebriefRank##"},    {{{283, 91}, {453, 146}}, "DebriefWings##"},
	{{{372, 76}, {595, 121}}, "DebriefBadge01"},   {{{403, 76}, {646, 121}}, "DebriefBadge02"},
	{{{435, 76}, {696, 121}}, "DebriefBadge03"},   {{{300, 152}, {480, 244}}, "DebriefCrest"},
};
// Derived from the array, so the bounds checks follow when entries are added or removed.
constexpr size_t Num_medal_defaults = sizeof(Medal_defaults) / sizeof(Medal_defaults[0]);

void medals_read_coords(const char* key, coord2d& out)
{
	// A missing key leaves the caller's value untouched, so defaults set earlier survive.
	if (optional_string(key)) {
		int xy[2] = {0, 0};
		stuff_int_list(xy, 2, RAW_INTEGER_TYPE);
		out.x = xy[0];
		out.y = xy[1];
	}
}

void medals_read_label(const char* key, coord2dw& out)
{
	if (optional_string(key)) {
		int xyw[3] = {0, 0, 0};
		stuff_int_list(xyw, 3, RAW_INTEGER_TYPE);
		out.x = xyw[0];
		out.y = xyw[1];
		// The third number is the width of the box in which the label is centred.
		out.w = xyw[2];
	}
}

void medals_parse_body()
{
	required_string("#Medals");
	if (optional_string("+Background Bitmap:")) {
		stuff_string(Medals_background_filename, STRING_TYPE_NAME, NAME_LENGTH);
	} else if (!Parsing_modular_table) {
		strcpy_s(Medals_background_filename, "MedalsDisplayEmpty");
	}
	if (optional_string("+Mask Bitmap:")) {
		stuff_string(Medals_mask_filename, STRING_TYPE_NAME, NAME_LENGTH);
	} else if (!Parsing_modular_table) {
		strcpy_s(Medals_mask_filename, "Medals-M");
	}
	if (optional_string("+Exit Button Hotspot Index:")) {
		stuff_int(&Exit_button_hotspot_override);
	}
	medals_read_coords("+Callsign Position 640:", Medals_callsign_coords[0]);
	medals_read_coords("+Callsign Position 1024:", Medals_callsign_coords[1]);
	medals_read_label("+Label Position 640:", Medals_label_coords[0]);
	medals_read_label("+Label Position 1024:", Medals_label_coords[1]);

	// The call returns 1 when the next keyword is "$Name:", so the loop runs until "#End".
	while (required_string_either("#End", "$Name:", false) == 1) {
		required_string("$Name:");
		medal_stuff fresh;
		medal_display_info fresh_display;
		stuff_string(fresh.name, STRING_TYPE_NAME, NAME_LENGTH);

		bool create = true;
		// In a modular table this marks an entry that only changes an existing medal and must not
		// add one.
		if (optional_string("+nocreate")) {
			if (!Parsing_modular_table) {
				Warning(LOCATION, "+nocreate flag used for medal in non-modular table\n");
			} else {
				create = false;
			}
		}

		int index = medals_info_lookup(fresh.name);
		if (index >= 0) {
			if (!Parsing_modular_table) {
				error_display(1, "Error:  Medal %s already exists.  All medal names must be unique.", fresh.name);
			}
		} else if (!create) {
			// There is no medal to change, so the rest of the entry is skipped and the loop goes
			// on with the next one.
			if (!skip_to_start_of_string_either("$Name:", "#end")) {
				error_display(1, "Missing [#end] or [$Name] after medal %s", fresh.name);
			}
			continue;
		} else {
			// Both vectors get their entry together, which keeps the indices equal.
			Medals.push_back(fresh);
			Medal_display_info.push_back(fresh_display);
			index = static_cast<int>(Medals.size()) - 1;
		}
		// These references are taken only after the push_back calls, which may move the vectors'
		// contents.
		medal_stuff& m = Medals[static_cast<size_t>(index)];
		medal_display_info& d = Medal_display_info[static_cast<size_t>(index)];
		// Defaults go only to the first 18 medals of the base table. Entry 12, for instance, gets
		// the place 189, 80 in the 640 layout unless it names its own.
		const bool has_default = !Parsing_modular_table && Medals.size() <= Num_medal_defaults &&
		                         static_cast<size_t>(index) < Num_medal_defaults;

		if (optional_string("$Alt Name:")) {
			stuff_string(m.alt_name, STRING_TYPE_NAME);
		}
		if (optional_string("$Bitmap:")) {
			stuff_string(m.bitmap, STRING_TYPE_NAME, NAME_LENGTH);
		}
		for (int layout = 0; layout < 2; ++layout) {
			const char* key = layout == 0 ? "+Position 640:" : "+Position 1024:";
			// This check only looks ahead; medals_read_coords consumes the key itself.
			if (check_for_string(key)) {
				medals_read_coords(key, d.coords[layout]);
			} else if (has_default) {
				d.coords[layout] = Medal_defaults[index].coords[layout];
			}
		}
		if (optional_string("+Mask index:")) {
			stuff_int(&m.mask_index);
		} else {
			// Without an explicit value the medal answers to its own table position in the mask,
			// so entry 4 to pixel value 4.
			m.mask_index = index;
		}
		if (optional_string("+Debriefing Bitmap:")) {
			stuff_string(m.debrief_bitmap, STRING_TYPE_NAME, NAME_LENGTH);
		} else if (has_default) {
			strcpy_s(m.debrief_bitmap, Medal_defaults[index].debrief_bitmap);
		}
		if (optional_string("$Num mods:")) {
			stuff_int(&m.num_versions);
		}
		m.version_starts_at_1 = !stricmp(m.name, "Rank");
		if (optional_string("+Version starts at 1:")) {
			stuff_boolean(&m.version_starts_at_1);
		}
		if (optional_string("+Available From Start:")) {
			stuff_boolean(&m.available_from_start);
		}
		// The voice and promotion text keys are read only after a kill count, so they belong to
		// badges.
		if (optional_string("+Num Kills:")) {
			stuff_int(&m.kills_needed);
			// The keys share one field, so if several are present the last one read replaces the
			// others.
			for (const char* key : {"$Wavefile 1:", "$Wavefile 2:", "$Wavefile Base:"}) {
				if (optional_string(key)) {
					stuff_string(m.voice_base, STRING_TYPE_NAME, NAME_LENGTH);
				}
			}
			while (optional_string("$Promotion Text:")) {
				TQX_string text;
				stuff_string(text, STRING_TYPE_MULTI_TEXT);
				int persona = -1;
				if (optional_string("+Persona:")) {
					stuff_int(&persona);
					if (persona < 0) {
						error_display(0,
						              "Debriefing text for %s is assigned to an invalid persona: %i (must be 0 or greater).\n",
						              m.name, persona);
						// The text has already been read by now, so continuing drops it and leaves
						// the parser at the next key.
						continue;
					}
				}
				m.promotion_text[persona] = text;
			}
			// A badge is sure to have an entry for persona -1 afterwards, even if empty, so there
			// is a text to fall back on.
			if (m.promotion_text.find(-1) == m.promotion_text.end()) {
				error_display(0, "%s medal is missing default debriefing text.\n", m.name);
				m.promotion_text[-1] = "";
			}
		}
	}
	required_string("#End");
}

} // namespace

void parse_medals_table(const char* filename)
{
	// A parse error ends this one table only; medals added before the error stay in the vectors.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		medals_parse_body();
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", "medals.tbl", e.what()));
	}
}

int medals_info_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	// Returns the first match. medals_parse_body uses the result to tell a new medal from a change
	// to an existing one.
	for (size_t i = 0; i < Medals.size(); ++i) {
		if (!stricmp(Medals[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void medals_init()
{
	Medals.clear();
	Medal_display_info.clear();
	// The negative x makes the screen centre the callsign.
	Medals_callsign_coords[0] = {-1, 54};
	Medals_callsign_coords[1] = {-1, 89};
	Medals_label_coords[0] = {241, 458, 300};
	Medals_label_coords[1] = {386, 734, 480};
	// Negative means no override; the screen then uses its built-in hotspot.
	Exit_button_hotspot_override = -1;

	if (cf_exists_full("medals.tbl", CF_TYPE_TABLES)) {
		parse_medals_table("medals.tbl");
	}
	parse_modular_table("*-mdl.tbm", parse_medals_table, CF_TYPE_TABLES, CF_SORT_REVERSE);

	for (size_t i = 0; i < Medals.size(); ++i) {
		const medal_stuff& m = Medals[i];
		medal_display_info& d = Medal_display_info[i];
		if (m.bitmap[0] == '\0') {
			error_display(1, "Missing valid bitmap file for medal %s", m.name);
		}
		// -1 is the value a place starts with, so it shows that neither a table nor the defaults
		// set one. The medal is then put in the top left corner.
		if (d.coords[0].x == -1 || d.coords[0].y == -1) {
			error_display(0, "No default GR_640 position for medal '%s'!", m.name);
			d.coords[0] = {0, 0};
		}
		if (d.coords[1].x == -1 || d.coords[1].y == -1) {
			error_display(0, "No default GR_1024 position for medal '%s'!", m.name);
			d.coords[1] = {0, 0};
		}
		if (m.debrief_bitmap[0] == '\0') {
			error_display(0, "No default debriefing bitmap for medal '%s'!", m.name);
		}
	}

	Rank_medal_index = medals_info_lookup("Rank");
	if (Rank_medal_index < 0) {
		Warning(LOCATION, "Could not find the 'Rank' medal!");
		// Falls back to the first entry, so the index is not negative when the screen uses it.
		Rank_medal_index = 0;
	}
}

TQX_string medal_version_bitmap(const medal_stuff& medal, int count, int layout)
{
	char base[MAX_FILENAME_LEN];
	strcpy_s(base, medal.bitmap);
	// The picture's base name: no path, no extension.
	const char* slash = strrchr(base, '/');
	TQX_string name = slash != nullptr ? slash + 1 : base;
	const size_t dot = name.rfind('.');
	if (dot != TQX_string::npos) {
		name.erase(dot);
	}
	// Holding more than there are versions shows the last one.
	int n = count < medal.num_versions ? count : medal.num_versions;
	if (n > 1) {
		// Version 1 has no suffix; 2 + 95 = 97 is 'a', 3 gives 'b', and so on up to 'z' at 27. A
		// medal with 3 versions held 5 times therefore uses the suffix 'b'.
		name += static_cast<char>(n + 95);
	}
	return layout == 1 ? "2_" + name : name;
}

TQX_string medal_label_text(const char* name, int count)
{
	if (count < 2) {
		return name;
	}
	char text[256];
	// The text is cut to fit the buffer if the name is too long; a count of 3 gives the name
	// followed by "(3)".
	snprintf(text, sizeof(text), "%s (%d)", name, count);
	return text;
}
