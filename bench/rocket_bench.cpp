// The document library against litehtml on the same 200-element screen, text measured with one face;
// and an unchanged frame (update and draw) against a layout of the same document.

#include <benchmark/benchmark.h>

#include <litehtml.h>

#include <string>

#include "libs/rocket/Rocket/Core.h"

namespace {

namespace RC = Rocket::Core;

// Times libRocket and litehtml on one generated page, then libRocket alone on a page that stays
// loaded. Body and kSheet supply the text both engines parse, and Library sets up the single
// libRocket context the benchmarks share, with a renderer that draws nothing and a system
// interface that logs nothing. Container takes its text widths from libRocket's font database, so
// the litehtml benchmark has to call Library as well. Loaded keeps one document, already shown and
// drawn, for the layout and unchanged-frame benchmarks.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Both pages embed this same text, so a rule changed here changes the work of both engines alike.
const char* const kSheet = R"(
body { display: block; font-family: DejaVu Sans; font-size: 16px; color: #dddddd; }
div { display: block; }
span { display: inline; }
button { display: inline-block; }
#list { width: 600px; padding: 10px; border-width: 2px; border-color: #445566; }
div.row { padding: 2px 4px; margin-bottom: 2px; }
div.row span.name { color: #ffffff; }
div.row span.value { color: #aaaaaa; }
div.row > button { width: 80px; padding: 2px; border-width: 1px; }
div.row:hover { background-color: #223344; }
.selected span.name { color: #ffcc00; }
)";

// 50 rows of four elements: 200 elements, with text.
std::string Body()
{
	std::string body = "<div id=\"list\">";
	for (int i = 0; i < 50; ++i) {
		// Rows 0, 7, 14 and so on up to 49 are selected, 8 of the 50, so the .selected rule
		// matches some rows and fails on the others.
		body += "<div class=\"row" + std::string(i % 7 == 0 ? " selected" : "") + "\">";
		body += "<span class=\"name\">Pilot " + std::to_string(i) + " Alpha Wing</span> ";
		// The remainder keeps the number to three digits at most: row 27 gives 999, row 28 gives
		// 1036 and so 36.
		body += "<span class=\"value\">" + std::to_string(i * 37 % 1000) + " kills, rank of lieutenant</span>";
		body += "<button>Select</button></div>";
	}
	return body + "</div>";
}

// Rml and Html differ only in the root tag; sheet and body must stay the same for the two timings
// to be comparable.
std::string Rml() { return "<rml><head><style>" + std::string(kSheet) + "</style></head><body>" + Body() + "</body></rml>"; }
std::string Html() { return "<html><head><style>" + std::string(kSheet) + "</style></head><body>" + Body() + "</body></html>"; }

struct NullRender : RC::RenderInterface {
	// Shared by geometry and textures. It starts at 1 because libRocket takes a compiled geometry
	// handle of 0 as a refusal to compile.
	uintptr_t next = 1;
	void RenderGeometry(RC::Vertex*, int, int*, int, RC::TextureHandle, const RC::Vector2f&) override {}
	RC::CompiledGeometryHandle CompileGeometry(RC::Vertex*, int, int*, int, RC::TextureHandle) override { return next++; }
	void RenderCompiledGeometry(RC::CompiledGeometryHandle g, const RC::Vector2f& t) override
	{
		benchmark::DoNotOptimize(g);
		benchmark::DoNotOptimize(t);
	}
	void EnableScissorRegion(bool) override {}
	void SetScissorRegion(int, int, int, int) override {}
	// Reports success without looking at the pixels, so no texture upload enters the timings.
	bool GenerateTexture(RC::TextureHandle& h, const uint8_t*, const RC::Vector2i&) override
	{
		h = next++;
		return true;
	}
};

struct QuietSystem : RC::SystemInterface {
	float GetElapsedTime() override { return 0; }
	bool LogMessage(RC::Log::Type, const RC::String&) override { return true; }
};

NullRender null_render;
QuietSystem quiet_system;

RC::Context* Library()
{
	// Set up on the first call and kept for the rest of the process, so the setup cost falls
	// outside the timed loops.
	static RC::Context* context = nullptr;
	if (!context) {
		// Both interfaces have to be in place before Initialise, and the face has to be loaded
		// before a document that uses it is laid out.
		RC::SetSystemInterface(&quiet_system);
		RC::SetRenderInterface(&null_render);
		RC::Initialise();
		RC::FontDatabase::LoadFontFace(kFont);
		context = RC::CreateContext("bench", RC::Vector2i(1024, 768));
	}
	return context;
}

void BM_RocketParseStyleLayout(benchmark::State& state)
{
	RC::Context* context = Library();
	const std::string rml = Rml();
	for (auto _ : state) {
		RC::ElementDocument* doc = context->LoadDocumentFromMemory(rml);
		doc->Show();
		context->Update();
		benchmark::DoNotOptimize(doc->GetBox());
		context->UnloadDocument(doc);
		// libRocket frees an unloaded document during a later context update, so this second
		// update keeps documents from piling up and counts the teardown in the iteration.
		context->Update();
	}
}
BENCHMARK(BM_RocketParseStyleLayout);

// litehtml's side: every call its container makes is answered as cheaply as possible; widths come
// from the same face the document library uses.
class Container : public litehtml::document_container {
  public:
	RC::FontFaceHandle* face = nullptr;
	// Only the size is used; name, weight and style are ignored, so all text is measured with one
	// face. The face pointer itself is the font handle that text_width casts back. When no face is
	// found the metrics stay untouched and the handle is 0, which text_width answers with a width
	// of 0.
	litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style, unsigned int,
		litehtml::font_metrics* fm) override
	{
		face = RC::FontDatabase::GetFontFaceHandle("DejaVu Sans", false, false, size);
		if (fm && face) {
			fm->ascent = (int)face->GetAscent();
			fm->descent = (int)face->GetDescent();
			fm->height = (int)face->GetLineHeight();
			fm->x_height = size / 2;
		}
		return (litehtml::uint_ptr)face;
	}
	void delete_font(litehtml::uint_ptr) override {}
	int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override
	{
		return font ? (int)((RC::FontFaceHandle*)font)->GetStringWidth(text) : 0;
	}
	void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color, const litehtml::position&) override {}
	// Multiplying before dividing keeps the precision: 12 points give 1152 / 72 = 16 pixels, where
	// 96 / 72 taken first would give 1.
	int pt_to_px(int pt) const override { return pt * 96 / 72; }
	int get_default_font_size() const override { return 16; }
	const litehtml::tchar_t* get_default_font_name() const override { return "DejaVu Sans"; }
	void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
	void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
	void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override { sz.width = sz.height = 0; }
	void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
	void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
	void set_caption(const litehtml::tchar_t*) override {}
	void set_base_url(const litehtml::tchar_t*) override {}
	void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
	void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
	void set_cursor(const litehtml::tchar_t*) override {}
	void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
	void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
	void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
	void del_clip() override {}
	// The same 1024 by 768 as the libRocket context, so both engines wrap lines and resolve sizes
	// against one screen.
	void get_client_rect(litehtml::position& client) const override
	{
		client.x = client.y = 0;
		client.width = 1024;
		client.height = 768;
	}
	std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
		const std::shared_ptr<litehtml::document>&) override
	{
		// A null result tells litehtml to build its own element for the tag.
		return nullptr;
	}
	void get_media_features(litehtml::media_features& media) const override
	{
		media.type = litehtml::media_type_screen;
		media.width = media.device_width = 1024;
		media.height = media.device_height = 768;
		media.color = 8;
		media.monochrome = 0;
		media.color_index = 256;
		media.resolution = 96;
	}
	void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
	{
		language = "en";
		culture = "";
	}
};

void BM_LitehtmlParseStyleLayout(benchmark::State& state)
{
	// Called for its side effect: create_font needs the font database started and the face loaded.
	Library();
	Container container;
	litehtml::context ctx;
	// The few defaults the document needs; the document library's are built in.
	ctx.load_master_stylesheet("html, body, div { display: block; } span { display: inline; } button { display: inline-block; } head, style { display: none; }");
	const std::string html = Html();
	for (auto _ : state) {
		// The document is released at the end of each iteration, so teardown is timed here as it
		// is for libRocket. It uses container and ctx, which must outlive it.
		auto doc = litehtml::document::createFromString(html.c_str(), &container, &ctx);
		benchmark::DoNotOptimize(doc->render(1024));
	}
}
BENCHMARK(BM_LitehtmlParseStyleLayout);

RC::ElementDocument* Loaded()
{
	static RC::ElementDocument* doc = nullptr;
	if (!doc) {
		doc = Library()->LoadDocumentFromMemory(Rml(), "[frame]");
		doc->Show();
		// The first update and render happen here, so the loops that use this document start from
		// one that is already laid out.
		Library()->Update();
		Library()->Render();
	}
	return doc;
}

void BM_RocketLayout(benchmark::State& state)
{
	RC::ElementDocument* doc = Loaded();
	RC::Context* context = Library();
	for (auto _ : state) {
		// Marks the layout as stale; the update that follows does the work being timed.
		doc->DirtyLayout();
		context->Update();
	}
}
BENCHMARK(BM_RocketLayout);

void BM_RocketUnchangedFrame(benchmark::State& state)
{
	Loaded();
	RC::Context* context = Library();
	// Compared again after the loop: if an update laid the page out, the benchmark reports an
	// error instead of a time for the wrong work.
	int layouts = context->GetLayoutCount();
	for (auto _ : state) {
		context->Update();
		context->Render();
	}
	if (context->GetLayoutCount() != layouts)
		state.SkipWithError("an unchanged frame laid the document out");
}
BENCHMARK(BM_RocketUnchangedFrame);

} // namespace
