/*
 * Loads story texts from a temporary data folder and checks which file is chosen, which names are
 * refused, how layouts are picked and that damaged text is survived. Tests write files, rescan the
 * folder so the new ones are found, and then load a stage. The outcome is read from the viewer's
 * global text and from the warnings gathered by the fixture. Viewer state and language settings
 * are global, so the fixture resets the one and restores the other around each test.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "localization/localize.h"
#include "missionui/fictionviewer.h"
#include "osapi/dialogs.h"
#include "text_mutation.h"

namespace {

class FictionViewerTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		fiction_viewer_reset();
		saved_languages_ = Lcl_languages;
		saved_lang_ = Lcl_current_lang;
		os::dialogs::set_warning_recorder(&warnings_);
	}
	// The recorder points at a member of this fixture, so it is detached before the fixture goes
	// away.
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		fiction_viewer_reset();
		Lcl_languages = saved_languages_;
		Lcl_current_lang = saved_lang_;
	}
	// One stage naming the story, loaded as the mission reader loads it.
	void load(const char* story)
	{
		// Starting from an empty stage list makes the stage pushed below number 0, the one that is
		// then loaded.
		fiction_viewer_reset();
		fiction_viewer_stage stage;
		strcpy(stage.story_filename, story);
		Fiction_viewer_stages.push_back(stage);
		fiction_viewer_load(0);
	}
	// Adds a second language with the extension "de" and makes it current; TearDown puts the saved
	// list and index back.
	void use_second_language()
	{
		Lcl_languages.resize(2);
		strcpy(Lcl_languages[1].lang_ext, "de");
		Lcl_current_lang = 1;
	}

	bmtest::ImageFolder folder_;
	std::vector<std::string> warnings_;
	TQX_vector<lang_info> saved_languages_;
	int saved_lang_ = 0;
};

TEST_F(FictionViewerTest, StoryFileIsReadInTheCurrentLanguageWhenItHasOne)
{
	// A hex escape takes in any hex digits that follow it, so the story text right after the mark
	// must not begin with a digit or a letter from A to F.
	folder_.write_text("data/fiction/story.txt", "\xEF\xBB\xBFThe fleet sails.");
	folder_.write_text("data/fiction/story-de.txt", "Die Flotte.");
	folder_.write_text("data/fiction/plain.txt", "Only one.");
	folder_.rescan();

	load("story.txt");
	ASSERT_TRUE(mission_has_fiction());
	EXPECT_STREQ(Fiction_viewer_text, "The fleet sails.") << "the byte-order mark is skipped";
	EXPECT_EQ(Fiction_viewer_active_stage, 0);

	use_second_language();
	// The extension goes between the name and its suffix, and the variant is used only when such a
	// file exists.
	EXPECT_EQ(get_localized_fiction_filename("story.txt"), "story-de.txt");
	EXPECT_EQ(get_localized_fiction_filename("plain.txt"), "plain.txt") << "no variant: the given name";
	load("story.txt");
	EXPECT_STREQ(Fiction_viewer_text, "Die Flotte.");
	EXPECT_TRUE(warnings_.empty());
}

TEST_F(FictionViewerTest, OnlyBareStoryNamesAreOpened)
{
	// This file really exists one level above the fiction folder, so the refusal of "../story.txt"
	// is due to the name and not to a missing file.
	folder_.write_text("data/story.txt", "outside the fiction folder");
	folder_.write_text("data/fiction/story.txt", "inside");
	folder_.rescan();
	for (const char* name : {"../story.txt", "/etc/passwd", "sub/story.txt", "c:story.txt", "missing.txt"}) {
		SCOPED_TRACE(name);
		// Emptied for each name, so that the count of one below belongs to this load alone.
		warnings_.clear();
		load(name);
		EXPECT_FALSE(mission_has_fiction());
		ASSERT_EQ(warnings_.size(), 1u);
		EXPECT_NE(warnings_[0].find("Unable to load story file '"), std::string::npos) << warnings_[0];
	}
}

TEST_F(FictionViewerTest, LayoutsAreChosenByNameAndUnknownNamesWarn)
{
	EXPECT_EQ(fiction_viewer_ui_name_to_index("vt2"), 0);
	EXPECT_EQ(fiction_viewer_ui_name_to_index("QLS"), 1);
	EXPECT_EQ(fiction_viewer_ui_name_to_index("other"), -1);
	folder_.write_text("data/fiction/story.txt", "text");
	folder_.rescan();
	// Built by hand because load() leaves the layout name unset.
	fiction_viewer_stage stage;
	strcpy(stage.story_filename, "story.txt");
	strcpy(stage.ui_name, "Fancy");
	Fiction_viewer_stages.push_back(stage);
	fiction_viewer_load(0);
	ASSERT_EQ(warnings_.size(), 1u);
	EXPECT_EQ(warnings_[0], "Unrecognized fiction viewer UI: Fancy");
	// An unknown layout costs a warning and nothing more: the index stays at -1 and the story is
	// still loaded.
	EXPECT_EQ(Fiction_viewer_ui, -1) << "the default stays";
	EXPECT_TRUE(mission_has_fiction());
}

// Fragments handed to the mutation: the byte-order mark, dollar marks like those in the base text,
// line ends, bytes outside ASCII and runs of blanks.
const char* const Story_pieces[] = {"\xEF\xBB\xBF", "$c", "$r", "$b", "$", "\n", "\r\n", "\xff\xfe", "\xc3\xa9",
                                    "\x80", "\t", "     ", "0"};

TEST_F(FictionViewerTest, FuzzMutatedStoryFilesNeverCrash)
{
	const std::string base = "The Resolute took her hits at $rHalden Reach$| and limped home.\n\nKeep them off her.\n";
	// A fixed seed repeats the same sequence of numbers, so the round named in a failure can be
	// reached again.
	std::mt19937 rng(20261229);
	for (int round = 0; round < 60; ++round) {
		const std::string text = test::mutate_text(base, rng, Story_pieces);
		folder_.write_text("data/fiction/fuzz.txt", text);
		folder_.rescan();
		try {
			load("fuzz.txt");
		} catch (const os::dialogs::DialogException&) {
			// An unreadable encoding is fatal for the file, as it is for a player.
		}
		// A load that threw may leave no text behind, so the length is checked only when there is
		// one. Reading the file may drop bytes but must not add any, which also catches text that
		// runs on past its end.
		if (Fiction_viewer_text != nullptr) {
			ASSERT_LE(strlen(Fiction_viewer_text), text.size()) << "round " << round;
		}
	}
}

} // namespace
