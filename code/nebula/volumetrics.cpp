/*
 * Turns a closed hull model into a voxel volume of fog density and distance to the surface, with
 * an optional second volume of noise, and measures how much light passes through the fog. Parsing
 * gathers optional values and hands them to set_runtime_params, which clamps them.
 * renderVolumeBitmap then runs once, filling the bitmaps, the bounding box and the CPU copy of the
 * voxels. getAlphaToPos marches through that copy from the eye, so it reports clear space until
 * the build has run. Step counts also follow the player's detail setting.
 */
#include "nebula/volumetrics.h"

#include <algorithm>
#include <cmath>

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "model/model.h"
#include "nebula/noise.h"
#include "parse/parselo.h"
#include "render/3d.h"
#include "utils/Random.h"

namespace {

// A hull that is not closed makes every retry graze; past this many the column counts as empty
// so the build always ends.
constexpr int Max_graze_retries = 64;

// Writes a setting only when a value was given, limited to lo..hi; an empty optional leaves the
// member as it was.
template <typename T>
void apply(const std::optional<T>& value, T& member, T lo, T hi)
{
	if (value) {
		member = std::clamp(*value, lo, hi);
	}
}

float color_byte(int value)
{
	return static_cast<float>(std::clamp(value, 0, 255)) / 255.0f;
}

// Start of the sample window of voxel v; the window is m + k samples wide.
int window_start(int v, int m, int lo)
{
	return v * m - lo;
}

} // namespace

volumetric_nebula::~volumetric_nebula()
{
	// After the bitmap manager has shut down its slots are gone already.
	if (!bm_inited) {
		return;
	}
	if (volumeBitmapHandle >= 0) {
		bm_release(volumeBitmapHandle);
	}
	if (noiseVolumeBitmapHandle >= 0) {
		bm_release(noiseVolumeBitmapHandle);
	}
}

