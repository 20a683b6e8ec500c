/*
 * Reads the star tables into three global lists (background bitmaps, suns, motion debris sets) and
 * later loads and releases the images they name. stars_init empties the lists, then runs
 * parse_startbl on the main table and the modular ones; parsing stores names and numbers, with the
 * image handles left at -1. stars_load_all_bitmaps fills the handles of bitmaps and suns once per
 * stars_init, while stars_load_debris loads one debris set and points Motion_debris_ptr at it.
 * stars_init must come first, because loading works on whatever the lists then hold.
 */
#include "starfield/starfield.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "options/OptionBuilder.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

TQX_vector<starfield_bitmap> Starfield_bitmaps;
TQX_vector<starfield_bitmap> Sun_bitmaps;
TQX_vector<motion_debris_types> Motion_debris_info;
motion_debris_bitmaps* Motion_debris_ptr = nullptr;
bool Motion_debris_enabled = true;
bool Motion_debris_override = false;
int Default_env_map = -1;

namespace {

// Makes stars_load_all_bitmaps run once; only stars_init clears it again.
bool Star_bitmaps_loaded = false;

const auto MotionDebrisOption = options::OptionBuilder<bool>("Graphics.MotionDebris", TQX_string("Motion Debris"),
                                                             TQX_string("Enable or disable visible motion debris"))
                                    .category(std::make_pair("Graphics", 1825))
                                    .level(options::ExpertLevel::Advanced)
                                    .default_val(Motion_debris_enabled)
                                    .importance(67)
                                    .bind_to(&Motion_debris_enabled)
                                    .parser([] {
	                                    bool value = Motion_debris_enabled;
	                                    stuff_boolean(&value);
	                                    Motion_debris_enabled = value;
                                    })
                                    .finish();

// Linear search that ignores case and returns the first match, or -1 for a null or unknown name.
template <typename List>
int find_by_filename(const List& list, const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < list.size(); ++i) {
		if (stricmp(list[i].filename, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Loads a still bitmap, else an animation; the frame count and rate land in the out values.
int load_bitmap_or_animation(const char* name, int* nframes, int* fps)
{
	int handle = bm_load(name);
	if (handle >= 0) {
		*nframes = 1;
		*fps = 0;
		return handle;
	}
	handle = bm_load_animation(name, nframes, fps);
	return handle;
}

bool parse_background_bitmaps()
{
	optional_string("#Background Bitmaps");
	bool any = false;
	// kind is the position of the key that matched: 0 for "$Bitmap:", 1 for "$BitmapX:". It is
	// stored as xparent below, so the order of the two keys matters.
	for (int kind; (kind = optional_string_either("$Bitmap:", "$BitmapX:")) >= 0;) {
		any = true;
		starfield_bitmap sbm;
		starfield_bitmap_entry_init(&sbm);
		stuff_string(sbm.filename, STRING_TYPE_NAME, static_cast<int>(sizeof(sbm.filename)));
		sbm.xparent = kind;
		// A repeat of the same kind keeps the first entry; a modular table may repeat one without
		// a message.
		const int existing = stars_find_bitmap(sbm.filename);
		if (existing < 0) {
			Starfield_bitmaps.push_back(sbm);
		} else if (Starfield_bitmaps[static_cast<size_t>(existing)].xparent != sbm.xparent) {
			error_display(0, "Starfield bitmap '%s' already listed as a %s bitmap!!  Only using the xparent version!",
			              sbm.filename, sbm.xparent ? "xparent" : "non-xparent");
		} else if (!Parsing_modular_table) {
			error_display(0, "Starfield bitmap '%s' listed more than once!!  Only using the first entry!",
			              sbm.filename);
		}
	}
	return any;
}

void parse_flares(starfield_bitmap* sbm)
{
	sbm->flare = 1;
	required_string("+FlareCount:");
	int declared = 0;
	stuff_int(&declared); // superseded by the glows actually listed

	required_string("$FlareTexture1:");
	stuff_string(sbm->flare_bitmaps[0].filename, STRING_TYPE_NAME, static_cast<int>(sizeof(flare_bitmap::filename)));
	sbm->n_flare_bitmaps = 1;
	for (int n = 2; n <= MAX_FLARE_BMP; ++n) {
		// The number in the key picks the slot, counted from zero: "$FlareTexture2:" fills
		// flare_bitmaps[1]. Keys are tried in rising order, so the table must list them that way.
		char key[32];
		snprintf(key, sizeof(key), "$FlareTexture%d:", n);
		if (optional_string(key)) {
			stuff_string(sbm->flare_bitmaps[n - 1].filename, STRING_TYPE_NAME,
			             static_cast<int>(sizeof(flare_bitmap::filename)));
			++sbm->n_flare_bitmaps;
		}
	}

	const auto glow = [](flare_info& fi) {
		required_string("+FlareTexture:");
		stuff_int(&fi.tex_num);
		required_string("+FlarePos:");
		stuff_float(&fi.pos);
		required_string("+FlareScale:");
		stuff_float(&fi.scale);
	};
	required_string("$FlareGlow1:");
	glow(sbm->flare_infos[0]);
	sbm->n_flares = 1;
	for (int n = 2; n <= MAX_FLARE_COUNT; ++n) {
		char key[32];
		snprintf(key, sizeof(key), "$FlareGlow%d:", n);
		if (optional_string(key)) {
			glow(sbm->flare_infos[n - 1]);
			++sbm->n_flares;
		}
	}
}

bool parse_suns()
{
	optional_string("#Stars");
	bool any = false;
	while (optional_string("$Sun:")) {
		any = true;
		starfield_bitmap sbm;
		starfield_bitmap_entry_init(&sbm);
		// Suns glare unless "$NoGlare:" appears further down; the entry's own default is 0.
		sbm.glare = 1;
		stuff_string(sbm.filename, STRING_TYPE_NAME, static_cast<int>(sizeof(sbm.filename)));
		required_string("$Sunglow:");
		stuff_string(sbm.glow_filename, STRING_TYPE_NAME, static_cast<int>(sizeof(sbm.glow_filename)));
		required_string("$SunRGBI:");
		stuff_float(&sbm.r);
		stuff_float(&sbm.g);
		stuff_float(&sbm.b);
		stuff_float(&sbm.i);

		if (optional_string("$SunSpecularRGB:")) {
			float spec[3] = {};
			stuff_float(&spec[0]);
			stuff_float(&spec[1]);
			stuff_float(&spec[2]);
			// The tolerance grows with the value: 0.00001 for sizes up to 1, but 0.001 for 100.
			// Equal colours lose nothing when the key is ignored, so they get a log line, and
			// differing ones a warning.
			const auto close = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); };
			if (close(spec[0], sbm.r) && close(spec[1], sbm.g) && close(spec[2], sbm.b)) {
				mprintf(("Sun %s tried to set SunSpecularRGB. This feature has been deprecated and will be ignored.\n",
				         sbm.filename));
			} else {
				Warning(LOCATION, "Sun %s tried to set SunSpecularRGB. This feature has been deprecated and will be ignored.",
				        sbm.filename);
			}
		}

		if (optional_string("$SunAngularSize:")) {
			ignore_white_space();
			// The word "derived" leaves angular_size at its unspecified value of -1. Mp is the
			// parser's read position, so the word has to be stepped over by hand.
			if (strnicmp(Mp, "derived", 7) == 0) {
				Mp += 7;
			} else {
				float degrees = 0.0f;
				stuff_float(&degrees);
				sbm.angular_size = stars_check_angular_size(degrees, "$SunAngularSize:", sbm.filename);
			}
		}

		if (optional_string("$Flare:")) {
			parse_flares(&sbm);
		}
		if (optional_string("$NoGlare:")) {
			sbm.glare = 0;
		}
		sbm.xparent = 1;

		const int existing = stars_find_sun(sbm.filename);
		if (existing < 0) {
			Sun_bitmaps.push_back(sbm);
		} else if (Parsing_modular_table) {
			// The whole entry is replaced, so optional keys the modular table omits fall back to
			// their defaults instead of keeping the earlier values. The sun keeps its index.
			Sun_bitmaps[static_cast<size_t>(existing)] = sbm;
		} else {
			error_display(0, "Sun bitmap '%s' listed more than once!!  Only using the first entry!", sbm.filename);
		}
	}
	return any;
}

// The old one-key-per-bitmap lists of the "Default" and "Nebula" sets.
bool parse_deprecated_debris(const char* key, const char* set_name, const char* log_line, const char* too_many)
{
	if (!check_for_string(key)) {
		return false;
	}
	// From here on the result is true even if the set is dropped, because its text has been
	// consumed and the caller must still expect the closing "#end".
	mprintf(("%s", log_line));
	motion_debris_types set;
	set.name = set_name;
	int count = 0;
	while (optional_string(key)) {
		char name[32] = {};
		stuff_string(name, STRING_TYPE_NAME, static_cast<int>(sizeof(name)));
		// Surplus names are read and dropped so that the parser moves past them. Five names keep
		// the first four and store the set; three names store nothing.
		if (count >= MAX_MOTION_DEBRIS_BITMAPS) {
			Warning(LOCATION, too_many, name, MAX_MOTION_DEBRIS_BITMAPS);
			continue;
		}
		strcpy_s(set.bitmaps[count].name, name);
		++count;
	}
	if (count == MAX_MOTION_DEBRIS_BITMAPS) {
		Motion_debris_info.push_back(set);
	} else {
		error_display(0, "Not enough bitmaps defined for motion debris '%s'. Skipping!\n", set_name);
	}
	return true;
}

bool parse_motion_debris()
{
	optional_string("#Motion Debris");
	bool any = parse_deprecated_debris("$Debris:", "Default",
	                                   "Using deprecated motion debris parsing for Default motion debris!\n",
	                                   "Could not load normal motion debris '%s'; maximum of %d exceeded.");
	// The call stands left of the || so that it runs even when any is already true; the other way
	// round, "$DebrisNeb:" lines after a "$Debris:" list would stay unread.
	any = parse_deprecated_debris("$DebrisNeb:", "Nebula",
	                              "Using deprecated motion debris parsing for Nebula motion debris!\n",
	                              "Could not load nebula motion debris '%s'; maximum of %d exceeded.") ||
	      any;
	while (optional_string("$Motion Debris Name:")) {
		any = true;
		TQX_string name;
		stuff_string(name, STRING_TYPE_NAME);
		// A known name reuses its set and overwrites the four bitmaps in place, so a later table
		// can change a set without moving it.
		int index = get_motion_debris_by_name(name);
		if (index < 0) {
			motion_debris_types set;
			set.name = name;
			Motion_debris_info.push_back(set);
			index = static_cast<int>(Motion_debris_info.size()) - 1;
		}
		// The reference is taken after the push_back, which may move the list's storage.
		motion_debris_types& set = Motion_debris_info[static_cast<size_t>(index)];
		for (auto& bitmap : set.bitmaps) {
			required_string("+Bitmap:");
			stuff_string(bitmap.name, STRING_TYPE_NAME, static_cast<int>(sizeof(bitmap.name)));
		}
		for (const auto& bitmap : set.bitmaps) {
			if (bitmap.name[0] == '\0') {
				error_display(0, "Not enough bitmaps defined for motion debris '%s'. Removing!\n", set.name.c_str());
				Motion_debris_info.erase(Motion_debris_info.begin() + index);
				// Leaving the loop at once is required: the erase has shifted the list, so set and
				// the loop's range no longer describe the removed entry.
				break;
			}
		}
	}
	return any;
}

} // namespace

void starfield_bitmap_entry_init(starfield_bitmap* sbm)
{
	Assertion(sbm != nullptr, "sbm != nullptr");
	*sbm = starfield_bitmap();
}

void parse_startbl(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		// Counts passes since the last "#end" or skipped line. An unknown line is tried seven
		// times before it is dropped, and the count then starts again from 0.
		int passes_without_end = 0;
		while (!check_for_eof()) {
			// A section demands its "#end" only if it held an entry. A bare header returns false,
			// and its "#end" is taken by the optional check at the bottom of the loop.
			if (parse_background_bitmaps()) {
				required_string("#end");
			}
			if (parse_suns()) {
				required_string("#end");
			}
			if (parse_motion_debris()) {
				required_string("#end");
			}
			// Text that matches no key is skipped a line at a time, so the passes always end.
			if (optional_string("#end") || ++passes_without_end >= 7) {
				advance_to_eoln(nullptr);
				passes_without_end = 0;
			}
		}
	} catch (const parse::ParseException& e) {
		// Entries stored before the error stay in the lists, and the caller carries on with the
		// next table.
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void stars_init()
{
	Starfield_bitmaps.clear();
	Sun_bitmaps.clear();
	Motion_debris_info.clear();
	// This pointer refers to storage inside Motion_debris_info, so it must not outlive the clear.
	Motion_debris_ptr = nullptr;
	Star_bitmaps_loaded = false;

	if (cf_exists_full("stars.tbl", CF_TYPE_TABLES)) {
		parse_startbl("stars.tbl");
	}
	// The modular tables come after the main one because they replace suns and debris sets already
	// listed.
	parse_modular_table("*-str.tbm", parse_startbl, CF_TYPE_TABLES, CF_SORT_REVERSE);

	if (get_motion_debris_by_name("Default") < 0) {
		Warning(LOCATION, "Motion debris 'Default' not found in stars.tbl. Motion debris will be disabled!\n");
	}
	if (get_motion_debris_by_name("Nebula") < 0) {
		Warning(LOCATION, "Motion debris 'Nebula' not found in stars.tbl. Motion debris will be disabled!\n");
	}

	// A standalone server gets no environment map, whatever the command line asks for.
	if (Cmdline_env && !Is_standalone) {
		Default_env_map = bm_load("cubemap");
		ENVMAP = Default_env_map;
	}
}

int stars_find_bitmap(const char* name)
{
	return find_by_filename(Starfield_bitmaps, name);
}

int stars_find_sun(const char* name)
{
	return find_by_filename(Sun_bitmaps, name);
}

// Turns a size into one that can be stored: -5 becomes the unspecified -1, 120 becomes 90, and
// values from 0 to 90 pass unchanged.
float stars_check_angular_size(float degrees, const char* field, const char* sun_filename)
{
	if (degrees < 0.0f) {
		error_display(0, "%s for sun '%s' must be >= 0 (got %f); ignoring it.", field, sun_filename, degrees);
		return SUN_ANGULAR_SIZE_UNSPECIFIED;
	}
	if (degrees > SUN_ANGULAR_SIZE_MAX) {
		error_display(0, "%s for sun '%s' must be <= %.0f (got %f); using %.0f.", field, sun_filename,
		              SUN_ANGULAR_SIZE_MAX, degrees, SUN_ANGULAR_SIZE_MAX);
		return SUN_ANGULAR_SIZE_MAX;
	}
	return degrees;
}

int get_motion_debris_by_name(const TQX_string& name)
{
	for (size_t i = 0; i < Motion_debris_info.size(); ++i) {
		if (stricmp(Motion_debris_info[i].name.c_str(), name.c_str()) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Picks the mission's debris set: a custom name wins over fullneb, which chooses between the two
// standard sets. When debris is disabled or none is listed, the current pointer and override stay
// as they are.
void stars_load_debris(bool fullneb, const TQX_string& custom_name)
{
	if (!Motion_debris_enabled || Motion_debris_info.empty()) {
		return;
	}
	// The lower-case names still find "Nebula" and "Default", because the lookup ignores case.
	const TQX_string name = !custom_name.empty() ? custom_name : TQX_string(fullneb ? "nebula" : "default");
	const int index = get_motion_debris_by_name(name);
	if (index < 0) {
		Warning(LOCATION, "Motion debris '%s' not found in stars.tbl!\n", name.c_str());
		Motion_debris_override = true;
		Motion_debris_ptr = nullptr;
		return;
	}
	// The old set goes first: if the same set is chosen again, releasing after the load would drop
	// the handles just obtained.
	stars_release_motion_debris(Motion_debris_ptr);
	motion_debris_bitmaps* set = Motion_debris_info[static_cast<size_t>(index)].bitmaps;
	stars_load_motion_debris(set);
	// Points into Motion_debris_info, so the list must not grow or shrink while the set is in use.
	Motion_debris_ptr = set;
}

void stars_load_motion_debris(motion_debris_bitmaps* set)
{
	Assertion(set != nullptr, "Motion debris not loaded!");
	if (set == nullptr) {
		return;
	}
	for (int i = 0; i < MAX_MOTION_DEBRIS_BITMAPS; ++i) {
		motion_debris_bitmaps& md = set[i];
		// An animation is tried before a still image, the reverse of load_bitmap_or_animation. A
		// still counts as one frame.
		md.bm = bm_load_animation(md.name, &md.nframes);
		if (md.bm < 0) {
			md.bm = bm_load(md.name);
			md.nframes = 1;
		}
		// Handles start at 0 here, so only a negative one means the load failed.
		if (md.bm < 0) {
			Error(LOCATION, "Couldn't load animation/bitmap '%s'\n", md.name);
		}
	}
}

void stars_release_motion_debris(motion_debris_bitmaps* set)
{
	// Null is normal here: no set is current before the first load or after stars_close.
	if (set == nullptr) {
		return;
	}
	for (int i = 0; i < MAX_MOTION_DEBRIS_BITMAPS; ++i) {
		motion_debris_bitmaps& md = set[i];
		// The handle is forgotten only when bm_release reports success with a non-zero result;
		// otherwise the entry keeps it.
		if (md.bm >= 0 && bm_release(md.bm) != 0) {
			md.bm = -1;
			md.nframes = -1;
		}
	}
}

// Loads the sun's image if it has no handle yet. The disc is measured on each successful call,
// even when the handle was there before, and never without one.
bool sun_bitmap_load(starfield_bitmap* sbm, bool warn)
{
	if (sbm->bitmap_id < 0) {
		sbm->bitmap_id = load_bitmap_or_animation(sbm->filename, &sbm->n_frames, &sbm->fps);
		if (sbm->bitmap_id < 0) {
			if (warn) {
				Warning(LOCATION, "Unable to load sun bitmap: '%s'!\n", sbm->filename);
			}
			return false;
		}
	}
	sun_measure_disc(sbm);
	return true;
}

void stars_load_all_bitmaps()
{
	if (Star_bitmaps_loaded) {
		return;
	}
	// Set before the loading starts, so images that fail are not tried again by a later call until
	// stars_init has run.
	Star_bitmaps_loaded = true;

	int failed = 0;
	for (starfield_bitmap& sbm : Starfield_bitmaps) {
		if (sbm.bitmap_id >= 0) {
			continue;
		}
		sbm.bitmap_id = load_bitmap_or_animation(sbm.filename, &sbm.n_frames, &sbm.fps);
		if (sbm.bitmap_id < 0) {
			mprintf(("Unable to load starfield bitmap: '%s'!\n", sbm.filename));
			++failed;
		}
	}
	if (failed > 0) {
		// Starfield failures share one warning with a count; their names go to the log. Suns,
		// glows and flares warn one by one.
		Warning(LOCATION, "Unable to load %d starfield bitmap(s)!\n", failed);
	}

	for (starfield_bitmap& sun : Sun_bitmaps) {
		// The result is ignored on purpose of order: glow and flares below are loaded even if the
		// sun's own image is missing.
		sun_bitmap_load(&sun, true);
		if (sun.glow_bitmap < 0) {
			sun.glow_bitmap = load_bitmap_or_animation(sun.glow_filename, &sun.glow_n_frames, &sun.glow_fps);
			if (sun.glow_bitmap < 0) {
				Warning(LOCATION, "Unable to load sun glow bitmap: '%s'!\n", sun.glow_filename);
			}
		}
		if (!sun.flare) {
			continue;
		}
		// Visits all six slots and lets the empty names drop out, so it does not depend on
		// n_flare_bitmaps.
		for (flare_bitmap& fb : sun.flare_bitmaps) {
			if (fb.filename[0] == '\0' || fb.bitmap_id >= 0) {
				continue;
			}
			fb.bitmap_id = bm_load(fb.filename);
			if (fb.bitmap_id < 0) {
				Warning(LOCATION, "Unable to load sun flare bitmap: '%s'!\n", fb.filename);
			}
		}
	}
}

void stars_close()
{
	// Must come before the pointer is cleared, as it is the only link to the set in use. A second
	// call finds null and does nothing.
	stars_release_motion_debris(Motion_debris_ptr);
	Motion_debris_ptr = nullptr;
}
