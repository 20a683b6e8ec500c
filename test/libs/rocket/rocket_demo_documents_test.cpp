/*
 * Loads the demo's interface documents one at a time, lays each out at two screen sizes and checks
 * that its buttons can be seen whole. Collect gathers the buttons from the element tree, and
 * InView measures one box against the screen, cut down by the clipping ancestors. Messages are
 * cleared before a document loads and the document is unloaded after its checks, so an error is
 * blamed on the document that logged it.
 */
#include "libs/rocket/rocket_fixture.h"

namespace rocket_test {

using RocketDemoDocumentsTest = RocketTest;

namespace {
void Collect(RC::Element* e, const std::string& tag, std::vector<RC::Element*>& out)
{
	// The element itself is tested too, then its children depth first, so matches come out in
	// document order. They are appended: pass an empty vector for a fresh list.
	if (e->GetTagName() == tag)
		out.push_back(e);
	for (int i = 0; i < e->GetNumChildren(); ++i)
		Collect(e->GetChild(i), tag, out);
}

// The part of the context through which an element can be seen: clipped by every clipping ancestor.
bool InView(RC::Element* e, const RC::Vector2i& screen, std::string& why)
{
	RC::Vector2f at = e->GetAbsoluteOffset(RC::Box::BORDER);
	RC::Vector2f size = e->GetBox().GetSize(RC::Box::BORDER);
	float x0 = 0, y0 = 0, x1 = (float)screen.x, y1 = (float)screen.y;
	for (RC::Element* a = e->GetParentNode(); a; a = a->GetParentNode()) {
		// An ancestor is passed over only when both axes are 0; a value on one axis narrows the
		// view on both.
		if (a->GetProperty<int>("overflow-x") == 0 && a->GetProperty<int>("overflow-y") == 0)
			continue;
		RC::Vector2f p = a->GetAbsoluteOffset(RC::Box::PADDING);
		RC::Vector2f s = a->GetBox().GetSize(RC::Box::PADDING);
		x0 = std::max(x0, p.x), y0 = std::max(y0, p.y);
		x1 = std::min(x1, p.x + s.x), y1 = std::min(y1, p.y + s.y);
	}
	why = "box " + std::to_string(at.x) + "," + std::to_string(at.y) + " " + std::to_string(size.x) + "x" +
		std::to_string(size.y) + " view " + std::to_string(x0) + "," + std::to_string(y0) + "-" + std::to_string(x1) +
		"," + std::to_string(y1);
	// The 0.01 forgives float rounding on the right and bottom edges only. At 1024 wide, a box at
	// x 900 that is 200 wide ends at 1100 and fails, as does a box with no area.
	return size.x > 0 && size.y > 0 && at.x >= x0 && at.y >= y0 && at.x + size.x <= x1 + 0.01f && at.y + size.y <= y1 + 0.01f;
}
} // namespace

TEST_F(RocketDemoDocumentsTest, EveryControlIsInViewAtBothScreenSizes)
{
	const std::string folder = std::string(VT2_DEMO_DIR) + "/data/interface/";
	const char* documents[] = {"pilot_select", "main_hall", "options", "campaign_room", "briefing", "loadout", "debriefing"};
	const RC::Vector2i sizes[] = {{1024, 768}, {1920, 1080}};
	for (const char* name : documents) {
		system.messages.clear();
		RC::ElementDocument* doc = context->LoadDocument(folder + name + ".rml");
		ASSERT_NE(doc, nullptr) << name;
		doc->Show();
		for (const RC::Vector2i& size : sizes) {
			context->SetDimensions(size);
			context->Update();
			context->Render();
			std::vector<RC::Element*> controls;
			Collect(doc, "button", controls);
			EXPECT_GE(controls.size(), 2u) << name;
			for (RC::Element* c : controls) {
				std::string why;
				EXPECT_TRUE(InView(c, size, why)) << name << " " << c->GetAddress() << " at " << size.x << "x" << size.y << ": " << why;
			}
		}
		EXPECT_FALSE(doc->GetTitle().empty()) << name;
		EXPECT_EQ(system.Errors(), 0) << name << "\n" << system.All();
		context->UnloadDocument(doc);
		context->Update();
	}
}

} // namespace rocket_test
