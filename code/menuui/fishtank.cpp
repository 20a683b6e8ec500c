/*
 * Keeps up to MAX_FISH animated fish swimming across the main hall. fishtank_start checks that
 * both animations load and creates the first fish, fishtank_process moves, draws and recycles them
 * each frame, and fishtank_stop unloads them. Fish_inited gates it all: start does nothing while
 * it is set, the other two and fish_generate do nothing while it is clear. An entry of All_fish
 * with swimming false is free, and fish_generate fills the first such entry.
 */
#include "menuui/fishtank.h"

#include "vantor2/vantor2.h"
#include "graphics/2d.h"
#include "math/floating.h"
#include "utils/Random.h"

TQX_vector<fish> All_fish;
int Fish_inited = 0;

namespace {

TQX_string Fish_left_anim_name;
TQX_string Fish_right_anim_name;

bool fish_anim_loads(const TQX_string& name)
{
	generic_anim test;
	generic_anim_init(&test, name);
	const bool ok = generic_anim_stream(&test) == 0;
	if (ok) {
		generic_anim_unload(&test);
	}
	return ok;
}

void add_fish()
{
	All_fish.emplace_back();
	fish_generate();
}

} // namespace

void fish_generate()
{
	if (!Fish_inited) {
		return;
	}
	fish* f = nullptr;
	for (fish& candidate : All_fish) {
		if (!candidate.swimming) {
			f = &candidate;
			break;
		}
	}
	if (f == nullptr) {
		return;
	}
	f->left = frand() >= 0.5f;
	f->swimming = true;
	generic_anim_init(&f->anim, f->left ? Fish_left_anim_name : Fish_right_anim_name);
	if (generic_anim_stream(&f->anim) != 0) {
		f->swimming = false;
		generic_anim_init(&f->anim);
		return;
	}
	f->scale = frand_range(0.5f, 1.0f);
	const float w = static_cast<float>(gr_screen.max_w_unscaled_zoomed);
	const float h = static_cast<float>(gr_screen.max_h_unscaled_zoomed);
	// Starts at or just outside the edge it swims from: with a width of 1024 a left-going fish
	// begins between 1024 and 1074, and an 80 wide right-going one between -130 and -80.
	f->x = f->left ? w + frand_range(0.0f, 50.0f) : frand_range(0.0f, -50.0f) - static_cast<float>(f->anim.width);
	f->y = frand_range(-40.0f, h + 40.0f);
	f->x_speed = f->left ? frand_range(-1.0f, -15.0f) : frand_range(1.0f, 15.0f);
	f->y_speed = frand() < 0.5f ? frand_range(1.0f, 4.0f) : frand_range(-1.0f, -4.0f);
	// 786, not 768: the drift has always been scaled so.
	f->y_speed *= static_cast<float>(gr_screen.max_h) / 786.0f;
	f->x_speed *= static_cast<float>(gr_screen.max_w) / 1024.0f;
	f->onscreen = false;
}

void fish_flush(fish* f)
{
	if (f == nullptr) {
		return;
	}
	if (f->anim.num_frames > 0) {
		generic_anim_unload(&f->anim);
	}
	f->swimming = false;
}

// Raises or lowers the speed at even odds, but does not slow a magnitude under 5 times multiplier
// or raise one over 20 times. The limit is tested before the change: with multiplier 1 and
// increase 1.7, 17 becomes 28.9, and then no further increase applies.
void fishtank_change_speed(float& speed, float increase, float decrease, float multiplier)
{
	float factor = frand() < 0.5f ? increase : decrease;
	if (speed > 0.0f) {
		if ((speed < 5.0f * multiplier && factor == decrease) || (speed > 20.0f * multiplier && factor == increase)) {
			factor = 1.0f;
		}
	} else if ((speed > -5.0f * multiplier && factor == decrease) ||
	           (speed < -20.0f * multiplier && factor == increase)) {
		factor = 1.0f;
	}
	speed *= factor;
}

void fishtank_start(const char* f_left, const char* f_right)
{
	if (Fish_inited) {
		return;
	}
	Fish_left_anim_name = f_left != nullptr ? f_left : "";
	Fish_right_anim_name = f_right != nullptr ? f_right : "";
	for (const TQX_string* name : {&Fish_left_anim_name, &Fish_right_anim_name}) {
		if (!fish_anim_loads(*name)) {
			Warning(LOCATION, "Could not load fish tank animation %s", name->c_str());
			return;
		}
	}
	TQX_vector<fish>().swap(All_fish);
	// Set before the loop because fish_generate returns without doing anything while it is 0.
	Fish_inited = 1;
	const int n = util::Random::next(1, MAX_FISH);
	for (int i = 0; i < n; ++i) {
		add_fish();
	}
}

void fishtank_process()
{
	if (!Fish_inited) {
		return;
	}
	// A chance per frame, not per second. It comes before the loop since adding to All_fish can
	// move the fish that f refers to.
	if (All_fish.size() < MAX_FISH && frand() < 0.0005f) {
		add_fish();
	}
	const float w = static_cast<float>(gr_screen.max_w_unscaled_zoomed);
	const float h = static_cast<float>(gr_screen.max_h_unscaled_zoomed);
	for (size_t i = 0; i < All_fish.size();) {
		fish& f = All_fish[i];
		if (!f.swimming) {
			++i;
			continue;
		}
		if (frand() < 0.001f) {
			f.y_speed = -f.y_speed;
		}
		if (frand() < 0.001f) {
			if (frand() < 0.5f) {
				fishtank_change_speed(f.x_speed, 1.7f, 0.5f, static_cast<float>(gr_screen.max_w) / 1024.0f);
			} else {
				fishtank_change_speed(f.y_speed, 1.1f, 0.9f, static_cast<float>(gr_screen.max_h) / 786.0f);
			}
		}
		f.x += f.x_speed * flFrametime;
		f.y += f.y_speed * flFrametime;
		const bool onscreen = f.x < w && f.x + static_cast<float>(f.anim.width) >= 0.0f && f.y < h &&
		                      f.y + static_cast<float>(f.anim.height) >= 0.0f;
		// A fish not yet seen is still on its way in, so being off the screen does not remove it.
		if (!f.onscreen || onscreen) {
			f.onscreen = onscreen;
			if (onscreen) {
				generic_anim_render(&f.anim, flFrametime, static_cast<int>(f.x), static_cast<int>(f.y), false,
				                    nullptr, f.scale);
			}
			++i;
			continue;
		}
		// It has swum off the screen.
		if (frand() < 0.3f) {
			// The entry is erased and i stays, because the next fish has moved into that index.
			// Otherwise the entry is freed and a new fish generated.
			fish_flush(&f);
			All_fish.erase(All_fish.begin() + static_cast<std::ptrdiff_t>(i));
			continue;
		}
		fish_flush(&f);
		fish_generate();
		++i;
	}
}

void fishtank_stop()
{
	if (!Fish_inited) {
		return;
	}
	for (fish& f : All_fish) {
		fish_flush(&f);
	}
	TQX_vector<fish>().swap(All_fish);
	Fish_inited = 0;
}
