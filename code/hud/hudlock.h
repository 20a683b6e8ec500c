#pragma once

// The player's missile lock.

// Drops the lock in progress; the next lock takes lock_time_scale times the usual time.
void hud_lock_reset(float lock_time_scale = 1.0f);
void hud_do_lock_indicators(float frametime);
