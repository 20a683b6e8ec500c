// Least readers of the mission sections whose modules land later (props, background bitmaps,
// asteroid fields). Each reader takes its section header as the file grammar requires and passes
// over the section's body, so the sections after it are read in place.

#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "parse/parselo.h"

void mission_parse_skip_to_next_section()
{
	while (Mp != nullptr && *Mp != '\0') {
		ignore_white_space();
		if (*Mp == '#' || *Mp == '\0') {
			return;
		}
		advance_to_eoln(nullptr);
	}
}

namespace {
void optional_section(const char* header)
{
	if (optional_string(header)) {
		mission_parse_skip_to_next_section();
	}
}
void required_section(const char* header)
{
	required_string(header);
	mission_parse_skip_to_next_section();
}
} // namespace

void parse_props(mission*)
{
	optional_section("#Props");
}
void parse_bitmaps(mission*)
{
	required_section("#Background bitmaps");
}
void parse_asteroid_fields(mission*)
{
	optional_section("#Asteroid Fields");
}

void mission_parse_reset_team_warning() {}
