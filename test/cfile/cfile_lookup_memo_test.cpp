// Remembered lookups answer as fresh ones did, and forget when files change through the file system.

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cfile/cfile_fixture.h"
#include "cfile/cfile_forget.h"
#include "cfile/cfilesystem.h"

namespace fs = std::filesystem;

namespace {

// Non-fatal checks, so one failing query reports all of its differing fields at once, with its
// name and type in the message. data_ptr is compared as an address: both answers must point to the
// same bytes, not to equal ones.
void expect_same(const CFileLocation& a, const CFileLocation& b, const std::string& what)
{
	EXPECT_EQ(a.found, b.found) << what;
	EXPECT_EQ(a.name_ext, b.name_ext) << what;
	EXPECT_EQ(a.full_name, b.full_name) << what;
	EXPECT_EQ(a.size, b.size) << what;
	EXPECT_EQ(a.offset, b.offset) << what;
	EXPECT_EQ(a.m_time, b.m_time) << what;
	EXPECT_EQ(a.data_ptr, b.data_ptr) << what;
}

struct query {
	std::string name;
	int type;
	uint32_t flags;
};

} // namespace

TEST_F(CFileTest, RememberedLookupsMatchFreshOnes)
{
	set_mods("mod");
	// The fixed seed gives the same files and queries on each run, so a failing query can be
	// repeated.
	std::mt19937 rng(62);
	const char* folders[] = {"data/tables/", "data/missions/", "data/maps/", "data/", "", "data/players/single/"};
	const int types[] = {CF_TYPE_TABLES, CF_TYPE_MISSIONS, CF_TYPE_MAPS, CF_TYPE_DATA, CF_TYPE_ROOT,
	                     CF_TYPE_PLAYERS_SINGLE};
	const char* exts[] = {".tbl", ".vt2", ".png", ".txt", ".cfg", ".plr"};
	const char* roots[] = {"", "mod/"};
	std::vector<std::string> names;
	// 40 numbers and six extensions allow 240 names for 120 files, so the same name can turn up in
	// several roots and root order has to decide.
	for (int i = 0; i < 120; ++i) {
		const int kind = static_cast<int>(rng() % 6);
		const std::string name = "f" + std::to_string(rng() % 40) + exts[kind];
		const std::string sub = rng() % 4 == 0 ? "sub/" : "";
		const std::string root = roots[rng() % 2];
		if (kind == 5 || rng() % 5 == 0) {
			user_file(root + folders[kind] + sub + name, name);
		} else {
			// Adding the root to the text makes sizes differ: "f7.tbl" holds 6 bytes in the base
			// folder and 10 under "mod/", so an answer from the wrong root shows in its size too.
			game_file(root + folders[kind] + sub + name, name + root);
		}
		names.push_back(sub + name);
	}
	start();

	std::vector<query> queries;
	const uint32_t filters[] = {CF_LOCATION_ALL, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT,
	                            CF_LOCATION_TYPE_PRIMARY_MOD, CF_LOCATION_ROOT_USER};
	for (int i = 0; i < 600; ++i) {
		std::string name = names[rng() % names.size()];
		if (rng() % 4 == 0) {
			// Changes only letter case for "f7.tbl", but turns "sub/f7.tbl" into "Fub/f7.tbl",
			// which names a folder that was never made.
			name[0] = 'F';
		}
		if (rng() % 6 == 0) {
			// Seven names shared by about a hundred queries, so not-found answers are repeated as
			// well.
			name = "missing" + std::to_string(i % 7) + ".tbl";
		}
		const int type = rng() % 3 == 0 ? CF_TYPE_ANY : types[rng() % 6];
		queries.push_back({name, type, filters[rng() % 4]});
	}
	std::vector<CFileLocation> fresh;
	for (const query& q : queries) {
		// Forgetting before each lookup keeps earlier queries from supplying the expected answers.
		cf_forget_lookups();
		fresh.push_back(cf_find_file_location(q.name.c_str(), q.type, q.flags));
	}
	// By the second pass each query has certainly been asked since the last forget.
	for (int pass = 0; pass < 2; ++pass) {
		for (size_t i = 0; i < queries.size(); ++i) {
			const query& q = queries[i];
			expect_same(cf_find_file_location(q.name.c_str(), q.type, q.flags), fresh[i],
			            q.name + " type " + std::to_string(q.type) + " pass " + std::to_string(pass));
		}
	}

	const char* list[] = {".png", ".tbl", ".vt2"};
	for (int i = 0; i < 200; ++i) {
		std::string base = names[rng() % names.size()];
		base = base.substr(0, base.rfind('.'));
		const int type = rng() % 3 == 0 ? CF_TYPE_ANY : types[rng() % 6];
		cf_forget_lookups();
		const CFileLocationExt first = cf_find_file_location_ext(base.c_str(), 3, list, type);
		const CFileLocationExt again = cf_find_file_location_ext(base.c_str(), 3, list, type);
		expect_same(again, first, base);
		// expect_same sees only the CFileLocation part, so the index is compared here.
		EXPECT_EQ(again.extension_index, first.extension_index) << base;
	}
}

TEST_F(CFileTest, LookupsForgetWhatTheFileSystemChanges)
{
	game_file("data/tables/kept.tbl", "kept");
	start();
	// Asked before the file exists, so that there is a not-found answer to forget.
	EXPECT_FALSE(cf_find_file_location("late.tbl", CF_TYPE_TABLES).found);
	EXPECT_FALSE(cf_find_file_location("late.tbl", CF_TYPE_ANY).found);

	// Written through the file system: the next lookup sees it, with its final size.
	CFILE* out = cfopen("late.tbl", "wb", CF_TYPE_TABLES);
	ASSERT_NE(out, nullptr);
	EXPECT_FALSE(cf_find_file_location("late.tbl", CF_TYPE_ANY).found);
	EXPECT_TRUE(cf_find_file_location("late.tbl", CF_TYPE_TABLES).found);
	cfwrite("12345", 1, 5, out);
	cfclose(out);
	// The typed lookup above ran before the five bytes were written; an answer kept from then
	// would carry the old size.
	const CFileLocation late = cf_find_file_location("late.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(late.found);
	EXPECT_EQ(late.size, 5u);

	const CFileLocation kept = cf_find_file_location("kept.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(kept.found);
	// Success is 0 for cf_rename but nonzero for cf_delete.
	ASSERT_EQ(cf_rename("late.tbl", "later.tbl", CF_TYPE_TABLES), 0);
	EXPECT_FALSE(cf_find_file_location("late.tbl", CF_TYPE_TABLES).found);
	EXPECT_TRUE(cf_find_file_location("later.tbl", CF_TYPE_TABLES).found);
	ASSERT_TRUE(cf_delete("later.tbl", CF_TYPE_TABLES));
	EXPECT_FALSE(cf_find_file_location("later.tbl", CF_TYPE_TABLES).found);

	// Changed behind the file system's back: the answer holds until the lists are rebuilt.
	fs::remove(game() / "data/tables/kept.tbl");
	EXPECT_TRUE(cf_find_file_location("kept.tbl", CF_TYPE_TABLES).found);
	// The rebuild reads the folders again, which drops the record of the removed file.
	cf_build_secondary_filelist(nullptr);
	EXPECT_FALSE(cf_find_file_location("kept.tbl", CF_TYPE_TABLES).found);
}
