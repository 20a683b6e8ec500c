#pragma once

// The arrival and departure block that ships and wings share: location, distance, anchor, paths,
// delay and cue, both ways. Internal to the mission loader.

#include "mission/missionparse.h"
#include "parse/parselo.h"
#include "parse/sexp.h"

// Index of `name` in `names` (case-insensitive), or -1.
int mission_location_lookup(const char* name, const char* const* names, int count);
// Reads a delay in seconds, corrected to 0 (with `message` about `name`) when negative, negated.
int mission_stuff_delay(const char* message, const char* name);

// The anchor (required where the location needs one) and the path restriction (-1: any path).
void parse_cue_anchor(bool anchor_required, const char* anchor_key, const char* paths_key, anchor_t& anchor, int& path_mask);

extern const char* const Arrival_location_names[9];
extern const char* const Departure_location_names[2];

// The record-specific keys and warnings of the block: ships and wings spell the delay keys
// differently and name themselves in the texts.
struct cue_block_texts {
	const char* arrival_distance;
	const char* arrival_delay_key;
	const char* arrival_delay;
	const char* departure_delay_key;
	const char* departure_delay;
};

template <typename Record>
void parse_arrival_departure(Record& rec, const cue_block_texts& texts)
{
	required_string("$Arrival Location:");
	char location[NAME_LENGTH];
	stuff_string(location, STRING_TYPE_NAME, NAME_LENGTH);
	const int arrival = mission_location_lookup(location, Arrival_location_names, 9);
	if (arrival >= 0) {
		rec.arrival_location = static_cast<ArrivalLocation>(arrival);
	}
	if (optional_string("+Arrival Distance:")) {
		stuff_int(&rec.arrival_distance);
		const int loc = static_cast<int>(rec.arrival_location);
		if (loc >= 1 && loc <= 7 && rec.arrival_distance < 1) {
			parse_warning_or_record(texts.arrival_distance, rec.name, rec.arrival_distance);
			rec.arrival_distance = 1;
		}
	}
	parse_cue_anchor(rec.arrival_location != ArrivalLocation::AT_LOCATION, "$Arrival Anchor:", "+Arrival Paths:",
	                 rec.arrival_anchor, rec.arrival_path_mask);
	if (optional_string(texts.arrival_delay_key)) {
		rec.arrival_delay = mission_stuff_delay(texts.arrival_delay, rec.name);
	}
	required_string("$Arrival Cue:");
	rec.arrival_cue = get_sexp_main();

	required_string("$Departure Location:");
	stuff_string(location, STRING_TYPE_NAME, NAME_LENGTH);
	const int departure = mission_location_lookup(location, Departure_location_names, 2);
	if (departure >= 0) {
		rec.departure_location = static_cast<DepartureLocation>(departure);
	}
	parse_cue_anchor(rec.departure_location == DepartureLocation::TO_DOCK_BAY, "$Departure Anchor:", "+Departure Paths:",
	                 rec.departure_anchor, rec.departure_path_mask);
	if (optional_string(texts.departure_delay_key)) {
		rec.departure_delay = mission_stuff_delay(texts.departure_delay, rec.name);
	}
	required_string("$Departure Cue:");
	rec.departure_cue = get_sexp_main();
}
