/*
 * Holds the star and background lists and does the background work that needs no drawing: adding
 * blank backgrounds, correcting stored sun and bitmap angles, limiting sun sizes and finding the
 * first background with content. Both angle corrections build a rotation matrix, transpose it to
 * get the inverse turn, read the angles back and wrap them. Loading a background only reports the
 * index found, which is -1 when none has a sun or bitmap.
 */
#include "starfield/starfield.h"

int Nmodel_instance_num = -1;
TQX_vector<star> Stars;
TQX_vector<star> Stars_XRBuffer;

void stars_init() {}
void stars_close() {}

#include <cmath>

#include "globalincs/least_calls.h"
#include "parse/parselo.h"

int Num_stars = 500;
TQX_vector<background_t> Backgrounds;

void stars_add_blank_background(bool creating_in_quim)
{
	Backgrounds.emplace_back();
	if (creating_in_quim) {
		Backgrounds.back().flags.set(Starfield::Background_Flags::Corrected_angles_in_mission_file);
	}
}

namespace {
// Adding a full turn first brings small negative angles into 0 to PI2: -0.5 becomes about 5.78.
void wrap_angles(angles* a)
{
	for (float* x : {&a->p, &a->b, &a->h}) {
		*x = std::fmod(PI2 + *x, PI2);
	}
}
} // namespace

void stars_correct_background_sun_angles(angles* angs)
{
	matrix m;
	vm_angles_2_matrix(&m, angs);
	vm_transpose(&m);
	vm_extract_angles_matrix(angs, &m);
	wrap_angles(angs);
}

void stars_correct_background_bitmap_angles(angles* angs)
{
	const angles bank_only = {0.0f, angs->b, 0.0f};
	const angles pitch_heading = {angs->p, 0.0f, angs->h};
	matrix b;
	matrix p;
	vm_angles_2_matrix(&b, &bank_only);
	vm_angles_2_matrix(&p, &pitch_heading);
	// Each row of P times B.
	matrix m;
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			m.a2d[i][j] = p.a2d[i][0] * b.a2d[0][j] + p.a2d[i][1] * b.a2d[1][j] + p.a2d[i][2] * b.a2d[2][j];
		}
	}
	vm_transpose(&m);
	vm_extract_angles_matrix(angs, &m);
	wrap_angles(angs);
}

float stars_check_angular_size(float degrees, const char* field, const char* sun_filename)
{
	// A negative size becomes -1, which callers must take as no size given.
	if (degrees < 0.0f) {
		error_display(0, "%s for sun '%s' must be >= 0 (got %f); ignoring it.", field, sun_filename, degrees);
		return -1.0f;
	}
	if (degrees > 90.0f) {
		error_display(0, "%s for sun '%s' must be <= %.0f (got %f); using %.0f.", field, sun_filename, 90.0, degrees,
		              90.0);
		return 90.0f;
	}
	return degrees;
}

int stars_get_first_valid_background()
{
	for (size_t i = 0; i < Backgrounds.size(); ++i) {
		if (!Backgrounds[i].suns.empty() || !Backgrounds[i].bitmaps.empty()) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void stars_load_first_valid_background()
{
	least_calls::notef("stars_load_background %d", stars_get_first_valid_background());
}
