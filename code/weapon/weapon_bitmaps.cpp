// Weapon images are loaded only for the classes a mission uses and released when a later mission
// no longer needs them.

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "weapon/weapon.h"

// One mark per weapon class, at the class's index in Weapon_info. weapon_load_bitmaps sets it to
// 1, weapon_level_init clears them all, and weapon_release_bitmaps spares the classes whose mark
// is above 0.
TQX_vector<int> used_weapons;

namespace {

// Classes may be added after the table load (tests, scripts): the marks follow the table.
void used_weapons_fit()
{
	// Grows and never shrinks, and new entries start at 0, so marks set earlier survive and a late
	// class counts as unused until it is loaded.
	if (used_weapons.size() < Weapon_info.size()) {
		used_weapons.resize(Weapon_info.size(), 0);
	}
}

// An animation first, then a still image; false when neither exists.
bool load_anim_or_still(generic_anim* ga)
{
	ga->first_frame = bm_load_animation(ga->filename, &ga->num_frames, nullptr, nullptr, &ga->total_time);
	if (ga->first_frame < 0) {
		ga->first_frame = bm_load(ga->filename);
		if (ga->first_frame >= 0) {
			// A still image is described as an animation of one frame lasting one second, so later
			// code can read both kinds through the same fields.
			ga->num_frames = 1;
			ga->total_time = 1.0f;
		}
	}
	return ga->first_frame >= 0;
}

// A first_frame of -1 means "not loaded". Writing it back after the release makes a second call
// harmless and lets the next load fetch the image again.
void release_anim(generic_anim* ga)
{
	if (ga->first_frame >= 0) {
		bm_release(ga->first_frame);
		ga->first_frame = -1;
	}
}

// Ties one image field of weapon_info to its messages, so loading and releasing walk the same
// rows. A new row must keep the argument order: log_text takes the class name, warning_text the
// file name and then the class name.
struct laser_image {
	generic_anim weapon_info::*anim;
	bool required;
	const char* log_text;
	const char* warning_text;
};

const laser_image Laser_images[] = {
    {&weapon_info::laser_bitmap, true, "Could not find a usable bitmap for '%s'!\n",
     "Could not find a usable bitmap (%s) for weapon '%s'!\n"},
    {&weapon_info::laser_glow_bitmap, false, "Could not find a usable glow bitmap for weapon '%s'!\n",
     "Could not find a usable glow bitmap (%s) for weapon '%s'!\n"},
    {&weapon_info::laser_headon_bitmap, false, "Could not find a usable head-on bitmap for weapon '%s'!\n",
     "Could not find a usable head-on bitmap (%s) for weapon '%s'!\n"},
    {&weapon_info::laser_glow_headon_bitmap, false, "Could not find a usable glow head-on bitmap for weapon '%s'!\n",
     "Could not find a usable glow head-on bitmap (%s) for weapon '%s'!\n"},
};

} // namespace

