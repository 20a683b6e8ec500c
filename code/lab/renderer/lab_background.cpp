// The lab's background: the space background of a mission file, read without loading the mission.

#include <algorithm>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "lab/renderer/lab_renderer.h"
#include "lighting/lighting_profiles.h"
#include "math/bitarray.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "nebula/neb.h"
#include "nebula/volumetrics.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "starfield/starfield.h"

namespace {

constexpr int Max_lab_stars = 2000;
// Used when the mission gives 0; it is 120 in each of the three colour channels.
constexpr int Default_ambient = 0x787878;
constexpr uint64_t Default_skybox_flags = 0x1C0100;
constexpr int Envmap_target_size = 512;
constexpr int Envmap_target_flags = 13;

// Finds a name regardless of case and returns its index, or -1 if the list does not have it.
int index_of(const char* name, const char* const* list, int count)
{
	for (int i = 0; i < count; ++i) {
		if (!stricmp(name, list[i])) {
			return i;
		}
	}
	return -1;
}

// Reads the nebula tags in the order they have in the file, since an optional tag is only found at
// the current position. The Fullneb flag must already be read, as it decides between the full
// nebula and the background one.
void read_nebula_section(flagset<Mission::Mission_Flags>& flags)
{
	Neb2_texture_name[0] = '\0';
	std::fill(Neb2_poof_flags.begin(), Neb2_poof_flags.end(), static_cast<ubyte>(0));
	// One bit for each poof, rounded up with a spare byte at times: 10 poofs need 10 / 8 + 1 = 2
	// bytes, and 8 also get 2. The old bytes are zeroed above because resize only fills new ones.
	Neb2_poof_flags.resize(Poof_info.size() / 8 + 1, 0);

	bool nebula = false;
	if (optional_string("+Neb2:")) {
		stuff_string(Neb2_texture_name, STRING_TYPE_NAME, sizeof(Neb2_texture_name));
		nebula = true;
	}
	if (optional_string("+Neb2Color:")) {
		int rgb[3] = {0, 0, 0};
		stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
		for (int i = 0; i < 3; ++i) {
			// Values outside a byte are limited, so 300 becomes 255.
			Neb2_fog_color[i] = std::clamp(rgb[i], 0, 255);
		}
		flags.set(Mission::Mission_Flags::Neb2_fog_color_override);
		nebula = true;
	}
	if (nebula) {
		if (optional_string("+Neb2Flags:")) {
			int bits = 0;
			stuff_int(&bits);
			bit_array_set_from_int(Neb2_poof_flags.data(), Poof_info.size(), bits);
		}
		if (optional_string("+Neb2 Poofs List:")) {
			TQX_vector<TQX_string> names;
			stuff_string_list(names);
			neb2_set_poof_bits(names);
		}
		// Runs after the texture, colour and poofs are read, so that it starts from this mission's
		// values.
		if (flags[Mission::Mission_Flags::Fullneb]) {
			neb2_post_level_init(flags[Mission::Mission_Flags::Neb2_fog_color_override]);
		}
	}

	// Inside a full nebula the background nebula is not shown, so it is closed and its tags are
	// not read.
	if (flags[Mission::Mission_Flags::Fullneb]) {
		nebula_close();
		return;
	}
	Nebula_index = -1;
	if (optional_string("+Nebula:")) {
		char name[NAME_LENGTH] = {};
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		Nebula_index = index_of(name, Nebula_filenames, NUM_NEBULAS);
		// An unknown name only gives a warning and leaves the index at -1; the tags after it are
		// still read, so the parser stays in step with the file.
		if (Nebula_index < 0) {
			WarningEx(LOCATION, "Unknown nebula %s!", name);
		}
		if (optional_string("+Color:")) {
			char colour[NAME_LENGTH] = {};
			stuff_string(colour, STRING_TYPE_NAME, sizeof(colour));
			const int palette = index_of(colour, Nebula_colors, NUM_NEBULA_COLORS);
			if (palette < 0) {
				WarningEx(LOCATION, "Unknown nebula color %s!", colour);
			} else {
				Mission_palette = palette;
			}
		}
		Nebula_pitch = 0;
		Nebula_bank = 0;
		Nebula_heading = 0;
		if (optional_string("+Pitch:")) {
			stuff_int(&Nebula_pitch);
		}
		if (optional_string("+Bank:")) {
			stuff_int(&Nebula_bank);
		}
		if (optional_string("+Heading:")) {
			stuff_int(&Nebula_heading);
		}
	}
	// Also reached with index -1, when the mission names no nebula or an unknown one.
	nebula_init(Nebula_index, Nebula_pitch, Nebula_bank, Nebula_heading);
}

void read_environment_map()
{
	// The tag is read even if environment maps are switched off, so that it does not remain in
	// front of the parser.
	char envmap_name[NAME_LENGTH] = {};
	if (optional_string("$Environment Map:")) {
		stuff_string(envmap_name, STRING_TYPE_NAME, sizeof(envmap_name));
	}
	if (Cmdline_env == 0) {
		return;
	}
	// The previous background's target is released before a new map is chosen, and its handle is
	// cleared so that it cannot be released twice.
	if (gr_screen.envmap_render_target >= 0) {
		if (!bm_release(gr_screen.envmap_render_target, 1)) {
			Warning(LOCATION, "Unable to release environment map render target.");
		}
		gr_screen.envmap_render_target = -1;
	}
	if (envmap_name[0] != '\0') {
		ENVMAP = bm_load(envmap_name);
		// Bitmap handles start at 0: any handle that is not negative is a loaded map.
		if (ENVMAP >= 0) {
			return;
		}
	}
	// Reached when the mission names no map or the named one fails to load: a target of 512 by 512
	// is made instead.
	gr_screen.envmap_render_target = bm_make_render_target(Envmap_target_size, Envmap_target_size, Envmap_target_flags);
}

// The part of the mission file after its name; throws the parser's exception on a malformed file.
void read_background(const std::string& mission_name)
{
	const std::string file = mission_name + ".vt2";
	read_file_text(file.c_str(), CF_TYPE_MISSIONS);
	reset_parse();

	flagset<Mission::Mission_Flags> flags;
	skip_to_start_of_string("+Flags");
	if (optional_string("+Flags:")) {
		stuff_flagset(&flags);
	}

	// The later tags are listed too, so that a mission without a volumetric nebula does not make
	// the skip run past the sections still to be read.
	skip_to_start_of_string_one_of({"+Volumetric Nebula:", "$Skybox Model:", "$Lighting Profile:", "#Background bitmaps"});
	if (optional_string("+Volumetric Nebula:")) {
		The_mission.volumetrics = std::make_shared<volumetric_nebula>();
		The_mission.volumetrics->parse_volumetric_nebula();
		The_mission.volumetrics->renderVolumeBitmap();
	} else {
		// Drops the volumetric nebula of the background shown before.
		volumetrics_level_close();
	}

	skip_to_start_of_string_one_of({"$Skybox Model:", "$Lighting Profile:", "#Background bitmaps"});
	if (optional_string("$Skybox Model:")) {
		char skybox[NAME_LENGTH] = {};
		stuff_string(skybox, STRING_TYPE_NAME, sizeof(skybox));
		matrix orient = vmd_identity_matrix;
		if (optional_string("+Skybox Orientation:")) {
			stuff_matrix(&orient);
		}
		int skybox_flags = static_cast<int>(Default_skybox_flags);
		if (optional_string("+Skybox Flags:")) {
			stuff_int(&skybox_flags);
		}
		// The cast through 32 bits prevents sign extension: flags read as -1 become 0xFFFFFFFF,
		// with the upper half of the 64 bits zero.
		stars_set_background_model(skybox, nullptr, static_cast<uint64_t>(static_cast<uint32_t>(skybox_flags)), 1.0f);
		stars_set_background_orientation(&orient);
	}

	skip_to_start_of_string_either("$Lighting Profile:", "#Background bitmaps");
	// The default profile applies both when the tag is absent and when its value is empty.
	TQX_string profile = lighting_profiles::default_name();
	if (optional_string("$Lighting Profile:")) {
		stuff_string(profile, STRING_TYPE_NAME);
		if (profile.empty()) {
			profile = lighting_profiles::default_name();
		}
	}
	if (profile != lighting_profiles::current().name) {
		lighting_profiles::switch_to(profile.c_str());
	}

	skip_to_start_of_string("#Background bitmaps");
	// A mission without this section keeps what was read above and gets no further background; it
	// is not an error.
	if (!optional_string("#Background bitmaps")) {
		return;
	}
	required_string("$Num stars:");
	stuff_int(&Num_stars);
	Num_stars = std::clamp(Num_stars, 0, Max_lab_stars);

	required_string("$Ambient light level:");
	int ambient = 0;
	stuff_int(&ambient);
	// An ambient level of 0 is taken as not set. The channels are then unpacked from the lowest
	// byte upwards.
	if (ambient == 0) {
		ambient = Default_ambient;
	}
	gr_set_ambient_light(ambient & 0xff, (ambient >> 8) & 0xff, (ambient >> 16) & 0xff);

	read_nebula_section(flags);
	stars_load_debris(flags[Mission::Mission_Flags::Fullneb]);

	// Each round adds a blank background and fills it. The list tag is consumed here, while suns
	// and star bitmaps are only looked for and left for parse_one_background, so missions without
	// the list tag work as well.
	while (optional_string("$Bitmap List:") || check_for_string("$Sun:") || check_for_string("$Starbitmap:")) {
		stars_add_blank_background(false);
		parse_one_background(&Backgrounds.back());
	}
	stars_load_first_valid_background();

	read_environment_map();
}

void use_empty_background()
{
	Motion_debris_override = true;
	Num_stars = 0;
}

} // namespace

