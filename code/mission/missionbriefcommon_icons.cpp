// The briefing icon table and the drawing of one frame of the briefing map: grid, fade-outs,
// lines, icons with labels, fade-ins and highlights, and the stage counter.

#include "mission/missionbriefcommon.h"

#include <cmath>
#include <cstring>

#include "anim/animplay.h"
#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "hud/hud_status.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

// ---- Icon table ----------------------------------------------------------------------------

TQX_vector<briefing_icon_info> Briefing_icon_info;
// Number of "$Name:" lines that brief_pre_parse_icons counted in the base table. It stays 0 when
// that table names its species, and brief_parse_icon_tbl divides it to find how many species the
// positional layout covers.
unsigned int Num_icons_in_table = 0;

// The position of a name here is the column used in a species' bii_indices. icon_kind_lookup turns
// a name into that column and brief_get_icon_info reads the same column by the icon's type, so
// this order must match the ICON_ constants; moving an entry would give icons the wrong pictures.
const char* const Icon_names[MAX_BRIEF_ICON_KINDS] = {
    "Fighter",           "Fighter Wing",        "Cargo",
    "Cargo Wing",        "Largeship",           "Largeship Wing",
    "Capital",           "Planet",              "Asteroid Field",
    "Waypoint",          "Support Ship",        "Freighter(no cargo)",
    "Freighter(has cargo)", "Freighter Wing(no cargo)", "Freighter Wing(has cargo)",
    "Installation",      "Bomber",              "Bomber Wing",
    "Cruiser",           "Cruiser Wing",        "Unknown",
    "Unknown Wing",      "Player Fighter",      "Player Fighter Wing",
    "Player Bomber",     "Player Bomber Wing",  "Orvath Device",
    "Transport Wing",    "Corvette",            "Gas Miner",
    "Awacs",             "Supercap",            "Sentry Gun",
    "Jump Node",         "Transport",
};

namespace {

const char* Icon_table_being_parsed = "icons.tbl";

// Compares with case, so a table has to spell the kind exactly as in Icon_names. "Cargo Wing"
// gives 3; a name that is not in the list gives -1, which the caller reports.
int icon_kind_lookup(const char* name)
{
	for (int i = 0; i < MAX_BRIEF_ICON_KINDS; ++i) {
		if (!std::strcmp(Icon_names[i], name)) {
			return i;
		}
	}
	return -1;
}

// Reads three "$Name:" lines whose meaning comes from their order alone: regular, then fade, then
// highlight. The frames are loaded later by the preload functions, which look for a negative
// first_frame.
briefing_icon_info read_icon_entry()
{
	briefing_icon_info bii;
	char name[MAX_FILENAME_LEN];
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, 32);
	generic_anim_init(&bii.regular, name);
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, 32);
	hud_anim_init(&bii.fade, 0, 0, name);
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, 32);
	hud_anim_init(&bii.highlight, 0, 0, name);
	return bii;
}

// A counting pass over the base table, made before the real parse because the positional layout
// does not say how many species it holds. The count is taken in names, not in icon sets, so one
// set adds 3.
void brief_pre_parse_icons()
{
	Num_icons_in_table = 0;
	try {
		read_file_text("icons.tbl", CF_TYPE_TABLES);
		reset_parse();
		required_string("#Start");
		// A table that names its species needs no count, so the total is left at 0.
		if (check_for_string("$Species:")) {
			return;
		}
		// The check only peeks at the text; required_string is what moves past the tag, so the
		// loop needs both.
		while (check_for_string("$Name:")) {
			char name[MAX_FILENAME_LEN];
			required_string("$Name:");
			stuff_string(name, STRING_TYPE_NAME, 32);
			++Num_icons_in_table;
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", "icons.tbl", e.what()));
	}
}

// Runs after every icon table has been read, so that a borrowing species receives its lender's
// final indices. The whole row is copied, which replaces anything a table gave the borrower
// itself. Only indices are shared: both species then point at the same sets in Briefing_icon_info.
void brief_icon_parse_cleanup()
{
	for (auto& species : Species_info) {
		const int from = species.borrows_bii_index_species;
		if (from >= 0 && from < static_cast<int>(Species_info.size())) {
			std::memcpy(species.bii_indices, Species_info[static_cast<size_t>(from)].bii_indices,
			            sizeof(species.bii_indices));
		}
	}
	TQX_string missing;
	for (const auto& species : Species_info) {
		// The log gets one line for each missing kind, while the warning names a species once,
		// however many of its icons are missing.
		bool any = false;
		for (int k = 0; k < MAX_BRIEF_ICON_KINDS; ++k) {
			if (species.bii_indices[k] < 0) {
				mprintf(("Species %s missing %s icon\n", species.species_name, Icon_names[k]));
				any = true;
			}
		}
		if (any) {
			missing += species.species_name;
			missing += "\n";
		}
	}
	if (!missing.empty()) {
		Warning(LOCATION, "The following species are missing briefing icons:\n%sAn exact list of the missing entries "
		                  "has been logged.",
		        missing.c_str());
	}
}

} // namespace

