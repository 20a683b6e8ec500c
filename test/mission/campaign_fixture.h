#pragma once

// Campaign files written by hand into a temporary game folder, for tests that need a campaign to
// load through the engine.

#include <string>
#include <vector>

#include "cfile/cfile.h"
#include "mission/missioncampaign.h"
#include "test_util.h"

namespace campaigntest {

// One "$Mission:" block: file name, the keys after it (formulas, main hall, level).
struct mission_block {
	std::string name;
	std::string keys;
};

inline std::string campaign_text(const std::string& name, const std::vector<mission_block>& missions,
                                 const std::string& header_keys = "")
{
	std::string text = "$Name: " + name + "\n$Type: single\n" + header_keys + "\n";
	for (const auto& m : missions) {
		text += "$Mission: " + m.name + "\n" + m.keys + "\n";
	}
	return text + "#End\n";
}

// A temporary game folder with the virtual file system over it; files are added with put.
class ScopedCampaignFolder {
  public:
	ScopedCampaignFolder()
	{
		std::filesystem::create_directories(folder_.file("data/missions"));
		std::filesystem::create_directories(folder_.file("data/players"));
		cfile_init(nullptr);
	}
	~ScopedCampaignFolder()
	{
		mission_campaign_clear();
		cfile_close();
	}
	void put(const std::string& name, const std::string& text)
	{
		test::TempConfigFolder::write(folder_.file("data/missions/" + name), text);
		cfile_close();
		cfile_init(nullptr);
	}
	std::string players(const std::string& name) const { return folder_.file("data/players/" + name); }

  private:
	test::TempConfigFolder folder_;
};

} // namespace campaigntest