// Reads one nebula entry in a fixed key order. Values are collected first and applied together at
// the end, so a bad fog color returns with only the hull name changed.
void volumetric_nebula::parse_volumetric_nebula()
{
	stuff_string_line(hullQmf);
	drop_white_space(hullQmf);

	required_string("+Position:");
	vec3d position;
	stuff_vec3d(&position);

	required_string("+Color:");
	TQX_vector<int> color;
	stuff_int_list(color, RAW_INTEGER_TYPE);
	if (color.size() != 3) {
		error_display(0, "Volumetric nebula color must be fully specified.");
		return;
	}

	float opacity = 0.0f;
	float distance = 0.0f;
	required_string("+Visibility Opacity:");
	stuff_float(&opacity);
	required_string("+Visibility Distance:");
	stuff_float(&distance);

	std::optional<int> new_steps, new_resolution, new_oversampling, new_light_steps;
	std::optional<float> new_smoothing, hg, falloff, spread, intensity, emissive_falloff;
	// A missing key leaves the optional empty, which later means that the current setting is kept.
	const auto opt_int = [](const char* key, std::optional<int>& out) {
		if (optional_string(key)) {
			int v = 0;
			stuff_int(&v);
			out = v;
		}
	};
	const auto opt_float = [](const char* key, std::optional<float>& out) {
		if (optional_string(key)) {
			float v = 0.0f;
			stuff_float(&v);
			out = v;
		}
	};
	opt_int("+Steps:", new_steps);
	opt_int("+Resolution:", new_resolution);
	// Only values that are too high are reported; those below 6 are raised to 6 without a message
	// in set_runtime_params.
	if (new_resolution && *new_resolution > 8) {
		error_display(0, "Volumetric nebula resolution was set to %d. Maximum is 8.", *new_resolution);
		new_resolution = 8;
	}
	opt_int("+Oversampling:", new_oversampling);
	opt_float("+Smoothing:", new_smoothing);
	opt_float("+Heyney Greenstein Coefficient:", hg);
	opt_float("+Sun Falloff Factor:", falloff);
	opt_int("+Sun Steps:", new_light_steps);
	opt_float("+Emissive Light Spread:", spread);
	opt_float("+Emissive Light Intensity:", intensity);
	opt_float("+Emissive Light Falloff:", emissive_falloff);

	std::optional<float> scale_base, scale_sub, noise_intensity, noise_r, noise_g, noise_b;
	std::optional<int> noise_resolution;
	bool noise_complete = true;
	if (optional_string("+Noise:")) {
		// Set directly, because set_runtime_params refuses to turn noise on before a noise volume
		// exists, and it ignores noise settings while noise is off.
		noiseActive = true;
		required_string("+Scale:");
		TQX_vector<float> scales;
		stuff_float_list(scales);
		if (scales.empty()) {
			error_display(0, "Volumetric nebula noise scale must have at least the base scale.");
			noise_complete = false;
		} else {
			scale_base = scales[0];
			// With a single scale the finer one is derived from it: a base of 25 gives 14.
			scale_sub = scales.size() > 1 ? scales[1] : 0.56f * scales[0];
			required_string("+Color:");
			TQX_vector<int> noise_color;
			stuff_int_list(noise_color, RAW_INTEGER_TYPE);
			if (noise_color.size() != 3) {
				error_display(0, "Volumetric nebula noise color must be fully specified.");
				noise_complete = false;
			} else {
				noise_r = color_byte(noise_color[0]);
				noise_g = color_byte(noise_color[1]);
				noise_b = color_byte(noise_color[2]);
				opt_float("+Intensity:", noise_intensity);
				if (optional_string("+Function Base:")) {
					TQX_string text;
					stuff_string_line(text);
					drop_white_space(text);
					noiseColorFunc1 = text;
				}
				if (optional_string("+Function Sub:")) {
					TQX_string text;
					stuff_string_line(text);
					drop_white_space(text);
					noiseColorFunc2 = text;
				}
				opt_int("+Resolution:", noise_resolution);
				if (noise_resolution && *noise_resolution > 8) {
					error_display(0, "Volumetric nebula noise resolution was set to %d. Maximum is 8.",
					              *noise_resolution);
					noise_resolution = 8;
				}
			}
		}
	}
	if (!noise_complete) {
		// What came before the bad noise keys is still applied; the noise itself is not.
		scale_base = scale_sub = noise_intensity = noise_r = noise_g = noise_b = std::nullopt;
	}

	// Many neighboring parameters share a type, so swapped arguments would still compile; note
	// that distance comes before opacity. The nullopt after the sun falloff leaves noiseActive as
	// set above.
	set_runtime_params(position, new_steps, new_light_steps, distance, opacity, spread, intensity, emissive_falloff,
	                   hg, falloff, std::nullopt, scale_base, scale_sub, noise_intensity, color_byte(color[0]),
	                   color_byte(color[1]), color_byte(color[2]), noise_r, noise_g, noise_b, new_resolution,
	                   new_oversampling, new_smoothing, noise_resolution);
}

