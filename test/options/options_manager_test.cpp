/*
 * Exercises the layers that decide an option's value (default, stored text, pending edit,
 * override, enforcement) and what persisting an edit does. A test builds options, passes them
 * through keep() so that the fixture's teardown unregisters them, then changes one layer at a time
 * and reads the result through getValue() or the store. The options manager is shared by all the
 * tests, so one that adds a post-persist hook removes it before it ends; the fixture does not do
 * that. Tests that change log or in-game switches leave their restoring to TearDown.
 */
#include "options/options_fixture.h"

using options::json_ptr;
using options::OptionBuilder;
using options::OverrideSource;
using options::ValueDescription;

namespace {

using Manager = OptionsTest;

TQX_string plain(const char* text)
{
	return text;
}

// Jansson's json_integer creates a new value on each call, so one result can be handed to the
// manager without being shared with another edit or override.
json_ptr integer(int value)
{
	return json_ptr(json_integer(value));
}

} // namespace

// Each layer gets its own number, so the value read names the layer that won: 1 is the default, 2
// the store, 3 a pending edit, 4 and 6 overrides.
TEST_F(Manager, OverrideThenPendingEditThenStore)
{
	const auto count = keep(OptionBuilder<int>("Layers.Count", plain("C"), plain("C")).default_val(1).finish());
	EXPECT_EQ(count->getValue(), 1);
	store("Layers", "Count", "2");
	EXPECT_EQ(count->getValue(), 2);
	manager->setConfigValue("Layers.Count", integer(3));
	EXPECT_EQ(count->getValue(), 3);

	// an override drops the pending edit and refuses later ones
	manager->setOverride("Layers.Count", integer(4), "-count", OverrideSource::CommandLine);
	EXPECT_EQ(count->getValue(), 4);
	EXPECT_FALSE(manager->hasPendingEdit("Layers.Count"));
	manager->setConfigValue("Layers.Count", integer(5));
	EXPECT_FALSE(manager->hasPendingEdit("Layers.Count"));
	EXPECT_TRUE(manager->isOverridden("Layers.Count"));
	EXPECT_EQ(manager->getOverrideReason("Layers.Count"), TQX_string("-count"));
	EXPECT_EQ(manager->getOverrideSource("Layers.Count"), OverrideSource::CommandLine);
	EXPECT_EQ(manager->getOverrideReason("Layers.Other"), std::nullopt);

	// null values and text that does not parse change nothing
	manager->setOverride("Layers.Count", json_ptr(), "x", OverrideSource::Mod);
	// The text form of an override is parsed before it is used: "abc" is refused and leaves 4 with
	// its source in place, while "6" below replaces both value and source.
	manager->setOverride("Layers.Count", TQX_string("abc"), "x", OverrideSource::Mod);
	EXPECT_EQ(count->getValue(), 4);
	manager->setOverride("Layers.Count", TQX_string("6"), "an active mod", OverrideSource::Mod);
	EXPECT_EQ(count->getValue(), 6);
	EXPECT_EQ(manager->getOverrideSource("Layers.Count"), OverrideSource::Mod);

	// Clearing uncovers the stored 2, not 3 or 5: the first edit was dropped when the override was
	// set and the second was never accepted.
	manager->clearOverrides();
	EXPECT_EQ(count->getValue(), 2);
	manager->setConfigValue("Layers.Count", integer(7));
	EXPECT_EQ(count->getValue(), 7);
	// Discarding removes the pending 7 without writing it, so both the option and the store still
	// say 2.
	manager->discardChanges();
	EXPECT_EQ(count->getValue(), 2);
	EXPECT_EQ(stored("Layers", "Count"), "2");
}

