// How large a sun looks, for the softness of its shadows: an explicit angular size, or the bright
// disc measured once in the sun's bitmap.

#include <algorithm>
#include <cmath>

#include "bmpman/bmpman.h"
#include "ddsutils/ddsutils.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "starfield/starfield.h"

// Works out how large a sun looks, as the tangent of its angular radius.
// sun_angular_radius_tangent takes an explicit size in degrees if there is one and otherwise the
// disc_fraction kept in the sun's bitmap entry. sun_measure_disc fills that fraction beforehand:
// the bitmap is decoded, each pixel becomes a brightness weight, and the count of bright pixels
// becomes a radius. Among the fractions, -1 means the bitmap could not be read and 0 means no disc
// was found; both end as 0, a sun without angular size.
float Sun_angular_size_override = -1.0f;

namespace {

constexpr float Pi = 3.14159265358979f;

float degrees_to_radians(float degrees)
{
	return degrees * Pi / 180.0f;
}

} // namespace

float sun_disc_tangent_from_diameter(float degrees)
{
	// The angle is a full diameter, so it is halved before the tangent: 90 degrees gives tan(45) =
	// 1.
	return std::tan(degrees_to_radians(degrees) / 2.0f);
}

float sun_disc_tangent_from_fraction(float fraction, float scale_x)
{
	if (fraction <= 0.0f) {
		return 0.0f;
	}
	// The product is used directly as a tangent, so the largest allowed diameter is turned into a
	// tangent too before the two are compared.
	return std::min(SUN_QUAD_RADIUS * scale_x * fraction * Sun_derived_size_calibration,
	                sun_disc_tangent_from_diameter(Sun_derived_max_diameter));
}

float sun_explicit_angular_size(const starfield_bitmap* sbm, float mission_angular_size)
{
	// The first size that is set wins: the global override, then the mission's, then the bitmap
	// entry's. Zero counts as set and gives a point-like sun; only negative values fall through.
	if (Sun_angular_size_override >= 0.0f) {
		return Sun_angular_size_override;
	}
	if (mission_angular_size >= 0.0f) {
		return mission_angular_size;
	}
	if (sbm != nullptr && sbm->angular_size >= 0.0f) {
		return sbm->angular_size;
	}
	return -1.0f;
}

float sun_angular_radius_tangent(const starfield_bitmap* sbm, float scale_x, float mission_angular_size)
{
	const float explicit_size = sun_explicit_angular_size(sbm, mission_angular_size);
	if (explicit_size >= 0.0f) {
		return sun_disc_tangent_from_diameter(explicit_size);
	}
	// A negative fraction or a null entry is taken as 0, which the callee turns into tangent 0.
	return sun_disc_tangent_from_fraction(sbm != nullptr ? std::max(sbm->disc_fraction, 0.0f) : 0.0f, scale_x);
}

bool sun_disc_build_weights(const ubyte* pixels, int width, int height, int bytes_per_pixel, bool has_alpha,
                            TQX_vector<ubyte>& out_weights)
{
	Assertion(pixels != nullptr, "sun_disc_build_weights() called with no pixel data!");
	Assertion(bytes_per_pixel == 3 || bytes_per_pixel == 4,
	          "sun_disc_build_weights() only handles BGR and BGRA, got %d bytes per pixel!", bytes_per_pixel);
	// Cleared before the checks, so a refused call leaves an empty vector; sun_disc_measure_bitmap
	// relies on that instead of the return value.
	out_weights.clear();
	if (pixels == nullptr || (bytes_per_pixel != 3 && bytes_per_pixel != 4) || width <= 0 || height <= 0) {
		return false;
	}
	const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
	out_weights.resize(count);
	const bool use_alpha = has_alpha && bytes_per_pixel == 4;
	for (size_t i = 0; i < count; ++i) {
		const ubyte* p = pixels + i * static_cast<size_t>(bytes_per_pixel);
		// The largest of the three colour bytes serves as brightness, so their order does not
		// matter.
		int weight = std::max({p[0], p[1], p[2]});
		if (use_alpha) {
			// Transparency dims the weight: brightness 200 with alpha 128 gives 25600 / 255 = 100.
			// The result stays within a byte.
			weight = weight * p[3] / 255;
		}
		out_weights[i] = static_cast<ubyte>(weight);
	}
	return true;
}

bool sun_disc_build_weights_16(const ubyte* pixels, int width, int height, bool has_alpha,
                               TQX_vector<ubyte>& out_weights)
{
	Assertion(pixels != nullptr, "sun_disc_build_weights_16() called with no pixel data!");
	out_weights.clear();
	if (pixels == nullptr || width <= 0 || height <= 0) {
		return false;
	}
	const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
	out_weights.resize(count);
	// The texture pixel format has to be selected while bm_get_components unpacks the 16-bit
	// pixels; the screen format is selected again after the loop, so a return added between the
	// two must restore it.
	BM_SELECT_TEX_FORMAT();
	for (size_t i = 0; i < count; ++i) {
		ubyte r = 0, g = 0, b = 0, a = 0;
		bm_get_components(pixels + i * 2, &r, &g, &b, &a);
		// Alpha only switches a pixel off here: at 0 the weight is 0, otherwise the brightness is
		// kept unscaled.
		out_weights[i] = has_alpha && a == 0 ? 0 : std::max({r, g, b});
	}
	BM_SELECT_SCREEN_FORMAT();
	return true;
}