// Changes any subset of the settings, each clamped to its range. Resolution, oversampling and
// noise resolution shape the volumes only when renderVolumeBitmap runs; step counts, opacity and
// colors are read from the members whenever they are needed.
void volumetric_nebula::set_runtime_params(std::optional<vec3d> position, std::optional<int> new_steps,
                                           std::optional<int> globalSteps, std::optional<float> new_opacityDistance,
                                           std::optional<float> new_alphaLim, std::optional<float> new_emissiveSpread,
                                           std::optional<float> new_emissiveIntensity,
                                           std::optional<float> new_emissiveFalloff,
                                           std::optional<float> henyeyGreenstein,
                                           std::optional<float> new_globalLightDistanceFactor,
                                           std::optional<bool> new_noiseActive, std::optional<float> noiseScaleBase,
                                           std::optional<float> noiseScaleSub, std::optional<float> noiseIntensity,
                                           std::optional<float> nebulaColorR, std::optional<float> nebulaColorG,
                                           std::optional<float> nebulaColorB, std::optional<float> noiseColorR,
                                           std::optional<float> noiseColorG, std::optional<float> noiseColorB,
                                           std::optional<int> new_resolution, std::optional<int> new_oversampling,
                                           std::optional<float> new_smoothing, std::optional<int> new_noiseResolution)
{
	if (position) {
		pos = *position;
	}
	apply(new_steps, steps, 1, 100);
	apply(globalSteps, globalLightSteps, 2, 16);
	apply(new_opacityDistance, opacityDistance, 0.1f, 999999.0f);
	apply(new_alphaLim, alphaLim, 0.0001f, 1.0f);
	apply(new_resolution, resolution, 6, 8);
	apply(new_oversampling, oversampling, 1, 3);
	apply(new_smoothing, smoothing, 0.0f, 0.5f);
	doEdgeSmoothing = smoothing > 0.0f;
	apply(new_emissiveSpread, emissiveSpread, 0.0f, 5.0f);
	apply(new_emissiveIntensity, emissiveIntensity, 0.0f, 100.0f);
	apply(new_emissiveFalloff, emissiveFalloff, 0.01f, 10.0f);
	apply(henyeyGreenstein, henyeyGreensteinCoeff, -1.0f, 1.0f);
	apply(new_globalLightDistanceFactor, globalLightDistanceFactor, 0.001f, 100.0f);
	apply(nebulaColorR, nebulaColor[0], 0.0f, 1.0f);
	apply(nebulaColorG, nebulaColor[1], 0.0f, 1.0f);
	apply(nebulaColorB, nebulaColor[2], 0.0f, 1.0f);
	// Noise can be switched on only if its volume was built. This comes before the block below so
	// that one call can enable noise and set its parameters.
	if (new_noiseActive) {
		noiseActive = *new_noiseActive && noiseVolumeBitmapHandle >= 0;
	}
	if (noiseActive) {
		apply(noiseScaleBase, noiseScale[0], 0.01f, 1000.0f);
		apply(noiseScaleSub, noiseScale[1], 0.01f, 1000.0f);
		apply(noiseIntensity, noiseColorIntensity, 0.1f, 100.0f);
		apply(new_noiseResolution, noiseResolution, 4, 8);
		apply(noiseColorR, noiseColor[0], 0.0f, 1.0f);
		apply(noiseColorG, noiseColor[1], 0.0f, 1.0f);
		apply(noiseColorB, noiseColor[2], 0.0f, 1.0f);
	}
}

// ---- Detail-scaled parameters ------------------------------------------------------------------

int volumetric_nebula::getSteps() const
{
	const int d = Detail.nebula_detail;
	return d <= 0 ? 8 : std::max(steps * 5 / (10 - d), 2 * d + 8);
}

int volumetric_nebula::getGlobalLightSteps() const
{
	// Same scheme with a lower floor: at detail 4, 16 steps become 80 / 6 = 13, and the floor is
	// 8.
	const int d = Detail.nebula_detail;
	return d <= 0 ? 4 : std::max(globalLightSteps * 5 / (10 - d), d + 4);
}

bool volumetric_nebula::getEdgeSmoothing() const
{
	return Detail.nebula_detail == 4 || doEdgeSmoothing;
}

float volumetric_nebula::getStepsize() const
{
	// Divides the visibility distance evenly, so fewer steps at low detail mean longer ones over
	// the same reach.
	return opacityDistance / static_cast<float>(getSteps());
}

int volumetric_nebula::getVolumeBitmapSmoothingSteps() const
{
	// The grid is the number of sample intervals per side. Resolution 6 with oversampling 2 gives
	// 128, and a smoothing of 0.1 then blurs over 12 samples; the result is at least 1.
	const float grid = std::ldexp(1.0f, resolution + oversampling - 1);
	return std::max(1, static_cast<int>(grid * std::min(smoothing, 0.5f)));
}

float volumetric_nebula::getGlobalLightStepsize() const
{
	return opacityDistance * static_cast<float>(getVolumeBitmapSmoothingSteps()) /
	       static_cast<float>(getGlobalLightSteps()) * globalLightDistanceFactor;
}

