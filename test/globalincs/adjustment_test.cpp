/*
 * Checks the adjustment type, which changes a number by optional multiplier, addend, minimum and
 * maximum terms and uses a base value in place of negative input. The first tests set and stack
 * terms directly; the later ones load table text, let adjustment::parse read a key with its
 * sub-keys, and judge the outcome by what handle() returns. Missing required keys and malformed
 * blocks are expected as exceptions that carry the report text.
 */
#include <gtest/gtest.h>

#include "globalincs/adjustment.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"

TEST(AdjustmentTest, HandleAppliesTermsInOrder)
{
	adjustment adj;
	adj.reset();
	EXPECT_FLOAT_EQ(adj.handle(2.0f), 2.0f);
	// After reset the base is 1, and it replaces the negative input.
	EXPECT_FLOAT_EQ(adj.handle(-3.0f), 1.0f);

	adj.set_multiplier(2.0f);
	adj.set_adjust(1.0f);
	// The multiplier comes before the addend: 3 * 2 + 1 = 7, where the other order would give 8.
	EXPECT_FLOAT_EQ(adj.handle(3.0f), 7.0f);
	// A negative input becomes the base before the terms apply.
	EXPECT_FLOAT_EQ(adj.handle(-5.0f), 3.0f);

	// The maximum is applied after the minimum, so it wins when the two cross: 4.5 is raised to 5
	// and then cut to 4, and -10 goes through the base 1 to 5 and then 4.
	adjustment crossed;
	crossed.reset();
	crossed.set_minimum(5.0f);
	crossed.set_maximum(4.0f);
	for (const float in : {-10.0f, 0.0f, 4.5f, 100.0f}) {
		EXPECT_FLOAT_EQ(crossed.handle(in), 4.0f) << in;
	}
}

TEST(AdjustmentTest, StackingAndReading)
{
	adjustment adj;
	float out = -1.0f;
	EXPECT_FALSE(adj.read_multiplier(&out));
	// Stacking on an unset multiplier gives the plain value 2; the second call multiplies it to 4.
	adj.stack_multiplier(2.0f);
	adj.stack_multiplier(2.0f);
	EXPECT_TRUE(adj.read_multiplier(&out));
	EXPECT_FLOAT_EQ(out, 4.0f);

	adj.set_minimum(5.0f);
	// Stacked minimums keep the higher value, so 3 does not lower the 5 but 6 replaces it.
	adj.stack_minimum(3.0f);
	EXPECT_FLOAT_EQ(adj.handle(0.0f), 5.0f);
	adj.stack_minimum(6.0f);
	EXPECT_FLOAT_EQ(adj.handle(0.0f), 6.0f);

	EXPECT_FALSE(adj.read_adjust(&out));
	adj.set_adjust(0.5f);
	EXPECT_TRUE(adj.read_adjust(&out));
	EXPECT_FLOAT_EQ(out, 0.5f);

	adj.reset();
	EXPECT_FALSE(adj.read_multiplier(&out));
	EXPECT_FLOAT_EQ(adj.handle(2.0f), 2.0f);
}

using AdjustmentParseTest = ParseTest;

TEST_F(AdjustmentParseTest, SubKeysInAnyOrder)
{
	// The addend stands first in the text, yet the result is still 3 * 2 + 1 = 7: the order of
	// sub-keys does not change the order of the terms.
	load("$Light:\n+adjust: 1\n+multiplier: 2\n$Next:");
	adjustment adj;
	adj.reset();
	EXPECT_TRUE(adjustment::parse("lighting.tbl", "$Light:", "Default", &adj));
	EXPECT_FLOAT_EQ(adj.handle(3.0f), 7.0f);
	// Parsing stops in front of the next key, so a caller can go on reading from there.
	EXPECT_TRUE(check_for_string("$Next:"));

	load("$Light:\n+default: 5\n+maximum: 8\n");
	adjustment with_base;
	with_base.reset();
	EXPECT_TRUE(adjustment::parse("lighting.tbl", "$Light:", "Default", &with_base));
	EXPECT_FLOAT_EQ(with_base.handle(-1.0f), 5.0f);
	EXPECT_FLOAT_EQ(with_base.handle(9.0f), 8.0f);

	// Copy assignment takes the terms but keeps the target's base.
	adjustment target;
	target.reset();
	target = with_base;
	// The base stays at the 1 set by reset, although the source has 5; the maximum of 8 did come
	// across.
	EXPECT_FLOAT_EQ(target.handle(-1.0f), 1.0f);
	EXPECT_FLOAT_EQ(target.handle(9.0f), 8.0f);
}

TEST_F(AdjustmentParseTest, MissingKeys)
{
	load("$Other:\n");
	adjustment adj;
	adj.reset();
	// Set beforehand to show that an absent optional key leaves the object alone: 1 + 2 = 3.
	adj.set_adjust(2.0f);
	EXPECT_FALSE(adjustment::parse("lighting.tbl", "$Light:", "Default", &adj));
	EXPECT_FLOAT_EQ(adj.handle(1.0f), 3.0f);

	try {
		adjustment::parse("lighting.tbl", "$Light:", "Bright", &adj, true);
		FAIL() << "a missing required key is fatal";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find(
					  "Expected adjustment config value '$Light:' in file 'lighting.tbl' section 'Bright' not found"),
		          std::string::npos)
			<< e.what();
	}
}

TEST_F(AdjustmentParseTest, MalformedBlocksWarnAndKeepValues)
{
	load("$Light:\n$Next:");
	adjustment adj;
	try {
		adjustment::parse("lighting.tbl", "$Light:", "Default", &adj);
		FAIL() << "a key without sub-keys warns";
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find("Adjustment config '$Light:' in file 'lighting.tbl' profile 'Default' "
		                                     "parsed but set no properties, possible malformed table."),
		          std::string::npos)
			<< e.what();
	}

	// Five different sub-keys exist, so a sixth line means that one is repeated, here the addend.
	load("$Light:\n+adjust: 1\n+multiplier: 2\n+minimum: 0\n+maximum: 50\n+default: 1\n+adjust: 3\n$Next:");
	adjustment many;
	many.reset();
	try {
		adjustment::parse("lighting.tbl", "$Light:", "Default", &many);
		FAIL() << "six sub-key lines warn";
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find("parsed too many properties, possible malformed table."),
		          std::string::npos)
			<< e.what();
	}
	// The values are stored before the warning is raised. The repeated addend overwrites the first
	// one, so 3 * 2 + 3 = 9, which lies within 0 to 50.
	float out = 0.0f;
	EXPECT_TRUE(many.read_adjust(&out));
	EXPECT_FLOAT_EQ(out, 3.0f);
	EXPECT_FLOAT_EQ(many.handle(3.0f), 9.0f);
}
