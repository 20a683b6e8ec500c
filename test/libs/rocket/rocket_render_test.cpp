/*
 * Draws small documents through a recording render interface and checks what reached it. A test
 * loads markup, runs context->Render and then reads either render.calls, the ordered list of
 * calls, or render.compiled, the geometry handed over for compiling. Since both keep growing from
 * frame to frame, calls is cleared wherever just the next frame matters. Between them the tests
 * cover reuse of compiled geometry, clipping, the order of drawing and hit testing, and the
 * vertices built for decorators and faded boxes.
 */
#include "libs/rocket/rocket_fixture.h"

namespace rocket_test {

using RocketRenderTest = RocketTest;

TEST_F(RocketRenderTest, StaticContentCompilesOnceAndRedrawsCompiled)
{
	auto* doc = Load(R"(<rml><body style="display: block; font-family: DejaVu Sans; font-size: 16px;">
		<div style="display: block; width: 100px; height: 30px; background-color: #334455; border: 1px red;">Ready</div>
		</body></rml>)");
	ASSERT_NE(doc, nullptr);
	context->Render();
	// The count after the first frame is the baseline. Later frames must not raise it and must
	// replay each geometry once, so three frames give 3 * compiles "compiled" calls.
	int compiles = render.compiles;
	EXPECT_GE(compiles, 2) << "box and text";
	EXPECT_EQ(render.Count("geometry"), 0);
	EXPECT_GE(render.generated_textures, 1) << "the glyph atlas";
	render.calls.clear();
	for (int frame = 0; frame < 3; ++frame) {
		context->Update();
		context->Render();
	}
	EXPECT_EQ(render.compiles, compiles);
	EXPECT_EQ(render.Count("compiled"), 3 * compiles);
	EXPECT_EQ(context->GetLayoutCount(), 1);

	// Refusing to compile is not enough by itself, because geometry compiled earlier could still
	// be replayed. The colour change makes new geometry necessary, and that has to take the
	// immediate path.
	render.can_compile = false;
	doc->SetProperty("color", "blue"); // restyles without a layout
	context->Update();
	render.calls.clear();
	context->Render();
	EXPECT_EQ(context->GetLayoutCount(), 1);
	EXPECT_GE(render.Count("geometry"), 1) << "drawn immediately where compiling is refused";
}

TEST_F(RocketRenderTest, OverflowHiddenSetsTheScissor)
{
	auto* doc = Load(R"(<rml><body style="display: block;">
		<div style="display: block; margin-left: 10px; margin-top: 20px; width: 100px; height: 50px; border: 2px red; overflow: hidden;">
		<div style="display: block; height: 500px; background-color: white;"/></div></body></rml>)");
	ASSERT_NE(doc, nullptr);
	context->Render();
	// The loop has no break, so this ends as the last "scissor-on" call, or stays -1 when there is
	// none; the assert then stops the test before the index is used.
	int on = -1;
	for (size_t i = 0; i < render.calls.size(); ++i)
		if (render.calls[i].what == "scissor-on")
			on = (int)i;
	ASSERT_GE(on, 0);
	// The region is expected in the call right after the enabling one, so that entry must exist
	// before it is read.
	ASSERT_LT(on + 1, (int)render.calls.size());
	const auto& s = render.calls[on + 1];
	EXPECT_EQ(s.what, "scissor");
	// The clip starts inside the border: 10px margin plus 2px border gives x 12, and 20 plus 2
	// gives y 22. The size is the 100 by 50 of the box, neither widened by the border nor
	// stretched by the 500px child.
	EXPECT_EQ(s.x, 12);
	EXPECT_EQ(s.y, 22);
	EXPECT_EQ(s.w, 100);
	EXPECT_EQ(s.h, 50);
	// Clipping has to be off when the frame ends, or it would carry over to whatever is drawn
	// next.
	EXPECT_EQ(render.calls.back().what, "scissor-off");
}

TEST_F(RocketRenderTest, BeforeAndAfterRenderBracketTheElementAndItsChildren)
{
	// Both hooks append to the same list as the drawing calls, so their positions can be compared
	// directly with those of the geometry.
	struct Marked : RC::Element {
		using RC::Element::Element;
		RecordingRender* r;
		void OnBeforeRender() override { r->calls.push_back({"before:" + GetId(), {}}); }
		void OnAfterRender() override { r->calls.push_back({"after:" + GetId(), {}}); }
	};
	struct Instancer : RC::ElementInstancer {
		RecordingRender* r;
		RC::Element* InstanceElement(RC::Element*, const RC::String& tag, const RC::XMLAttributes&) override
		{
			auto* e = new Marked(tag);
			// The constructor leaves r unset, so it must be filled in here before the element can
			// be rendered.
			e->r = r;
			return e;
		}
	};
	auto* instancer = new Instancer;
	instancer->r = &render;
	RC::Factory::RegisterElementInstancer("marked", instancer);
	// Gives up the test's own reference after registering. The Load below still uses the
	// instancer, so the registration has to hold a reference of its own.
	instancer->RemoveReference();
	Load(R"(<rml><body style="display: block;"><marked id="outer" style="display: block; width: 50px;">
		<div style="display: block; height: 10px; background-color: red;"/>
		<marked id="inner" style="display: block; height: 10px; background-color: blue;"/></marked></body></rml>)");
	render.calls.clear();
	context->Render();
	std::vector<std::string> order;
	for (auto& c : render.calls)
		order.push_back(c.what);
	// Yields the index of the first match, or order.size() when there is none. The assert shows
	// that "after:outer" is present, and the chain of smaller-than checks then proves the same for
	// the other three.
	auto at = [&](const std::string& what) { return std::find(order.begin(), order.end(), what) - order.begin(); };
	ASSERT_LT(at("after:outer"), (long)order.size());
	EXPECT_LT(at("before:outer"), at("before:inner"));
	EXPECT_LT(at("before:inner"), at("after:inner"));
	EXPECT_LT(at("after:inner"), at("after:outer"));
	// Everything drawn for the outer element and its children falls between its two calls.
	for (size_t i = 0; i < order.size(); ++i)
		if (order[i] == "compiled")
			EXPECT_TRUE((long)i > at("before:outer") && (long)i < at("after:outer")) << i;
}

TEST_F(RocketRenderTest, ZIndexVisibilityAndOpacity)
{
	auto* doc = Load(R"(<rml><head><style>
		div { display: block; width: 20px; height: 20px; background-color: white; }
		#top { position: absolute; z-index: 5; left: 0; top: 0; }
		#low { position: absolute; z-index: -1; left: 0; top: 0; }
		#hidden { visibility: hidden; }
		#faded { opacity: 0.5; }
		</style></head><body style="display: block;"><div id="top"/><div id="flow"/><div id="low"/><div id="hidden"/><div id="faded"/></body></rml>)");
	context->Render();
	// Hit testing follows the drawing order: the top box is found first, the low one never.
	EXPECT_EQ(context->GetElementAtPoint(RC::Vector2f(5, 5)), ById(doc, "top"));
	// The two absolute boxes take no room in the flow, so flow covers y 0 to 20 and hidden 20 to
	// 40. The point at y 25 is inside hidden and falls through to the document.
	EXPECT_EQ(context->GetElementAtPoint(RC::Vector2f(5, 25)), doc) << "hidden boxes take no input";
	int compiled = 0;
	for (auto& c : render.compiled)
		compiled += c.vertices > 0;
	EXPECT_EQ(compiled, 4) << "top, flow, low and faded draw; hidden does not";
}

} // namespace rocket_test

