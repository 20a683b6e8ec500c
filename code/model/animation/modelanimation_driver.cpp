/*
 * Turns parsed words into callables that read a live number for a model instance, such as a speed,
 * an angle or an energy share, and into the animation member which that number drives. The source
 * parsers are layered: the ship parser tries the object parser first, and that one tries the
 * generic parser, so each wider one also accepts the words of the narrower. Most words map to
 * plain functions through a table, while Random builds a closure that keeps state between calls.
 */
#include <memory>
#include <random>
#include <unordered_map>

#include "globalincs/pstypes.h"
#include "hud/hudets.h"
#include "math/curve.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "utils/Random.h"

namespace animation {

// An objnum of -2 stands for the current player's object, looked up on each call so that a change
// of object is followed. Other values pass through unchanged, negative ones included, so the
// caller must check the range.
int get_pmi_objnum(const polymodel_instance* pmi)
{
	if (pmi->objnum == -2) {
		return Player != nullptr ? Player->objnum : -1;
	}
	return pmi->objnum;
}

namespace {

using Source = ModelAnimationPropertyDriverSource;

// The object and ship sources need an object; an instance without one reads as 0 rather than
// touching a stray slot.
const object* driver_object(const polymodel_instance* pmi)
{
	const int objnum = get_pmi_objnum(pmi);
	Assertion(objnum >= 0 && objnum < MAX_OBJECTS, "Invalid object used in animation property driver!");
	// Repeats the asserted test, so that a build with the assertion compiled out still does not
	// index outside Objects.
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	return &Objects[objnum];
}

// With the member pointer as a template argument, each use becomes a plain function that fits
// SourceWord. The instance is ignored: whatever the model, the value comes from the local player's
// controls.
template <float control_info::*member>
float get_player_ci_property(polymodel_instance*)
{
	return Player != nullptr ? Player->ci.*member : 0.0f;
}

template <float physics_info::*member>
float get_object_subproperty_float(polymodel_instance* pmi)
{
	const object* objp = driver_object(pmi);
	return objp != nullptr ? objp->phys_info.*member : 0.0f;
}

template <float angles::*member>
float get_object_matrix_angle(polymodel_instance* pmi)
{
	const object* objp = driver_object(pmi);
	if (objp == nullptr) {
		return 0.0f;
	}
	angles a;
	vm_extract_angles_matrix(&a, &objp->orient);
	return a.*member;
}

template <int ship::*index>
float get_ship_ets_property(polymodel_instance* pmi)
{
	const object* objp = driver_object(pmi);
	if (objp == nullptr) {
		return 0.0f;
	}
	Assertion(objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS,
	          "Non-ship object used in ship animation property driver!");
	if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return 0.0f;
	}
	// The ship member holds an index into Energy_levels, not an amount, so it is range-checked
	// before the lookup.
	const int level = Ships[objp->instance].*index;
	if (level < 0 || level >= NUM_ENERGY_LEVELS) {
		return 0.0f;
	}
	return ets_power_factor(objp, false) * Energy_levels[level];
}

// Seeded once when parsed; an object's value is the first output of a generator seeded with the
// seed and the object, so an object keeps its value and two objects differ. Seeding a generator
// costs more than the rest of a frame's driving, so each object's value is kept once drawn.
Source random_source(float min, float max)
{
	const auto seed = static_cast<std::uint32_t>(util::Random::next());
	auto drawn = std::make_shared<std::unordered_map<int, float>>();
	// The map sits behind a shared pointer because a lambda's own captures are const while it
	// runs, and so that copies of the source fill one cache.
	return [seed, min, max, drawn](polymodel_instance* pmi) {
		const auto known = drawn->find(pmi->objnum);
		if (known != drawn->end()) {
			return known->second;
		}
		std::mt19937 gen(seed ^ static_cast<std::uint32_t>(pmi->objnum));
		// The quotient lies between 0 and 1: with min 2 and max 6, a draw halfway up the
		// generator's range gives 0.5 * 4 + 2 = 4.
		const float value = static_cast<float>(gen()) / 4294967295.0f * (max - min) + min;
		drawn->emplace(pmi->objnum, value);
		return value;
	};
}

struct SourceWord {
	const char* word;
	float (*source)(polymodel_instance*);
};

Source match_word(const SourceWord* words, size_t count)
{
	for (size_t i = 0; i < count; ++i) {
		// A word is consumed only when it matches, so failed tries leave the text in place for the
		// next entry or parser.
		if (optional_string(words[i].word)) {
			return words[i].source;
		}
	}
	// An empty source converts to false, which is how the layered parsers know to go on with their
	// own words.
	return {};
}

} // namespace

ModelAnimationPropertyDriverSource parse_generic_property_driver_source()
{
	if (optional_string("Random")) {
		float min = 0.0f, max = 0.0f;
		stuff_float(&min);
		stuff_float(&max);
		return random_source(min, max);
	}
	static const SourceWord words[] = {
	    {"ControlAccelForward", get_player_ci_property<&control_info::forward>},
	    {"ControlAccelLateral", get_player_ci_property<&control_info::sideways>},
	    {"ControlAccelVertical", get_player_ci_property<&control_info::vertical>},
	    {"ControlRotationPitch", get_player_ci_property<&control_info::pitch>},
	    {"ControlRotationBank", get_player_ci_property<&control_info::bank>},
	    {"ControlRotationHeading", get_player_ci_property<&control_info::heading>},
	};
	return match_word(words, std::size(words));
}

ModelAnimationPropertyDriverSource parse_object_property_driver_source()
{
	if (auto source = parse_generic_property_driver_source()) {
		return source;
	}
	// "SpeedForward" first: "Speed" is its beginning.
	static const SourceWord words[] = {
	    {"SpeedForward", get_object_subproperty_float<&physics_info::fspeed>},
	    {"Speed", get_object_subproperty_float<&physics_info::speed>},
	    {"Pitch", get_object_matrix_angle<&angles::p>},
	    {"Bank", get_object_matrix_angle<&angles::b>},
	    {"Heading", get_object_matrix_angle<&angles::h>},
	};
	return match_word(words, std::size(words));
}

ModelAnimationPropertyDriverSource parse_ship_property_driver_source()
{
	if (auto source = parse_object_property_driver_source()) {
		return source;
	}
	static const SourceWord words[] = {
	    {"ETSShield", get_ship_ets_property<&ship::shield_recharge_index>},
	    {"ETSEngine", get_ship_ets_property<&ship::engine_recharge_index>},
	    {"ETSWeapons", get_ship_ets_property<&ship::weapon_recharge_index>},
	};
	return match_word(words, std::size(words));
}

// Gives pointers to members rather than to values, so one parsed target can serve many instances.
// Time comes with duration as its companion, speed has none, and if neither word follows both
// pointers are null.
ModelAnimationPropertyDriverTarget parse_property_driver_target()
{
	using D = ModelAnimation::instance_data;
	if (optional_string("Speed")) {
		return {&D::speed, nullptr};
	}
	if (optional_string("Time")) {
		return {&D::time, &D::duration};
	}
	return {nullptr, nullptr};
}

} // namespace animation
