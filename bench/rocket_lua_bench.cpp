// Element members read and written from Lua through the binding against hand-written functions
// doing the same work; and a click through 20 nested elements that each run event code.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

#include "libs/rocket/Rocket/Lua.h"

namespace {

namespace RC = Rocket::Core;
namespace RL = Rocket::Core::Lua;

// Measures what libRocket's Lua binding costs, for reading and writing an element's id and for
// running onclick code. Each benchmark builds its own World, which starts the library, a Lua state
// and one shown document, and takes them down again at the end. The member benchmarks compile a
// Lua loop once with Compile and run it with Call; the click benchmarks send a click to the
// innermost of 20 nested elements and let it bubble outwards. Each pair does the same work with
// and without the binding.
struct NullRender : RC::RenderInterface {
	void RenderGeometry(RC::Vertex*, int, int*, int, RC::TextureHandle, const RC::Vector2f&) override {}
	void EnableScissorRegion(bool) override {}
	void SetScissorRegion(int, int, int, int) override {}
};

struct QuietSystem : RC::SystemInterface {
	float GetElapsedTime() override { return 0; }
	bool LogMessage(RC::Log::Type, const RC::String&) override { return true; }
};

// The library holds pointers to render and system, so a World must stay in place while it lives,
// and the destructor clears both pointers before the members go.
struct World {
	NullRender render;
	QuietSystem system;
	lua_State* L = nullptr;
	RC::Context* context = nullptr;
	RC::ElementDocument* doc = nullptr;

	explicit World(const std::string& rml)
	{
		RC::SetSystemInterface(&system);
		RC::SetRenderInterface(&render);
		RC::Initialise();
		L = luaL_newstate();
		luaL_openlibs(L);
		// Has to come before the document is loaded, since loading it is what meets the script
		// element and the onclick attributes.
		RL::Interpreter::Initialise(L, nullptr);
		context = RC::CreateContext("bench", RC::Vector2i(800, 600));
		doc = context->LoadDocumentFromMemory(rml, "bench.rml");
		doc->Show();
		context->Update();
	}
	~World()
	{
		RC::Shutdown();
		RL::Interpreter::Shutdown(false);
		// World created L itself, so it closes it, and only after the library and the interpreter,
		// which may still use the state, have shut down.
		lua_close(L);
		RC::SetSystemInterface(nullptr);
		RC::SetRenderInterface(nullptr);
	}
	// Leaves the compiled chunk on top of the stack, where Call expects it. Text that fails to
	// compile ends the process rather than giving a meaningless time.
	void Compile(const char* code)
	{
		if (luaL_loadstring(L, code) != 0)
			abort();
	}
	void Call()
	{
		// lua_pcall removes the function it runs, so a copy is called and the chunk stays on top
		// for the next iteration.
		lua_pushvalue(L, -1);
		if (lua_pcall(L, 0, 0, 0) != 0)
			abort();
	}
};

const char* const kMembersRml = R"(<rml><body><div id="target" class="a">x</div></body></rml>)";

// The floor: the same element calls, reached without the binding's dispatch.
int HandGetId(lua_State* L)
{
	// A light userdata carries no type, so nothing is checked here; the script must pass the
	// element first.
	auto* e = static_cast<RC::Element*>(lua_touserdata(L, 1));
	const RC::String& id = e->GetId();
	lua_pushlstring(L, id.data(), id.size());
	return 1;
}

int HandSetId(lua_State* L)
{
	auto* e = static_cast<RC::Element*>(lua_touserdata(L, 1));
	size_t n = 0;
	const char* s = luaL_checklstring(L, 2, &n);
	e->SetId(RC::String(s, n));
	return 0;
}

void BM_LuaElementMembersThroughBinding(benchmark::State& state)
{
	World w(kMembersRml);
	RL::LuaType<RC::Element>::push(w.L, w.doc->GetElementById("target"));
	lua_setglobal(w.L, "target");
	// The element is held in a local so the loop does not look up a global each time. One run
	// makes 5000 reads and 5000 writes, the 10000 items counted below.
	w.Compile("local e = target for i = 1, 5000 do local v = e.id; e.id = v end");
	for (auto _ : state)
		w.Call();
	state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LuaElementMembersThroughBinding);

void BM_LuaElementMembersHandWritten(benchmark::State& state)
{
	World w(kMembersRml);
	lua_pushlightuserdata(w.L, w.doc->GetElementById("target"));
	lua_setglobal(w.L, "target");
	lua_register(w.L, "get_id", HandGetId);
	lua_register(w.L, "set_id", HandSetId);
	w.Compile("local e, get, set = target, get_id, set_id for i = 1, 5000 do local v = get(e); set(e, v) end");
	for (auto _ : state)
		w.Call();
	state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LuaElementMembersHandWritten);

// The ids run from d0, the outermost, to d19, the innermost. Without code the nesting is the same
// and only the onclick attributes are missing.
std::string NestedRml(bool with_code)
{
	std::string rml = "<rml><body><script>clicks = 0</script>";
	for (int i = 0; i < 20; ++i)
		rml += "<div id=\"d" + std::to_string(i) + "\"" + (with_code ? " onclick=\"clicks = clicks + 1\"" : "") + ">";
	rml += "x";
	for (int i = 0; i < 20; ++i)
		rml += "</div>";
	return rml + "</body></rml>";
}

void BM_LuaClickThroughNestedListeners(benchmark::State& state)
{
	World w(NestedRml(true));
	// A click here reaches d19 and then bubbles through 19 ancestors, so 20 pieces of event code
	// run per iteration.
	RC::Element* innermost = w.doc->GetElementById("d19");
	for (auto _ : state)
		innermost->Click();
	state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_LuaClickThroughNestedListeners);

// The same click with native listeners: what the event code adds.
void BM_NativeClickThroughNestedListeners(benchmark::State& state)
{
	// Declared before the World, so the counter is still alive when the document is destroyed.
	struct Counter : RC::EventListener {
		int clicks = 0;
		void ProcessEvent(RC::Event&) override { ++clicks; }
	} counter;
	World w(NestedRml(false));
	for (int i = 0; i < 20; ++i)
		w.doc->GetElementById("d" + std::to_string(i))->AddEventListener("click", &counter);
	RC::Element* innermost = w.doc->GetElementById("d19");
	for (auto _ : state)
		innermost->Click();
	benchmark::DoNotOptimize(counter.clicks);
	for (int i = 0; i < 20; ++i)
		w.doc->GetElementById("d" + std::to_string(i))->RemoveEventListener("click", &counter);
	state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_NativeClickThroughNestedListeners);

} // namespace
