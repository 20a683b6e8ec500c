/*
 * Runs two of the demo's documents with their Lua scripts and works them by mouse and keyboard.
 * SetUp defines the global tables the scripts call, Open loads and draws a document, input goes
 * through ClickOn and the context, and TextOf reads the outcome from the elements. Calls made by
 * the scripts pile up in the Lua list calls, which tests read through Run and Global. The tables
 * have to exist before Open, because a document already calls them while it is being opened.
 */
#include "libs/rocket/rocket_lua_fixture.h"

namespace rocket_test {

namespace KI = RC::Input;

// The demo's front-end documents with their scripts and controls, drawn on the recording renderer.
// The engine's screen libraries stand in as tables that note each call.
class RocketDemoScriptsTest : public RocketLuaTest {
  protected:
	void SetUp() override
	{
		RocketLuaTest::SetUp();
		// The __index function answers to whatever entry name is asked for, so
		// Options.persistChanges() appends 'Options.persistChanges' to calls. The functions return
		// nothing, so a script that uses a result gets nil.
		Run(R"RML(
calls = {}
local function library(name)
  return setmetatable({}, { __index = function(_, entry)
    return function() calls[#calls + 1] = name .. '.' .. entry end
  end })
end
UserInterface = { PilotSelect = library('PilotSelect') }
Options = library('Options')
)RML");
	}
	RC::ElementDocument* Open(const char* name)
	{
		RC::ElementDocument* doc = context->LoadDocument(std::string(VT2_DEMO_DIR) + "/data/interface/" + name + ".rml");
		if (doc)
			doc->Show();
		context->Update();
		context->Render();
		return doc;
	}
	static std::string TextOf(RC::Element* e)
	{
		// Only direct text children are joined; text inside nested elements is left out. A null
		// element gives an empty string, so a wrong id fails the comparison instead of crashing.
		std::string out;
		for (int i = 0; e && i < e->GetNumChildren(); ++i)
			if (e->GetChild(i)->IsText())
				out += static_cast<RC::ElementText*>(e->GetChild(i))->GetText();
		return out;
	}
	// One frame's update, then a click at the middle of the element.
	void ClickOn(RC::Element* e)
	{
		context->Update();
		// The box is read after the update, so the click lands where the element is now. A 60x20
		// box at 100,40 is clicked at 130,50.
		RC::Vector2f at = e->GetAbsoluteOffset(RC::Box::BORDER);
		RC::Vector2f size = e->GetBox().GetSize(RC::Box::BORDER);
		context->ProcessMouseMove((int)(at.x + size.x / 2), (int)(at.y + size.y / 2), 0);
		context->ProcessMouseButtonDown(0, 0);
		context->ProcessMouseButtonUp(0, 0);
		context->Update();
	}
};

TEST_F(RocketDemoScriptsTest, PilotNameFieldShowsTheTypedCallsignAsText)
{
	RC::ElementDocument* doc = Open("pilot_select");
	ASSERT_NE(doc, nullptr);
	Run("first_call = calls[1]");
	EXPECT_EQ(Global("first_call"), "PilotSelect.initPilotSelect");
	RC::Element* field = ById(doc, "callsign");
	ASSERT_NE(field, nullptr);
	ClickOn(field);
	EXPECT_EQ(context->GetFocusElement(), field);
	context->ProcessTextInput(RC::String("Hale <b>"));
	// Backspace takes off the last typed character, so "Hale <b>" becomes "Hale <b".
	context->ProcessKeyDown(KI::KI_BACK, 0);
	context->Update();
	context->Render();
	RC::Element* heading = ById(doc, "pilot_heading");
	EXPECT_EQ(TextOf(heading), "Hale <b");
	EXPECT_EQ(heading->GetNumChildren(), 1); // text only: the typed brackets made no element
	ClickOn(ById(doc, "accept"));
	Run("last_call = calls[#calls]");
	EXPECT_EQ(Global("last_call"), "PilotSelect.selectPilot");
	EXPECT_TRUE(hook->reports.empty()) << AllReports();
	EXPECT_EQ(system.Errors(), 0) << system.All();
}

TEST_F(RocketDemoScriptsTest, OptionSlidersAndCheckboxesShowTheirValues)
{
	RC::ElementDocument* doc = Open("options");
	ASSERT_NE(doc, nullptr);
	RC::Element* music = ById(doc, "music");
	ASSERT_NE(music, nullptr);
	ClickOn(music); // the middle of the track
	EXPECT_EQ(TextOf(ById(doc, "music_value")), "50");
	// The click has set 50 and the right key adds a step of 5.
	context->ProcessKeyDown(KI::KI_RIGHT, 0);
	EXPECT_EQ(TextOf(ById(doc, "music_value")), "55");
	// Focus is given directly because a click on the track would set the value as well; the left
	// key then steps from the value the page starts with.
	ById(doc, "gamma")->Focus();
	context->ProcessKeyDown(KI::KI_LEFT, 0);
	EXPECT_EQ(TextOf(ById(doc, "gamma_value")), "0.9");
	ClickOn(ById(doc, "subtitles"));
	ClickOn(ById(doc, "invert"));
	// One click each leaves the two boxes in opposite states, so switching off and switching on
	// are both covered.
	EXPECT_EQ(TextOf(ById(doc, "subtitles_value")), "Off");
	EXPECT_EQ(TextOf(ById(doc, "invert_value")), "On");
	EXPECT_TRUE(ById(doc, "invert")->IsPseudoClassSet("checked"));
	ClickOn(ById(doc, "accept"));
	Run("last_call = calls[#calls]");
	EXPECT_EQ(Global("last_call"), "Options.persistChanges");
	context->Render();
	// Either kind of draw call will do: the test asks only that something was drawn.
	EXPECT_GT(render.Count("compiled") + render.Count("geometry"), 0);
	EXPECT_TRUE(hook->reports.empty()) << AllReports();
	EXPECT_EQ(system.Errors(), 0) << system.All();
}

} // namespace rocket_test