// Only the first dot separates section from name, so "Split.HDR.Peak" is stored as name "HDR.Peak"
// in section "Split".
TEST_F(Manager, KeysSplitAtTheFirstDot)
{
	const auto peak = keep(OptionBuilder<float>("Split.HDR.Peak", plain("P"), plain("P")).default_val(1.5f).finish());
	peak->setValueDescription(ValueDescription("2.5", "2.5"));
	// False does not mean that the write failed: the text is in the settings file, but nothing
	// took the new value over at run time.
	EXPECT_FALSE(peak->persistChanges()); // no listener
	EXPECT_NE(settings_file().find("[Split]"), std::string::npos);
	EXPECT_NE(settings_file().find("HDR.Peak=2.5"), std::string::npos);

	// a key without a section: invalid only where the store is reached
	const auto bad = keep(OptionBuilder<int>("NoSection", plain("B"), plain("B")).default_val(3).finish());
	EXPECT_THROW(manager->getValueFromConfig("NoSection"), std::runtime_error);
	// A pending edit is held under the whole key, so it works without a section. Persisting the
	// single option fails and keeps the edit, whereas persisting through the manager discards it
	// and the default 3 shows again.
	manager->setConfigValue("NoSection", integer(8));
	EXPECT_EQ(bad->getValue(), 8);
	EXPECT_FALSE(bad->persistChanges());
	EXPECT_TRUE(manager->hasPendingEdit("NoSection"));
	manager->persistChanges(); // skipped, then dropped
	EXPECT_FALSE(manager->hasPendingEdit("NoSection"));
	EXPECT_EQ(bad->getValue(), 3);
}

TEST_F(Manager, PersistingWritesCompactJsonAndReportsRestarts)
{
	int applied = 0;
	const auto live = keep(OptionBuilder<int>("Save.Live", plain("L"), plain("L")).bind_to(&applied).finish());
	const auto later = keep(OptionBuilder<TQX_string>("Save.Later", plain("T"), plain("T")).finish());
	const auto hooked = keep(OptionBuilder<bool>("Save.Hooked", plain("H"), plain("H")).bind_to_once(&applied).finish());

	TQX_vector<size_t> hook_calls;
	// The hook captures locals by reference, so it must be removed before they go out of scope.
	const int hook = manager->addPostPersistHook([&](const TQX_vector<const options::OptionBase*>& changed) {
		hook_calls.push_back(changed.size());
		return TQX_vector<const options::OptionBase*>{live.get()};
	});

	// no edits: the hooks still run, with an empty list
	EXPECT_EQ(manager->persistChanges(), (TQX_vector<const options::OptionBase*>{live.get()}));
	EXPECT_EQ(hook_calls, (TQX_vector<size_t>{0}));

	live->setValueDescription(ValueDescription("75", "75"));
	later->setValueDescription(ValueDescription("x", "\"\\u00fcber\""));
	// An edit for a key with no option is written too, but the hooks are told about options only:
	// three edits here, two entries in their list.
	manager->setConfigValue("Save.Unregistered", json_ptr(json_real(0.5)));
	auto unapplied = manager->persistChanges();
	EXPECT_EQ(applied, 75);
	EXPECT_EQ(hook_calls.back(), 2u); // the two registered options
	// The result is compared as a set. Both sides are sorted by pointer because the order of the
	// options is not part of what is checked.
	std::sort(unapplied.begin(), unapplied.end());
	TQX_vector<const options::OptionBase*> expected{later.get(), live.get()};
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(unapplied, expected); // no listener, and what the hook returned

	EXPECT_EQ(stored("Save", "Live"), "75");
	// Text is stored as ASCII JSON with its quotes, and the escape comes back with upper-case
	// digits; reading the option decodes it to the two UTF-8 bytes below.
	EXPECT_EQ(stored("Save", "Later"), "\"\\u00FCber\"");
	EXPECT_EQ(stored("Save", "Unregistered"), "0.5");
	// The literal is split because a hex escape takes every hex digit that follows, and "b" and
	// "e" would otherwise be read as part of it.
	EXPECT_EQ(later->getValue(), "\xc3\xbc" "ber");

	// one option: a hook naming it turns the result into "needs a restart"
	live->setValueDescription(ValueDescription("5", "5"));
	EXPECT_FALSE(live->persistChanges());
	EXPECT_EQ(applied, 5);
	hooked->setValueDescription(ValueDescription("On", "true"));
	EXPECT_FALSE(hooked->persistChanges()); // bound once
	manager->removePostPersistHook(hook);
	live->setValueDescription(ValueDescription("6", "6"));
	EXPECT_TRUE(live->persistChanges());
	// The calls counted are the persist without edits, the one with three edits, and the single
	// persists of "5" and "On". The "6" came after the hook was removed.
	EXPECT_EQ(hook_calls.size(), 4u);

	// ids are never reused
	const int next = manager->addPostPersistHook([](const auto&) { return TQX_vector<const options::OptionBase*>{}; });
	EXPECT_GT(next, hook);
	manager->removePostPersistHook(next);
}

