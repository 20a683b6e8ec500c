// Developer tools of the shell: the model statistics dump and the model timing test.

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "io/timer.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "utils/string_utils.h"
#include "vantor2/vantor2.h"

namespace {

// This is both the size of the name array in game_spew_qmf_info and the limit given to the file
// search, so the two cannot drift apart.
constexpr int Max_spewed_models = 1000;

// Formats into a fixed buffer and writes that. Text past 511 characters is cut off, and a newline
// at its end is lost with it. The attribute lets the compiler check the values against the format.
[[gnu::format(printf, 2, 3)]] void spew(CFILE* out, const char* format, ...)
{
	char line[512];
	va_list args;
	va_start(args, format);
	vsnprintf(line, sizeof(line), format, args);
	va_end(args);
	cfputs(line, out);
}

void spew_submodel_line(CFILE* out, const polymodel* pm, int submodel, int polys)
{
	spew(out, "Submodel %s total : %d faces\n", pm->submodel[submodel].name, polys);
}

// A sibling chain ends on an index outside the array, such as -1, so this test is both the bounds
// check and the loop end in game_spew_qmf_info_sub.
bool valid_submodel(const polymodel* pm, int submodel)
{
	return submodel >= 0 && submodel < static_cast<int>(pm->submodel.size());
}

} // namespace

// Walks the children of one submodel depth first; each child's line follows those of its subtree.
void game_spew_qmf_info_sub(int model_num, const polymodel* pm, int submodel, CFILE* out, int* out_total,
                            int* out_destroyed_total)
{
	// The totals are added to and not cleared, so the caller sets them to zero first. The faces of
	// the starting submodel are left out; the caller adds them.
	for (int child = pm->submodel[submodel].first_child; valid_submodel(pm, child);
	     child = pm->submodel[child].next_sibling) {
		const int polys = submodel_get_num_polys(model_num, child);
		*out_total += polys;
		// Only the child's own faces are counted here. Its children are judged by their own names
		// in the recursive call.
		if (submodel_is_destroyed_form(pm->submodel[child].name)) {
			*out_destroyed_total += polys;
		}
		game_spew_qmf_info_sub(model_num, pm, child, out, out_total, out_destroyed_total);
		spew_submodel_line(out, pm, child, polys);
	}
}

void game_spew_qmf_info()
{
	char* names[Max_spewed_models];
	const int count = cf_get_file_list(Max_spewed_models, names, CF_TYPE_MODELS, "*.qmf");
	if (count <= 0) {
		return;
	}
	CFILE* out = cfopen("qmfspew.txt", "wt", CF_TYPE_DATA);
	if (out != nullptr) {
		for (int i = 0; i < count; ++i) {
			char filename[MAX_PATH_LEN];
			snprintf(filename, sizeof(filename), "%s.qmf", names[i]);
			const int model_num = model_load(filename, nullptr, ErrorType::NONE);
			const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
			if (pm == nullptr) {
				continue;
			}
			spew(out, "%s\nRAW\n", filename);
			int model_total = 0;
			// The raw list runs over the whole array, so the total mixes all detail levels and
			// includes submodels that no detail level reaches.
			for (int s = 0; s < static_cast<int>(pm->submodel.size()); ++s) {
				const int polys = submodel_get_num_polys(model_num, s);
				spew_submodel_line(out, pm, s, polys);
				model_total += polys;
			}
			spew(out, "Model total %d\nBY LOD\n\n", model_total);

			for (int lod = 0; lod < pm->n_detail_levels; ++lod) {
				spew(out, "LOD %d\n", lod);
				const int root = pm->detail[lod];
				// A level without a usable root keeps its heading line but gets no totals.
				if (!valid_submodel(pm, root)) {
					continue;
				}
				const int root_polys = submodel_get_num_polys(model_num, root);
				int children = 0;
				int destroyed = 0;
				game_spew_qmf_info_sub(model_num, pm, root, out, &children, &destroyed);
				spew_submodel_line(out, pm, root, root_polys);
				// With a root of 100 faces, an intact child of 40 and a destroyed one of 25,
				// children is 65 and destroyed is 25, so the three lines give 165, 140 and 25.
				const int total = root_polys + children;
				spew(out, "TOTAL: %d\n", total);
				spew(out, "TOTAL not counting destroyed faces %d\n", total - destroyed);
				spew(out, "TOTAL destroyed faces %d\n\n", destroyed);
			}
			spew(out, "%s\n\n", TQX_string(72, '-').c_str());
			model_unload(model_num);
		}
		cfclose(out);
		model_free_all();
	}
	// The names are freed even when the output could not be opened.
	for (int i = 0; i < count; ++i) {
		vm_free(names[i]);
	}
}

namespace {

// Textures above this size in either direction have to be split for older hardware.
constexpr int Max_texture_side = 512;
constexpr int Model_timing_buckets = MAX_POLYGON_MODELS;

} // namespace

