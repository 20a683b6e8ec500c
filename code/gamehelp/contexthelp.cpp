/*
 * Reads help overlays from tables, switches them on and off, draws them, and lets console commands
 * shift their parts. Start-up runs context_help_init, help_overlay_init and read_tables, which
 * hands each table to parse_helptbl and each "$" section to parse_section. An overlay's id is its
 * index in help_overlaylist, and the same index finds its flag in Help_overlay_flags, so the two
 * are resized and cleared together. launch_context_help flips the flag for the current game state,
 * and help_overlay_maybe_blit draws an overlay whose flag is set. The nudge commands work on the
 * overlay and layout last switched on.
 */
#include "gamehelp/contexthelp.h"

#include <algorithm>
#include <cstdlib>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "globalincs/safe_strings.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

// Emptied and refilled on each read of the tables, so pointers and references into it must not be
// kept across one.
TQX_vector<help_overlay> help_overlaylist;

namespace {

// One flag per overlay: a shared bit word would let overlay n + 32 switch on with overlay n.
TQX_vector<bool> Help_overlay_flags;
// Both are set when an overlay is switched on and stay as they are when it is switched off or the
// tables are read again. current_overlay therefore checks them against the list before use.
int current_helpid = -1;
int current_resolution = -1;
// Stays -1 until launch_context_help first runs.
int Source_game_state = -1;
// Created by context_help_init, which has to run before the first overlay is drawn.
shader Grey_shader;
// A negative handle means the art did not load, and drawing then leaves those brackets out.
int help_right_bracket_bitmap = -1;
int help_left_bracket_bitmap = -1;
// Keeps a second help_overlay_init from registering the exit handler twice.
bool Close_registered = false;

// Layouts beyond any screen's: a larger count is a typing error, not a layout to allocate for.
constexpr int HELP_MAX_RESOLUTIONS = 16;

// Matches the flag count to the overlay count. Flags already there keep their values and new ones
// start off.
void sync_flags()
{
	Help_overlay_flags.resize(help_overlaylist.size(), false);
}

// A number that must be there: a file that ends before it is cut short, and reading on would only
// repeat the error.
int stuff_required_int()
{
	// White space goes first, so that blanks or line breaks after the last number still count as
	// the end of the text.
	ignore_white_space();
	if (*Mp == '\0') {
		throw parse::ParseException("Unexpected end of file");
	}
	int value = 0;
	stuff_int(&value);
	return value;
}

void stuff_pair(int* x, int* y)
{
	*x = stuff_required_int();
	*y = stuff_required_int();
}

// Gives each per-layout list exactly count empty entries, so an index below num_resolutions is
// valid in all of them. Whatever they held is dropped, and fonts start at 0. The count must not be
// negative, as the cast would turn it into a huge size.
void set_layouts(help_overlay& ho, int count)
{
	ho.num_resolutions = count;
	const auto layouts = static_cast<size_t>(count);
	ho.fontlist.assign(layouts, 0);
	ho.plinelist.assign(layouts, {});
	ho.textlist.assign(layouts, {});
	ho.lbracketlist.assign(layouts, {});
	ho.rbracketlist.assign(layouts, {});
}

// The overlay of that name emptied, or a new one; either has the default layouts until its
// section says otherwise.
help_overlay& overlay_named(const char* name)
{
	const int existing = help_overlay_get_index(name);
	if (existing >= 0) {
		help_overlay& ho = help_overlaylist[static_cast<size_t>(existing)];
		// The overlay is replaced in place, so its id stays the same when a later table redefines
		// it. The assignment wipes the name and the element counts too, which is why the name is
		// written again; the argument must not point into this overlay.
		ho = help_overlay();
		strcpy_s(ho.name, name);
		set_layouts(ho, ho.num_resolutions);
		return ho;
	}
	// Growing the list may move every overlay, so the reference is taken afterwards and older ones
	// are no longer valid.
	help_overlaylist.emplace_back();
	sync_flags();
	help_overlay& ho = help_overlaylist.back();
	strcpy_s(ho.name, name);
	set_layouts(ho, ho.num_resolutions);
	return ho;
}

// Reads one section after its "$": the name, an optional +resolutions, an optional +font, then
// elements in any order up to $end. A ParseException from in here ends the file's reading in
// parse_helptbl, while the overlay keeps the elements completed before it.
void parse_section(const char* filename)
{
	char name[HELP_MAX_NAME_LENGTH];
	stuff_string(name, STRING_TYPE_MESSAGE, HELP_MAX_NAME_LENGTH);
	help_overlay& ho = overlay_named(name);

	int layouts_read = 2;
	int layouts_line = 0;
	if (optional_string("+resolutions")) {
		// Taken before the number is read, so that the message names the line of the keyword.
		layouts_line = get_line_num();
		layouts_read = stuff_required_int();
	}
	// The overlay is whole before anything is reported, so what a report leaves behind stays usable.
	set_layouts(ho, std::clamp(layouts_read, 1, HELP_MAX_RESOLUTIONS));
	// The clamped count governs the rest of the section: a count of 0 gives 1 layout and 20 gives
	// 16.
	const auto layouts = static_cast<size_t>(ho.num_resolutions);
	if (layouts_read < 1) {
		Error(LOCATION, "%s(line %i):\n+resolutions in %s is %d. (Must be 1 or greater)", filename, layouts_line,
		      filename, layouts_read);
	} else if (layouts_read > HELP_MAX_RESOLUTIONS) {
		error_display(1, "+resolutions in %s is %d. (Must be %d or less)", filename, layouts_read, HELP_MAX_RESOLUTIONS);
	}

	if (optional_string("+font")) {
		// Collected apart from the overlay, so a file that ends inside the list leaves the fonts
		// at 0.
		TQX_vector<int> fonts;
		for (size_t r = 0; r < layouts; ++r) {
			fonts.push_back(stuff_required_int());
		}
		ho.fontlist = fonts;
	}

	// Each element is read whole, every layout's numbers, before it joins the lists: a file cut
	// off inside one leaves every layout with the same elements.
	for (;;) {
		// The result is the keyword's position in this argument list, so the cases below depend on
		// its order. The keyword itself is consumed by the required_string in each case.
		const int kind = required_string_one_of(5, "+pline", "+text", "+right_bracket", "+left_bracket", "$end");
		if (kind < 0) {
			throw parse::ParseException("Required string not found");
		}
		switch (kind) {
		case 0: {
			required_string("+pline");
			// One vertex count serves all layouts, followed by each layout's points in turn. A
			// count of 3 with 2 layouts reads three pairs for layout 0 and three for layout 1, 12
			// numbers in all.
			int count = stuff_required_int();
			if (count < 0) {
				error_display(0, "A pointer line of %s has %d vertices; it is read as none.", ho.name, count);
				count = 0;
			}
			TQX_vector<help_pline> lines(layouts);
			for (auto& pl : lines) {
				for (int v = 0; v < count; ++v) {
					int x = 0, y = 0;
					stuff_pair(&x, &y);
					pl.vtx.push_back(vec3d{{{static_cast<float>(x), static_cast<float>(y), 0.0f}}});
				}
				pl.vtxcount = count;
			}
			for (size_t r = 0; r < layouts; ++r) {
				ho.plinelist[r].push_back(std::move(lines[r]));
			}
			++ho.plinecount;
			break;
		}
		case 1: {
			required_string("+text");
			// The positions for all layouts come first and a single string follows them: with 2
			// layouts, four numbers and then the text.
			TQX_vector<help_text> texts(layouts);
			for (auto& t : texts) {
				stuff_pair(&t.x_coord, &t.y_coord);
			}
			char text[HELP_MAX_STRING_LENGTH + 1];
			stuff_string(text, STRING_TYPE_MESSAGE, HELP_MAX_STRING_LENGTH + 1);
			texts[0].string = text;
			for (size_t r = 0; r < layouts; ++r) {
				ho.textlist[r].push_back(std::move(texts[r]));
			}
			++ho.textcount;
			break;
		}
		case 2: {
			required_string("+right_bracket");
			TQX_vector<help_right_bracket> brackets(layouts);
			for (auto& b : brackets) {
				stuff_pair(&b.x_coord, &b.y_coord);
			}
			for (size_t r = 0; r < layouts; ++r) {
				ho.rbracketlist[r].push_back(brackets[r]);
			}
			++ho.rbracketcount;
			break;
		}
		case 3: {
			required_string("+left_bracket");
			TQX_vector<help_left_bracket> brackets(layouts);
			for (auto& b : brackets) {
				stuff_pair(&b.x_coord, &b.y_coord);
			}
			for (size_t r = 0; r < layouts; ++r) {
				ho.lbracketlist[r].push_back(brackets[r]);
			}
			++ho.lbracketcount;
			break;
		}
		// Negative kinds have already thrown and 0 to 3 are handled above, so this is $end.
		default:
			required_string("$end");
			return;
		}
	}
}

// Draws one layout, which the caller must have checked against num_resolutions. The shade goes
// down first, so that it darkens the screen beneath and not the overlay's own text, brackets and
// lines.
void help_overlay_blit(const help_overlay& ho, int res)
{
	const auto r = static_cast<size_t>(res);
	gr_set_shader(&Grey_shader);
	gr_shade(0, 0, gr_screen.clip_width, gr_screen.clip_height, GR_RESIZE_NONE);

	const int font_num = ho.fontlist[r];
	// A font number the font manager does not know falls back to font 0.
	font::set_font(font::FontManager::isFontNumberValid(font_num) ? font_num : 0);
	const auto& texts = ho.textlist[r];
	for (size_t i = 0; i < texts.size(); ++i) {
		// Positions come from layout r but the words from layout 0, the one entry that holds them.
		// The index fits both, since parse_section adds each text to all layouts at once.
		const char* text = ho.textlist[0][i].string.c_str();
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, text);
		gr_set_color_fast(&Color_black);
		// The black box leaves a small margin round the text: a 60 by 10 text at (100, 50) gets a
		// 64 by 14 box at (98, 47).
		gr_rect(texts[i].x_coord - 2, texts[i].y_coord - 3, w + 4, h + 4, GR_RESIZE_MENU);
		gr_set_color_fast(&Color_bright_white);
		gr_string(texts[i].x_coord, texts[i].y_coord, text, GR_RESIZE_MENU);
	}

