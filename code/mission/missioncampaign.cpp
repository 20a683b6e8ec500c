#include "mission/missioncampaign.h"

#include <cstring>

#include "cfile/cfile.h"
#include "parse/parselo.h"

campaign Campaign;

TQX_string mission_campaign_get_name(const char* filename)
{
	TQX_string campaign_filename = filename;
	campaign_filename += CAMPAIGN_FILE_EXT;
	Assertion(campaign_filename.size() < MAX_FILENAME_LEN, "Filename (%s) is too long. Is %zu bytes long but maximum is %d.",
	          campaign_filename.c_str(), campaign_filename.size(), MAX_FILENAME_LEN - 1);

	TQX_string name;
	try {
		read_file_text(campaign_filename.c_str(), CF_TYPE_MISSIONS);
		reset_parse();
		required_string("$Name:");
		stuff_string(name, STRING_TYPE_NAME);
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", campaign_filename.c_str(), e.what()));
		return {};
	}
	return name;
}
