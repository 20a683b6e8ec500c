// The table of files built into the engine.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "def_files/def_files.h"

TEST(DefFiles, TableOrderAndLookup)
{
	const auto all = defaults_get_all();
	ASSERT_EQ(all.size(), 90u);
	EXPECT_STREQ(all.front().filename, "batched-f.sdr");
	EXPECT_STREQ(all.front().path_type, "data/effects");
	EXPECT_STREQ(all.back().filename, "ai_profiles.tbl");
	EXPECT_STREQ(all.back().path_type, "");

	std::set<std::string> lower_names;
	for (const auto& f : all) {
		std::string name = f.filename;
		for (char& c : name) {
			// tolower is undefined for negative values, which a plain char may hold, hence the
			// cast.
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		}
		// Lookup ignores case, as the last check shows, so two names that differ only by case
		// would be ambiguous.
		EXPECT_TRUE(lower_names.insert(name).second) << name;
		ASSERT_NE(f.data, nullptr);
		const std::string bytes(static_cast<const char*>(f.data), f.size);
		if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
			EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
		} else if (name.size() > 3 && name.compare(name.size() - 3, 3, ".qf") == 0) {
			EXPECT_EQ(bytes.substr(0, 4), "VFNT") << name;
		} else {
			// Files of other kinds are held to be text without carriage returns or zero bytes. The
			// explicit length 2 keeps the zero in the search set; the bare literal would end
			// before it.
			EXPECT_EQ(bytes.find_first_of(std::string("\r\0", 2)), std::string::npos) << name;
		}
	}

	const default_file ai = defaults_get_file("AI_PROFILES.TBL");
	EXPECT_STREQ(ai.filename, "ai_profiles.tbl");
	EXPECT_EQ(ai.data, all.back().data);
	EXPECT_THROW(defaults_get_file("nothing.tbl"), os::dialogs::ErrorException);
}