float sun_disc_fraction_from_weights(const TQX_vector<ubyte>& weights, int width, int height)
{
	if (weights.empty() || width <= 0 || height <= 0) {
		return 0.0f;
	}
	const int peak = *std::max_element(weights.begin(), weights.end());
	if (peak < SUN_DISC_MIN_PEAK_WEIGHT) {
		return 0.0f;
	}
	// The cutoff follows the brightest pixel, so a dim sun is measured by its own peak. Rounding
	// up keeps the integer comparison equal to comparing with the exact product.
	const int cutoff = static_cast<int>(std::ceil(static_cast<float>(peak) * SUN_DISC_THRESHOLD));
	const auto n = std::count_if(weights.begin(), weights.end(), [cutoff](ubyte w) { return w >= cutoff; });
	if (n == 0) {
		return 0.0f;
	}
	// The radius is that of a circle with the same area as the bright pixels, wherever they lie.
	// In a 64x64 bitmap, 804 bright pixels give a radius of about 16, and 16 / 32 = 0.5. A fully
	// bright square would give about 1.13 and is capped at 1.
	const float radius = std::sqrt(static_cast<float>(n) / Pi);
	return std::min(radius / (0.5f * static_cast<float>(std::min(width, height))), 1.0f);
}

float sun_disc_measure_bitmap(int handle)
{
	if (handle < 0) {
		return -1.0f;
	}
	const bool has_alpha = bm_has_alpha_channel(handle);
	TQX_vector<ubyte> weights;
	int width = 0;
	int height = 0;
	// Compressed bitmaps are decompressed from their file to four bytes per pixel; others are
	// locked and read in whatever depth the lock delivers.
	if (bm_is_compressed(handle)) {
		const char* file = bm_get_filename(handle);
		if (file == nullptr || file[0] == '\0') {
			return -1.0f;
		}
		std::vector<ubyte> pixels;
		if (dds_decompress_top_mip_bgra(file, -1, &width, &height, pixels) != 0 || pixels.empty()) {
			return -1.0f;
		}
		sun_disc_build_weights(pixels.data(), width, height, 4, has_alpha, weights);
	} else {
		const bitmap* bmp = bm_lock(handle, 32, 2);
		if (bmp == nullptr || bmp->data == 0) {
			if (bmp != nullptr) {
				bm_unlock(handle);
			}
			return -1.0f;
		}
		width = bmp->w;
		height = bmp->h;
		const auto* pixels = reinterpret_cast<const ubyte*>(bmp->data);
		switch (bmp->bpp) {
		case 32:
			sun_disc_build_weights(pixels, width, height, 4, has_alpha, weights);
			break;
		case 24:
			sun_disc_build_weights(pixels, width, height, 3, false, weights);
			break;
		case 16:
			sun_disc_build_weights_16(pixels, width, height, has_alpha, weights);
			break;
		// Another depth leaves the weights empty, which is reported below as unreadable.
		default:
			break;
		}
		// The weights are a copy, so the pixels can be given back before the fraction is worked
		// out.
		bm_unlock(handle);
		bm_unload_fast(handle);
	}
	if (weights.empty()) {
		return -1.0f;
	}
	return sun_disc_fraction_from_weights(weights, width, height);
}

void sun_measure_disc(starfield_bitmap* sbm)
{
	sbm->disc_fraction = 0.0f;
	// Measuring is skipped when shadows are disabled or the entry has an explicit size, and the
	// fraction stays 0. The entry itself must not be null.
	if (sbm->bitmap_id < 0 || Shadow_quality == ShadowQuality::Disabled || sbm->angular_size >= 0.0f) {
		return;
	}
	const float fraction = sun_disc_measure_bitmap(sbm->bitmap_id);
	if (fraction < 0.0f) {
		mprintf(("Sun '%s': could not read the bitmap to measure it, using hard shadows\n", sbm->filename));
	} else if (fraction == 0.0f) {
		mprintf(("Sun '%s': no drawn disc, using hard shadows\n", sbm->filename));
	} else {
		// Only for the log: the tangent is turned back into a full diameter, so 0.01 prints as
		// about 1.15 degrees.
		const float degrees = 2.0f * std::atan(sun_disc_tangent_from_fraction(fraction, 1.0f)) * 180.0f / Pi;
		mprintf(("Sun '%s': measured disc fraction %.3f (%.2f degrees at +Scale: 1.0)\n", sbm->filename, fraction,
		         degrees));
	}
	sbm->disc_fraction = fraction > 0.0f ? fraction : 0.0f;
}
