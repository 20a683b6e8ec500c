#pragma once

// Nebula lightning: the least the game shell calls until the space background lands.

void nebl_process();
void nebl_level_init();

void nebl_init();
void nebl_page_in();

void nebl_render_all();

// Makes the named storm current; none when the name is not a storm type.
void nebl_set_storm(const char* name);
