#include "sound/sound.h"

// Least version until the sound system lands: a loop is a channel like any other.
sound_handle snd_play_looped(game_snd* gs, float, int, int, float vol_scale)
{
	return snd_play_3d(gs, nullptr, nullptr, 0.0f, nullptr, true, vol_scale);
}
