/*
 * Loads small pages and compares the boxes, offsets and text lines that come out with pixels
 * worked out by hand from the styles. Load runs the update that does the layout, so boxes can be
 * read as soon as it returns. For text, FreeTypeWidth measures with FreeType directly, which gives
 * the line-breaking test a reference that does not come from the library being tested.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include "libs/rocket/rocket_fixture.h"

namespace rocket_test {

using RocketLayoutTest = RocketTest;

TEST_F(RocketLayoutTest, BoxModelPlacesChildrenInsidePaddingAndBorder)
{
	auto* doc = Load(R"(<rml><head><style>
		body { display: block; }
		div { display: block; }
		#outer { width: 300px; padding: 10px; border-width: 2px; }
		#pct { width: 400px; }
		#half { width: 50%; height: 10px; }
		</style></head><body>
		<div id="outer"><div id="inner">x</div></div>
		<div id="pct"><div id="half"></div></div>
		</body></rml>)");
	ASSERT_NE(doc, nullptr) << system.All();
	RC::Element* outer = ById(doc, "outer");
	RC::Element* inner = ById(doc, "inner");
	// The width property is the content width, so the border box is 300 + 2 * (10 + 2) = 324. The
	// child starts at 2 + 10 = 12 and fills the 300 of content.
	EXPECT_FLOAT_EQ(outer->GetBox().GetSize(RC::Box::BORDER).x, 324);
	EXPECT_FLOAT_EQ(inner->GetAbsoluteOffset(RC::Box::BORDER).x, 12);
	EXPECT_FLOAT_EQ(inner->GetAbsoluteOffset(RC::Box::BORDER).y, 12);
	EXPECT_FLOAT_EQ(inner->GetBox().GetSize(RC::Box::BORDER).x, 300);
	// Half of the parent's 400. The parent itself starts where outer's border box ends, so its y
	// equals outer's height.
	EXPECT_FLOAT_EQ(ById(doc, "half")->GetBox().GetSize().x, 200);
	EXPECT_FLOAT_EQ(ById(doc, "pct")->GetAbsoluteOffset(RC::Box::BORDER).y, outer->GetBox().GetSize(RC::Box::BORDER).y);
}

TEST_F(RocketLayoutTest, ChildOfA300PixelBoxWithPaddingAndBorder)
{
	// A block 300 px across its borders, with 10 px padding and 2 px borders: its child sits at x 12, 276 wide.
	auto* doc = Load(R"(<rml><head><style>
		div { display: block; }
		#box { width: 276px; padding: 10px; border: 2px red; }
		</style></head><body><div id="box"><div id="child"></div></div></body></rml>)");
	RC::Element* box = ById(doc, "box");
	RC::Element* child = ById(doc, "child");
	EXPECT_FLOAT_EQ(box->GetBox().GetSize(RC::Box::BORDER).x, 300);
	EXPECT_FLOAT_EQ(child->GetAbsoluteOffset(RC::Box::BORDER).x, 12);
	EXPECT_FLOAT_EQ(child->GetBox().GetSize().x, 276);
}

TEST_F(RocketLayoutTest, UnitsResolveToPixels)
{
	// Set before the page is loaded, so that its lengths are resolved with it. The fixture's usual
	// 160 would make 10dp come out as 10 pixels.
	render.ppi = 320; // display scale 2
	struct Case {
		const char* width;
		// With a 20px font and a 400px parent, 2em is 40 and 25% is 100. Only dp follows the
		// display scale: 17px stays 17, and a bare 33 is read as pixels.
		float pixels;
	} cases[] = {{"10dp", 20}, {"17px", 17}, {"2em", 40}, {"25%", 100}, {"33", 33}};
	for (const Case& c : cases) {
		std::string rml = std::string("<rml><body style=\"display: block; width: 400px; font-size: 20px;\">") +
			"<div id=\"d\" style=\"display: block; width: " + c.width + ";\"></div></body></rml>";
		// The file is named after the expected pixels, such as u20.rml, so two cases with the same
		// result would write the same file.
		auto* doc = Load(rml, "u" + std::to_string((int)c.pixels) + ".rml");
		ASSERT_NE(doc, nullptr);
		EXPECT_FLOAT_EQ(ById(doc, "d")->GetBox().GetSize().x, c.pixels) << c.width;
		context->UnloadDocument(doc);
	}
}

TEST_F(RocketLayoutTest, AbsoluteBoxesUseTheParentPaddingBox)
{
	auto* doc = Load(R"(<rml><head><style>
		div { display: block; }
		#parent { position: relative; width: 200px; height: 100px; padding: 5px; border-width: 3px; margin-left: 40px; }
		#right { position: absolute; right: 0; top: 0; width: 20px; height: 10px; }
		#stretch { position: absolute; left: 10px; right: 10px; bottom: 0; height: 4px; }
		#shrink { position: absolute; left: 0; top: 50px; }
		</style></head><body><div id="parent"><div id="right"/><div id="stretch"/><div id="shrink">ab</div></div></body></rml>)");
	RC::Element* parent = ById(doc, "parent");
	// The padding box is 200 + 2 * 5 = 210 wide and 110 high, and begins inside the 3px border.
	// Offsets of absolute children count from its edges, not from the content box.
	RC::Vector2f pad = parent->GetAbsoluteOffset(RC::Box::PADDING);
	RC::Vector2f pad_size = parent->GetBox().GetSize(RC::Box::PADDING);
	RC::Element* right = ById(doc, "right");
	EXPECT_FLOAT_EQ(right->GetAbsoluteOffset(RC::Box::BORDER).x + 20, pad.x + pad_size.x);
	EXPECT_FLOAT_EQ(right->GetAbsoluteOffset(RC::Box::BORDER).y, pad.y);
	RC::Element* stretch = ById(doc, "stretch");
	// Without a width, left and right fix the size: 210 - 10 - 10 = 190.
	EXPECT_FLOAT_EQ(stretch->GetBox().GetSize().x, pad_size.x - 20);
	EXPECT_FLOAT_EQ(stretch->GetAbsoluteOffset(RC::Box::BORDER).y + 4, pad.y + pad_size.y);
	RC::Element* shrink = ById(doc, "shrink");
	// The bounds are loose because the width depends on the font's glyphs.
	EXPECT_GT(shrink->GetBox().GetSize().x, 5);
	EXPECT_LT(shrink->GetBox().GetSize().x, 40) << "an absolute box without a width shrinks to its content";
}

TEST_F(RocketLayoutTest, MinAndMaxSizesClampAndAutoMarginsCentre)
{
	auto* doc = Load(R"(<rml><head><style>
		body { display: block; width: 500px; }
		div { display: block; }
		#max { max-width: 100px; }
		#min { width: 10px; min-width: 60px; height: 5px; min-height: 30px; }
		#centre { width: 100px; margin-left: auto; margin-right: auto; }
		#tall { max-height: 20px; }
		</style></head><body><div id="max"/><div id="min"/><div id="centre"/>
		<div id="tall"><div style="height: 100px;"></div></div></body></rml>)");
	// An automatic width would fill the body's 500 but is cut to 100. The minimums win over
	// smaller set sizes, so 10x5 becomes 60x30.
	EXPECT_FLOAT_EQ(ById(doc, "max")->GetBox().GetSize().x, 100);
	EXPECT_FLOAT_EQ(ById(doc, "min")->GetBox().GetSize().x, 60);
	EXPECT_FLOAT_EQ(ById(doc, "min")->GetBox().GetSize().y, 30);
	// The two auto margins share the spare room: (500 - 100) / 2 = 200.
	EXPECT_FLOAT_EQ(ById(doc, "centre")->GetAbsoluteOffset(RC::Box::BORDER).x, 200);
	// The child is 100 high, but the maximum holds the parent at 20.
	EXPECT_FLOAT_EQ(ById(doc, "tall")->GetBox().GetSize().y, 20);
}

TEST_F(RocketLayoutTest, OverflowAutoGetsAScrollbarAndTheWheelScrolls)
{
	auto* doc = Load(R"(<rml><head><style>
		div { display: block; }
		#list { width: 200px; height: 100px; overflow: auto; }
		#short { width: 200px; height: 100px; overflow: auto; }
		</style></head><body>
		<div id="list"><div id="content" style="height: 1000px;"></div></div>
		<div id="short"><div style="height: 50px;"></div></div></body></rml>)");
	RC::Element* list = ById(doc, "list");
	EXPECT_TRUE(list->HasVerticalScrollbar());
	EXPECT_FALSE(ById(doc, "short")->HasVerticalScrollbar());
	// The scrollbar takes its room from the content width, so the child is narrower than the 200
	// of the list. The short list needs no bar, as 50 fits in 100.
	EXPECT_FLOAT_EQ(ById(doc, "content")->GetBox().GetSize().x, 200 - RC::Element::scrollbar_size);
	EXPECT_FLOAT_EQ(list->GetScrollHeight(), 1000);

	struct Counter : RC::EventListener {
		int count = 0;
		void ProcessEvent(RC::Event&) override { ++count; }
	} counter;
	list->AddEventListener("scrollchange", &counter);
	context->ProcessMouseMove(50, 50, 0);
	// The pointer is over the child, not the list, so the wheel checks below also show that
	// scrolling reaches the scrollable ancestor.
	ASSERT_EQ(context->GetHoverElement(), ById(doc, "content"));
	context->ProcessMouseWheel(1, 0);
	EXPECT_EQ(counter.count, 1);
	EXPECT_GT(list->GetScrollTop(), 0);
	float content_y = ById(doc, "content")->GetAbsoluteOffset(RC::Box::BORDER).y;
	// Scrolling moves the content up by the scroll offset.
	EXPECT_FLOAT_EQ(content_y, list->GetAbsoluteOffset(RC::Box::CONTENT).y - list->GetScrollTop());
	// Far more than was scrolled down: the offset stops at 0 and the whole move counts as one
	// change.
	context->ProcessMouseWheel(-100, 0);
	EXPECT_FLOAT_EQ(list->GetScrollTop(), 0);
	EXPECT_EQ(counter.count, 2);
	context->ProcessMouseWheel(-1, 0); // already at the top: nothing changes
	EXPECT_EQ(counter.count, 2);
	list->RemoveEventListener("scrollchange", &counter);
}

// Widths the way FreeType gives them for DejaVu Sans at 16 px.
float FreeTypeWidth(const std::string& text)
{
	FT_Library lib;
	EXPECT_EQ(FT_Init_FreeType(&lib), 0);
	FT_Face face;
	EXPECT_EQ(FT_New_Face(lib, DejaVuSans, 0, &face), 0);
	// A width of 0 means the same as the height, so this asks for 16 by 16 pixels.
	FT_Set_Pixel_Sizes(face, 0, 16);
	float w = 0;
	// Each byte is taken as one character, so the text has to be ASCII.
	for (unsigned char c : text) {
		FT_Load_Char(face, c, FT_LOAD_DEFAULT);
		// Advances are in 64ths of a pixel: 640 is 10 pixels. They are summed without kerning.
		w += face->glyph->advance.x / 64.0f;
	}
	FT_Done_Face(face);
	FT_Done_FreeType(lib);
	return w;
}

TEST_F(RocketLayoutTest, TextBreaksWhereFreeTypeAdvancesSay)
{
	const std::string words[] = {"Launch", "the", "fighters", "before", "the", "cruiser", "arrives"};
	// A width that fits exactly the first three words and their spaces.
	float three = FreeTypeWidth("Launch the fighters");
	// The quarter pixel either way puts the two boxes just above and just below the measured
	// width. The first box holds all three words on a line, while the second must move "fighters"
	// down.
	std::string rml = "<rml><body style=\"display: block; font-family: DejaVu Sans; font-size: 16px;\">"
		"<div id=\"t\" style=\"display: block; width: " + std::to_string(three + 0.25f) + "px;\">"
		"Launch the fighters before the cruiser arrives</div>"
		"<div id=\"n\" style=\"display: block; width: " + std::to_string(three - 0.25f) + "px;\">"
		"Launch the fighters</div></body></rml>";
	auto* doc = Load(rml);
	auto* text = dynamic_cast<RC::ElementText*>(ById(doc, "t")->GetFirstChild());
	ASSERT_NE(text, nullptr);
	ASSERT_GE(text->GetLines().size(), 2u);
	EXPECT_EQ(text->GetLines()[0].text, "Launch the fighters");
	// The space at the break is not part of the line's width.
	EXPECT_FLOAT_EQ(text->GetLines()[0].width, three);
	// Only the start of the second line is checked; how many words follow depends on what fits.
	EXPECT_EQ(text->GetLines()[1].text.rfind("before", 0), 0u);
	auto* narrow = dynamic_cast<RC::ElementText*>(ById(doc, "n")->GetFirstChild());
	ASSERT_EQ(narrow->GetLines().size(), 2u);
	EXPECT_EQ(narrow->GetLines()[0].text, "Launch the");
	EXPECT_EQ(narrow->GetLines()[1].text, "fighters");
	// Line pitch is line-height times the font size.
	EXPECT_NEAR(narrow->GetLines()[1].position.y - narrow->GetLines()[0].position.y, 16 * 1.2f, 0.01f);
	(void)words;
}

TEST_F(RocketLayoutTest, InlineBlocksFlowOnLinesAndAlign)
{
	auto* doc = Load(R"(<rml><head><style>
		body { display: block; width: 250px; }
		span { display: inline-block; width: 100px; height: 20px; }
		#c { text-align: center; display: block; }
		</style></head><body><div id="c"><span id="a"/><span id="b"/><span id="d"/></div></body></rml>)");
	RC::Element* a = ById(doc, "a");
	RC::Element* b = ById(doc, "b");
	RC::Element* d = ById(doc, "d");
	// Two 100px boxes fit in 250 and leave 50, half of it on each side, so they sit at 25 and 125.
	// A third would need 300, so it wraps and is centred at (250 - 100) / 2 = 75.
	EXPECT_FLOAT_EQ(a->GetAbsoluteOffset(RC::Box::BORDER).x, 25);
	EXPECT_FLOAT_EQ(b->GetAbsoluteOffset(RC::Box::BORDER).x, 125);
	EXPECT_FLOAT_EQ(d->GetAbsoluteOffset(RC::Box::BORDER).x, 75) << "the third wraps to a centred line of its own";
	EXPECT_FLOAT_EQ(d->GetAbsoluteOffset(RC::Box::BORDER).y, a->GetAbsoluteOffset(RC::Box::BORDER).y + 20);
}

TEST_F(RocketLayoutTest, DisplayNoneTakesNoRoomAndRelativeShifts)
{
	auto* doc = Load(R"(<rml><head><style>
		div { display: block; height: 10px; }
		#gone { display: none; }
		#moved { position: relative; left: 7px; top: 3px; }
		</style></head><body><div id="gone"/><div id="moved"/><div id="after"/></body></rml>)");
	// The hidden box takes no room, so this one would sit at 0,0 and shows just its own shift.
	EXPECT_FLOAT_EQ(ById(doc, "moved")->GetAbsoluteOffset(RC::Box::BORDER).x, 7);
	EXPECT_FLOAT_EQ(ById(doc, "moved")->GetAbsoluteOffset(RC::Box::BORDER).y, 3);
	// The relative shift leaves the flow alone: the next box is at 10, not 13.
	EXPECT_FLOAT_EQ(ById(doc, "after")->GetAbsoluteOffset(RC::Box::BORDER).y, 10);
}

} // namespace rocket_test

namespace rocket_test {

TEST_F(RocketLayoutTest, NestedInlineBoxesCoverTheirText)
{
	// The page nests 200 spans around a single run of 3000 words, so the box of every level has to
	// come from text held by the innermost one. The word before them makes the first line start
	// part of the way across.
	std::string rml = "<rml><body style=\"display: block; width: 300px; font-size: 16px;\"><p style=\"display: block;\">start ";
	for (int i = 0; i < 200; ++i)
		rml += "<span id=\"s" + std::to_string(i) + "\">";
	for (int i = 0; i < 3000; ++i)
		rml += "word ";
	for (int i = 0; i < 200; ++i)
		rml += "</span>";
	rml += "</p></body></rml>";
	auto* doc = Load(rml);
	RC::Element* outer = ById(doc, "s0");
	RC::Element* inner = ById(doc, "s199");
	ASSERT_NE(inner, nullptr);
	auto* text = dynamic_cast<RC::ElementText*>(inner->GetFirstChild());
	ASSERT_NE(text, nullptr);
	// Makes sure the text really wraps over many lines before the boxes are compared.
	ASSERT_GT(text->GetLines().size(), 100u);
	RC::Vector2f text_at = text->GetAbsoluteOffset(RC::Box::BORDER);
	RC::Vector2f inner_at = inner->GetAbsoluteOffset(RC::Box::CONTENT);
	RC::Vector2f outer_at = outer->GetAbsoluteOffset(RC::Box::CONTENT);
	EXPECT_FLOAT_EQ(inner_at.y, text_at.y);
	EXPECT_FLOAT_EQ(outer_at.y, inner_at.y);
	EXPECT_FLOAT_EQ(outer->GetBox().GetSize().y, inner->GetBox().GetSize().y);
	// The box spans all lines at 16 * 1.2 = 19.2 pixels each, so 101 lines would give 1939.2.
	EXPECT_NEAR(inner->GetBox().GetSize().y, text->GetLines().size() * 16 * 1.2f, 1.0f);
	EXPECT_LE(outer->GetBox().GetSize().x, 300);
	EXPECT_GT(text_at.x + text->GetLines()[0].position.x, outer_at.x) << "the first line starts after 'start '";
}

} // namespace rocket_test