// Enforcement hides the stored 9 and drops the pending 8, so the locked option falls back to its
// default 2. The open option with the same setup shows what would happen otherwise.
TEST_F(Manager, EnforcedOptionsAreLockedAndUnlisted)
{
	int locked_var = 0;
	int free_var = 0;
	const auto locked =
	    keep(OptionBuilder<int>("Lock.Locked", plain("L"), plain("L")).default_val(2).bind_to(&locked_var).finish());
	const auto open = keep(OptionBuilder<int>("Lock.Open", plain("O"), plain("O")).default_val(2).bind_to(&free_var).finish());
	store("Lock", "Locked", "9");
	store("Lock", "Open", "9");
	manager->setConfigValue("Lock.Locked", integer(8));

	manager->enforceOption("Lock.Locked");
	EXPECT_TRUE(manager->isOptionEnforced("Lock.Locked"));
	EXPECT_FALSE(manager->hasPendingEdit("Lock.Locked"));
	manager->loadInitialValues();

	EXPECT_EQ(locked_var, 0); // never handed a value
	EXPECT_EQ(free_var, 9);
	EXPECT_EQ(manager->getOptionByKey("Lock.Locked"), nullptr);
	EXPECT_FALSE(listed(locked.get()));
	EXPECT_TRUE(listed(open.get()));

	// the player's saved value no longer applies, and edits are refused
	EXPECT_EQ(locked->getValue(), 2);
	manager->setConfigValue("Lock.Locked", integer(7));
	EXPECT_EQ(locked->getValue(), 2);
	// a command-line override still wins
	manager->setOverride("Lock.Locked", integer(5), "-lock", OverrideSource::CommandLine);
	EXPECT_EQ(locked->getValue(), 5);
	manager->clearOverrides();

	// The store was not touched while the option was locked, so the saved 9 applies again once the
	// lock is gone.
	manager->unenforceOption("Lock.Locked");
	EXPECT_EQ(locked->getValue(), 9);
}

// Two options may share a key: the list holds both, while the lookup by key keeps the one
// registered first.
TEST_F(Manager, RegistryKeepsTheFirstOptionOfAKeyInItsMap)
{
	const auto first = keep(OptionBuilder<int>("Dup.Key", plain("1"), plain("1")).finish());
	const auto second = keep(OptionBuilder<int>("Dup.Key", plain("2"), plain("2")).finish());
	EXPECT_TRUE(listed(first.get()) && listed(second.get()));

	second->setValueDescription(ValueDescription("4", "4"));
	int notified = 0;
	const int hook = manager->addPostPersistHook([&](const TQX_vector<const options::OptionBase*>& changed) {
		for (const auto* opt : changed) {
			// Adding 100 for a wrong option makes the total conclusive: exactly 1 means one
			// report, naming the first option.
			notified += opt == first.get() ? 1 : 100;
		}
		return TQX_vector<const options::OptionBase*>{};
	});
	manager->persistChanges();
	manager->removePostPersistHook(hook);
	EXPECT_EQ(notified, 1); // the key map names the first one

	manager->removeOption(second); // erases the key, and the second's entries
	EXPECT_FALSE(listed(second.get()));
	EXPECT_TRUE(listed(first.get()));
	// The mapping went away with the second option, so this call finds nothing to remove. The
	// fixture's unregister_option copes with such a leftover by adding the option again, which
	// restores the mapping, and then removing it.
	manager->removeOption(first); // key no longer mapped: left alone
	EXPECT_TRUE(listed(first.get()));
}

