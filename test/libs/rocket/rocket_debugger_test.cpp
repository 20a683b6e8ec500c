/*
 * Tests the debugger overlay, a document the debugger adds to a context to show the hovered
 * element's boxes and recent log lines. The tests find that document by its id, read its text and
 * compare its outlines with the boxes of the element under the pointer. The count of render calls
 * tells whether it is drawn. They also follow it through a failed start, the unloading of all
 * documents and a move to another context.
 */
#include "libs/rocket/Rocket/Debugger.h"
#include "libs/rocket/rocket_fixture.h"

namespace rocket_test {

class RocketDebuggerTest : public RocketTest {
  protected:
	// Gathers the text of an element and its descendants in document order, one line for each text
	// element, so a search need not know the overlay's layout.
	static std::string AllText(RC::Element* e)
	{
		std::string out;
		if (e->IsText())
			out += static_cast<RC::ElementText*>(e)->GetText() + "\n";
		for (int i = 0; i < e->GetNumChildren(); ++i)
			out += AllText(e->GetChild(i));
		return out;
	}
	// Searches afresh on each call and returns null when the context holds no overlay, so it also
	// shows whether the overlay is gone.
	RC::ElementDocument* Overlay()
	{
		for (int i = 0; i < context->GetNumDocuments(); ++i)
			if (context->GetDocument(i)->GetId() == "rocket-debugger")
				return context->GetDocument(i);
		return nullptr;
	}
};

TEST_F(RocketDebuggerTest, WithoutAFontInitialiseFails)
{
	// Restarting the library drops what the fixture had loaded, and a new context is needed
	// because the old one went with it.
	RC::Shutdown();
	ASSERT_TRUE(RC::Initialise());
	context = RC::CreateContext("bare", RC::Vector2i(320, 200));
	ASSERT_NE(context, nullptr);
	EXPECT_FALSE(Rocket::Debugger::Initialise(context));
	EXPECT_GE(system.Errors("font"), 1) << system.All();
	EXPECT_FALSE(Rocket::Debugger::Initialise(nullptr));
	// After a failed start, asking for the overlay must neither show it nor add a document.
	Rocket::Debugger::SetVisible(true);
	EXPECT_FALSE(Rocket::Debugger::IsVisible());
	EXPECT_EQ(context->GetNumDocuments(), 0);
}

TEST_F(RocketDebuggerTest, TheOverlayShowsTheHoveredElementsBoxesAndTheLastLogLines)
{
	RC::ElementDocument* doc = Load(R"RML(<rml><body><div id="target" style="display: block; position: absolute; left: 100px; top: 50px;
 width: 80px; height: 40px; margin: 5px; border: 2px #ffffff; padding: 3px">t</div></body></rml>)RML");
	ASSERT_TRUE(Rocket::Debugger::Initialise(context));
	EXPECT_FALSE(Rocket::Debugger::IsVisible());
	RC::ElementDocument* overlay = Overlay();
	ASSERT_NE(overlay, nullptr);
	context->Update();
	render.calls.clear();
	context->Render();
	// The number of calls drawn with the overlay hidden, used below as the baseline.
	size_t hidden_calls = render.calls.size();

	RC::Log::Message(RC::Log::LT_WARNING, "a line for the overlay");
	Rocket::Debugger::SetVisible(true);
	EXPECT_TRUE(Rocket::Debugger::IsVisible());
	// With left 100, margin 5, border 2 and padding 3, the content spans 110 to 190 across and 60
	// to 100 down, so this point is inside it.
	context->ProcessMouseMove(140, 75, 0);
	context->Update();
	context->Update();
	RC::Element* target = ById(doc, "target");
	EXPECT_EQ(context->GetHoverElement(), target); // the overlay takes no pointer events
	render.calls.clear();
	context->Render();
	EXPECT_GT(render.calls.size(), hidden_calls);

	std::string text = AllText(overlay);
	EXPECT_NE(text.find(target->GetAddress(true)), std::string::npos) << text;
	EXPECT_NE(text.find("a line for the overlay"), std::string::npos) << text;
	// The outlines lie on the element's margin, border, padding and content boxes.
	const char* ids[4] = {"debug-margin", "debug-border", "debug-padding", "debug-content"};
	const RC::Box::Area areas[4] = {RC::Box::MARGIN, RC::Box::BORDER, RC::Box::PADDING, RC::Box::CONTENT};
	for (int i = 0; i < 4; ++i) {
		RC::Element* box = ById(overlay, ids[i]);
		ASSERT_NE(box, nullptr);
		// Box positions are relative to the corner of the border box, so its absolute offset is
		// added. The margin box comes out at 100, 50 and the content box at 110, 60.
		RC::Vector2f want = target->GetAbsoluteOffset(RC::Box::BORDER) + target->GetBox().GetPosition(areas[i]);
		RC::Vector2f got = box->GetAbsoluteOffset(RC::Box::BORDER);
		EXPECT_NEAR(got.x, want.x, 0.5f) << ids[i];
		EXPECT_NEAR(got.y, want.y, 0.5f) << ids[i];
		EXPECT_NEAR(box->GetOffsetWidth(), target->GetBox().GetSize(areas[i]).x, 0.5f) << ids[i];
	}

	Rocket::Debugger::SetVisible(false);
	context->Update();
	render.calls.clear();
	context->Render();
	// Hiding must bring the drawing back to exactly the baseline.
	EXPECT_EQ(render.calls.size(), hidden_calls);

	// A host that unloads every document unloads the overlay too; showing it again makes a new one.
	context->UnloadAllDocuments();
	context->Update();
	Rocket::Debugger::SetVisible(true);
	// Looked up again because the earlier pointer belonged to the document that was unloaded.
	ASSERT_NE(Overlay(), nullptr);
	context->Update();
	context->Render();
	Rocket::Debugger::SetVisible(false);

	// Pointed at another context, the overlay moves there.
	RC::Context* other = RC::CreateContext("other", RC::Vector2i(300, 200));
	EXPECT_TRUE(Rocket::Debugger::SetContext(other));
	// Overlay searches the first context, so null here means the document has left it.
	EXPECT_EQ(Overlay(), nullptr);
	context->Update();
	EXPECT_EQ(other->GetNumDocuments(), 1);
}

} // namespace rocket_test