	// Puts font 0 back, so that drawing after the overlay does not go on in the overlay's font.
	font::set_font(0);
	for (const auto& b : ho.rbracketlist[r]) {
		if (help_right_bracket_bitmap >= 0) {
			gr_set_bitmap(help_right_bracket_bitmap);
			gr_bitmap(b.x_coord, b.y_coord, GR_RESIZE_MENU);
		}
	}
	for (const auto& b : ho.lbracketlist[r]) {
		if (help_left_bracket_bitmap >= 0) {
			gr_set_bitmap(help_left_bracket_bitmap);
			gr_bitmap(b.x_coord, b.y_coord, GR_RESIZE_MENU);
		}
	}

	gr_set_color(255, 255, 0);
	gr_set_line_width(2.0f);
	for (const auto& pl : ho.plinelist[r]) {
		// Starts at the second vertex and joins each to the one before, so a line with no vertex
		// or a single one draws nothing.
		for (size_t v = 1; v < pl.vtx.size(); ++v) {
			gr_line(pl.vtx[v - 1].xyz.x, pl.vtx[v - 1].xyz.y, pl.vtx[v].xyz.x, pl.vtx[v].xyz.y, GR_RESIZE_MENU);
		}
	}
	// Restores the normal width for whatever is drawn next.
	gr_set_line_width(1.0f);
}