// Clears the old background, then reads the named mission's. If the name means none, the file is
// absent or the read fails, the empty background is used and currentMissionBackground says so.
void LabRenderer::useBackground(const std::string& mission_name)
{
	currentMissionBackground = mission_name;
	stars_pre_level_init(true);
	stars_set_background_orientation(&vmd_identity_matrix);
	stars_load_debris(false);

	if (mission_name == LAB_MISSION_NONE_STRING) {
		use_empty_background();
		return;
	}
	if (!cf_exists_full((mission_name + ".vt2").c_str(), CF_TYPE_MISSIONS)) {
		mprintf(("Lab: mission file %s.vt2 not found; no background\n", mission_name.c_str()));
		currentMissionBackground = LAB_MISSION_NONE_STRING;
		use_empty_background();
		return;
	}
	// A mod's broken mission must not end a session that only browses backgrounds: its parse errors
	// are reported as warnings (with file and line) and the read given up.
	const auto saved_noparseerrors = Cmdline_noparseerrors;
	Cmdline_noparseerrors = true;
	try {
		read_background(mission_name);
		Cmdline_noparseerrors = saved_noparseerrors;
	} catch (const std::exception& e) {
		// The setting is restored on both ways out of the read, or parse errors would stay muted
		// for the rest of the game.
		Cmdline_noparseerrors = saved_noparseerrors;
		mprintf(("Lab: unable to read the background of %s.vt2 (%s, line %d): %s\n", mission_name.c_str(),
		         Current_filename, get_line_num(), e.what()));
		currentMissionBackground = LAB_MISSION_NONE_STRING;
		// The read may have stopped halfway, with stars or a volumetric nebula already set, so
		// these are cleared again before the empty background is used.
		stars_pre_level_init(true);
		volumetrics_level_close();
		use_empty_background();
	}
}
