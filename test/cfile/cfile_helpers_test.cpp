// Folder and file helpers, and file lists.

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "cfile/cfile_fixture.h"
#include "cfile/cfilesystem.h"

namespace fs = std::filesystem;

TEST_F(CFileTest, PathTypeOfAFolderName)
{
	// A sub-folder takes its parent's type, as data/maps/sub does, but the match has to end at a
	// separator, so data/mapsold is invalid. Case counts in "data" itself and not in the folder
	// below it.
	const std::pair<const char*, int> cases[] = {
		{"", CF_TYPE_ROOT},
		{"/", CF_TYPE_ROOT},
		{"data", CF_TYPE_DATA},
		{"DATA", CF_TYPE_INVALID},
		{"data/Tables/", CF_TYPE_TABLES},
		{"data/voice/briefing", CF_TYPE_VOICE_BRIEFING},
		{"data/unknown", CF_TYPE_INVALID},
		{"\\data\\maps\\", CF_TYPE_MAPS},
		{"data/maps/sub", CF_TYPE_MAPS},
		{"data/mapsold", CF_TYPE_INVALID},
		{"data/players/single", CF_TYPE_PLAYERS_SINGLE},
	};
	for (const auto& [dir, type] : cases) {
		EXPECT_EQ(cfile_get_path_type(dir), type) << "'" << dir << "'";
	}
}

TEST_F(CFileTest, AddExtension)
{
	EXPECT_STREQ(cf_add_ext("ab", ".tbl"), "ab.tbl");
	// A name no longer than the extension gets it appended even when the two are equal, whereas
	// ships.TBL already ends in it, case aside.
	EXPECT_STREQ(cf_add_ext(".tb", ".tb"), ".tb.tb");
	EXPECT_STREQ(cf_add_ext("ships.TBL", ".tbl"), "ships.TBL");
	EXPECT_STREQ(cf_add_ext("ships", ".tbl"), "ships.tbl");
	EXPECT_THROW(cf_add_ext(std::string(300, 'a').c_str(), ".tbl"), os::dialogs::AssertException);
}

TEST_F(CFileTest, FolderChangesAndFlushing)
{
	start();
	EXPECT_EQ(cfile_pop_dir(), -1);

	cf_create_directory(CF_TYPE_CACHE);
	const fs::path cache = user() / "data/cache";
	ASSERT_TRUE(fs::is_directory(cache));
	user_file("data/cache/a.tmp");
	user_file("data/cache/b.clr");
	user_file("data/cache/keep/inner.tmp");

	const fs::path before = fs::current_path();
	// The count covers a.tmp and b.clr; the keep sub-folder and its content stay. The flush also
	// has to return to the folder it was called from.
	EXPECT_EQ(cfile_flush_dir(CF_TYPE_CACHE), 2);
	EXPECT_EQ(fs::current_path(), before);
	EXPECT_FALSE(fs::exists(cache / "a.tmp"));
	EXPECT_TRUE(fs::exists(cache / "keep/inner.tmp"));

	ASSERT_EQ(cfile_push_chdir(CF_TYPE_CACHE), 0);
	// The working directory is reported with symbolic links resolved, so the expected path must be
	// made canonical too.
	EXPECT_EQ(fs::current_path(), fs::canonical(cache));
	EXPECT_EQ(cfile_pop_dir(), 0);
	EXPECT_EQ(fs::current_path(), before);
	EXPECT_THROW(cfile_chdir((game_dir() + "nowhere").c_str()), os::dialogs::WarningException);
}

TEST_F(CFileTest, DeleteRenameAccessAndExistence)
{
	start();
	user_file("data/tables/a.tbl", "a");
	EXPECT_EQ(cf_rename("a.tbl", "b.tbl", CF_TYPE_TABLES), 0);
	// cf_rename tells its failures apart: 2 when the source does not exist, 1 when the rename
	// itself fails, as in the locked folder below.
	EXPECT_EQ(cf_rename("a.tbl", "c.tbl", CF_TYPE_TABLES), 2);
	EXPECT_EQ(cf_access("b.tbl", CF_TYPE_TABLES, F_OK), 0);
	EXPECT_EQ(cf_access("a.tbl", CF_TYPE_TABLES, F_OK), -1);
	EXPECT_EQ(cf_exists("b.tbl", CF_TYPE_TABLES), 1);
	EXPECT_EQ(cf_exists_full("b.tbl", CF_TYPE_TABLES), 1);
	EXPECT_EQ(cf_exists("", CF_TYPE_TABLES), 0);
	// Here 1 means deleted and 0 that there was nothing to delete, the opposite sense of
	// cf_rename's 0 for success.
	EXPECT_EQ(cf_delete("b.tbl", CF_TYPE_TABLES), 1);
	EXPECT_EQ(cf_delete("b.tbl", CF_TYPE_TABLES), 0);
	EXPECT_EQ(cf_exists_full("b.tbl", CF_TYPE_TABLES), 0);

	// Root is not held back by folder permissions, so the rename would succeed and the check could
	// not hold.
	if (geteuid() != 0) {
		const fs::path tables = user() / "data/tables";
		user_file("data/tables/locked.tbl");
		// Renaming needs write permission on the folder, not on the file, so 0500 on the folder is
		// enough to make it fail.
		chmod(tables.c_str(), 0500);
		EXPECT_EQ(cf_rename("locked.tbl", "moved.tbl", CF_TYPE_TABLES), 1);
		chmod(tables.c_str(), 0700);
	}
}