// Reads one icon table in either of two layouts. The named layout gives a species and an icon kind
// for each set; the positional one relies on order and on the count from brief_pre_parse_icons.
// Either way a set goes into Briefing_icon_info and its index into the species' bii_indices. A
// parse exception ends this table with a log line, and the sets stored before it stay.
void brief_parse_icon_tbl(const char* filename)
{
	Icon_table_being_parsed = filename;
	try {
		Assertion(!Species_info.empty(), "The species table must be read before the icon table");
		if (Species_info.empty()) {
			return;
		}
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Start");
		// Species that borrow their icons have no entries of their own in the positional layout,
		// so the columns of that table are matched to this list and not to Species_info directly.
		TQX_vector<int> lenders;
		for (int i = 0; i < static_cast<int>(Species_info.size()); ++i) {
			if (Species_info[static_cast<size_t>(i)].borrows_bii_index_species < 0) {
				lenders.push_back(i);
			}
		}

		// Modular tables are read in the named layout whatever they begin with; the base table may
		// use either one.
		if (Parsing_modular_table || check_for_string("$Species:")) {
			while (true) {
				if (optional_string("$Species:")) {
					char species_name[MAX_FILENAME_LEN];
					stuff_string(species_name, STRING_TYPE_NAME, 32);
					const int species = species_info_lookup(species_name);
					if (species < 0) {
						Warning(LOCATION, "Unable to find species %s, in %s.", species_name, filename);
					}
					while (optional_string("$Icon Type:")) {
						char kind_name[MAX_FILENAME_LEN];
						stuff_string(kind_name, STRING_TYPE_NAME, 32);
						const int kind = icon_kind_lookup(kind_name);
						if (kind < 0) {
							Warning(LOCATION, "Icon Type %s is invalid, in %s.", kind_name, filename);
						}
						// The three names are read even when the species or the kind is unknown.
						// Skipping them would leave the parser standing on "$Name:" and the next
						// "$Icon Type:" would not be found.
						briefing_icon_info bii = read_icon_entry();
						if (species < 0 || kind < 0) {
							continue;
						}
						// This is a reference into the species' row, so the assignment below
						// writes the new index straight into the species table.
						int& index = Species_info[static_cast<size_t>(species)].bii_indices[kind];
						// A kind that already has a set is overwritten in place, so its index
						// stays valid for whatever else refers to it. Otherwise the set is
						// appended: with 12 sets in the list, the new one gets index 12.
						if (index >= 0 && index < static_cast<int>(Briefing_icon_info.size())) {
							Briefing_icon_info[static_cast<size_t>(index)] = bii;
						} else {
							Briefing_icon_info.push_back(bii);
							index = static_cast<int>(Briefing_icon_info.size()) - 1;
						}
					}
				} else {
					break;
				}
			}
		} else {
			const unsigned int n = Num_icons_in_table;
			// The division in the next test drops any remainder, so an uneven count is reported
			// here first.
			if (n % MAX_BRIEF_ICON_KINDS != 0) {
				Warning(LOCATION,
				        "An incorrect number of icons was found in icons.tbl. There should be %i icons per species "
				        "listed!",
				        MAX_BRIEF_ICON_KINDS);
			}
			// Each species supplies three names for each kind, so the names per kind must come in
			// threes. With 35 kinds, 210 names give 6 per kind, which is two species; 245 names
			// give 7 and stop the parse.
			if ((n / MAX_BRIEF_ICON_KINDS) % 3 != 0) {
				Error(LOCATION, "There was somehow a number of icons divisible by %i, but is now not divisible by %i. "
				                "Get a coder!",
				      MAX_BRIEF_ICON_KINDS, 3);
				return;
			}
			// Limited by the number of lenders too, so a table with more columns than there are
			// lending species cannot index past the list.
			const size_t species_count =
			    std::min(static_cast<size_t>(n / (MAX_BRIEF_ICON_KINDS * 3)), lenders.size());
			// The table is ordered by kind first and species second: the fighter set of each
			// lender, then the fighter wing set of each lender, and so on. Swapping the two loops
			// would hand the sets to the wrong species and kinds.
			for (int k = 0; k < MAX_BRIEF_ICON_KINDS; ++k) {
				for (size_t s = 0; s < species_count; ++s) {
					// When the names run out early, the remaining slots keep the -1 from
					// brief_icons_init and are reported by brief_icon_parse_cleanup.
					if (!check_for_string("$Name:")) {
						continue;
					}
					Briefing_icon_info.push_back(read_icon_entry());
					Species_info[static_cast<size_t>(lenders[s])].bii_indices[k] =
					    static_cast<int>(Briefing_icon_info.size()) - 1;
				}
			}
			if (!check_for_string("#End")) {
				Warning(LOCATION, "Too many icons in icons.tbl; only the first %zu will be used",
				        static_cast<size_t>(MAX_BRIEF_ICON_KINDS) * lenders.size());
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// The species table has to be loaded first, since the indices live in it. Each step relies on the
// one before: the rows are cleared to -1, the base table is counted and read, modular tables add
// or replace sets, and borrowing is resolved last.
void brief_icons_init()
{
	Briefing_icon_info.clear();
	for (auto& species : Species_info) {
		std::fill(std::begin(species.bii_indices), std::end(species.bii_indices), -1);
	}
	// Without the base table there is nothing to draw icons with; the missing-icon report would
	// only list every species.
	if (!cf_exists_full("icons.tbl", CF_TYPE_TABLES)) {
		mprintf(("No icons.tbl: briefing icons are not drawn.\n"));
		return;
	}
	brief_pre_parse_icons();
	brief_parse_icon_tbl("icons.tbl");
	parse_modular_table("*-ico.tbm", brief_parse_icon_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
	brief_icon_parse_cleanup();
}

// Lines, icons, fades and highlights on the map all take their team colour here, just before they
// are drawn, because the current colour is shared drawing state.
void brief_set_icon_color(int team)
{
	gr_set_color_fast(iff_get_color_by_team(team, -1, false));
}

// Icon kinds that stand for something other than one known ship. For these, brief_get_icon_info
// prefers the species' icon over one set by the ship class, unless the override setting is on.
bool brief_special_closeup(int type)
{
	switch (type) {
	case ICON_PLANET:
	case ICON_ASTEROID_FIELD:
	case ICON_WAYPOINT:
	case ICON_UNKNOWN:
	case ICON_UNKNOWN_WING:
	case ICON_JUMP_NODE:
		return true;
	default:
		return false;
	}
}

namespace {

// Resetting first_frame to -1 marks the animation as not loaded. Without it the preload functions
// would skip loading next time, and drawing would use handles that have been released.
void brief_unload_anims(briefing_icon_info& bii)
{
	if (bii.regular.first_frame >= 0) {
		generic_anim_unload(&bii.regular);
	}
	for (hud_anim* ha : {&bii.fade, &bii.highlight}) {
		if (ha->first_frame >= 0) {
			bm_release(ha->first_frame);
		}
		ha->first_frame = -1;
	}
	bii.regular.first_frame = -1;
}

} // namespace

// Releases the frames but keeps the sets and their filenames, so the indices held by species and
// ships stay valid and the next briefing can load the frames again.
void brief_common_close()
{
	for (auto& bii : Briefing_icon_info) {
		brief_unload_anims(bii);
	}
}

// ---- Map drawing ---------------------------------------------------------------------------

brief_screen bscreen;
// Player's scale for briefing icons, written by the option listener below and read through
// global_icon_scale.
float Briefing_Icon_Scale_Factor = 1.0f;
// Each row is x, y, width and height of the map area; the first row is for GR_640 and the second
// for the larger layout.
const int Brief_grid_coords[2][4] = {{19, 147, 555, 232}, {30, 235, 888, 371}};

namespace {

const int Brief_stage_text_coords[2][2] = {{138, 117}, {227, 194}};
const int Brief_stage_text_coords_multi[2][2] = {{479, 385}, {821, 616}};

const auto BriefIconScaleOption =
    options::OptionBuilder<float>("Game.BriefIconScaleFactor", options::LocalizedText{"Briefing Icon Scale Factor", 1857},
                                  options::LocalizedText{"Scales the size of the briefing icons", 1858})
        .category(std::make_pair("Game", 1824))
        .range(0.2f, 4.0f)
        .default_val(1.0f)
        .level(options::ExpertLevel::Advanced)
        .importance(55)
        .change_listener([](const float& value, bool) {
	        Briefing_Icon_Scale_Factor = value;
	        return true;
        })
        .finish();

// The player's setting is left out while Quim_running is set, so icons are drawn there at their
// own scale.
float global_icon_scale()
{
	return Quim_running ? 1.0f : Briefing_Icon_Scale_Factor;
}

// Used only for turning screen positions back into design positions. Drawing calls still pass
// bscreen.resize, so the menu mode is swapped for its no-offset form in this one direction.
int map_resize_for_unsize()
{
	return bscreen.resize == GR_RESIZE_MENU ? GR_RESIZE_MENU_NO_OFFSET : bscreen.resize;
}

// Both an empty name and "none" in any case mean that the set has no such animation, and the
// preload functions then leave without a warning.
bool anim_name_none(const char* name)
{
	return name[0] == '\0' || !stricmp(name, "none");
}

// The projected point of a world position in the map's design coordinates; false when off screen.
bool project_to_map(const vec3d* pos, float* sx, float* sy)
{
	vertex v;
	g3_rotate_vertex(&v, pos);
	g3_project_vertex(&v);
	if (v.flags & PF_PROJECT_INVALID) {
		return false;
	}
	*sx = v.screen.x;
	*sy = v.screen.y;
	// The icon drawing calls apply bscreen.resize themselves. A raw screen position would
	// therefore be scaled twice, so it is taken back to design coordinates here.
	gr_unsize_screen_posf(sx, sy, nullptr, nullptr, map_resize_for_unsize());
	return true;
}

} // namespace

// Must run before the map is drawn, as clipping and icon placement read bscreen. The table holds
// sizes while bscreen holds edges: in the GR_640 row x runs from 19 to 19 + 555 = 574 and y from
// 147 to 147 + 232 = 379.
void brief_init_screen(int)
{
	const int res = gr_screen.res == GR_640 ? 0 : 1;
	bscreen.map_x1 = Brief_grid_coords[res][0];
	bscreen.map_x2 = Brief_grid_coords[res][0] + Brief_grid_coords[res][2];
	bscreen.map_y1 = Brief_grid_coords[res][1];
	bscreen.map_y2 = Brief_grid_coords[res][1] + Brief_grid_coords[res][3];
	bscreen.resize = GR_RESIZE_MENU;
}

// Chooses the icon set by ship class first and falls back to the species' set for the icon's type.
// Null means there is nothing to draw, and callers must test for it. The pointer leads into
// Briefing_icon_info, so do not keep it across anything that adds to that list.
briefing_icon_info* brief_get_icon_info(const brief_icon* bi)
{
	if (bi->ship_class < 0 || bi->ship_class >= ship_info_size()) {
		return nullptr;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(bi->ship_class)];
	auto by_index = [](int index) -> briefing_icon_info* {
		return index >= 0 && index < static_cast<int>(Briefing_icon_info.size())
		           ? &Briefing_icon_info[static_cast<size_t>(index)]
		           : nullptr;
	};
	// The species' set is used when the class has no icon of its own, or for the special kinds
	// while the override setting is off.
	if ((brief_special_closeup(bi->type) && !Custom_briefing_icons_always_override_standard_icons) ||
	    sip.bii_index_ship < 0) {
		if (sip.species < 0 || sip.species >= static_cast<int>(Species_info.size()) || bi->type < 0 ||
		    bi->type >= MAX_BRIEF_ICON_KINDS) {
			return nullptr;
		}
		return by_index(Species_info[static_cast<size_t>(sip.species)].bii_indices[bi->type]);
	}
	const bool wing = (bi->flags & BI_USE_WING_ICON) != 0;
	const bool cargo = (bi->flags & BI_USE_CARGO_ICON) != 0;
	// Each variant is used only if the class has it. Otherwise the gap is logged and control falls
	// through to the plain ship icon, so a missing wing icon does not make the icon vanish.
	if (wing && cargo) {
		if (sip.bii_index_wing_with_cargo >= 0) {
			return by_index(sip.bii_index_wing_with_cargo);
		}
		mprintf(("Ship '%s' is missing the wing-with-cargo briefing icon!\n", sip.name));
	} else if (wing) {
		if (sip.bii_index_wing >= 0) {
			return by_index(sip.bii_index_wing);
		}
		mprintf(("Ship '%s' is missing the wing briefing icon!\n", sip.name));
	} else if (cargo) {
		if (sip.bii_index_ship_with_cargo >= 0) {
			return by_index(sip.bii_index_ship_with_cargo);
		}
		mprintf(("Ship '%s' is missing the ship-with-cargo briefing icon!\n", sip.name));
	}
	return by_index(sip.bii_index_ship);
}

// Reports 0 by 0 when the icon has no set or its regular animation is not loaded, so call
// brief_preload_icon_anim first when a real size is needed.
void brief_common_get_icon_dimensions(int* w, int* h, const brief_icon* bi)
{
	*w = *h = 0;
	const briefing_icon_info* bii = brief_get_icon_info(bi);
	if (bii != nullptr && bii->regular.first_frame >= 0) {
		bm_get_info(bii->regular.first_frame, w, h);
	}
}

// The frames belong to the shared set, so the first icon that uses a set loads it and later ones
// return early.
void brief_preload_icon_anim(const brief_icon* bi)
{
	briefing_icon_info* bii = brief_get_icon_info(bi);
	if (bii == nullptr || anim_name_none(bii->regular.filename) || bii->regular.first_frame >= 0) {
		return;
	}
	bii->regular.first_frame = bm_load_animation(bii->regular.filename, &bii->regular.num_frames);
	if (bii->regular.first_frame < 0) {
		Warning(LOCATION, "Failed to load icon %s!", bii->regular.filename);
	}
}

// Loads into the shared set. This has to happen before brief_set_move_list copies the fade
// animation into an icon, because a copy made earlier would carry a negative first_frame and the
// fade would be skipped.
void brief_preload_fade_anim(const brief_icon* bi)
{
	briefing_icon_info* bii = brief_get_icon_info(bi);
	if (bii == nullptr || anim_name_none(bii->fade.filename)) {
		return;
	}
	if (bii->fade.first_frame < 0) {
		hud_anim_load(&bii->fade);
	}
	if (bii->fade.first_frame >= 0) {
		// Rendered once with a frametime of 0, so the animation is drawn at preload time without
		// any playing time being added.
		hud_anim_render(&bii->fade, 0.0f, 1, 0, 0, 0, GR_RESIZE_FULL, false, 1.0f);
	}
}

// Unlike the other two, this one changes the icon: it receives its own copy of the animation, so
// that icons sharing a set can keep separate positions and playing times.
void brief_preload_highlight_anim(brief_icon* bi)
{
	briefing_icon_info* bii = brief_get_icon_info(bi);
	if (bii == nullptr || anim_name_none(bii->highlight.filename)) {
		return;
	}
	if (bii->highlight.first_frame < 0) {
		hud_anim_load(&bii->highlight);
	}
	// Copied even when loading failed. The copy then has a negative first_frame, which
	// brief_start_highlight_anims and brief_render_icon both check.
	bi->highlight_anim = bii->highlight;
	if (bii->highlight.first_frame >= 0) {
		hud_anim_render(&bi->highlight_anim, 0.0f, 1, 0, 1, 0, GR_RESIZE_FULL, false, 1.0f);
	}
}

void brief_preload_anims()
{
	if (Briefing == nullptr) {
		return;
	}
	for (int s = 0; s < Briefing->num_stages && s < MAX_BRIEF_STAGES; ++s) {
		for (auto& icon : Briefing->stages[s].icons) {
			brief_preload_icon_anim(&icon);
			brief_preload_fade_anim(&icon);
			if (icon.flags & BI_HIGHLIGHT) {
				brief_preload_highlight_anim(&icon);
			}
		}
	}
}

// Draws the icons that brief_set_move_list found in the old stage but not in the new one. Entries
// are not removed here; the list is emptied when another stage is set.
void brief_render_fade_outs(float frametime)
{
	for (int i = 0; i < Num_fade_icons && i < MAX_FADE_ICONS; ++i) {
		icon_fade_info& fi = Fading_icons[i];
		const float scale = fi.scale_factor * global_icon_scale();
		float sx = 0.0f, sy = 0.0f;
		if (!project_to_map(&fi.pos, &sx, &sy)) {
			continue;
		}
		brief_set_icon_color(fi.team);
		if (fi.fade_anim.first_frame < 0) {
			continue;
		}
		int w = 0, h = 0;
		bm_get_info(fi.fade_anim.first_frame, &w, &h);
		// Centres the scaled animation on the projected point, with 0.5 added to round. At sx 100,
		// a width of 32 and a scale of 1.5, the left edge is 100 - 24 + 0.5 = 76.5, stored as 76.
		fi.fade_anim.sx = static_cast<int>(sx - w * scale / 2.0f + 0.5f);
		fi.fade_anim.sy = static_cast<int>(sy - h * scale / 2.0f + 0.5f);
		hud_anim_render(&fi.fade_anim, frametime, 1, 0, 0, 0, bscreen.resize, fi.mirror, scale);
	}
}

// A line whose start or end icon does not exist is removed from the stage, so the warning is given
// once and not on each frame. The caller must allow for the list getting shorter.
void brief_render_icon_line(int stage_num, int line_num)
{
	brief_stage& stage = Briefing->stages[stage_num];
	if (line_num < 0 || line_num >= static_cast<int>(stage.lines.size())) {
		return;
	}
	const brief_line& line = stage.lines[static_cast<size_t>(line_num)];
	const bool start_bad = line.start_icon < 0 || line.start_icon >= stage.num_icons;
	const bool end_bad = line.end_icon < 0 || line.end_icon >= stage.num_icons;
	if (start_bad || end_bad) {
		if (start_bad) {
			Warning(LOCATION, "Start icon (%d/%d) missing for line %d in briefing stage %d", line.start_icon,
			        stage.num_icons, line_num, stage_num);
		} else {
			Warning(LOCATION, "End icon (%d/%d) missing for line %d in briefing stage %d", line.end_icon,
			        stage.num_icons, line_num, stage_num);
		}
		// The reference to the line is no longer valid after the erase, so the function returns
		// without touching it again. num_lines is kept equal to the size of the list.
		stage.lines.erase(stage.lines.begin() + line_num);
		stage.num_lines = static_cast<int>(stage.lines.size());
		return;
	}
	const brief_icon& a = stage.icons[static_cast<size_t>(line.start_icon)];
	const brief_icon& b = stage.icons[static_cast<size_t>(line.end_icon)];
	vertex va, vb;
	g3_rotate_vertex(&va, &a.pos);
	g3_project_vertex(&va);
	g3_rotate_vertex(&vb, &b.pos);
	g3_project_vertex(&vb);
	if ((va.flags & PF_PROJECT_INVALID) || (vb.flags & PF_PROJECT_INVALID)) {
		return;
	}
	brief_set_icon_color(a.team);
	// The projected points are already in screen pixels and were not converted back as icon
	// positions are, hence no resizing.
	gr_line(va.screen.x, va.screen.y, vb.screen.x, vb.screen.y, GR_RESIZE_NONE);
}

// Draws one icon in layers: the highlight behind, then either the fade-in animation or the
// finished icon with its label. The screen rectangle is stored at the end, for
// brief_start_highlight_anims to centre on.
void brief_render_icon(int stage_num, int icon_num, float frametime, int selected, float scale_factor)
{
	brief_icon* bi = &Briefing->stages[stage_num].icons[static_cast<size_t>(icon_num)];
	// Three scales multiply: the caller's, the icon's own and the player's. For example 1.0 * 1.5
	// * 2.0 draws the icon at three times its size.
	float scale = scale_factor;
	if (bi->scale_factor != 1.0f) {
		scale *= bi->scale_factor;
	}
	scale *= global_icon_scale();
	const bool mirror = (bi->flags & BI_MIRROR_ICON) != 0;

	// Not simply bi->pos: an icon that is gliding between stages is drawn at its current point on
	// the way.
	const vec3d pos = brief_icon_draw_pos(bi);
	float sx = 0.0f, sy = 0.0f;
	if (!project_to_map(&pos, &sx, &sy)) {
		return;
	}
	brief_set_icon_color(bi->team);
	const briefing_icon_info* bii = brief_get_icon_info(bi);
	if (bii == nullptr || bii->regular.first_frame < 0) {
		return;
	}
	int w = 0, h = 0;
	bm_get_info(bii->regular.first_frame, &w, &h);
	const bool second = selected != 0 || brief_get_closeup_icon() == bi;
	// The second frame is the selected look. A set with a single frame keeps its first one, as
	// adding 1 would step past the animation.
	const int bitmap = bii->regular.first_frame + (second && bii->regular.num_frames > 1 ? 1 : 0);
	const int bx = static_cast<int>(sx - w * scale / 2.0f + 0.5f);
	const int by = static_cast<int>(sy - h * scale / 2.0f + 0.5f);
	const int cx = static_cast<int>(sx);

	// The highlight stays at the point stored by brief_start_highlight_anims. With a label it is
	// raised by half the font height plus 2: a height of 9 gives 5 + 2 = 7.
	if ((bi->flags & BI_HIGHLIGHT) && (bi->flags & BI_SHOWHIGHLIGHT) && bi->highlight_anim.first_frame >= 0) {
		bi->highlight_anim.sx = bi->hold_x;
		bi->highlight_anim.sy = bi->hold_y;
		if (bi->label[0] != '\0') {
			bi->highlight_anim.sy -= static_cast<int>(std::lround(gr_get_font_height() / 2.0f)) + 2;
		}
		brief_set_icon_color(bi->team);
		hud_anim_render(&bi->highlight_anim, frametime, 1, 0, 1, 0, bscreen.resize, mirror, scale);
		// One handle serves the whole stage, so several highlighted icons start the sound once. It
		// becomes invalid again when a new stage is set, which lets the sound play there.
		sound_handle& sound = brief_highlight_sound_handle();
		if (!sound.isValid() && !Quim_running) {
			sound = snd_play(gamesnd_get_interface_sound(InterfaceSounds::ICON_HIGHLIGHT));
		}
	}

	if (bi->flags & BI_FADEIN) {
		if (bi->fade_anim.first_frame < 0) {
			bi->flags &= ~BI_FADEIN;
		} else {
			bi->fade_anim.sx = bx;
			bi->fade_anim.sy = by;
			brief_set_icon_color(bi->team);
			// A zero result ends the fade, and the cleared flag lets the block below draw the
			// finished icon in this same frame, leaving no gap between the two.
			if (!hud_anim_render(&bi->fade_anim, frametime, 1, 0, 0, 1, bscreen.resize, mirror, scale)) {
				bi->flags &= ~BI_FADEIN;
			}
		}
	}

	if (!(bi->flags & BI_FADEIN)) {
		gr_set_bitmap(bitmap);
		gr_aabitmap(bx, by, bscreen.resize, mirror, scale);

		char buf[128];
		// Player icons show the pilot's callsign in place of the label, or an empty text while
		// there is no player. Other labels are copied to a buffer first, so translation does not
		// alter the briefing data.
		if (bi->type == ICON_FIGHTER_PLAYER || bi->type == ICON_BOMBER_PLAYER) {
			strcpy_s(buf, Player != nullptr ? Player->callsign : "");
		} else {
			strcpy_s(buf, bi->label);
			if (Lcl_gr) {
				lcl_translate_brief_icon_name_gr(buf);
			} else if (Lcl_pl) {
				lcl_translate_brief_icon_name_pl(buf);
			}
		}
		int tw = 0, th = 0;
		gr_get_string_size(&tw, &th, buf);
		gr_string(cx - tw / 2, by - th, buf, bscreen.resize);
		if (selected) {
			gr_get_string_size(&tw, &th, "(S)");
			gr_string(cx - tw / 2, by - th * 2, "(S)", bscreen.resize);
		}
	}

	bi->x = bx;
	bi->y = by;
	bi->w = static_cast<int>(w * scale);
	bi->h = static_cast<int>(h * scale);
}

void brief_render_icons(int stage_num, float frametime)
{
	brief_stage& stage = Briefing->stages[stage_num];
	// Lines join the icons' final positions, so they wait until the camera has arrived.
	if (Cam_target_reached) {
		for (int i = 0; i < static_cast<int>(stage.lines.size());) {
			const size_t before = stage.lines.size();
			brief_render_icon_line(stage_num, i);
			// If the list shrank, the next line has moved into index i, so i advances only when
			// nothing was removed.
			if (stage.lines.size() == before) {
				++i;
			}
		}
	}
	for (int i = 0; i < stage.num_icons && i < static_cast<int>(stage.icons.size()); ++i) {
		// Cleared before each draw because brief_render_icon returns early for icons off the map
		// or without a loaded picture; they would otherwise keep the size of an earlier frame.
		stage.icons[static_cast<size_t>(i)].w = 0;
		stage.icons[static_cast<size_t>(i)].h = 0;
		brief_render_icon(stage_num, i, frametime, 0, 1.0f);
	}
}

// Restarts each highlighted icon's animation and fixes where it will be drawn. It relies on the
// rectangle that brief_render_icon stored, so the stage's icons must have been drawn first.
void brief_start_highlight_anims(int stage_num)
{
	if (Briefing == nullptr || stage_num < 0 || stage_num >= Briefing->num_stages) {
		return;
	}
	for (auto& bi : Briefing->stages[stage_num].icons) {
		if (!(bi.flags & BI_HIGHLIGHT)) {
			continue;
		}
		// Cleared first so that an icon whose animation is not loaded does not keep an old
		// highlight.
		bi.flags &= ~BI_SHOWHIGHLIGHT;
		if (bi.highlight_anim.first_frame < 0) {
			continue;
		}
		bi.highlight_anim.time_elapsed = 0.0f;
		int aw = 0, ah = 0;
		bm_get_info(bi.highlight_anim.first_frame, &aw, &ah);
		if (bi.scale_factor != 1.0f) {
			aw = static_cast<int>(aw * bi.scale_factor);
			ah = static_cast<int>(ah * bi.scale_factor);
		}
		// Puts the animation's centre on the icon's centre. With x 200, an icon width of 40 and an
		// animation width of 60, hold_x is 200 + 20 - 30 = 190.
		bi.hold_x = static_cast<int>(bi.x + bi.w / 2.0f - aw / 2.0f);
		bi.hold_y = static_cast<int>(bi.y + bi.h / 2.0f - ah / 2.0f);
		bi.flags |= BI_SHOWHIGHLIGHT;
	}
}

// Draws one frame of the map, back to front. The clip must be reset on every way out, and the 3D
// frame opened below must be closed before returning.
void brief_render_map(int stage_num, float frametime)
{
	// The clip lies one unit inside the map area. In the GR_640 row it starts at x 20 and is 574 -
	// 19 - 1 = 554 wide.
	gr_set_clip(bscreen.map_x1 + 1, bscreen.map_y1 + 1, bscreen.map_x2 - bscreen.map_x1 - 1,
	            bscreen.map_y2 - bscreen.map_y1 - 2, bscreen.resize);
	if (Briefing == nullptr || stage_num < 0 || stage_num >= Briefing->num_stages) {
		gr_reset_clip();
		return;
	}
	g3_start_frame(0);
	g3_set_view_matrix(&Current_cam_pos, &Current_cam_orient, Briefing_window_FOV);

	brief_stage& stage = Briefing->stages[stage_num];
	if (The_grid != nullptr) {
		// Done before drawing, so the grid's spacing and centre fit the camera position of this
		// frame.
		brief_maybe_create_new_grid(The_grid, &Current_cam_pos, &Current_cam_orient);
		if (stage.draw_grid) {
			brief_render_grid(The_grid, &stage.grid_color);
		}
	}
	brief_render_fade_outs(frametime);
	brief_render_icons(stage_num, frametime);
	// Highlights wait for the camera and for the text to finish appearing. This follows
	// brief_render_icons because it uses the rectangles just stored, and clearing the flag makes
	// it happen once for each camera target.
	if (Cam_target_reached && brief_text_wipe_finished() && Play_highlight_flag) {
		brief_start_highlight_anims(stage_num);
		Play_highlight_flag = 0;
	}
	anim_render_all(1, frametime);
	gr_reset_clip();
	g3_end_frame();
}

// Stages count from 0 inside the code, so stage 0 of 4 is shown as "Stage 1 of 4".
void brief_blit_stage_num(int stage_num, int stage_max)
{
	char buf[64];
	snprintf(buf, sizeof(buf), XSTR("Stage %d of %d", 394), stage_num + 1, stage_max);
	gr_set_color_fast(&Color_text_heading);
	const int res = gr_screen.res == GR_640 ? 0 : 1;
	const auto& at = (Game_mode & GM_MULTIPLAYER) ? Brief_stage_text_coords_multi[res] : Brief_stage_text_coords[res];
	gr_string(at[0], at[1], buf, GR_RESIZE_MENU);
}
