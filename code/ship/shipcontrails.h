#pragma once

// Contrails and afterburner trails: ribbons that stream from a ship's contrail points while it
// flies fast enough, and from its rear engine glows while the afterburner burns.

class object;
struct ship;

// A level holds no contrail state of its own.
void ct_level_init();
void ct_level_close();

// Builds the ship's afterburner trail points from the rear-facing glow points of its model.
void ship_init_afterburners(ship* shipp);

// A new ship has no trails; a removed one lets its trails fade out.
void ct_ship_create(ship* shipp);
void ct_ship_delete(ship* shipp);

// Starts, feeds or ends both kinds of trail for this frame.
void ct_ship_process(ship* shipp);
void ct_ship_process_ABtrails(ship* shipp);

// Contrails show by default in a full nebula only; the mission's trail flag reverses that.
bool ct_display_contrails();
// True when the object flies too slowly for contrails.
bool ct_below_limit(const object* objp);
bool ct_has_contrails(const ship* shipp);
bool ct_has_ABtrails(const ship* shipp);

void ct_create_contrails(ship* shipp);
void ct_update_contrails(ship* shipp);
void ct_create_ABtrails(ship* shipp);
void ct_update_ABtrails(ship* shipp);
