#pragma once

// Interface animations: the least the start-up sequence calls.

void anim_init();