// Rebuilds the list from nothing, so sections removed from the tables disappear and every overlay
// ends up switched off. help.tbl is read before the modular tables, whose sections replace
// overlays of the same name or add new ones. A missing help.tbl is skipped.
void read_tables()
{
	close_help();
	if (cf_exists_full("help.tbl", CF_TYPE_TABLES)) {
		parse_helptbl("help.tbl");
	}
	parse_modular_table("*-hlp.tbm", parse_helptbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

// Two negative results differ: -1 means the state has an overlay name that no table defined, and
// -2 means the state has no overlay name at all. launch_context_help prints its warning for -2 and
// does nothing for -1.
int overlay_for_state(int state)
{
	struct row {
		int state;
		const char* name;
	};
	// The screens of these states look their overlays up by name; the ids stay what they were at the
	// last read of the tables.
	static const row rows[] = {
		{GS_STATE_MAIN_MENU, "main"},          {GS_STATE_BARRACKS_MENU, "barracks"},
		{GS_STATE_TECH_MENU, "tech"},          {GS_STATE_BRIEFING, "briefing"},
		{GS_STATE_SHIP_SELECT, "ship"},        {GS_STATE_WEAPON_SELECT, "weapon"},
		{GS_STATE_MULTI_JOIN_GAME, "multijoin"}, {GS_STATE_CONTROL_CONFIG, "control"},
		{GS_STATE_SIMULATOR_ROOM, "simulator"}, {GS_STATE_HOTKEY_SCREEN, "hotkey"},
		{GS_STATE_MULTI_HOST_SETUP, "multicreate"}, {GS_STATE_DEBRIEF, "debrief"},
		{GS_STATE_MULTI_START_GAME, "multistart"}, {GS_STATE_CAMPAIGN_ROOM, "campaign"},
		{GS_STATE_CMD_BRIEF, "command"},
	};
	for (const auto& r : rows) {
		if (r.state == state) {
			return help_overlay_get_index(r.name);
		}
	}
	return -2;
}

// Returns null unless both the id and the layout fit the present list, which may have shrunk since
// they were recorded.
help_overlay* current_overlay()
{
	if (current_helpid < 0 || current_helpid >= static_cast<int>(help_overlaylist.size())) {
		return nullptr;
	}
	help_overlay& ho = help_overlaylist[static_cast<size_t>(current_helpid)];
	if (current_resolution < 0 || current_resolution >= ho.num_resolutions) {
		return nullptr;
	}
	return &ho;
}

} // namespace

// A parse error ends this file only. Sections finished before it stay in the list, and read_tables
// still goes on to the remaining tables.
void parse_helptbl(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		// Each "$" opens a section; reading stops at the first text that does not start with one.
		while (optional_string("$")) {
			parse_section(filename);
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
	sync_flags();
}

void help_overlay_init()
{
	// Missing art is the game folder's fault, not the program's: the overlays go without brackets.
	help_right_bracket_bitmap = bm_load("right_bracket");
	if (help_right_bracket_bitmap < 0) {
		Warning(LOCATION, "Failed to load bitmap right_bracket for help overlay\n");
	}
	help_left_bracket_bitmap = bm_load("left_bracket");
	if (help_left_bracket_bitmap < 0) {
		Warning(LOCATION, "Failed to load bitmap left_bracket for help overlay\n");
	}
	if (!Close_registered) {
		// A handler registered after the lists are constructed runs before their destructors, so
		// close_help still finds them alive at exit.
		std::atexit(close_help);
		Close_registered = true;
	}
	read_tables();
}

// Can run more than once, since read_tables starts from an empty list and the exit handler is
// registered a single time.
void context_help_init()
{
	gr_create_shader(&Grey_shader, 34, 34, 34, 168);
	help_overlay_reset_all();
	help_overlay_init();
}

// Ignores case and returns the first match, or -1. The index holds until the tables are next read.
int help_overlay_get_index(const char* overlay_name)
{
	for (size_t i = 0; i < help_overlaylist.size(); ++i) {
		if (stricmp(help_overlaylist[i].name, overlay_name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

bool help_overlay_active(int overlay_id)
{
	// Accepts the -1 of help_overlay_get_index, so callers can pass on a failed lookup and get
	// "not active".
	if (overlay_id < 0) {
		return false;
	}
	Assertion(overlay_id < static_cast<int>(help_overlaylist.size()), "Help overlay id %d is out of range", overlay_id);
	return overlay_id < static_cast<int>(Help_overlay_flags.size()) && Help_overlay_flags[static_cast<size_t>(overlay_id)];
}

// A state of 1 or more switches the overlay on, anything lower switches it off, and an id or
// layout out of range is ignored. Switching one on leaves the others as they are, so several can
// be on together.
void help_overlay_set_state(int overlay_id, int resolution_index, int state)
{
	if (overlay_id < 0 || overlay_id >= static_cast<int>(help_overlaylist.size()) || resolution_index < 0 ||
	    resolution_index >= help_overlaylist[static_cast<size_t>(overlay_id)].num_resolutions) {
		return;
	}
	// The list is visible outside this code and could have grown, so the flags are brought to its
	// size before one is written.
	sync_flags();
	Help_overlay_flags[static_cast<size_t>(overlay_id)] = state >= 1;
	if (state >= 1) {
		current_helpid = overlay_id;
		current_resolution = resolution_index;
	}
}

void help_overlay_maybe_blit(int overlay_id, int resolution_index)
{
	// The range is tested before help_overlay_active is called, which would otherwise assert on an
	// id past the end.
	if (overlay_id < 0 || overlay_id >= static_cast<int>(help_overlaylist.size()) || !help_overlay_active(overlay_id)) {
		return;
	}
	const help_overlay& ho = help_overlaylist[static_cast<size_t>(overlay_id)];
	// An overlay with a single layout draws nothing when asked for layout 1.
	if (resolution_index < 0 || resolution_index >= ho.num_resolutions) {
		return;
	}
	help_overlay_blit(ho, resolution_index);
}

void help_overlay_reset_all()
{
	// Sets the size and clears the flags in one step, whatever the vector held before.
	Help_overlay_flags.assign(help_overlaylist.size(), false);
}

void launch_context_help()
{
	const int res = gr_screen.res;
	const int state = gameseq_get_state();
	Source_game_state = state;
	switch (state) {
	case GS_STATE_GAME_PLAY:
	case GS_STATE_GAME_PAUSED:
	case GS_STATE_TRAINING_PAUSED:
		gameseq_post_event(GS_EVENT_GAMEPLAY_HELP);
		return;
	default:
		break;
	}
	const int id = overlay_for_state(state);
	if (id == -2) {
		nprintf(("Warning", "WARNING ==> There is no context help available for state %s\n",
		         (state >= 0 && state < Num_gs_state_text) ? GS_state_text[state] : "<unknown state>"));
		return;
	}
	if (id >= 0) {
		// The negated flag becomes 1 or 0, so the first press switches the overlay on and the next
		// one off. The screen's resolution number serves as the layout index.
		help_overlay_set_state(id, res, !help_overlay_active(id));
	}
}

// Clears the list and its flags together so that their sizes agree. Runs before each read of the
// tables as well as at exit.
void close_help()
{
	help_overlaylist.clear();
	Help_overlay_flags.clear();
}

int help_overlay_current_id()
{
	return current_helpid;
}

int help_overlay_current_resolution()
{
	return current_resolution;
}

int help_overlay_source_state()
{
	return Source_game_state;
}

// ---- Laying overlays out from the console -----------------------------------------------------

namespace {

// Shared by all nudge commands and kept between them, so a status request reports on the element
// the last command named.
int Nudge_num = 0;
int Nudge_vertex = 0;
int Nudge_amount = 0;

// Returns true once the usage is printed, and the command then stops before reading any argument.
bool nudge_usage(const char* usage)
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("%s", usage);
		return true;
	}
	return false;
}

bool nudge_status()
{
	return dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?");
}

// The element numbered by the console's argument, or null (with the usage) when the shown overlay
// has no such element.
template <typename T>
T* nudged(TQX_vector<TQX_vector<T>> help_overlay::* list, const char* usage)
{
	help_overlay* ho = current_overlay();
	if (ho == nullptr) {
		dc_printf("No help overlay is shown.\n");
		return nullptr;
	}
	// The member pointer picks which kind of element is meant. current_overlay has already checked
	// the layout index used here.
	auto& items = (ho->*list)[static_cast<size_t>(current_resolution)];
	if (Nudge_num < 0 || Nudge_num >= static_cast<int>(items.size())) {
		dc_printf("%s", usage);
		return nullptr;
	}
	return &items[static_cast<size_t>(Nudge_num)];
}

// Moves one text or bracket along one axis, or just reports its place when status is asked for.
// Moving text 2 by -5 takes an x of 100 to 95. The change lives in memory alone, so reading the
// tables again undoes it.
template <typename T>
void nudge_point(TQX_vector<TQX_vector<T>> help_overlay::* list, const char* usage, const char* status_format,
                 bool x_axis, bool with_overlay)
{
	if (nudge_usage(usage)) {
		return;
	}
	const bool status = nudge_status();
	if (!status) {
		dc_maybe_stuff_int(&Nudge_num);
		dc_maybe_stuff_int(&Nudge_amount);
	}
	T* item = nudged(list, usage);
	if (item == nullptr) {
		return;
	}
	if (!status) {
		(x_axis ? item->x_coord : item->y_coord) += Nudge_amount;
	}
	// The format has to match this choice: four %d when the overlay id is included, three when it
	// is not.
	if (with_overlay) {
		dc_printf(status_format, Nudge_num, current_helpid, item->x_coord, item->y_coord);
	} else {
		dc_printf(status_format, Nudge_num, item->x_coord, item->y_coord);
	}
}

// Works as nudge_point does, but moves a single vertex of a line. The vertex number is checked
// only for a move, because a status request prints the whole line.
void nudge_pline(bool x_axis)
{
	const char* usage = "Usage: help_nudgepline [pline_number] [vertex_number] [distance]\n";
	if (nudge_usage(usage)) {
		return;
	}
	const bool status = nudge_status();
	if (!status) {
		dc_maybe_stuff_int(&Nudge_num);
		dc_maybe_stuff_int(&Nudge_vertex);
		dc_maybe_stuff_int(&Nudge_amount);
	}
	help_pline* pl = nudged(&help_overlay::plinelist, usage);
	if (pl == nullptr) {
		return;
	}
	if (!status) {
		if (Nudge_vertex < 0 || Nudge_vertex >= static_cast<int>(pl->vtx.size())) {
			dc_printf("%s", usage);
			return;
		}
		vec3d& v = pl->vtx[static_cast<size_t>(Nudge_vertex)];
		(x_axis ? v.xyz.x : v.xyz.y) += static_cast<float>(Nudge_amount);
	}
	dc_printf("pline %d on overlay %d vertices are now ", Nudge_num, current_helpid);
	for (const auto& v : pl->vtx) {
		dc_printf("(%3.0f %3.0f) ", v.xyz.x, v.xyz.y);
	}
	dc_printf("\n");
}

} // namespace

DCF(help_reload, "Reloads help overlay data from help.tbl")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: help_reload\nReads help.tbl and the *-hlp.tbm tables again.\n");
		return;
	}
	// Goes through the same path as start-up, so nudged positions are lost and all overlays are
	// switched off.
	read_tables();
}

// The first flag of nudge_point selects x over y, and the second says whether the message includes
// the overlay id.
DCF(help_nudgetext_x, "Use to visually position overlay text.")
{
	nudge_point(&help_overlay::textlist, "Usage: help_nudgetext_x [num] [amount]\n", "text %d is now located at (%d, %d)\n",
	            true, false);
}

DCF(help_nudgetext_y, "Use to visually position overlay text.")
{
	nudge_point(&help_overlay::textlist, "Usage: help_nudgetext_y [num] [amount]\n", "text %d is now located at (%d, %d)\n",
	            false, false);
}

DCF(help_nudgepline_x, "Use to visually position overlay polylines.")
{
	nudge_pline(true);
}

// False selects the y axis.
DCF(help_nudgepline_y, "Use to visually position overlay polylines.")
{
	nudge_pline(false);
}

DCF(help_nudgerbracket_x, "Use to visually position overlay right bracket.")
{
	nudge_point(&help_overlay::rbracketlist, "Usage: help_nudgerbracket_x [num] [amount]\n",
	            "rbracket %d is now located at (%d, %d)\n", true, false);
}

DCF(help_nudgerbracket_y, "Use to visually position overlay right bracket.")
{
	nudge_point(&help_overlay::rbracketlist, "Usage: help_nudgerbracket_y [num] [amount]\n",
	            "rbracket %d is now located at (%d, %d)\n", false, false);
}

// This message names the overlay as well, so the last argument is true to supply its fourth
// number.
DCF(help_nudgelbracket_x, "Use to visually position overlay left bracket.")
{
	nudge_point(&help_overlay::lbracketlist, "Usage: help_nudgelbracket_x [num] [amount]\n",
	            "lbracket %d on overlay %d is now located at (%d, %d)\n", true, true);
}

DCF(help_nudgelbracket_y, "Use to visually position overlay left bracket.")
{
	nudge_point(&help_overlay::lbracketlist, "Usage: help_nudgelbracket_y [num] [amount]\n",
	            "lbracket %d on overlay %d is now located at (%d, %d)\n", false, true);
}
