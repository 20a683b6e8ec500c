#pragma once

// The gauge factory, shared by the loaders of every gauge type: making a gauge of its class, reading
// the keys every gauge entry shares, and handing the gauge to the default list or to ship classes.
// Only the gauge table's loaders (and their tests) use it.

#include <type_traits>
#include <utility>

#include "hud/hudparse.h"

// Owns a gauge of class T from its creation until a list takes it; an abandoned entry's gauge dies
// with the wrapper.
template <typename T>
struct new_gauge {
	TQX_polymorphic<HudGauge> gauge;

	explicit new_gauge(TQX_polymorphic<HudGauge>&& g) : gauge(std::move(g)) {}

	// A gauge of a derived class passed on as its base (the polygon radar as a standard radar).
	template <typename U>
		requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
	new_gauge(new_gauge<U>&& other) : gauge(std::move(other.gauge))
	{
	}

	new_gauge(new_gauge&&) noexcept = default;
	new_gauge& operator=(new_gauge&&) noexcept = default;
	new_gauge(const new_gauge&) = delete;
	new_gauge& operator=(const new_gauge&) = delete;

	T* operator->() const { return static_cast<T*>(gauge.get()); }
};

template <typename T, typename... Args>
new_gauge<T> gauge_create(Args&&... args)
{
	return new_gauge<T>(TQX_polymorphic<HudGauge>::make<T>(std::forward<Args>(args)...));
}

// What the common keys give beyond the settings record; lives for one entry.
struct gauge_common_values {
	int rgb[3] = {255, 255, 255};
	bool lock_color = false;
	char display_name[32] = {};
	int display_offset[2] = {0, 0};
	int display_size[2] = {0, 0};
	int canvas_size[2] = {0, 0};
	bool visible_in_config = true;
};

// The common keys of the entry at the parse position, in their fixed order, into settings and values.
void gauge_read_common(gauge_settings* settings, gauge_common_values* values);
// The common settings onto a new gauge, in the setters' fixed order.
void gauge_apply_common(HudGauge* gauge, const gauge_settings* settings, const gauge_common_values* values);
// Moves the gauge into the default list, or appends one copy to every listed ship class's list.
void gauge_hand_over(const gauge_settings* settings, TQX_polymorphic<HudGauge>& gauge);
// Stereo headset output: every gauge then follows the reticle. Tests force it on.
bool hud_gauges_stereo_requested();
void hud_gauges_force_stereo(bool on);

template <typename T, typename... Args>
new_gauge<T> gauge_load_common(gauge_settings* settings, Args&&... args)
{
	gauge_common_values values;
	gauge_read_common(settings, &values);
	new_gauge<T> gauge = gauge_create<T>(std::forward<Args>(args)...);
	gauge_apply_common(gauge.gauge.get(), settings, &values);
	return gauge;
}

template <typename T>
void gauge_assign_common(const gauge_settings* settings, new_gauge<T>&& gauge)
{
	new_gauge<T> held = std::move(gauge);
	gauge_hand_over(settings, held.gauge);
}