// ---------------------------------------------------------------------------------------------
// File lists

class CFileListTest : public CFileTest {};

TEST_F(CFileListTest, ModularTablesOfAllRootsOnceInRootOrder)
{
	set_mods("mod");
	game_file("mod/data/tables/a-shp.tbm", "mod copy");
	game_file("data/tables/a-shp.tbm", "game copy, longer");
	game_file("data/tables/b-shp.tbm");
	game_file("data/tables/ships.tbl");
	start();
	// Made after start-up in the default folder: only the folder pass sees it.
	user_file("mod/data/tables/c-shp.tbm", "new");

	TQX_vector<TQX_string> names;
	TQX_vector<file_list_info> info;
	EXPECT_EQ(cf_get_file_list(names, CF_TYPE_TABLES, "*-shp.tbm", CF_SORT_NAME, &info), 3);
	ASSERT_EQ(names, (TQX_vector<TQX_string>{"a-shp", "b-shp", "c-shp"}));
	ASSERT_EQ(info.size(), 3u);
	// "mod copy" has 8 bytes and the game copy more, so this size shows that the mod's file was
	// listed and the game's duplicate dropped.
	EXPECT_EQ(info[0].size, 8u);
	EXPECT_EQ(info[2].size, 3u);
}

TEST_F(CFileListTest, SubPathsAndPatterns)
{
	game_file("data/tables/top.tbl");
	game_file("data/tables/old/ships.tbl");
	game_file("data/tables/old/ships.tbm");
	start();

	TQX_vector<TQX_string> names;
	cf_get_file_list(names, CF_TYPE_TABLES, "*/*.tbl", CF_SORT_NAME);
	EXPECT_TRUE(names.contains("old/ships")) << names.size();
	EXPECT_TRUE(names.contains("top"));

	names.clear();
	cf_get_file_list(names, CF_TYPE_TABLES, "*.tbl", CF_SORT_NAME);
	// Without a slash the sub-folders are searched as well, but the name comes back without its
	// folder.
	EXPECT_TRUE(names.contains("ships"));

	names.clear();
	cf_get_file_list(names, CF_TYPE_TABLES, "old/*.tbl", CF_SORT_NAME);
	EXPECT_EQ(names, (TQX_vector<TQX_string>{"old/ships"}));

	// Without a '*' only the extension of the pattern counts in the index pass.
	names.clear();
	cf_get_file_list(names, CF_TYPE_TABLES, "xyz.tbm", CF_SORT_NONE);
	EXPECT_EQ(names, (TQX_vector<TQX_string>{"ships"}));
}

TEST_F(CFileListTest, SameBaseNameTwice)
{
	user_file("data/tables/a.tbl");
	user_file("data/tables/a.tbm");
	start();
	const auto count_a = [](const TQX_vector<TQX_string>& list) { return std::count(list.begin(), list.end(), "a"); };
	TQX_vector<TQX_string> names;
	cf_get_file_list(names, CF_TYPE_TABLES, "a.*");
	// Names are stored without extension, so a.tbl and a.tbm both become "a", and a list that was
	// empty at the call keeps both. The list below, which already holds a name, gets "a" just
	// once.
	EXPECT_EQ(count_a(names), 2);

	TQX_vector<TQX_string> appended = {"z"};
	cf_get_file_list(appended, CF_TYPE_TABLES, "a.*");
	EXPECT_EQ(count_a(appended), 1);
	EXPECT_EQ(appended[0], "z");
	EXPECT_EQ(appended[1], "a");
}

