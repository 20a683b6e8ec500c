/*
 * Builds the palette and reads the colour tables over it in two passes. The first pass takes the
 * base colours from the tables; only then are the interface colours copied from that palette and
 * the default tags pointed at their colours. The second pass reads the team, interface, tag and
 * default text sections. Interface colours are copies, while tags hold pointers to the colours
 * they show. A parse exception ends only the pass over the table it came from. The channel layouts
 * of the pixel formats are independent of the tables and partly filled in by init_colors.
 */
#include "globalincs/alphacolors.h"

#include <algorithm>
#include <cstring>

#include "cfile/cfile.h"
#include "mission/missionbriefcommon.h"
#include "parse/parselo.h"

color Color_blue, Color_bright_blue, Color_green, Color_bright_green, Color_black, Color_grey, Color_silver,
	Color_white, Color_bright_white, Color_violet_gray, Color_violet, Color_dim_red, Color_red, Color_bright_red,
	Color_pink, Color_light_pink, Color_yellow, Color_bright_yellow, Color_orange, Color_ui_light_green,
	Color_ui_green, Color_ui_light_pink, Color_ui_pink;

color Color_text_normal, Color_text_subselected, Color_text_selected, Color_text_error, Color_text_error_hi,
	Color_text_active, Color_text_active_hi, Color_text_heading, Color_more_indicator, Color_more_bright,
	Color_bright, Color_normal, Color_briefing_grid;

// Entry i belongs with COLOR_NAMES[i] and rgba_defaults[i], and interface_defaults holds indices
// into this list, so a reordering has to be made in all of them together.
color* COLOR_LIST[TOTAL_COLORS] = {
	&Color_blue,          &Color_bright_blue, &Color_green,      &Color_bright_green,   &Color_black,
	&Color_grey,          &Color_silver,      &Color_white,      &Color_bright_white,   &Color_violet_gray,
	&Color_violet,        &Color_dim_red,     &Color_red,        &Color_bright_red,     &Color_pink,
	&Color_light_pink,    &Color_yellow,      &Color_bright_yellow, &Color_orange,      &Color_ui_light_green,
	&Color_ui_green,      &Color_ui_light_pink, &Color_ui_pink};

const char* const COLOR_NAMES[TOTAL_COLORS] = {
	"Blue",   "Bright Blue",   "Green",  "Bright Green", "Black",          "Grey",     "Silver",        "White",
	"Bright White", "Violet Gray", "Violet", "Dim Red", "Red", "Bright Red", "Pink", "Light Pink", "Yellow",
	"Bright Yellow", "Orange", "UI Light Green", "UI Green", "UI Light Pink", "UI Pink"};

// The pointers are not owned: they lead to a base colour, a briefing colour or an entry of
// Custom_Colors.
std::map<char, color*> Tagged_Colors;
// The keys of Tagged_Colors in the order they were first defined, each once; the map itself is
// sorted by character.
TQX_vector<char> Color_Tags;
std::map<char, color> Custom_Colors;

char default_fiction_viewer_color = 'w';
char default_command_briefing_color = 'w';
char default_briefing_color = 'w';
char default_redalert_briefing_color = 'w';
char default_debriefing_color = 'w';
char default_recommendation_color = 'r';
char default_loop_briefing_color = 'w';

std::map<TQX_string, team_color> Team_Colors;
// Names in the order of first definition; a redefined team keeps its place here while its colours
// in Team_Colors are replaced.
TQX_vector<TQX_string> Team_Names;

color_gun Gr_red, Gr_green, Gr_blue, Gr_alpha;
// The mask is the channel's bits moved up by its shift: five bits at shift 10 give 0x1F << 10 =
// 0x7C00. A factor of 8 takes the largest five-bit value, 31, to 248.
color_gun Gr_t_red = {5, 10, 8, 0x7C00}, Gr_t_green = {5, 5, 8, 0x03E0}, Gr_t_blue = {5, 0, 8, 0x001F},
          Gr_t_alpha = {1, 15, 255, 0x8000};
