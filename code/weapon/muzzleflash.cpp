// Muzzle flash table: read, then turned into particle effects so guns fire them like any other
// effect.

#include "weapon/muzzleflash.h"

#include "math/curve.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "particle/ParticleManager.h"
#include "bmpman/bmpman.h"

TQX_vector<mflash_info> Mflash_info;
const char* const mflash_particle_prefix = ";MflashParticle;";

// Adds the entries of one table to Mflash_info, so it can run once per file. Names match without
// regard to case. A parse error is logged and ends this file only; entries read before it stay.
void parse_mflash_tbl(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Muzzle flash types");

		while (optional_string("$Mflash:")) {
			mflash_info mflash;
			required_string("+name:");
			stuff_string(mflash.name, STRING_TYPE_NAME, NAME_LENGTH);
			// Must stand between the name and the blobs. It replaces the whole earlier entry,
			// blobs included; when no entry of that name exists, the new one is simply added.
			const bool override_entry = optional_string("+override");
			while (optional_string("+blob_name:")) {
				mflash_blob_info blob;
				stuff_string(blob.name, STRING_TYPE_NAME, NAME_LENGTH);
				required_string("+blob_offset:");
				stuff_float(&blob.offset);
				required_string("+blob_radius:");
				stuff_float(&blob.radius);
				mflash.blobs.push_back(blob);
			}

			auto existing = std::find_if(Mflash_info.begin(), Mflash_info.end(),
			                             [&](const mflash_info& m) { return !stricmp(m.name, mflash.name); });
			if (existing == Mflash_info.end()) {
				Mflash_info.push_back(std::move(mflash));
			} else if (override_entry) {
				*existing = std::move(mflash);
			} else {
				os::dialogs::Warning(LOCATION, "Muzzle flash \"%s\" already exists!  Using existing entry instead.",
				                     mflash.name);
			}
		}
		required_string("#end");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

namespace {

// Returns the index in Curves of the size curve, building it on the first call and finding it by
// name afterwards, so repeated conversions add no duplicates.
int min_size_curve()
{
	const char* name = ";MuzzleFlashMinSizeScalingCurve";
	const int existing = curve_get_by_name(name);
	if (existing >= 0) {
		return existing;
	}
	Curve curve(name);
	curve_keyframe first;
	// Starting just below zero puts a size of exactly 0 inside the first segment instead of on its
	// edge.
	first.pos = {-0.00001f, 0.0f};
	first.interp_func = CurveInterpFunction::Polynomial;
	first.param1 = -1.0f;
	first.param2 = 1.0f;
	curve_keyframe second;
	second.pos = {Min_pizel_size_muzzleflash, 1.0f};
	second.interp_func = CurveInterpFunction::Constant;
	second.param1 = 0.0f;
	second.param2 = 1.0f;
	curve.keyframes = {first, second};
	Curves.push_back(std::move(curve));
	return static_cast<int>(Curves.size()) - 1;
}

} // namespace

// Turns each table entry into one effect made of one ParticleEffect per blob, all under the same
// prefixed name that mflash_lookup builds. The blob's offset goes on the z axis of the effect's
// local offset.
void convert_mflash_to_particle()
{
	modular_curves_entry size_binding;
	size_binding.curve_idx = min_size_curve();
	for (const mflash_info& mflash : Mflash_info) {
		const TQX_string effect_name = TQX_string(mflash_particle_prefix) + mflash.name;
		TQX_vector<particle::ParticleEffect> blobs;
		for (const mflash_blob_info& blob : mflash.blobs) {
			particle::ParticleEffect effect(
			    effect_name, ::util::UniformFloatRange(1.0f), particle::ParticleEffect::Duration::ONETIME,
			    ::util::UniformFloatRange(0.0f), ::util::UniformFloatRange(-1.0f),
			    particle::ParticleEffect::ShapeDirection::ALIGNED, ::util::UniformFloatRange(1.0f), false, nullptr,
			    ::util::UniformFloatRange(1.0f), particle::ParticleEffect::VelocityScaling::NONE, std::nullopt,
			    std::nullopt, nullptr, ParticleEffectHandle::invalid(), 1.0f, false, -1.0f, false, false, true, true,
			    false, std::nullopt, vm_vec_new(0.0f, 0.0f, blob.offset), ::util::UniformFloatRange(-1.0f),
			    ::util::UniformFloatRange(blob.radius), bm_load_animation(blob.name));
			if (Min_pizel_size_muzzleflash > 0.0f) {
				effect.m_modular_curves.add_curve("Pixel Size At Emitter",
				                                  particle::ParticleEffect::ParticleCurvesOutput::RADIUS_MULT,
				                                  size_binding);
			}
			blobs.push_back(std::move(effect));
		}
		// An entry without blobs shows nothing; the manager holds no empty effects.
		if (blobs.empty()) {
			mprintf(("Muzzle flash '%s' has no blobs and is not made into an effect.\n", mflash.name));
			continue;
		}
		particle::ParticleManager::get()->addEffect(std::move(blobs));
	}
	// Swapping with an empty vector also frees the storage, and a second call finds nothing to
	// register again.
	TQX_vector<mflash_info>().swap(Mflash_info);
}


void mflash_game_init()
{
	if (cf_exists_full("mflash.tbl", CF_TYPE_TABLES)) {
		parse_mflash_tbl("mflash.tbl");
	}
	// The modular tables come after the main one so that their +override entries have something to
	// replace. Conversion must come last, since it empties Mflash_info.
	parse_modular_table("*-mfl.tbm", parse_mflash_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
	convert_mflash_to_particle();
}

ParticleEffectHandle mflash_lookup(const char* name)
{
	// The prefix keeps a muzzle flash apart from an ordinary effect that has the same name.
	return particle::ParticleManager::get()->getEffectByName(TQX_string(mflash_particle_prefix) + name);
}
