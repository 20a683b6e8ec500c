// Reading the particle tables ("*-part.tbm"), in the current syntax and in the older one chosen by
// a "$Type:" line, into registered effect lists.

#include <cfloat>

#include "cfile/cfile.h"
#include "math/curve.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"

namespace particle {

namespace {

// The values double as indexes into Legacy_type_names, so both must keep the same order. Invalid
// stands for a missing "$Type:" line as well as for an unknown type word.
enum class ParticleEffectLegacyType : int { Invalid = -1, Single, Composite, Cone, Sphere, Volume };

const char* const Legacy_type_names[] = {"Single", "Composite", "Cone", "Sphere", "Volume"};

// Dividing by 2.1 keeps the width of the symmetric range finite: Range_max minus -Range_max is
// about 0.95 times FLT_MAX. With plain FLT_MAX as the limit the width would overflow to infinity,
// which a uniform float distribution does not allow.
constexpr float Range_max = FLT_MAX / 2.1f;

::util::ParsedRandomFloatRange range()
{
	return ::util::ParsedRandomFloatRange::parseRandomRange(-Range_max, Range_max);
}

::util::ParsedRandomFloatRange positive_range()
{
	// Durations and delays use this one, since a negative time makes no sense for them.
	return ::util::ParsedRandomFloatRange::parseRandomRange(0.0f, Range_max);
}

TQX_string rest_of_line()
{
	TQX_string text;
	stuff_string(text, STRING_TYPE_NAME);
	return text;
}

// The bitmap range holds indexes into the list with both ends included, so three animations give 0
// to 2.
void parseBitmaps(ParticleEffect& effect)
{
	required_string("+Filename:");
	effect.m_bitmap_list = internal::parseAnimationList(true);
	// Leaving here matters: size() is unsigned, and subtracting 1 from 0 would wrap to a huge
	// upper index.
	if (effect.m_bitmap_list.empty()) {
		error_display(1, "No bitmap defined for particle effect!");
		return;
	}
	effect.m_bitmap_range = ::util::UniformRange<size_t>(0, effect.m_bitmap_list.size() - 1);
}

// A missing key or an unknown word leaves the rotation type as it was; the unknown word is also
// reported.
void parseRotation(ParticleEffect& effect, const char* key)
{
	if (!optional_string(key)) {
		return;
	}
	char word[32];
	stuff_string(word, STRING_TYPE_NAME, sizeof(word));
	if (!stricmp(word, "DEFAULT")) {
		effect.m_rotation_type = ParticleEffect::RotationType::DEFAULT;
	} else if (!stricmp(word, "RANDOM")) {
		effect.m_rotation_type = ParticleEffect::RotationType::RANDOM;
	} else if (!stricmp(word, "SCREEN_ALIGNED") || !stricmp(word, "SCREEN-ALIGNED") ||
	           !stricmp(word, "SCREEN ALIGNED")) {
		effect.m_rotation_type = ParticleEffect::RotationType::SCREEN_ALIGNED;
	} else {
		error_display(0, "Rotation Type %s not supported", word);
	}
}

// The two keys exclude each other, and the direct one is tried first. Both fill m_radius, and only
// m_parentScale tells later code that the number is a factor of the parent's radius. The caller
// passes the keys and the message because the two syntaxes name them differently.
void parseRadius(ParticleEffect& effect, const char* key, const char* parentKey, const char* missing)
{
	if (optional_string(key)) {
		effect.m_radius = range();
	} else if (optional_string(parentKey)) {
		effect.m_radius = range();
		effect.m_parentScale = true;
	} else {
		error_display(1, "%s", missing);
	}
}

void parseLifetime(ParticleEffect& effect)
{
	if (optional_string("+Lifetime:")) {
		// The comparison below looks at the raw text at Mp, so the blanks after the colon must be
		// gone first.
		ignore_white_space();
		if (!strnicmp(Mp, "<none>", 6)) {
			Mp += 6;
			effect.m_hasLifetime = false;
		} else {
			effect.m_lifetime = range();
			effect.m_hasLifetime = true;
		}
	} else if (optional_string("+Parent Lifetime Factor:")) {
		// The number is a factor here, not a time in its own right; m_parentLifetime marks the
		// difference.
		effect.m_lifetime = range();
		effect.m_hasLifetime = true;
		effect.m_parentLifetime = true;
	}
}

void parseParenting(ParticleEffect& effect)
{
	if (optional_string("+Remain local to parent:")) {
		stuff_boolean(&effect.m_parent_local);
	}
	if (optional_string("+Intransitive parenting:")) {
		bool intransitive = false;
		stuff_boolean(&intransitive);
		// The table asks for the opposite of what the field stores, so "+Intransitive parenting:
		// YES" gives false. Without the line the field keeps its default.
		effect.m_parent_is_transitive = !intransitive;
	}
}

// Reads the duration, delay and rate in that order. Only the name of the rate key differs between
// the two syntaxes.
void parseTiming(ParticleEffect& effect, const char* rateKey)
{
	if (optional_string("+Duration:")) {
		ignore_white_space();
		if (!strnicmp(Mp, "ONETIME", 7)) {
			Mp += 7;
			effect.m_duration = ParticleEffect::Duration::ONETIME;
		} else if (!strnicmp(Mp, "Always", 6)) {
			Mp += 6;
			effect.m_duration = ParticleEffect::Duration::ALWAYS;
		} else {
			// Anything that is neither of the two words is taken as a number or range, so new
			// keywords must be tested before this branch.
			effect.m_duration = ParticleEffect::Duration::RANGE;
			effect.m_durationRange = positive_range();
		}
	}
	if (optional_string("+Delay:")) {
		effect.m_delayRange = positive_range();
	}
	if (optional_string(rateKey)) {
		effect.m_particlesPerSecond = range();
		// The lower end decides: a range from 0 to 50 is disabled as a whole, because a rate near
		// 0 would mean an almost endless delay. The warning has to come before the assignment, as
		// it prints the old minimum.
		if (effect.m_particlesPerSecond.min() < 0.001f) {
			error_display(0, "Invalid effects per second minimum %f. Setting was disabled.",
			              effect.m_particlesPerSecond.min());
			effect.m_particlesPerSecond = ::util::UniformFloatRange(-1.0f);
		} else if (effect.m_particlesPerSecond.max() > 1000.0f) {
			// The range itself is kept. The limit takes effect in ParticleSource::process, which
			// never uses a delay below 0.001 seconds.
			error_display(0,
			              "Effects per second maximum %f is above 1000. Delay between effects will be clamped to 1 "
			              "millisecond.",
			              effect.m_particlesPerSecond.max());
		}
	}
}

// Several words share one meaning: "Incoming" equals "Aligned" and "HitNormal" equals "Normal". An
// unknown word warns and leaves the direction unchanged.
void parseDirection(ParticleEffect& effect)
{
	if (!optional_string("+Direction:")) {
		return;
	}
	const TQX_string word = rest_of_line();
	if (!stricmp(word.c_str(), "Incoming") || !stricmp(word.c_str(), "Aligned")) {
		effect.m_direction = ParticleEffect::ShapeDirection::ALIGNED;
	} else if (!stricmp(word.c_str(), "Normal") || !stricmp(word.c_str(), "HitNormal")) {
		effect.m_direction = ParticleEffect::ShapeDirection::HIT_NORMAL;
	} else if (!stricmp(word.c_str(), "Reflected")) {
		effect.m_direction = ParticleEffect::ShapeDirection::REFLECTED;
	} else if (!stricmp(word.c_str(), "Reverse")) {
		effect.m_direction = ParticleEffect::ShapeDirection::REVERSE;
	} else {
		error_display(0, "Unknown direction name '%s'!", word.c_str());
	}
}

// The plain and the absolute key both write m_vel_inherit, so at most one of them is read; the
// flag records which. The last key is independent of that choice.
void parseVelocityInherit(ParticleEffect& effect, const char* key)
{
	if (optional_string(key)) {
		effect.m_vel_inherit = range();
	} else if (optional_string("+Absolute Velocity Inherit:")) {
		effect.m_vel_inherit = range();
		effect.m_vel_inherit_absolute = true;
	}
	if (optional_string("+Ignore Velocity Inherit If Parented:")) {
		stuff_boolean(&effect.m_ignore_velocity_inherit_if_has_parent);
	}
}

// Chooses the volume class by keyword and lets the new object read its own options. Returns null
// when no keyword matched, which leaves the effect without that volume.
std::shared_ptr<ParticleVolume> parseVolume()
{
	// The position in this list is the case number below, so a new volume needs an entry here, one
	// more argument in the call, a higher count and a case of its own.
	const char* const words[] = {"Spheroid", "Cone", "Ring", "Point", "ModelSurface"};
	const int which = required_string_one_of(5, words[0], words[1], words[2], words[3], words[4]);
	std::shared_ptr<ParticleVolume> volume;
	switch (which) {
	case 0:
		volume = std::make_shared<SpheroidVolume>();
		break;
	case 1:
		volume = std::make_shared<ConeVolume>();
		break;
	case 2:
		volume = std::make_shared<RingVolume>();
		break;
	case 3:
		volume = std::make_shared<PointVolume>();
		break;
	case 4:
		volume = std::make_shared<ModelSurfaceVolume>();
		break;
	default:
		error_display(0, "Invalid volume type specified!");
		// Must return before words[which] is used, since the index may lie outside the list.
		return nullptr;
	}
	// The lookup above only finds the keyword; this call moves past it, so that parse() starts at
	// the volume's own options.
	required_string(words[which]);
	volume->parse();
	return volume;
}

// The whole rest of the line is the expression. If it does not compile, the error is shown and
// null is returned, so the effect is read on without noise.
std::shared_ptr<const noise::NoiseProgram> parseNoise()
{
	const TQX_string text = rest_of_line();
	auto program = noise::NoiseProgram::compile(text);
	if (!program) {
		error_display(0, "Invalid noise expression '%s'!", text.c_str());
		return nullptr;
	}
	return std::make_shared<const noise::NoiseProgram>(*program);
}

// Declared ahead because inline effects and effect bodies call each other.
ParticleEffect constructModernEffect(const TQX_string& name, bool top_layer);

// An inline trail or death effect: one body, then its continuations; registered under its name.
ParticleEffectHandle parseInlineEffect(const char* continueKey)
{
	const TQX_string name = rest_of_line();
	TQX_vector<ParticleEffect> list;
	list.push_back(constructModernEffect(name, false));
	while (optional_string(continueKey)) {
		list.push_back(constructModernEffect(name, true));
	}
	// The list holds at least the first body, so an empty effect is never registered from here.
	return ParticleManager::get()->addEffect(std::move(list));
}

// Unlike util::parseEffect, this raises no warning of its own when the name is unknown.
ParticleEffectHandle lookup_quietly()
{
	return ParticleManager::get()->getEffectByName(rest_of_line());
}

// Builds one effect from the current syntax. Optional keys are matched only at the current place
// in the text, so the order of the calls here is the order the table must follow; moving a block
// changes the file format. top_layer decides whether this body may define trail and death effects
// inline instead of naming them.
ParticleEffect constructModernEffect(const TQX_string& name, bool top_layer)
{
	ParticleEffect effect(name);
	parseBitmaps(effect);
	if (optional_string("+Animation Reversed:")) {
		stuff_boolean(&effect.m_reverseAnimation);
	}
	parseRotation(effect, "+Bitmap Alignment:");
	parseRadius(effect, "+Radius:", "+Parent Radius Factor:", "Missing +Radius or +Parent Radius Factor");
	if (optional_string("+Length:")) {
		effect.m_length = range();
	}
	parseLifetime(effect);
	if (optional_string("+Local position scaling:")) {
		effect.m_local_position_scaling = range();
	}
	parseParenting(effect);
	if (optional_string("$Render As Decal:")) {
		stuff_boolean(&effect.m_renderAsDecal);
		if (effect.m_renderAsDecal) {
			// Relies on parseParenting having run already, because that is where m_parent_local is
			// set. The options below are still read after decal rendering is switched off, so that
			// the parser gets past them.
			if (!effect.m_parent_local) {
				error_display(0,
				              "Particle must be local to parent for decal rendering. Disabling decal rendering.");
				effect.m_renderAsDecal = false;
			}
			if (optional_string("+Orientation Mode:")) {
				const TQX_string mode = rest_of_line();
				if (stricmp(mode.c_str(), "Towards Center") != 0) {
					error_display(2, "Unexpected orientation mode");
				}
				// This is the only mode the table can choose, so it is stored even after an
				// unexpected word has been reported.
				effect.m_decalOrientationMode = ParticleEffect::DecalOrientationMode::TOWARDS_CENTER;
			}
			if (optional_string("+Emissive:")) {
				stuff_boolean(&effect.m_decalEmissive);
			}
		}
	}
	if (optional_string("$Emits Light:")) {
		using Mode = ParticleEffect::LightInformation::LightSourceMode;
		// Filled in completely before it is attached to the effect. Optional values that are
		// missing from the table keep the defaults of LightInformation.
		ParticleEffect::LightInformation light;
		required_string("+Type:");
		const int mode = required_string_one_of(4, "Point", "As Particle", "To Last Position", "Cone");
		// The order must match both the call above and the LightSourceMode values, because the
		// index is cast straight to the mode.
		const char* const modes[] = {"Point", "As Particle", "To Last Position", "Cone"};
		if (mode >= 0) {
			required_string(modes[mode]);
			light.light_source_mode = static_cast<Mode>(mode);
		}
		required_string("+Light Radius:");
		stuff_float(&light.light_radius);
		if (optional_string("+Light Source Radius:")) {
			stuff_float(&light.source_radius);
		}
		required_string("+Intensity:");
		stuff_float(&light.intensity);
		required_string("+Color:");
		stuff_float(&light.r);
		stuff_float(&light.g);
		stuff_float(&light.b);
		if (optional_string("+Cone Angle:")) {
			stuff_float(&light.cone_angle);
		}
		if (optional_string("+Cone Inner Angle:")) {
			stuff_float(&light.cone_inner_angle);
		}
		effect.m_light_source = light;
	}
	parseTiming(effect, "+Spawns per Second:");
	required_string("+Particle Count Per Spawn:");
	effect.m_particleNum = range();
	parseDirection(effect);
	if (optional_string("+Position Offset:")) {
		vec3d v;
		stuff_vec3d(&v);
		effect.m_manual_offset = v;
	}
	if (optional_string("+Velocity Offset:")) {
		vec3d v;
		stuff_vec3d(&v);
		effect.m_manual_velocity_offset = v;
	}
	if (optional_string("+Spawn Position Volume:")) {
		// A volume that could not be read arrives as null here and has already been reported by
		// parseVolume.
		effect.m_spawnVolume = parseVolume();
	}
	if (optional_string("+Spawn Position Noise:")) {
		effect.m_spawnNoise = parseNoise();
	}
	if (optional_string("+Spawn Position Noise Scale:")) {
		effect.m_position_noise_scaling = range();
	}
	if (optional_string("+Velocity Volume:")) {
		effect.m_velocityVolume = parseVolume();
	}
	if (optional_string("+Velocity Volume Scale:")) {
		effect.m_velocity_scaling = range();
	}
	if (optional_string("+Velocity Noise:")) {
		effect.m_velocityNoise = parseNoise();
	}
	if (optional_string("+Velocity Noise Scale:")) {
		effect.m_velocity_noise_scaling = range();
	}
	if (optional_string("+Velocity Direction Scale:")) {
		const TQX_string word = rest_of_line();
		// "Normal" is a second word for no scaling in this key, unlike in "+Direction:", where it
		// picks the hit normal.
		if (!stricmp(word.c_str(), "None") || !stricmp(word.c_str(), "Normal")) {
			effect.m_velocity_directional_scaling = ParticleEffect::VelocityScaling::NONE;
		} else if (!stricmp(word.c_str(), "Dot")) {
			effect.m_velocity_directional_scaling = ParticleEffect::VelocityScaling::DOT;
		} else if (!stricmp(word.c_str(), "Inverse Dot")) {
			effect.m_velocity_directional_scaling = ParticleEffect::VelocityScaling::DOT_INVERSE;
		} else {
			error_display(0, "Unknown velocity direction scaling name '%s'!", word.c_str());
		}
	}
	if (optional_string("+Velocity From Position:")) {
		effect.m_vel_inherit_from_position = range();
	} else if (optional_string("+Absolute Velocity From Position:")) {
		effect.m_vel_inherit_from_position = range();
		effect.m_vel_inherit_from_position_absolute = true;
	}
	if (optional_string("+Velocity From Orientation:")) {
		effect.m_vel_inherit_from_orientation = range();
	}
	parseVelocityInherit(effect, "+Velocity Inherit:");
	effect.parseCurves();
	// The name is looked up right away, so the effect it refers to must be registered earlier.
	// This effect is registered only after its body has been read, so it cannot find itself by
	// this name.
	if (optional_string("$Trail Effect:")) {
		effect.m_particleTrail = lookup_quietly();
	} else if (top_layer && optional_string("$Trail Inline Effect:")) {
		effect.m_particleTrail = parseInlineEffect("$Continue Trail Effect:");
	}
	if (optional_string("$Death Effect:")) {
		effect.m_deathEffect = lookup_quietly();
	} else if (top_layer && optional_string("$Death Inline Effect:")) {
		effect.m_deathEffect = parseInlineEffect("$Continue Death Effect:");
	}
	return effect;
}

// Without a "$Type:" line nothing is consumed, and the caller can go on reading the current syntax
// from the same place.
ParticleEffectLegacyType parseLegacyEffectType()
{
	if (!optional_string("$Type:")) {
		return ParticleEffectLegacyType::Invalid;
	}
	const TQX_string word = rest_of_line();
	// The bound must grow with Legacy_type_names, or a newly added type will never be found.
	for (int i = 0; i < 5; ++i) {
		if (!stricmp(word.c_str(), Legacy_type_names[i])) {
			return static_cast<ParticleEffectLegacyType>(i);
		}
	}
	error_display(0, "Unable to find \"%s\" in %s list%s", word.c_str(), "ParticleEffectLegacyType", ".\n");
	return ParticleEffectLegacyType::Invalid;
}

// Curve references of the older syntax bind Lifetime to one lifetime output.
void parseLegacyLifetimeCurve(ParticleEffect& effect, const char* key, ParticleEffect::ParticleLifetimeCurvesOutput out)
{
	if (!optional_string(key)) {
		return;
	}
	const int curve = curve_parse(" Unknown curve requested for modular curves!");
	// An unknown curve leaves the output unbound, so the effect simply runs without it.
	if (curve < 0) {
		return;
	}
	modular_curves_entry entry;
	entry.curve_idx = curve;
	effect.m_lifetime_curves.add_curve("Lifetime", out, entry);
}

// Reads the block that the four types other than Composite begin with. The keys are expected in
// exactly this order, before those of the type itself.
void parseLegacyParticleProperties(ParticleEffect& effect)
{
	parseBitmaps(effect);
	parseRadius(effect, "+Size:", "+Parent Size Factor:", "Missing +Size or +Parent Size Factor");
	if (optional_string("+Length:")) {
		effect.m_length = range();
	}
	parseLifetime(effect);
	parseLegacyLifetimeCurve(effect, "+Size over lifetime curve:",
	                         ParticleEffect::ParticleLifetimeCurvesOutput::RADIUS_MULT);
	parseLegacyLifetimeCurve(effect, "+Velocity scalar over lifetime curve:",
	                         ParticleEffect::ParticleLifetimeCurvesOutput::VELOCITY_MULT);
	parseRotation(effect, "+Rotation:");
	if (optional_string("+Offset:")) {
		vec3d v;
		stuff_vec3d(&v);
		effect.m_manual_offset = v;
	}
	if (optional_string("+Velocity Offset:")) {
		vec3d v;
		stuff_vec3d(&v);
		effect.m_manual_velocity_offset = v;
	}
	parseParenting(effect);
}

// A chance above 1 is cut to 1 after the warning has printed the original value. One at or below 0
// is reported but stored as given.
void parseLegacyCount(ParticleEffect& effect)
{
	required_string("+Number:");
	effect.m_particleNum = range();
	if (optional_string("+Chance:")) {
		float chance = 1.0f;
		stuff_float(&chance);
		if (chance <= 0.0f) {
			error_display(0, "Particle %s tried to set +Chance: %f\nChances below 0 would result in no particles.",
			              effect.m_name.c_str(), chance);
		} else if (chance > 1.0f) {
			error_display(0,
			              "Particle %s tried to set +Chance: %f\nChances above 1 are ignored, please use +Number: "
			              "(min,max) to spawn multiple particles.",
			              effect.m_name.c_str(), chance);
			chance = 1.0f;
		}
		effect.m_particleChance = chance;
	}
}

// Declared ahead because trails and composite children can contain whole effects of the older
// syntax.
TQX_vector<ParticleEffect> constructLegacyEffect(const TQX_string& name, ParticleEffectLegacyType type);

// A trail is either defined in place after "$New Effect" and registered at once, or named and
// looked up by util::parseEffect. An inline trail without a legacy type yields an invalid handle.
ParticleEffectHandle parseLegacyTrail()
{
	if (optional_string("$New Effect")) {
		const auto type = parseLegacyEffectType();
		if (type == ParticleEffectLegacyType::Invalid) {
			error_display(0, "Legacy inline particle effect only accepts inline sub-effects with a legacy type!");
			error_display(2, "Unimplemented effect type %d encountered! Get a coder!", 255);
			return ParticleEffectHandle::invalid();
		}
		return ParticleManager::get()->addEffect(constructLegacyEffect("", type));
	}
	return util::parseEffect();
}

// Either trail place; the second of two wins.
void parseLegacyTrailPlace(ParticleEffect& effect, bool& seen)
{
	if (!optional_string("+Trail effect:")) {
		return;
	}
	if (seen) {
		error_display(0, "Found two trail effect options! Specifying '+Trail effect:' before '+Duration:' is "
		                 "deprecated since that can cause issues with conflicting effect options.");
	}
	seen = true;
	effect.m_particleTrail = parseLegacyTrail();
}

// Flattens all children into one list, so the composite becomes a single registered effect with
// several layers. A child with two layers followed by one with a single layer gives three entries.
void parseLegacyComposite(const TQX_string& name, TQX_vector<ParticleEffect>& list)
{
	while (optional_string("+Child effect:")) {
		// Only the first entry carries the composite's name. The test looks at the list, not at
		// the child count, so the name passes to the next child if the first one failed.
		const TQX_string childName = list.empty() ? name : TQX_string();
		if (optional_string("$New Effect")) {
			const auto type = parseLegacyEffectType();
			if (type == ParticleEffectLegacyType::Invalid) {
				error_display(0, "Legacy inline particle effect only accepts inline sub-effects with a legacy type!");
				error_display(2, "Unimplemented effect type %d encountered! Get a coder!", 255);
				continue;
			}
			auto children = constructLegacyEffect(childName, type);
			for (auto& child : children) {
				list.push_back(std::move(child));
			}
			continue;
		}
		const auto handle = util::parseEffect();
		if (!handle.isValid()) {
			continue;
		}
		// This refers to the manager's own storage, so no effect may be registered while the loop
		// runs. The entries are copied because the registered effect must stay as it is.
		const auto& existing = ParticleManager::get()->getEffect(handle);
		for (size_t i = 0; i < existing.size(); ++i) {
			list.push_back(existing[i]);
			list.back().m_name = i == 0 ? childName : TQX_string();
		}
	}
	if (list.empty()) {
		error_display(0, "Composite effect %s must have at least one child effect!", name.c_str());
	}
}

TQX_vector<ParticleEffect> constructLegacyEffect(const TQX_string& name, ParticleEffectLegacyType type)
{
	TQX_vector<ParticleEffect> list;
	if (type == ParticleEffectLegacyType::Composite) {
		parseLegacyComposite(name, list);
		return list;
	}

	ParticleEffect effect(name);
	// Shared by both trail places of a type, which is how the second call knows that the first one
	// already found a trail.
	bool trailSeen = false;
	switch (type) {
	case ParticleEffectLegacyType::Single:
		parseLegacyParticleProperties(effect);
		parseVelocityInherit(effect, "+Parent Velocity Factor:");
		parseTiming(effect, "+Effects per second:");
		// This type has no "+Number:" key; each spawn makes exactly one particle.
		effect.m_particleNum = ::util::UniformFloatRange(1.0f);
		break;
	case ParticleEffectLegacyType::Cone: {
		parseLegacyParticleProperties(effect);
		required_string("+Deviation:");
		float deviation = 0.0f;
		stuff_float(&deviation);
		if (deviation < 0.001f) {
			error_display(0, "A standard deviation of %f is not valid. Must be greater than 0. Defaulting to 1.",
			              deviation);
			// A normal distribution needs a deviation above zero, so a smaller value must be
			// replaced before the parameters are built.
			deviation = 1.0f;
		}
		::util::BoundedNormalDistribution::param_type params;
		// The table gives degrees and the distribution works in radians: a deviation of 1 becomes
		// about 0.01745. The limits below keep the angle within half a turn to either side.
		params.normal_parameters = std::normal_distribution<float>::param_type(0.0f, deviation * PI / 180.0f);
		params.min = -PI;
		params.max = PI;
		effect.m_velocityVolume = std::make_shared<ConeVolume>(::util::BoundedNormalFloatRange(params), 1.0f);
		effect.m_velocity_directional_scaling = ParticleEffect::VelocityScaling::DOT;
		required_string("+Velocity:");
		effect.m_velocity_scaling = range();
		parseLegacyCount(effect);
		parseDirection(effect);
		parseLegacyTrailPlace(effect, trailSeen);
		parseVelocityInherit(effect, "+Parent Velocity Factor:");
		parseTiming(effect, "+Effects per second:");
		parseLegacyTrailPlace(effect, trailSeen);
		break;
	}
	case ParticleEffectLegacyType::Sphere:
		parseLegacyParticleProperties(effect);
		// Bias, stretch and radius are all 1, which leaves the speed to the "+Velocity:" range
		// stored in m_velocity_scaling.
		effect.m_velocityVolume = std::make_shared<SpheroidVolume>(1.0f, 1.0f, 1.0f);
		required_string("+Velocity:");
		effect.m_velocity_scaling = range();
		parseLegacyCount(effect);
		parseDirection(effect);
		parseLegacyTrailPlace(effect, trailSeen);
		parseVelocityInherit(effect, "+Parent Velocity Factor:");
		parseTiming(effect, "+Effects per second:");
		parseLegacyTrailPlace(effect, trailSeen);
		break;
	case ParticleEffectLegacyType::Volume: {
		parseLegacyParticleProperties(effect);
		required_string("+Velocity:");
		// Here the velocity comes from the particle's position, not from a velocity volume, so the
		// range goes into a different field than for Cone and Sphere.
		effect.m_vel_inherit_from_position = range();
		effect.m_vel_inherit_from_position_absolute = true;
		parseLegacyCount(effect);
		// These values also replace entries that are too small: a radius of 0 is reported and
		// becomes 10, a bias or stretch of 0 becomes 1.
		float radius = 10.0f, bias = 1.0f, stretch = 1.0f;
		required_string("+Volume radius:");
		stuff_float(&radius);
		if (radius < 0.001f) {
			error_display(0, "A volume radius of %f is not valid. Must be greater than 0. Defaulting to 10.", radius);
			radius = 10.0f;
		}
		if (optional_string("+Bias:")) {
			stuff_float(&bias);
			if (bias < 0.001f) {
				error_display(0, "A volume bias value of %f is not valid. Must be greater than 0.", bias);
				bias = 1.0f;
			}
		}
		if (optional_string("+Stretch:")) {
			stuff_float(&stretch);
			if (stretch < 0.001f) {
				error_display(0, "A volume stretch value of %f is not valid. Must be greater than 0.", stretch);
				stretch = 1.0f;
			}
		}
		// Created only now because the constructor needs all three values after they have been
		// checked.
		effect.m_spawnVolume = std::make_shared<SpheroidVolume>(bias, stretch, radius);
		parseVelocityInherit(effect, "+Parent Velocity Factor:");
		parseTiming(effect, "+Effects per second:");
		break;
	}
	default:
		error_display(2, "Unimplemented effect type %d encountered! Get a coder!", static_cast<int>(type));
		return list;
	}
	list.push_back(std::move(effect));
	return list;
}

} // namespace

namespace ParticleParse {

// Reads one table and registers each effect as soon as it is complete. A parse error ends this
// file with a log line, but the effects registered before it remain.
void parseCallback(const char* fileName)
{
	try {
		read_file_text(fileName, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Particle Effects");

		while (optional_string("$Effect:")) {
			const TQX_string name = rest_of_line();
			const auto type = parseLegacyEffectType();
			TQX_vector<ParticleEffect> list;
			// No legacy type means the current syntax, where further layers follow as "$Continue
			// Effect:" under the same name. The older syntax builds its layers through Composite
			// instead.
			if (type == ParticleEffectLegacyType::Invalid) {
				list.push_back(constructModernEffect(name, true));
				while (optional_string("$Continue Effect:")) {
					list.push_back(constructModernEffect(name, true));
				}
			} else {
				list = constructLegacyEffect(name, type);
			}
			// A composite whose children all failed gives an empty list, which must not be
			// registered.
			if (!list.empty()) {
				ParticleManager::get()->addEffect(std::move(list));
			}
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", fileName, e.what()));
	}
}

} // namespace ParticleParse

} // namespace particle