// With four bits the factor 17 reaches the full range exactly: 15 * 17 = 255.
color_gun Gr_ta_red = {4, 8, 17, 0x0F00}, Gr_ta_green = {4, 4, 17, 0x00F0}, Gr_ta_blue = {4, 0, 17, 0x000F},
          Gr_ta_alpha = {4, 12, 17, 0xF000};

namespace {

const int rgba_defaults[TOTAL_COLORS][4] = {
	{93, 93, 128, 255},  {185, 185, 255, 255}, {0, 120, 0, 255},     {50, 190, 50, 255},   {0, 0, 0, 255},
	{65, 65, 65, 255},   {160, 160, 160, 255}, {105, 105, 105, 255}, {255, 255, 255, 255}, {160, 144, 160, 255},
	{192, 104, 192, 255}, {80, 6, 6, 255},     {126, 6, 6, 255},     {200, 0, 0, 255},     {185, 150, 150, 255},
	{230, 190, 190, 255}, {255, 255, 122, 255}, {255, 255, 0, 255},  {255, 127, 0, 255},   {161, 184, 161, 255},
	{190, 228, 190, 255}, {184, 161, 161, 255}, {228, 190, 190, 255}};

color* const interface_colors[INTERFACE_COLORS] = {
	&Color_text_normal, &Color_text_subselected, &Color_text_selected, &Color_text_error, &Color_text_error_hi,
	&Color_text_active, &Color_text_active_hi,   &Color_text_heading,  &Color_more_indicator, &Color_more_bright,
	&Color_bright,      &Color_normal,           &Color_briefing_grid};
const char* const interface_keys[INTERFACE_COLORS] = {
	"$Text Normal:", "$Text Subselected:", "$Text Selected:", "$Text Error:", "$Text Error Highlighted:",
	"$Text Active:", "$Text Active Highlighted:", "$Text Heading:", "$More Indicator:", "$Bright More Indicator:",
	"$Bright:", "$Normal:", "$Briefing Grid:"};
// Indices into COLOR_LIST, in the order of interface_colors: the fifth entry, 13, makes
// Color_text_error_hi start as Color_bright_red.
const int interface_defaults[INTERFACE_COLORS] = {7, 0, 1, 12, 13, 8, 8, 9, 12, 13, 1, 7, 5};

// Tags are case-sensitive: 'r' is Color_red and 'R' is Color_bright_red. Entry i pairs with
// DEFAULT_TAG_COLORS[i].
const char DEFAULT_TAG_LIST[DEFAULT_TAGS] = {'w', 'W', 'r', 'o', 'g', 'y', 'b', 'f', 'h', 'n', 'B',
                                            'G', 'R', 'Y', 'k', 'e', 'E', 'v', 'V', 'p', 'P'};
color* const DEFAULT_TAG_COLORS[DEFAULT_TAGS] = {
	&Color_white,      &Color_bright_white, &Color_red,   &Color_orange,       &Color_green,      &Color_yellow,
	&Color_blue,       &Brief_color_green,  &Brief_color_red, &Brief_color_legacy_neutral, &Color_bright_blue,
	&Color_bright_green, &Color_bright_red, &Color_bright_yellow, &Color_black, &Color_grey,    &Color_silver,
	&Color_violet_gray, &Color_violet,      &Color_pink,  &Color_light_pink};

struct default_text_key {
	const char* key;
	char* value;
};
const default_text_key default_text_keys[] = {
	{"$Fiction Viewer:", &default_fiction_viewer_color},     {"$Command Briefing:", &default_command_briefing_color},
	{"$Briefing:", &default_briefing_color},                 {"$Redalert Briefing:", &default_redalert_briefing_color},
	{"$Debriefing:", &default_debriefing_color},             {"$Recommendation:", &default_recommendation_color},
	{"$Loop Briefing:", &default_loop_briefing_color}};

// Clamps to 0..255 with a warning naming the key.
int capped(int value, const char* key, const char* filename)
{
	if (value < 0) {
		Warning(LOCATION, "RGBA value for '%s' in %s too low (%d), capping to 0.\n", key, filename, value);
		return 0;
	}
	if (value > 255) {
		Warning(LOCATION, "RGBA value for '%s' in %s too high (%d), capping to 255.\n", key, filename, value);
		return 255;
	}
	return value;
}

// Overwrites only the channels the list supplies, so what the caller put in rgba decides the rest:
// "(10, 20, 300)" read over {0, 0, 0, 255} gives {10, 20, 255, 255}.
void read_rgba(int rgba[4], const char* key, const char* filename)
{
	int values[4];
	const size_t n = stuff_int_list(values, 4, RAW_INTEGER_TYPE);
	for (size_t i = 0; i < n; ++i) {
		rgba[i] = capped(values[i], key, filename);
	}
}

// Needs the exact name as spelled in COLOR_NAMES and knows base colours only, so an interface
// colour cannot be defined through another interface colour. Returns -1 when nothing matches.
int base_color_index(const TQX_string& name)
{
	for (int i = 0; i < TOTAL_COLORS; ++i) {
		if (name == COLOR_NAMES[i]) {
			return i;
		}
	}
	return -1;
}

void read_table_text(const char* filename)
{
	read_file_text(filename, CF_TYPE_TABLES);
	reset_parse();
}

// The first pass over one table. Colours are rewritten in place, so the pointers in COLOR_LIST
// stay good, and those read before a parse exception keep their new values.
void parse_colors(const char* filename)
{
	Assertion(filename != nullptr, "parse_colors() called on NULL; get a coder!\n");
	try {
		read_table_text(filename);
		if (!optional_string("#Start Colors")) {
			return;
		}
		int rgba[4] = {0, 0, 0, 0};
		// Each key is tried once, in the order of COLOR_NAMES; a colour the table leaves out keeps
		// its present value.
		for (int i = 0; i < TOTAL_COLORS; ++i) {
			const TQX_string key = TQX_string("$") + COLOR_NAMES[i] + ":";
			if (optional_string(key.c_str())) {
				mprintf(("'%s' has been redefined.\n", key.c_str()));
				read_rgba(rgba, key.c_str(), filename);
				gr_init_alphacolor(COLOR_LIST[i], rgba[0], rgba[1], rgba[2], rgba[3], AC_TYPE_HUD);
			}
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// The tag character of a "$Tag:" style text; 0 when the entry has none.
char tag_of(const TQX_string& text, const char* filename, const char* what, bool default_text)
{
	// The '$' is optional: "$w" and "w" both give 'w'. Longer text still yields its first
	// character after a warning, so "$white" is 'w' too. The callers skip an entry when they get
	// 0.
	if (!text.empty() && text[0] == '$') {
		if (text.size() < 2) {
			if (default_text) {
				Error(LOCATION, "%s - default text color '%s' entry with a solitary '$'.\n", filename, what);
			} else {
				Error(LOCATION, "%s - found a '$Tag:' entry with a solitary '$'.\n", filename);
			}
			return 0;
		}
		if (text.size() > 2) {
			// The parameter what is used only for default text entries, which is why
			// parse_color_tags can pass null for it.
			if (default_text) {
				Warning(LOCATION, "%s - default text color '%s' has extra text after the tag '$%c'.\n", filename,
				        what, text[1]);
			} else {
				Warning(LOCATION, "%s - tag '$%c' has extra text in its definition.\n", filename, text[1]);
			}
		}
		return text[1];
	}
	if (text.empty()) {
		if (default_text) {
			Error(LOCATION, "%s - default text color '%s' entry with no tag.\n", filename, what);
		} else {
			Error(LOCATION, "%s - found a '$Tag:' entry with no tag.\n", filename);
		}
		return 0;
	}
	if (text.size() > 1) {
		if (default_text) {
			Warning(LOCATION, "%s - default text color '%s' has extra text after the tag '$%c'.\n", filename, what,
			        text[0]);
		} else {
			Warning(LOCATION, "%s - tag '$%c' has extra text in its definition.\n", filename, text[0]);
		}
	}
	return text[0];
}

TQX_string rest_of_line()
{
	TQX_string text;
	stuff_string(text, STRING_TYPE_RAW, "\r\n");
	// Trailing blanks would make "Red " miss its name in base_color_index and make a tag such as
	// "w " warn about extra text.
	while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
		text.pop_back();
	}
	return text;
}

void parse_team_colors(const char* filename)
{
	while (!optional_string("#End")) {
		required_string("$Team Name:");
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		if (stricmp(name, "none") == 0) {
			// Only a warning: the entry is still stored under that name.
			Warning(LOCATION,
			        "Team color in '%s' defined with a name of '%s'; this won't be usable due to 'None' being used for "
			        "a lack of a team color by the engine.\n",
			        filename, name);
		}
		team_color tc;
		int rgb[3] = {0, 0, 0};
		// Either spelling is accepted: the first is tried as optional, and the second is demanded
		// only if it was absent.
		if (!optional_string("$Team Stripe Color:")) {
			required_string("$Team Stripe Colour:");
		}
		stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
		// Out-of-range channels are clamped without a warning, unlike in capped, then scaled to
		// 0..1: 51 becomes 0.2 and 300 becomes 1.0.
		tc.stripe = {std::clamp(rgb[0], 0, 255) / 255.0f, std::clamp(rgb[1], 0, 255) / 255.0f,
		             std::clamp(rgb[2], 0, 255) / 255.0f};
		if (!optional_string("$Team Base Color:")) {
			required_string("$Team Base Colour:");
		}
		stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
		tc.base = {std::clamp(rgb[0], 0, 255) / 255.0f, std::clamp(rgb[1], 0, 255) / 255.0f,
		           std::clamp(rgb[2], 0, 255) / 255.0f};
		// The lookup has to come before the assignment below, which inserts the name and would
		// make every team look already known.
		if (Team_Colors.find(name) == Team_Colors.end()) {
			Team_Names.emplace_back(name);
		}
		Team_Colors[name] = tc;
	}
}

// Runs once the interface colours hold their defaults, so a key the table omits, or one with an
// unknown colour name, leaves the colour as it was.
void parse_interface_colors(const char* filename)
{
	for (int i = 0; i < INTERFACE_COLORS; ++i) {
		if (!optional_string(interface_keys[i])) {
			continue;
		}
		mprintf(("'%s' has been redefined.\n", interface_keys[i]));
		ignore_white_space();
		// A parenthesis starts a literal channel list; anything else is taken as the name of a
		// base colour.
		if (*Mp == '(') {
			// A short list is opaque.
			int rgba[4] = {0, 0, 0, 255};
			read_rgba(rgba, interface_keys[i], filename);
			gr_init_alphacolor(interface_colors[i], rgba[0], rgba[1], rgba[2], rgba[3], AC_TYPE_HUD);
		} else {
			const TQX_string name = rest_of_line();
			const int base = base_color_index(name);
			// The base colour is copied by value, which is why all tables must have had their base
			// colours read before this point.
			if (base >= 0) {
				*interface_colors[i] = *COLOR_LIST[base];
			} else {
				Warning(LOCATION, "Unknown color '%s' in %s, for definition of '%s'; using default ('%s').\n",
				        name.c_str(), filename, interface_keys[i], COLOR_NAMES[interface_defaults[i]]);
			}
		}
	}
	required_string("#End");
}

void parse_color_tags(const char* filename)
{
	while (!optional_string("#End")) {
		required_string("$Tag:");
		const char tag = tag_of(rest_of_line(), filename, nullptr, false);
		if (tag == 0) {
			continue;
		}
		// Remembered because the branches below fill the map: a redefined tag must not enter
		// Color_Tags twice, and only a tag pushed here may be taken back.
		const bool added = Tagged_Colors.find(tag) == Tagged_Colors.end();
		if (added) {
			Color_Tags.push_back(tag);
		}
		if (optional_string("+Friendly")) {
			Tagged_Colors[tag] = &Brief_color_green;
		} else if (optional_string("+Hostile")) {
			Tagged_Colors[tag] = &Brief_color_red;
		} else if (optional_string("+Neutral")) {
			Tagged_Colors[tag] = &Brief_color_legacy_neutral;
		} else if (optional_string("+Color:")) {
			ignore_white_space();
			if (*Mp == '(') {
				// Channels missing from the list keep these values, so a list of three is opaque.
				int values[4] = {0, 0, 0, 255};
				int read[4];
				const size_t n = stuff_int_list(read, 4, RAW_INTEGER_TYPE);
				const TQX_string key = TQX_string("$") + tag;
				for (size_t k = 0; k < n; ++k) {
					values[k] = capped(read[k], key.c_str(), filename);
				}
				gr_init_alphacolor(&Custom_Colors[tag], values[0], values[1], values[2], values[3], AC_TYPE_HUD);
				// The address stays valid while other tags are added, since std::map does not move
				// its elements. Redefining the same tag with another list rewrites this entry in
				// place.
				Tagged_Colors[tag] = &Custom_Colors[tag];
			} else {
				const TQX_string name = rest_of_line();
				const int base = base_color_index(name);
				if (base < 0) {
					Error(LOCATION, "Unknown color '%s' in %s, for definition of tag '$%c'.\n", name.c_str(), filename,
					      tag);
				} else {
					// Points at the base colour itself rather than copying it, so the tag follows
					// later changes to that colour.
					Tagged_Colors[tag] = COLOR_LIST[base];
				}
			}
		} else {
			// The tag has no colour: keep the list and the map the same size.
			if (added) {
				// A tag that was already known is not popped; it keeps both its place and its
				// previous colour.
				Color_Tags.pop_back();
			}
			required_string_one_of(4, "+Color:", "+Friendly", "+Hostile", "+Neutral");
		}
	}
	Assertion(Color_Tags.size() == Tagged_Colors.size(), "Color_Tags and Tagged_Colors size mismatch; get a coder!\n");
}

void parse_default_text_colors(const char* filename)
{
	for (const auto& entry : default_text_keys) {
		if (!optional_string(entry.key)) {
			continue;
		}
		const char tag = tag_of(rest_of_line(), filename, entry.key, true);
		// With no usable tag the current default stays.
		if (tag == 0) {
			continue;
		}
		*entry.value = tag;
		// An unknown tag has been stored all the same and is only logged here; a table read later
		// can still define it.
		if (Tagged_Colors.find(tag) == Tagged_Colors.end()) {
			mprintf(("%s - default text color '%s' set to non-existant tag '$%c'.\n", filename, entry.key, tag));
		}
	}
	required_string("#End");
}

// The second pass over one table. The sections are tried once each, in the order below, and those
// finished before a parse exception stay in effect.
void parse_everything_else(const char* filename)
{
	Assertion(filename != nullptr, "parse_everything_else() called on NULL; get a coder!\n");
	try {
		read_table_text(filename);
		// These colours were taken by parse_colors in the first pass, so the section is passed
		// over to reach the ones after it.
		if (optional_string("#Start Colors")) {
			skip_to_string("#End");
		}
		if (optional_string("#Team Colors")) {
			parse_team_colors(filename);
		}
		if (optional_string("#Interface Colors")) {
			parse_interface_colors(filename);
		}
		if (optional_string("#Color Tags")) {
			parse_color_tags(filename);
		}
		// Comes after the tags so that the check for unknown tags sees those defined in this same
		// table.
		if (optional_string("#Default Text Colors")) {
			parse_default_text_colors(filename);
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

} // namespace

void alpha_colors_init()
{
	// Tags and team colours from an earlier call are dropped. Tagged_Colors goes together with
	// Custom_Colors because it may point into it.
	Tagged_Colors.clear();
	Color_Tags.clear();
	Custom_Colors.clear();
	Team_Colors.clear();
	Team_Names.clear();
	for (int i = 0; i < TOTAL_COLORS; ++i) {
		gr_init_alphacolor(COLOR_LIST[i], rgba_defaults[i][0], rgba_defaults[i][1], rgba_defaults[i][2],
		                   rgba_defaults[i][3], AC_TYPE_HUD);
	}
	const bool base_table = cf_exists_full("colors.tbl", CF_TYPE_TABLES) != 0;
	if (base_table) {
		mprintf(("TABLES => Starting parse of 'colors.tbl' (checking '#Start Colors' section only)...\n"));
		parse_colors("colors.tbl");
	}
	// Modular tables are read after "colors.tbl" in both passes, so their definitions replace its
	// own.
	parse_modular_table("*-clr.tbm", parse_colors, CF_TYPE_TABLES, CF_SORT_REVERSE);

	// Must sit between the passes: the copies pick up redefined base colours, and the second pass
	// can still override them. If a table changes "$Red:", Color_text_error changes with it
	// through index 12.
	for (int i = 0; i < INTERFACE_COLORS; ++i) {
		*interface_colors[i] = *COLOR_LIST[interface_defaults[i]];
	}
	for (int i = 0; i < DEFAULT_TAGS; ++i) {
		Tagged_Colors[DEFAULT_TAG_LIST[i]] = DEFAULT_TAG_COLORS[i];
		Color_Tags.push_back(DEFAULT_TAG_LIST[i]);
	}

	if (base_table) {
		mprintf(("TABLES => Starting parse of 'colors.tbl' (skipping '#Start Colors' section)...\n"));
		parse_everything_else("colors.tbl");
	}
	parse_modular_table("*-clr.tbm", parse_everything_else, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

// A null pointer skips that channel; alpha is not reported.
void gr_get_color(int* r, int* g, int* b)
{
	if (r != nullptr) {
		*r = gr_screen.current_color.red;
	}
	if (g != nullptr) {
		*g = gr_screen.current_color.green;
	}
	if (b != nullptr) {
		*b = gr_screen.current_color.blue;
	}
}

// Looks at the four channels only; colours that differ in anything else still compare equal.
bool gr_compare_color_values(const color& lhs, const color& rhs)
{
	return lhs.red == rhs.red && lhs.green == rhs.green && lhs.blue == rhs.blue && lhs.alpha == rhs.alpha;
}

void init_colors()
{
	Assertion(gr_screen.bits_per_pixel == 16 || gr_screen.bits_per_pixel == 32, "Invalid bits-per-pixel value %d!",
	          gr_screen.bits_per_pixel);
	if (gr_screen.bits_per_pixel == 16) {
		// Five, six and five bits: the largest green value, 63, scales to 252. Gr_alpha is left
		// untouched in this mode, as the three channels use up all 16 bits.
		Gr_red = {5, 11, 8, 0xF800};
		Gr_green = {6, 5, 4, 0x07E0};
		Gr_blue = {5, 0, 8, 0x001F};
	} else {
		Gr_red = {8, 16, 1, 0xFF0000};
		Gr_green = {8, 8, 1, 0xFF00};
		Gr_blue = {8, 0, 1, 0x00FF};
		// The mask does not fit a 32-bit signed int, so the cast stores the same bits as a
		// negative number.
		Gr_alpha = {8, 24, 1, static_cast<int>(0xFF000000u)};
	}
}

bool team_color_exists(const char* name)
{
	// Null is ruled out first because the lookup builds a string from the name.
	return name != nullptr && Team_Colors.find(name) != Team_Colors.end();
}