void Time_model(int modelnum, FILE* timings, FILE* textures, int* too_big, int* needing_splitting)
{
	const polymodel* pm = model_get(modelnum);
	if (pm == nullptr) {
		return;
	}
	const char* name = util::get_file_part(pm->filename);

	bool model_too_big = false;
	for (int i = 0; i < pm->n_textures && i < MAX_MODEL_TEXTURES; ++i) {
		// Each texture slot counts by itself, so a large bitmap used in two slots adds two rows
		// and two to too_big, while the model adds only one to needing_splitting.
		for (const texture_info& slot : pm->maps[i].textures) {
			const int bitmap = slot.GetTexture();
			if (bitmap < 0) {
				continue;
			}
			int w = 0;
			int h = 0;
			bm_get_info(bitmap, &w, &h);
			if (w > Max_texture_side || h > Max_texture_side) {
				fprintf(textures, "%s\t%s\t%d\t%d\n", name, bm_get_filename(bitmap), w, h);
				++*too_big;
				model_too_big = true;
			}
		}
	}
	if (model_too_big) {
		++*needing_splitting;
	}

	vec3d eye_pos = vmd_zero_vector;
	// A radius of 10 puts the eye at z = -20, looking along (0, 0, 20). A radius of zero leaves no
	// direction to build a matrix from, so the identity is used instead.
	eye_pos.xyz.z = -pm->rad * 2.0f;
	const vec3d origin = vmd_zero_vector;
	matrix eye_orient;
	vec3d forward;
	vm_vec_sub(&forward, &origin, &eye_pos);
	if (vm_vec_mag(&forward) > 0.0f) {
		vm_vector_2_matrix(&eye_orient, &forward, nullptr, nullptr);
	} else {
		eye_orient = vmd_identity_matrix;
	}

	modelstats_num_polys = modelstats_num_polys_drawn = modelstats_num_verts = 0;
	int frames = 0;
	const uint64 start = timer_get_microseconds();
	angles heading_angles = {0.0f, 0.0f, 0.0f};
	// Steps of 0.1 radian from 0 to about 6.2 give 63 frames. The first heading is below PI2, so
	// frames is at least 1 and the divisions after the loop cannot be by zero.
	for (float heading = 0.0f; heading < PI2; heading += 0.1f) {
		if (key_inkey() == KEY_ESC) {
			exit(1);
		}
		gr_reset_clip();
		g3_start_frame(1);
		g3_set_view_matrix(&eye_pos, &eye_orient, VIEWER_ZOOM_DEFAULT);
		heading_angles.h = heading;
		matrix model_orient;
		vm_angles_2_matrix(&model_orient, &heading_angles);
		model_clear_instance(modelnum);
		model_render_params render_info;
		render_info.set_detail_level_lock(0);
		render_info.set_flags(MR_SHOW_OUTLINE | MR_SKYBOX);
		model_render_immediate(&render_info, modelnum, &model_orient, &origin);
		g3_end_frame();
		++frames;
	}
	const float seconds = static_cast<float>(timer_get_microseconds() - start) / 1.0e6f;
	// Nothing is drawn yet, so a loop can take no measurable time.
	const float fps = seconds > 0.0f ? static_cast<float>(frames) / seconds : 0.0f;

	const int polys = modelstats_num_polys / frames;
	const int verts = modelstats_num_verts / frames;
	const int pixels = 0; // the renderer counts no pixels yet
	int bitmaps_used = 0;
	int bitmaps_new = 0;
	bm_get_frame_usage(&bitmaps_used, &bitmaps_new);
	mprintf(("'%s' is %.2f FPS\n", name, fps));
	fprintf(timings, "\"%s\"\t%.0f\t%d\t%d\t%d\t%d\n", name, fps, bitmaps_used, polys, verts, pixels);
	modelstats_num_polys = modelstats_num_polys_drawn = modelstats_num_verts = 0;
}

void Do_model_timings_test()
{
	mprintf(("Timing models!\n"));
	// used guards bucket_model, whose entries have no value until a ship writes one. Ships that
	// share a model land in the same bucket, so it is timed once. The full model number is stored
	// because the index is only its remainder.
	bool used[Model_timing_buckets] = {};
	int bucket_model[Model_timing_buckets];
	for (ship_info& sip : Ship_info) {
		sip.model_num = model_load(sip.qmf_file, &sip, ErrorType::NONE);
		if (sip.model_num >= 0) {
			used[sip.model_num % Model_timing_buckets] = true;
			bucket_model[sip.model_num % Model_timing_buckets] = sip.model_num;
		}
	}

	FILE* textures = fopen("ShipTextures.txt", "wt");
	if (textures == nullptr) {
		return;
	}
	FILE* timings = fopen("ShipTimings.txt", "wt");
	if (timings == nullptr) {
		fclose(textures);
		return;
	}
	fprintf(timings, "Name\tFPS\tTRAM\tPolys\tVerts\tPixels\n");

	int too_big = 0;
	int needing_splitting = 0;
	for (int i = 0; i < Model_timing_buckets; ++i) {
		if (used[i]) {
			Time_model(bucket_model[i], timings, textures, &too_big, &needing_splitting);
		}
	}
	fprintf(textures, "Number too big: %d\n", too_big);
	fprintf(textures, "Number of models needing splitting: %d\n", needing_splitting);
	fclose(timings);
	fclose(textures);
	// A finished run ends the program here; the function returns only when one of the output files
	// cannot be opened.
	exit(1);
}