TEST_F(Manager, MirroredSettingsBecomePendingEdits)
{
	const auto flag = keep(OptionBuilder<bool>("Mirror.Flag", plain("F"), plain("F")).finish());
	const auto level = keep(OptionBuilder<int>("Mirror.Level", plain("L"), plain("L"))
	                            .values({{0, {"Low", -1}}, {2, {"High", -1}}})
	                            .finish());
	const auto count = keep(OptionBuilder<int>("Mirror.Count", plain("C"), plain("C")).range(0, 100).finish());
	const auto ratio = keep(OptionBuilder<float>("Mirror.Ratio", plain("R"), plain("R")).range(0.0f, 1.0f).finish());

	manager->set_ingame_binary_option("Mirror.Flag", true);
	// The argument is a position in the value list, not a value: position 1 of {0, 2} selects 2.
	manager->set_ingame_multi_option("Mirror.Level", 1);
	manager->set_ingame_multi_option("Mirror.Level", 5); // outside the list: ignored
	manager->set_ingame_range_option("Mirror.Count", 75);
	manager->set_ingame_range_option("Mirror.Ratio", 0.5f);
	manager->set_ingame_range_option("Mirror.Missing", 1);
	EXPECT_TRUE(flag->getValue());
	EXPECT_EQ(level->getValue(), 2);
	EXPECT_EQ(count->getValue(), 75);
	EXPECT_FLOAT_EQ(ratio->getValue(), 0.5f);

	manager->persistChanges();
	EXPECT_EQ(stored("Mirror", "Ratio"), "0.5");
	EXPECT_EQ(stored("Mirror", "Level"), "2");

	// The persist above emptied the pending edits, so finding none here shows that the call itself
	// was ignored.
	Using_in_game_options = false;
	manager->set_ingame_binary_option("Mirror.Flag", false);
	EXPECT_FALSE(manager->hasPendingEdit("Mirror.Flag"));
}

TEST_F(Manager, PrintValuesListsRetailOptionsWithoutInGameOptions)
{
	const auto retail = keep(OptionBuilder<int>("Print.Retail", plain("R"), plain("R"))
	                             .default_val(3)
	                             .flags({options::OptionFlags::RetailBuiltinOption})
	                             .finish());
	const auto modern = keep(OptionBuilder<bool>("Print.Modern", plain("M"), plain("M")).default_val(true).finish());
	capture_log();

	manager->printValues();
	std::string log = log_text();
	EXPECT_NE(log.find("Printing in-game options values!\n"), std::string::npos);
	EXPECT_NE(log.find("Option.Print.Retail: 3\n"), std::string::npos);
	EXPECT_NE(log.find("Option.Print.Modern: On\n"), std::string::npos);

	// Without clearing, the "On" line from the first print would still be in the history and the
	// last check would fail.
	outwnd_clear_log_history();
	Using_in_game_options = false;
	manager->printValues();
	log = log_text();
	EXPECT_NE(log.find("Option.Print.Retail: 3\n"), std::string::npos);
	EXPECT_EQ(log.find("Option.Print.Modern"), std::string::npos);
}

// The hook names an option that was not the one persisted. The main option's listener accepted the
// value, so its result stays true and the other option is only mentioned in the log.
TEST_F(Manager, HookNamingAnotherOptionIsLogged)
{
	const auto main_opt = keep(OptionBuilder<int>("Hook.Main", plain("M"), plain("M")).change_listener([](int, bool) {
		return true;
	}).finish());
	const auto side = keep(OptionBuilder<int>("Hook.Side", plain("S"), plain("S")).finish());
	const int hook = manager->addPostPersistHook(
	    [&](const auto&) { return TQX_vector<const options::OptionBase*>{side.get()}; });
	capture_log();

	main_opt->setValueDescription(ValueDescription("1", "1"));
	EXPECT_TRUE(main_opt->persistChanges());
	manager->removePostPersistHook(hook);
	EXPECT_NE(log_text().find("Hook.Side did not take effect after Hook.Main was persisted\n"), std::string::npos);
}
