#pragma once

// What the sound layer's own files (device, reverb, streams) share and nobody else needs.

#include <AL/al.h>
#include <AL/alc.h>

// ALC_SOFT_reopen_device; the library here may predate it, so the type is ours.
typedef ALCboolean(ALC_APIENTRY* LPALCREOPENDEVICESOFT_LOCAL)(ALCdevice* device, const ALCchar* deviceName,
                                                              const ALCint* attribs);

namespace ds_internal {

// General library errors after a call: logged, and the operation goes on.
void openal_error_print(const char* file, int line);

// The source of a channel, 0 when it has none (for reverb, streams and checks).
ALuint ds_channel_source(int channel_id);

// EFX wish read at start-up, and the in-game option it is bound to.
extern int Ds_efx_wanted;
extern bool Ds_ingame_efx;
// The reverb slot every effect source sends to while EFX runs.
extern ALuint AL_EFX_aux_id;

} // namespace ds_internal

#define OpenAL_ErrorPrint() ds_internal::openal_error_print(__FILE__, __LINE__)
