#include "weapon/beam.h"

#include "io/timer.h"
#include "weapon/weapon.h"

static const weapon_info* beam_class(const beam* b)
{
	return b->weapon_info_index < 0 ? nullptr : &Weapon_info[b->weapon_info_index];
}

// The fraction of a phase of duration_ms that has passed, from the stamp at which it ends.
static float beam_phase_pct(int end_stamp, int duration_ms)
{
	if (end_stamp <= 0 || duration_ms <= 0) {
		return 0.0f;
	}
	return (duration_ms - timestamp_until(end_stamp)) / static_cast<float>(duration_ms);
}

float beam_get_warmup_lifetime_pct(const beam* b)
{
	const weapon_info* wip = beam_class(b);
	return wip == nullptr ? 0.0f : beam_phase_pct(b->warmup_stamp, wip->b_info.beam_warmup);
}

float beam_get_warmdown_lifetime_pct(const beam* b)
{
	const weapon_info* wip = beam_class(b);
	return wip == nullptr ? 0.0f : beam_phase_pct(b->warmdown_stamp, wip->b_info.beam_warmdown);
}

float beam_get_warmdown_age(const beam* b)
{
	if (b->warmdown_stamp <= 0) {
		return 0.0f;
	}
	return timestamp_since(b->warmdown_stamp) / 1000.0f;
}