void weapon_load_bitmaps(int weapon_index)
{
	if (weapon_index < 0 || weapon_index >= weapon_info_size()) {
		UNREACHABLE("weapon_load_bitmaps called with an invalid weapon index %d", weapon_index);
		return;
	}
	weapon_info* wip = &Weapon_info[static_cast<size_t>(weapon_index)];

	// Without a bitmap manager (tools, headless checks) there is nothing to load into.
	if (bm_inited && wip->render_type == WRT_LASER && wip->laser_bitmap.first_frame < 0) {
		// The handle of laser_bitmap decides for the whole set: once it is loaded, later calls
		// skip the other three images as well.
		for (const laser_image& img : Laser_images) {
			generic_anim& ga = wip->*img.anim;
			// An image the table never named is nothing to look for.
			if (ga.filename[0] == '\0') {
				continue;
			}
			// A missing image is reported and the loop goes on; its handle stays negative, which
			// release_anim ignores.
			if (!load_anim_or_still(&ga)) {
				mprintf((img.log_text, wip->name));
				os::dialogs::Warning(LOCATION, img.warning_text, ga.filename, wip->name);
			}
		}
	}

	if (bm_inited && wip->wi_flags[Weapon::Info_Flags::Beam]) {
		generic_anim& glow = wip->b_info.beam_glow;
		if (glow.first_frame < 0 && glow.filename[0] != '\0' && !load_anim_or_still(&glow)) {
			mprintf(("Could not find a usable muzzle glow bitmap for '%s'!\n", wip->name));
			os::dialogs::Warning(LOCATION, "Could not find a usable muzzle glow bitmap (%s) for weapon '%s'!\n",
			                     glow.filename, wip->name);
		}
		// The section count comes from the class and the array is fixed, so both bounds are
		// needed. Each section tests its own handle, unlike the laser images.
		for (int i = 0; i < wip->b_info.beam_num_sections && i < MAX_BEAM_SECTIONS; ++i) {
			generic_anim& ga = wip->b_info.sections[i].texture;
			if (ga.first_frame >= 0 || ga.filename[0] == '\0') {
				continue;
			}
			if (!load_anim_or_still(&ga)) {
				mprintf(("Could not find a usable beam section (%i) bitmap for '%s'!\n", i, wip->name));
				os::dialogs::Warning(LOCATION, "Could not find a usable beam section (%i) bitmap (%s) for weapon '%s'!\n",
				                     i, ga.filename, wip->name);
			}
		}
	}

	generic_bitmap& trail = wip->tr_info.texture;
	if (bm_inited && wip->wi_flags[Weapon::Info_Flags::Trail] && trail.bitmap_id < 0) {
		trail.bitmap_id = bm_load(trail.filename);
		if (trail.bitmap_id < 0) {
			os::dialogs::Warning(LOCATION, "Trail bitmap %s could not be loaded. Trail will not be rendered.",
			                     trail.filename);
		}
	}

	// The mark is set even when nothing was loaded, for instance without a bitmap manager, because
	// it records use and not success.
	used_weapons_fit();
	if (used_weapons[static_cast<size_t>(weapon_index)] == 0) {
		used_weapons[static_cast<size_t>(weapon_index)] = 1;
	}
}

void weapon_release_bitmaps()
{
	if (Cmdline_load_all_weapons) {
		return;
	}
	used_weapons_fit();
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		weapon_info& wi = Weapon_info[i];
		// The model subsystem frees the models at level end; the number is stale either way.
		if (wi.render_type == WRT_MODEL) {
			// This comes before the test of the mark, so used and unused model classes both lose
			// their number.
			wi.model_num = -1;
		}
		if (used_weapons[i] > 0) {
			continue;
		}
		if (wi.render_type == WRT_LASER) {
			for (const laser_image& img : Laser_images) {
				release_anim(&(wi.*img.anim));
			}
		}
		if (wi.wi_flags[Weapon::Info_Flags::Trail] && wi.tr_info.texture.bitmap_id >= 0) {
			bm_release(wi.tr_info.texture.bitmap_id);
			wi.tr_info.texture.bitmap_id = -1;
		}
		if (wi.wi_flags[Weapon::Info_Flags::Beam]) {
			release_anim(&wi.b_info.beam_glow);
			for (int s = 0; s < wi.b_info.beam_num_sections && s < MAX_BEAM_SECTIONS; ++s) {
				release_anim(&wi.b_info.sections[s].texture);
			}
		}
	}
}

bool weapon_is_used(int weapon_index)
{
	Assertion(weapon_index >= 0 && weapon_index < weapon_info_size(), "weapon_is_used: bad weapon index %d",
	          weapon_index);
	// Repeats the asserted range for builds where the assertion is compiled out, so a bad index
	// answers false instead of reading outside the marks.
	if (weapon_index < 0 || weapon_index >= weapon_info_size()) {
		return false;
	}
	used_weapons_fit();
	return used_weapons[static_cast<size_t>(weapon_index)] > 0;
}