namespace rocket_test {

TEST_F(RocketRenderTest, TiledDecoratorsRepeatTheirTextureAndOpacityFades)
{
	// The recording interface reports every texture as 32 by 16.
	Write("art/screen.rcss", "#tiles { display: block; width: 80px; height: 20px; back-decorator: tiled; back-src: tile.png; }\n"
							 "#faded { display: block; width: 10px; height: 10px; background-color: #ffffff; opacity: 0.5; }\n");
	Load("<rml><head><link type=\"text/rcss\" href=\"art/screen.rcss\"/></head><body style=\"display: block;\">"
		 "<div id=\"tiles\"/><div id=\"faded\"/></body></rml>");
	context->Render();
	const RecordingRender::Compiled* tiles = nullptr;
	const RecordingRender::Compiled* faded = nullptr;
	for (auto& c : render.compiled) {
		// The tiled geometry is told by its texture handle, the faded box by being a single quad
		// that runs from x 0 to 10.
		if (c.texture > 1000 && c.texture < 5000)
			tiles = &c;
		else if (c.vertices == 4 && c.data[0].position.x == 0 && c.data[2].position.x == 10)
			faded = &c;
	}
	ASSERT_NE(tiles, nullptr);
	// 80 / 32 is 2.5 and 20 / 16 is 1.25, both rounded up, which makes 3 * 2 tiles of 4 vertices
	// each, 24 in all.
	EXPECT_EQ(tiles->vertices, 3 * 2 * 4) << "80 by 20 takes three tiles across and two down";
	// Size minus 2 is the third vertex of the last tile, its far corner. That tile covers the
	// remaining 80 - 64 = 16 of 32 pixels across and 20 - 16 = 4 of 16 down, so the texture is cut
	// rather than squeezed.
	EXPECT_FLOAT_EQ(tiles->data[tiles->data.size() - 2].tex_coord.x, 16.0f / 32) << "the last column is a cut tile";
	EXPECT_FLOAT_EQ(tiles->data[tiles->data.size() - 2].tex_coord.y, 4.0f / 16);
	ASSERT_NE(faded, nullptr);
	// Half of 255 is 127.5, which must round up to 128.
	EXPECT_EQ(faded->data[0].colour.alpha, 128);
	EXPECT_EQ(render.loaded_textures, 1);
}

} // namespace rocket_test
