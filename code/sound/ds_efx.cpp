// EFX reverb: one EAX-reverb effect in one auxiliary slot that every effect source sends to.

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include "globalincs/safe_strings.h"
#include "options/OptionBuilder.h"
#include "sound/ds.h"
#include "sound/ds_internal.h"
#include "sound/openal.h"

// A preset's index here is the id the other functions take and return. Code in this file only
// appends, and ds_eax_close leaves the table alone, so ids stay good across a restart of the
// reverb.
TQX_vector<EFXREVERBPROPERTIES> EFX_presets;

namespace {

struct EFXREVERBPROPERTIES_list {
	const char* name;
	EFXEAXREVERBPROPERTIES props;
};

// The library's table rounds its gains to four places; the reverbs were defined in whole
// millibels, so snapping back to the nearest millibel restores the exact factors.
float exact_gain(float g)
{
	if (g <= 0.0f) {
		return g;
	}
	const double mb = std::round(2000.0 * std::log10(static_cast<double>(g)));
	return static_cast<float>(std::pow(10.0, mb / 2000.0));
}

const EFXREVERBPROPERTIES_list EFX_Reverb_Defaults[] = {
    {"Generic", EFX_REVERB_PRESET_GENERIC},
    {"Padded cell", EFX_REVERB_PRESET_PADDEDCELL},
    {"Room", EFX_REVERB_PRESET_ROOM},
    {"Bathroom", EFX_REVERB_PRESET_BATHROOM},
    {"Living room", EFX_REVERB_PRESET_LIVINGROOM},
    {"Stone room", EFX_REVERB_PRESET_STONEROOM},
    {"Auditorium", EFX_REVERB_PRESET_AUDITORIUM},
    {"Concert hall", EFX_REVERB_PRESET_CONCERTHALL},
    {"Cave", EFX_REVERB_PRESET_CAVE},
    {"Arena", EFX_REVERB_PRESET_ARENA},
    {"Hangar", EFX_REVERB_PRESET_HANGAR},
    {"Carpeted hallway", EFX_REVERB_PRESET_CARPETEDHALLWAY},
    {"Hallway", EFX_REVERB_PRESET_HALLWAY},
    {"Stone corridor", EFX_REVERB_PRESET_STONECORRIDOR},
    {"Alley", EFX_REVERB_PRESET_ALLEY},
    {"Forest", EFX_REVERB_PRESET_FOREST},
    {"City", EFX_REVERB_PRESET_CITY},
    {"Mountains", EFX_REVERB_PRESET_MOUNTAINS},
    {"Quarry", EFX_REVERB_PRESET_QUARRY},
    {"Plain", EFX_REVERB_PRESET_PLAIN},
    {"Parking lot", EFX_REVERB_PRESET_PARKINGLOT},
    {"Sewer pipe", EFX_REVERB_PRESET_SEWERPIPE},
    {"Underwater", EFX_REVERB_PRESET_UNDERWATER},
    {"Drugged", EFX_REVERB_PRESET_DRUGGED},
    {"Dizzy", EFX_REVERB_PRESET_DIZZY},
    {"Psychotic", EFX_REVERB_PRESET_PSYCHOTIC},
};

// Turns a library row into the engine's own struct, which carries its name as a string. Only the
// linear gains pass through exact_gain. Times, ratios, depths and frequencies are copied
// unchanged, since rounding them to millibels would alter them.
EFXREVERBPROPERTIES from_row(const EFXREVERBPROPERTIES_list& row)
{
	const EFXEAXREVERBPROPERTIES& p = row.props;
	EFXREVERBPROPERTIES out{};
	out.name = row.name;
	out.flDensity = p.flDensity;
	out.flDiffusion = p.flDiffusion;
	out.flGain = exact_gain(p.flGain);
	out.flGainHF = exact_gain(p.flGainHF);
	out.flGainLF = exact_gain(p.flGainLF);
	out.flDecayTime = p.flDecayTime;
	out.flDecayHFRatio = p.flDecayHFRatio;
	out.flDecayLFRatio = p.flDecayLFRatio;
	out.flReflectionsGain = exact_gain(p.flReflectionsGain);
	out.flReflectionsDelay = p.flReflectionsDelay;
	std::copy(std::begin(p.flReflectionsPan), std::end(p.flReflectionsPan), out.flReflectionsPan);
	out.flLateReverbGain = exact_gain(p.flLateReverbGain);
	out.flLateReverbDelay = p.flLateReverbDelay;
	std::copy(std::begin(p.flLateReverbPan), std::end(p.flLateReverbPan), out.flLateReverbPan);
	out.flEchoTime = p.flEchoTime;
	out.flEchoDepth = p.flEchoDepth;
	out.flModulationTime = p.flModulationTime;
	out.flModulationDepth = p.flModulationDepth;
	out.flAirAbsorptionGainHF = exact_gain(p.flAirAbsorptionGainHF);
	out.flHFReference = p.flHFReference;
	out.flLFReference = p.flLFReference;
	out.flRoomRolloffFactor = p.flRoomRolloffFactor;
	out.iDecayHFLimit = p.iDecayHFLimit;
	return out;
}

// True only between a successful ds_eax_init and ds_eax_close. While it is true, the function
// pointers below are loaded and the effect and slot ids are valid, so the entry points test it
// before touching any of them.
bool Ds_eax_inited = false;
ALuint AL_EFX_effect_id = 0;
// Says whether the index below means anything. The flag is needed because index 0 is itself a real
// preset and cannot stand for "no reverb".
bool Ds_active_env = false;
size_t Ds_active_env_idx = 0;

// EFX is an OpenAL extension, so its functions are looked up at run time. These stay null until
// fetch_all has filled them.
LPALGENEFFECTS v_alGenEffects = nullptr;
LPALDELETEEFFECTS v_alDeleteEffects = nullptr;
LPALEFFECTI v_alEffecti = nullptr;
LPALEFFECTF v_alEffectf = nullptr;
LPALEFFECTFV v_alEffectfv = nullptr;
LPALGETEFFECTF v_alGetEffectf = nullptr;
LPALGENFILTERS v_alGenFilters = nullptr;
LPALDELETEFILTERS v_alDeleteFilters = nullptr;
LPALFILTERI v_alFilteri = nullptr;
LPALGENAUXILIARYEFFECTSLOTS v_alGenAuxiliaryEffectSlots = nullptr;
LPALDELETEAUXILIARYEFFECTSLOTS v_alDeleteAuxiliaryEffectSlots = nullptr;
LPALISAUXILIARYEFFECTSLOT v_alIsAuxiliaryEffectSlot = nullptr;
LPALAUXILIARYEFFECTSLOTI v_alAuxiliaryEffectSloti = nullptr;
LPALAUXILIARYEFFECTSLOTIV v_alAuxiliaryEffectSlotiv = nullptr;
LPALAUXILIARYEFFECTSLOTF v_alAuxiliaryEffectSlotf = nullptr;
LPALAUXILIARYEFFECTSLOTFV v_alAuxiliaryEffectSlotfv = nullptr;

// The pointer type is deduced from the variable passed in, so the name string must belong to that
// same function; the cast hides a mismatch.
template <typename F>
bool fetch(F& fn, const char* name)
{
	fn = reinterpret_cast<F>(alGetProcAddress(name));
	if (fn == nullptr) {
		mprintf(("\n  EFX:  Unable to load function: %s()\n", name));
		return false;
	}
	return true;
}

// The chain stops at the first missing function, so the log names just that one and the pointers
// after it are not fetched. A partly filled set counts as failure.
bool fetch_all()
{
	return fetch(v_alGenFilters, "alGenFilters") && fetch(v_alDeleteFilters, "alDeleteFilters") &&
	       fetch(v_alFilteri, "alFilteri") && fetch(v_alGenEffects, "alGenEffects") &&
	       fetch(v_alDeleteEffects, "alDeleteEffects") && fetch(v_alEffecti, "alEffecti") &&
	       fetch(v_alEffectf, "alEffectf") && fetch(v_alEffectfv, "alEffectfv") &&
	       fetch(v_alGetEffectf, "alGetEffectf") && fetch(v_alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots") &&
	       fetch(v_alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots") &&
	       fetch(v_alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot") &&
	       fetch(v_alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti") &&
	       fetch(v_alAuxiliaryEffectSlotiv, "alAuxiliaryEffectSlotiv") &&
	       fetch(v_alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf") &&
	       fetch(v_alAuxiliaryEffectSlotfv, "alAuxiliaryEffectSlotfv");
}

// Writes to the effect object only. An error is logged and the caller carries on, so one rejected
// parameter does not stop the rest of a preset from loading.
void set_f(ALenum param, float value)
{
	v_alEffectf(AL_EFX_effect_id, param, value);
	OpenAL_ErrorPrint();
}

// Fills the effect object from the table but does not attach it, which lets ds_eax_set_all
// override some values first and attach once. An index past the end changes neither the effect nor
// the record of the active environment.
void al_efx_load_preset(size_t presetid)
{
	if (!Ds_eax_inited || presetid >= EFX_presets.size()) {
		return;
	}
	const EFXREVERBPROPERTIES& p = EFX_presets[presetid];
	set_f(AL_EAXREVERB_DENSITY, p.flDensity);
	set_f(AL_EAXREVERB_DIFFUSION, p.flDiffusion);
	set_f(AL_EAXREVERB_GAIN, p.flGain);
	set_f(AL_EAXREVERB_GAINHF, p.flGainHF);
	set_f(AL_EAXREVERB_GAINLF, p.flGainLF);
	set_f(AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
	set_f(AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
	set_f(AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
	set_f(AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
	set_f(AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
	v_alEffectfv(AL_EFX_effect_id, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
	OpenAL_ErrorPrint();
	set_f(AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
	set_f(AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
	v_alEffectfv(AL_EFX_effect_id, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
	OpenAL_ErrorPrint();
	set_f(AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
	set_f(AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
	set_f(AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
	set_f(AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
	set_f(AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
	set_f(AL_EAXREVERB_HFREFERENCE, p.flHFReference);
	set_f(AL_EAXREVERB_LFREFERENCE, p.flLFReference);
	set_f(AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
	v_alEffecti(AL_EFX_effect_id, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
	OpenAL_ErrorPrint();
	Ds_active_env_idx = presetid;
	Ds_active_env = true;
}

// Parameter changes reach the sound only when the effect is attached again.
int reattach()
{
	// The slot works from a copy of the effect taken at this call, so attaching the same id again
	// is not redundant: it is what refreshes the copy.
	v_alAuxiliaryEffectSloti(ds_internal::AL_EFX_aux_id, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(AL_EFX_effect_id));
	if (const char* text = openal_error_string(false); text != nullptr) {
		nprintf(("Warning", "SOUND: %s:%d - OpenAL error = '%s'\n", __FILE__, __LINE__, text));
		return -1;
	}
	return 0;
}

// ds_eax_init does not look at this setting; whoever calls it decides whether EFX should run.
const auto EnableEFXOption = options::OptionBuilder<bool>("Audio.EnableEFX", TQX_string("Use Audio EFX"),
                                                          TQX_string("Toggle whether OpenAL Audio EFX are used or not"))
                                 .category(std::make_pair("Audio", 1826))
                                 .level(options::ExpertLevel::Advanced)
                                 .default_val(false)
                                 .importance(69)
                                 .bind_to_once(&ds_internal::Ds_ingame_efx)
                                 .finish();

} // namespace

void ds_eax_add_builtin_presets()
{
	// A restart of the sound layer must not list them twice.
	if (!EFX_presets.empty() && EFX_presets[0].name == EFX_Reverb_Defaults[0].name) {
		return;
	}
	for (const auto& row : EFX_Reverb_Defaults) {
		EFX_presets.push_back(from_row(row));
	}
}

// Builds the slot, the effect and the link between them, in that order, and returns -1 at the
// first step the library rejects. A second call while running returns 0 and changes nothing.
int ds_eax_init()
{
	if (Ds_eax_inited) {
		return 0;
	}
	if (!fetch_all()) {
		return -1;
	}
	// Clears an error left by earlier calls, which the check below would otherwise blame on the
	// slot.
	alGetError();
	v_alGenAuxiliaryEffectSlots(1, &ds_internal::AL_EFX_aux_id);
	if (alGetError() != AL_NO_ERROR) {
		mprintf(("\n  EFX:  Unable to create Aux effect!\n"));
		return -1;
	}
	v_alGenEffects(1, &AL_EFX_effect_id);
	if (alGetError() != AL_NO_ERROR) {
		mprintf(("\n  EFX:  Unable to create effect!\n"));
		return -1;
	}
	// The type must be set before any AL_EAXREVERB_ parameter, because an effect accepts only the
	// parameters of its type. This is also where a device without EAX reverb shows itself.
	v_alEffecti(AL_EFX_effect_id, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
	if (alGetError() != AL_NO_ERROR) {
		mprintf(("\n  EFX:  EAXReverb not supported!\n"));
		return -1;
	}
	v_alAuxiliaryEffectSloti(ds_internal::AL_EFX_aux_id, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(AL_EFX_effect_id));
	if (alGetError() != AL_NO_ERROR) {
		mprintf(("\n  EFX:  Couldn't load effect!\n"));
		return -1;
	}
	ds_eax_add_builtin_presets();
	Ds_eax_inited = true;
	// Four zeros mean "off", so the reverb starts detached. The flag has to be set first, or this
	// call would return at once.
	ds_eax_set_all(0, 0.0f, 0.0f, 0.0f);
	return 0;
}

// Must run while the OpenAL context is still current. OpenAL refuses to delete a slot that a
// source still sends to, so the sources have to drop it beforehand.
void ds_eax_close()
{
	if (!Ds_eax_inited) {
		return;
	}
	v_alAuxiliaryEffectSloti(ds_internal::AL_EFX_aux_id, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
	v_alDeleteEffects(1, &AL_EFX_effect_id);
	AL_EFX_effect_id = 0;
	v_alDeleteAuxiliaryEffectSlots(1, &ds_internal::AL_EFX_aux_id);
	ds_internal::AL_EFX_aux_id = 0;
	Ds_eax_inited = false;
	Ds_active_env = false;
}

int ds_eax_is_inited()
{
	return Ds_eax_inited ? 1 : 0;
}

// Selects a preset and then overrides its gain, decay time and high-frequency decay ratio. Preset
// 0 can still be chosen: it is taken as "off" only when the other three values are exactly zero
// too.
int ds_eax_set_all(unsigned long id, float vol, float damping, float decay)
{
	if (!Ds_eax_inited) {
		return -1;
	}
	if (id == 0 && vol == 0.0f && damping == 0.0f && decay == 0.0f) {
		v_alAuxiliaryEffectSloti(ds_internal::AL_EFX_aux_id, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
		Ds_active_env_idx = 0;
		Ds_active_env = false;
		return openal_error_string(false) == nullptr ? 0 : -1;
	}
	// The preset comes first because it writes the same three parameters; in the other order it
	// would overwrite the caller's values.
	al_efx_load_preset(id);
	set_f(AL_EAXREVERB_GAIN, std::clamp(vol, 0.0f, 1.0f));
	// Values are held to the range the effect accepts, so a decay of 0.05 becomes 0.1 instead of
	// being rejected by OpenAL.
	set_f(AL_EAXREVERB_DECAY_TIME, std::clamp(decay, 0.1f, 20.0f));
	set_f(AL_EAXREVERB_DECAY_HFRATIO, std::clamp(damping, 0.1f, 2.0f));
	return reattach();
}

// Changes the gain alone and leaves the other parameters as last written. A volume of 0 here is
// just a gain of zero; the effect stays attached.
int ds_eax_set_volume(float volume)
{
	if (!Ds_eax_inited) {
		return -1;
	}
	set_f(AL_EAXREVERB_GAIN, std::clamp(volume, 0.0f, 1.0f));
	return reattach();
}

int ds_eax_set_decay_time(float seconds)
{
	if (!Ds_eax_inited) {
		return -1;
	}
	set_f(AL_EAXREVERB_DECAY_TIME, std::clamp(seconds, 0.1f, 20.0f));
	return reattach();
}

int ds_eax_set_damping(float damp)
{
	if (!Ds_eax_inited) {
		return -1;
	}
	set_f(AL_EAXREVERB_DECAY_HFRATIO, std::clamp(damp, 0.1f, 2.0f));
	return reattach();
}

// A negative id reads the live effect, including changes made since its preset was loaded, and
// fails when no environment is active. Any other id reads the preset table, which works with EFX
// off too. The two can differ: after ds_eax_set_volume(0.5f) the live gain is 0.5 while the table
// keeps the preset's own.
int ds_eax_get_all(EAX_REVERBPROPERTIES* er, int id)
{
	if (er == nullptr) {
		return -1;
	}
	if (id < 0) {
		if (!Ds_eax_inited || !Ds_active_env) {
			return -1;
		}
		er->environment = Ds_active_env_idx;
		v_alGetEffectf(AL_EFX_effect_id, AL_EAXREVERB_GAIN, &er->fVolume);
		v_alGetEffectf(AL_EFX_effect_id, AL_EAXREVERB_DECAY_TIME, &er->fDecayTime_sec);
		v_alGetEffectf(AL_EFX_effect_id, AL_EAXREVERB_DECAY_HFRATIO, &er->fDamping);
		return 0;
	}
	if (static_cast<size_t>(id) >= EFX_presets.size()) {
		return -1;
	}
	er->environment = static_cast<size_t>(id);
	er->fVolume = EFX_presets[id].flGain;
	er->fDecayTime_sec = EFX_presets[id].flDecayTime;
	er->fDamping = EFX_presets[id].flDecayHFRatio;
	return 0;
}

// Case is ignored and the first match wins. An empty name is never found.
int ds_eax_get_preset_id(const char* name)
{
	if (name == nullptr || *name == '\0') {
		return -1;
	}
	for (size_t i = 0; i < EFX_presets.size(); ++i) {
		if (stricmp(name, EFX_presets[i].name.c_str()) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Finds a preset by name or creates it, copying the template if that name exists and using fixed
// values otherwise. With just the 26 built-ins loaded, a new name gets id 26.
int ds_eax_get_prop(EFXREVERBPROPERTIES** props, const char* name, const char* template_name)
{
	Assertion(props != nullptr, "props != NULL");
	Assertion(name != nullptr, "name != NULL");
	Assertion(name != nullptr && strlen(name) > 0, "strlen(name) > 0");
	if (props == nullptr || name == nullptr || *name == '\0') {
		return -1;
	}
	int id = ds_eax_get_preset_id(name);
	if (id < 0) {
		const int tmpl = template_name != nullptr ? ds_eax_get_preset_id(template_name) : -1;
		EFXREVERBPROPERTIES fresh{};
		if (tmpl >= 0) {
			fresh = EFX_presets[tmpl];
		} else {
			// The values follow the member order of EFXREVERBPROPERTIES, so reordering its float
			// members would shift them without a compile error.
			fresh = EFXREVERBPROPERTIES{"",     1.0f,  1.0f,   0.32f,  0.89f,  0.0f,  1.49f, 0.83f, 1.0f,
			                            0.05f,  0.007f, {0, 0, 0}, 1.26f, 0.011f, {0, 0, 0}, 0.25f, 0.0f,
			                            0.25f,  0.0f,  0.994f, 5000.0f, 250.0f, 0.0f,  1};
		}
		// Replaces the name copied from the template; without it the next lookup would miss this
		// entry and add another.
		fresh.name = name;
		// Growing the vector may move its elements, so a pointer handed out by an earlier call
		// must not be used after this.
		EFX_presets.push_back(std::move(fresh));
		id = static_cast<int>(EFX_presets.size()) - 1;
	}
	// Runs for found and new entries alike, so the default environment follows whichever entry
	// bears this name.
	if (stricmp(name, "default") == 0) {
		SND_ENV_DEFAULT = static_cast<unsigned int>(id);
	}
	*props = &EFX_presets[id];
	return 0;
}