int volumetric_nebula::getVolumeBitmapHandle() const
{
	Assertion(volumeBitmapHandle >= 0, "Tried to access volume bitmap without creating it!");
	return volumeBitmapHandle;
}

int volumetric_nebula::getNoiseVolumeBitmapHandle() const
{
	Assertion(noiseVolumeBitmapHandle >= 0, "Tried to access noise volume bitmap without creating it!");
	return noiseVolumeBitmapHandle;
}

bool volumetric_nebula::isVolumeBitmapValid() const
{
	// The noise volume is required only while noise is on.
	return volumeBitmapHandle >= 0 && (!noiseActive || noiseVolumeBitmapHandle >= 0);
}

// ---- Building the volume -----------------------------------------------------------------------

void volumetric_nebula::renderVolumeBitmap()
{
	Assertion(!hullQmf.empty(), "Volumetric Nebula was not properly configured. Did you call parse_volumetric_nebula()?");
	Assertion(volumeBitmapHandle < 0 && noiseVolumeBitmapHandle < 0, "Volume bitmap was already rendered!");
	// Where the assertions do not stop execution, this keeps a second build from overwriting
	// handles that the destructor still has to release.
	if (hullQmf.empty() || volumeBitmapHandle >= 0 || noiseVolumeBitmapHandle >= 0) {
		return;
	}

	// n is voxels per side, m samples per voxel along an axis, and N sample points including both
	// ends. Resolution 6 with oversampling 2 gives n = 64, m = 2, nm = 128 and N = 129.
	const int n = 1 << resolution;
	const int m = 1 << (oversampling - 1);
	const int nm = n * m;
	const int N = nm + 1;

	const int model = model_load(hullQmf.c_str(), nullptr, ErrorType::WARNING);
	if (model < 0) {
		Warning(LOCATION, "Could not load model '%s'.  Unable to render volume bitmap!", hullQmf.c_str());
		return;
	}
	const polymodel* pm = model_get(model);
	vec3d model_size;
	vm_vec_sub(&model_size, &pm->maxs, &pm->mins);
	// The box is 2% larger than the hull, leaving a thin empty margin on each side.
	vm_vec_copy_scale(&size, &model_size, 1.02f);
	vm_vec_scale_add(&bb_min, &pos, &size, -0.5f);
	vm_vec_scale_add(&bb_max, &pos, &size, 0.5f);
	vec3d corner;
	// Sampling happens in the model's own space, not around pos. The margin on each side is 1% of
	// the model, which is 1/102 of the enlarged size.
	vm_vec_scale_add(&corner, &pm->mins, &size, -1.0f / 102.0f);
	const vec3d spacing = {{{size.xyz.x / nm, size.xyz.y / nm, size.xyz.z / nm}}};

	const int k = getVolumeBitmapSmoothingSteps();
	// An odd blur width puts its extra sample on the high side: k = 5 reaches 2 samples below the
	// voxel and 3 above.
	const int lo = k / 2;
	const int hi = k / 2 + (k % 2);
	const int L = m + k;
	const auto window = [&](int v, auto&& each) {
		// Windows are cut off at the grid's edge. With m = 2 and k = 5, voxel 0 would start at -2
		// and so covers samples 0 to 4 only.
		const int first = std::max(window_start(v, m, lo), 0);
		const int last = std::min((v + 1) * m + hi, N);
		for (int s = first; s < last; ++s) {
			each(s);
		}
	};

	// Inside counts summed over each voxel's window, first along z per column, then y per
	// x-slice, then x: the box blur as three 1D passes instead of (m + k)^3 reads per voxel.
	const size_t plane = static_cast<size_t>(n) * n;
	TQX_vector<uint32_t> yz_counts(static_cast<size_t>(N) * plane, 0);
	// Reused for each x-slice without clearing, since every entry is assigned again; yz_counts is
	// added to and must start at zero.
	TQX_vector<uint32_t> z_counts(static_cast<size_t>(N) * n);
	TQX_vector<int> prefix(static_cast<size_t>(N) + 1);
	TQX_vector<int> hit_indices;
	int open_columns = 0;
	mc_info mc;
	for (int x = 0; x < N; ++x) {
		for (int y = 0; y < N; ++y) {
			vec3d start = {{{corner.xyz.x + x * spacing.xyz.x, corner.xyz.y + y * spacing.xyz.y, corner.xyz.z}}};
			vec3d end = start;
			end.xyz.z += size.xyz.z;
			// Casts a ray along z through the hull. A closed hull is entered as often as it is
			// left, so an odd hit count means the ray grazed an edge, and it is tried again
			// slightly moved.
			for (int attempt = 0;; ++attempt) {
				mc = mc_info();
				mc.model_num = model;
				mc.orient = &vmd_identity_matrix;
				mc.pos = &vmd_zero_vector;
				mc.p0 = &start;
				mc.p1 = &end;
				// A hull is only a shape: its faces count whether or not they have a texture.
				mc.flags = MC_TEST_MODEL | MC_ALL_HITS | MC_INVISIBLE_FACES;
				model_collide(&mc);
				if (mc.hit_points_all.size() % 2 == 0 || attempt >= Max_graze_retries) {
					break;
				}
				// The ends move independently, and only in x and y, so the z range used to turn
				// hits into sample indices stays valid.
				start.xyz.x += spacing.xyz.x * (util::Random::next() * util::Random::INV_F_MAX_VALUE - 0.5f);
				start.xyz.y += spacing.xyz.y * (util::Random::next() * util::Random::INV_F_MAX_VALUE - 0.5f);
				end.xyz.x += spacing.xyz.x * (util::Random::next() * util::Random::INV_F_MAX_VALUE - 0.5f);
				end.xyz.y += spacing.xyz.y * (util::Random::next() * util::Random::INV_F_MAX_VALUE - 0.5f);
			}
			hit_indices.clear();
			if (mc.hit_points_all.size() % 2 != 0) {
				++open_columns;
				mc.hit_points_all.clear();
			}
			for (const vec3d& hit : mc.hit_points_all) {
				const float t = (hit.xyz.z - corner.xyz.z) / size.xyz.z * static_cast<float>(nm);
				// A hit that cannot be placed still counts as index 0, because dropping it would
				// break the pairing of entries and exits.
				hit_indices.push_back(std::isfinite(t) ? static_cast<int>(t) : 0);
			}
			// The walk below needs the crossings in ascending z order.
			std::sort(hit_indices.begin(), hit_indices.end());
			size_t below = 0;
			prefix[0] = 0;
			for (int z = 0; z < N; ++z) {
				while (below < hit_indices.size() && hit_indices[below] < z) {
					++below;
				}
				// A sample is inside after an odd number of crossings, and prefix[z + 1] counts
				// the inside samples up to z. Hits at 3 and 7 make samples 4 to 7 inside, so
				// prefix[8] is 4.
				prefix[static_cast<size_t>(z) + 1] = prefix[static_cast<size_t>(z)] + static_cast<int>(below % 2);
			}
			for (int vz = 0; vz < n; ++vz) {
				const int first = std::max(window_start(vz, m, lo), 0);
				const int last = std::min((vz + 1) * m + hi, N);
				// The difference of two prefix entries gives the inside count of the window
				// without visiting its samples.
				z_counts[static_cast<size_t>(y) * n + vz] =
				    last > first ? static_cast<uint32_t>(prefix[static_cast<size_t>(last)] - prefix[static_cast<size_t>(first)]) : 0;
			}
		}
		uint32_t* slice = &yz_counts[static_cast<size_t>(x) * plane];
		for (int vy = 0; vy < n; ++vy) {
			window(vy, [&](int sy) {
				for (int vz = 0; vz < n; ++vz) {
					slice[static_cast<size_t>(vy) * n + vz] += z_counts[static_cast<size_t>(sy) * n + vz];
				}
			});
		}
	}
	// The samples and the box size have been taken by now; pm must not be used after this.
	model_unload(model);
	if (open_columns > 0) {
		mprintf(("Volumetric nebula hull '%s' is not closed: %d sample columns left empty\n", hullQmf.c_str(),
		         open_columns));
	}

	const size_t voxels = plane * n;
	TQX_vector<ubyte> density(voxels);
	// Texel order, x fastest, as used for density and the bitmap data. The distance search uses
	// key instead, where x is slowest.
	const auto vindex = [n](int x, int y, int z) { return (static_cast<size_t>(z) * n + y) * n + x; };
	// Slightly more than 255, so that a full window cannot round down to 254; the surface test
	// below relies on 255 meaning completely inside. Dividing by the uncut window size makes
	// samples beyond the grid count as empty.
	const double norm = 255.1 / (static_cast<double>(L) * L * L);
	for (int vx = 0; vx < n; ++vx) {
		for (int vy = 0; vy < n; ++vy) {
			for (int vz = 0; vz < n; ++vz) {
				uint64_t count = 0;
				window(vx, [&](int sx) { count += yz_counts[static_cast<size_t>(sx) * plane + static_cast<size_t>(vy) * n + vz]; });
				density[vindex(vx, vy, vz)] = static_cast<ubyte>(std::min(static_cast<double>(count) * norm, 255.0));
			}
		}
	}
	// Frees the largest buffer before the distance search. At resolution 8 and oversampling 3 it
	// holds about 67 million counts, or some 270 MB.
	yz_counts = TQX_vector<uint32_t>();

	// Distance to the surface by waves from the surface voxels; each wave is visited in
	// lexicographic (x, y, z) order because the strict "<" makes ties depend on that order.
	const auto key = [n](int x, int y, int z) { return (static_cast<int32_t>(x) * n + y) * n + z; };
	TQX_vector<int32_t> closest(voxels, -1); // by key
	TQX_vector<int32_t> next;
	for (int x = 0; x < n; ++x) {
		for (int y = 0; y < n; ++y) {
			for (int z = 0; z < n; ++z) {
				const ubyte a = density[vindex(x, y, z)];
				// Partly filled voxels are surface, and so is a voxel whose neighbor differs,
				// which catches a hull face lying exactly between an empty and a full one. A
				// uniform volume has no surface, and its distances stay 0.
				bool surface = a != 0 && a != 255;
				const int nb[6][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y - 1, z}, {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
				for (int i = 0; i < 6 && !surface; ++i) {
					const int* q = nb[i];
					if (q[0] >= 0 && q[0] < n && q[1] >= 0 && q[1] < n && q[2] >= 0 && q[2] < n) {
						surface = density[vindex(q[0], q[1], q[2])] != a;
					}
				}
				if (surface) {
					closest[static_cast<size_t>(key(x, y, z))] = key(x, y, z);
					next.push_back(key(x, y, z));
				}
			}
		}
	}
	const double sx2 = static_cast<double>(size.xyz.x) * size.xyz.x;
	const double sy2 = static_cast<double>(size.xyz.y) * size.xyz.y;
	const double sz2 = static_cast<double>(size.xyz.z) * size.xyz.z;
	const auto unpack = [n](int32_t kk, int& x, int& y, int& z) {
		z = kk % n;
		y = (kk / n) % n;
		x = kk / (n * n);
	};
	// Squared distance weighted by the box's dimensions, so that long, flat hulls compare
	// correctly. The common division by n is left out, as only the order matters.
	const auto dist2 = [&](int32_t a, int32_t b) {
		int ax, ay, az, bx, by, bz;
		unpack(a, ax, ay, az);
		unpack(b, bx, by, bz);
		const double dx = ax - bx, dy = ay - by, dz = az - bz;
		return dx * dx * sx2 + dy * dy * sy2 + dz * dz * sz2;
	};
	TQX_vector<int32_t> current;
	while (!next.empty()) {
		std::sort(next.begin(), next.end());
		// Several neighbors may queue the same voxel in one wave; it needs to be visited once.
		next.erase(std::unique(next.begin(), next.end()), next.end());
		current.swap(next);
		next.clear();
		for (const int32_t p : current) {
			int x, y, z;
			unpack(p, x, y, z);
			const int32_t edge = closest[static_cast<size_t>(p)];
			const int nb[6][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y - 1, z}, {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
			for (const auto& q : nb) {
				if (q[0] < 0 || q[0] >= n || q[1] < 0 || q[1] >= n || q[2] < 0 || q[2] >= n) {
					continue;
				}
				const int32_t qk = key(q[0], q[1], q[2]);
				int32_t& qe = closest[static_cast<size_t>(qk)];
				// Each replacement strictly shortens a voxel's distance, which is why the waves
				// come to an end.
				if (qe < 0 || dist2(qk, edge) < dist2(qk, qe)) {
					qe = edge;
					next.push_back(qk);
				}
			}
		}
	}

	// The box diagonal bounds any distance inside it, so dividing by it maps distances onto
	// 0..255.
	udfScale = vm_vec_mag(&size);
	volumeBitmapData.assign(voxels * 4, 0);
	for (int x = 0; x < n; ++x) {
		for (int y = 0; y < n; ++y) {
			for (int z = 0; z < n; ++z) {
				const size_t texel = vindex(x, y, z) * 4;
				const int32_t edge = closest[static_cast<size_t>(key(x, y, z))];
				if (edge >= 0) {
					int ex, ey, ez;
					unpack(edge, ex, ey, ez);
					// Shortens the distance on each axis: 3 voxels count as the root of 9 - 2 = 7,
					// and a single voxel as 0.
					const auto term = [](int d, double s2) { return std::max(static_cast<double>(d) * d - 2.0, 0.0) * s2; };
					const double D = std::sqrt(term(x - ex, sx2) + term(y - ey, sy2) + term(z - ez, sz2)) / n;
					const double b = udfScale > 0.0f ? D / udfScale * 255.0 : 0.0;
					volumeBitmapData[texel + 2] = static_cast<ubyte>(static_cast<int>(b) & 0xff);
				}
				// The fourth byte holds density and the third holds distance. getAlphaToPos reads
				// the density from this array, so its layout must match there.
				volumeBitmapData[texel + 3] = density[vindex(x, y, z)];
			}
		}
	}
	// Remembers the side of the data actually built, so that sampling still indexes it correctly
	// after the resolution setting changes.
	builtSide = n;
	volumeBitmapHandle = bm_create_3d(32, n, n, n, volumeBitmapData.data());

	if (!noiseActive) {
		return;
	}
	noise::NoiseKernel kernel;
	// Returns a root in the shared kernel: the mission's function if it compiles, otherwise the
	// default noise. Nodes left by a failed compile are harmless, since no returned root leads to
	// them.
	const auto build = [&](const std::optional<TQX_string>& text, unsigned int seed_offset) {
		if (text) {
			std::string error;
			const auto root = noise::compile_expression(kernel, *text, &error);
			if (root) {
				return *root;
			}
			Warning(LOCATION, "Volumetric nebula noise function '%s' cannot be used (%s); using the default noise.",
			        text->c_str(), error.c_str());
		}
		return noise::default_noise(kernel, seed_offset);
	};
	const auto base_root = build(noiseColorFunc1, 0);
	// Starting at seed 3 keeps this default apart from the base one, which uses seeds 0 to 2.
	const auto sub_root = build(noiseColorFunc2, 3);
	const int nN = 1 << noiseResolution;
	const TQX_vector<float> base = noise::map3d_seamless(kernel, base_root, nN);
	const TQX_vector<float> sub = noise::map3d_seamless(kernel, sub_root, nN);
	noiseVolumeBitmapData.assign(base.size() * 4, 0);
	// Values outside 0..1 wrap around instead of saturating: 1.5 becomes 382 and is stored as 126,
	// and -0.5 is stored as 129. The clamp only keeps the conversion to int within range.
	const auto low_byte = [](float v) {
		return static_cast<ubyte>(std::isfinite(v) ? static_cast<int>(std::clamp(v * 255.0f, -1e9f, 1e9f)) & 0xff : 0);
	};
	for (size_t i = 0; i < base.size(); ++i) {
		noiseVolumeBitmapData[i * 4 + 1] = low_byte(sub[i]);
		noiseVolumeBitmapData[i * 4 + 2] = low_byte(base[i]);
	}
	noiseVolumeBitmapHandle = bm_create_3d(32, nN, nN, nN, noiseVolumeBitmapData.data());
}

// ---- Transmittance -----------------------------------------------------------------------------

float volumetric_nebula::getAlphaToPos(const vec3d& pnt, float distance_mult) const
{
	if (builtSide <= 0 || volumeBitmapData.empty()) {
		return 1.0f;
	}
	const vec3d eye = Eye_position;
	vec3d dir;
	vm_vec_sub(&dir, &pnt, &eye);
	const float T = vm_vec_mag(&dir);
	if (T <= 0.0f) {
		return 1.0f;
	}
	vm_vec_scale(&dir, 1.0f / T);
	float t0 = 0.0f;
	float t1 = T;
	for (int axis = 0; axis < 3; ++axis) {
		const float e = eye.a1d[axis];
		const float d = dir.a1d[axis];
		const float lo = bb_min.a1d[axis];
		const float hi = bb_max.a1d[axis];
		// A line parallel to these faces cannot cross them, and dividing by d would fail; it is
		// either between them all the way or misses the box.
		if (d == 0.0f) {
			if (e < lo || e > hi) {
				return 1.0f;
			}
			continue;
		}
		float a = (lo - e) / d;
		float b = (hi - e) / d;
		if (a > b) {
			std::swap(a, b);
		}
		// Narrows the stretch shared by all three axes. It starts as the eye-to-point segment, so
		// fog behind the eye or beyond the point is left out, and a miss ends with t1 below t0 and
		// no steps.
		t0 = std::max(t0, a);
		t1 = std::min(t1, b);
	}
	const float step = getStepsize();
	// The loss per step at full density, chosen so that alphaLim remains after opacityDistance.
	// With alphaLim 0.05 and ten steps, each keeps 0.741 of the light, and 0.741 to the tenth
	// power is 0.05.
	const float s = 1.0f - std::pow(alphaLim, step / opacityDistance);
	// A larger multiplier thins the fog: at 2 each step takes away half as much. The lower limit
	// avoids dividing by zero.
	const float mult = std::max(distance_mult, 1e-6f);
	const int n = builtSide;
	float alpha = 1.0f;
	// Counted steps: adding a small step to a large t would stop advancing.
	const double span = static_cast<double>(t1) - t0;
	const int64_t count = span > 0.0 ? static_cast<int64_t>(std::ceil(span / step)) : 0;
	for (int64_t i = 0; i < count; ++i) {
		const float t = t0 + static_cast<float>(i) * step;
		int v[3];
		for (int axis = 0; axis < 3; ++axis) {
			const float p = eye.a1d[axis] + dir.a1d[axis] * t;
			const float extent = size.a1d[axis];
			const float f = extent > 0.0f ? (p - bb_min.a1d[axis]) / extent * static_cast<float>(n) : 0.0f;
			// A point exactly on the far face computes to n, one past the last voxel, so the index
			// is clamped.
			v[axis] = std::clamp(std::isfinite(f) ? static_cast<int>(f) : 0, 0, n - 1);
		}
		const float a = volumeBitmapData[((static_cast<size_t>(v[2]) * n + v[1]) * n + v[0]) * 4 + 3] / 255.0f;
		alpha *= 1.0f - s * a / mult;
		// The fog counts as opaque from here on, so marching further would not matter.
		if (alpha <= alphaLim) {
			break;
		}
	}
	// With a multiplier below 1, one step can take away more than everything and push alpha below
	// 0.
	return std::clamp(alpha, 0.0f, 1.0f);
}