TEST_F(CFileListTest, FilterAndChildAreOneShot)
{
	user_file("data/players/images/keep.png");
	user_file("data/players/images/drop.png");
	user_file("data/players/images/sub/inner.png");
	start();

	// The filter sees the name with its extension and keeps it by returning non-zero. The listing
	// clears the pointer, so it must be set again before each listing that needs it.
	Get_file_list_filter = [](const char* name) { return strcmp(name, "drop.png") != 0 ? 1 : 0; };
	TQX_vector<TQX_string> names;
	cf_get_file_list(names, CF_TYPE_PLAYERS_IMAGES, "*.png", CF_SORT_NAME);
	EXPECT_TRUE(names.contains("keep"));
	EXPECT_FALSE(names.contains("drop"));
	EXPECT_EQ(Get_file_list_filter, nullptr);

	Get_file_list_child = "sub";
	names.clear();
	cf_get_file_list(names, CF_TYPE_PLAYERS_IMAGES, "*.png", CF_SORT_NAME);
	EXPECT_EQ(names, (TQX_vector<TQX_string>{"inner"}));
	EXPECT_EQ(Get_file_list_child, nullptr);

	// A child may not be empty, absolute or hold a backslash, colon or space, nor climb out:
	// "x/../.." is refused although it starts with a folder. The run of a's is refused for its
	// length.
	const std::pair<const char*, bool> children[] = {
		{"sub", true},     {"a:b", false}, {"a b", false}, {"", false},
		{"/abs", false},   {"..", false},  {"x/../..", false},
		{"a\\b", false},   {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
	};
	for (const auto& [child, ok] : children) {
		Get_file_list_child = child;
		EXPECT_EQ(verify_file_list_child(), ok) << "'" << child << "'";
	}
	Get_file_list_child = nullptr;
}

TEST_F(CFileListTest, SortKinds)
{
	TQX_vector<TQX_string> names = {"a", "b", "c"};
	TQX_vector<file_list_info> info(3);
	info[0].write_time = 5;
	info[1].write_time = 9;
	info[2].write_time = 7;
	// Newest first: times 9, 7 and 5 give b, c, a. The info entries move along with their names,
	// so the same index still describes the same file.
	cf_sort_filenames(names, CF_SORT_TIME, &info);
	EXPECT_EQ(names, (TQX_vector<TQX_string>{"b", "c", "a"}));
	EXPECT_EQ(info[0].write_time, 9);

	// CF_SORT_REVERSE flips the present order instead of sorting by name: b, c, a becomes a, c, b.
	cf_sort_filenames(names, CF_SORT_REVERSE, &info);
	EXPECT_EQ(names, (TQX_vector<TQX_string>{"a", "c", "b"}));
	EXPECT_EQ(info[0].write_time, 5);

	TQX_vector<TQX_string> mixed = {"Delta", "alpha", "Charlie", "bravo"};
	cf_sort_filenames(mixed, CF_SORT_NAME);
	EXPECT_EQ(mixed, (TQX_vector<TQX_string>{"alpha", "bravo", "Charlie", "Delta"}));
	// An unknown sort kind leaves the list as it is, whereas sorting by time without the info list
	// asserts.
	cf_sort_filenames(mixed, 9);
	EXPECT_EQ(mixed.front(), "alpha");
	EXPECT_THROW(cf_sort_filenames(mixed, CF_SORT_TIME), os::dialogs::AssertException);
}

TEST_F(CFileListTest, ArrayAndPreallocatedForms)
{
	for (int i = 0; i < 25; ++i) {
		game_file("data/missions/m" + std::to_string(100 + i) + ".vt2");
	}
	game_file("data/missions/" + std::string(40, 'q') + ".vt2");
	user_file("data/missions/m100.vt2");
	start();

	char* list[64] = {};
	const int n = cf_get_file_list(64, list, CF_TYPE_MISSIONS, "*.vt2", CF_SORT_NAME);
	// 25 numbered missions and the long name make 26; m100 exists in both the user and the game
	// folder and counts once.
	EXPECT_EQ(n, 26);
	EXPECT_STREQ(list[0], "m100");
	EXPECT_STREQ(list[1], "m101");
	for (int i = 0; i < n; ++i) {
		// The call allocates the names of this form, and the caller releases them with vm_free.
		vm_free(list[i]);
	}

	char rows[20][MAX_FILENAME_LEN];
	char* sorted[20];
	// 26 files match but the listing stops at the 20 rows given. The names live in rows, and
	// sorted receives pointers in the requested order.
	EXPECT_EQ(cf_get_file_list_preallocated(20, rows, sorted, CF_TYPE_MISSIONS, "*.vt2", CF_SORT_NAME), 20);
	EXPECT_STREQ(sorted[0], "m100");

	char all[40][MAX_FILENAME_LEN];
	const int m = cf_get_file_list_preallocated(40, all, nullptr, CF_TYPE_MISSIONS, "*.vt2");
	EXPECT_EQ(m, 26);
	bool found_long = false;
	for (int i = 0; i < m; ++i) {
		// The 40-character name is cut to 31, which leaves room for the terminator in its row.
		found_long |= std::string(all[i]) == std::string(31, 'q');
	}
	EXPECT_TRUE(found_long);

	EXPECT_THROW(cf_get_file_list_preallocated(5, rows, nullptr, CF_TYPE_MISSIONS, "sub/*.vt2"),
	             os::dialogs::WarningException);
	EXPECT_EQ(cf_get_file_list(0, list, CF_TYPE_MISSIONS, "*.vt2"), 0);
}

TEST_F(CFileListTest, PilotFilesComeFromTheFolderOnly)
{
	user_file("data/players/single/ace.json");
	game_file("data/players/single/other.json");
	start();
	TQX_vector<TQX_string> names;
	cf_get_file_list(names, CF_TYPE_PLAYERS_SINGLE, "*.json");
	// The game folder's other.json is absent, although the same folder layout lists game files for
	// missions and tables.
	EXPECT_EQ(names, (TQX_vector<TQX_string>{"ace"}));
}
