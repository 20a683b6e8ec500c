#pragma once

// Space background. Least version until the background module lands: no background model.

// Model instance of the background model, -1 for none.
extern int Nmodel_instance_num;

// Stars and backgrounds: the least the start-up and shutdown sequences call.

void stars_init();
void stars_close();

// Per-level setup, page-in and close of the starfield.
void stars_pre_level_init(bool clear_backgrounds);
void stars_post_level_init();
void stars_page_in();
void stars_level_close();
