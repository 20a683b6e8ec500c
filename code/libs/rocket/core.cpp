// Library state, installed interfaces, logging, files, textures, geometry and the factory.

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <deque>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace {
// Bare pointers to the host's interfaces. They are not deleted here, so the host has to keep them
// alive while the library uses them.
SystemInterface* system_interface = nullptr;
RenderInterface* render_interface = nullptr;
FileInterface* file_interface = nullptr;
bool initialised = false;
std::vector<Context*> contexts;
std::vector<Plugin*> plugins;

// Keys are lower-case names; registration and lookup both convert with ToLower, so names match in
// any case.
std::map<String, ElementInstancer*> element_instancers;
std::map<String, DecoratorInstancer*> decorator_instancers;
EventListenerInstancer* event_listener_instancer = nullptr;
// Sheets are shared with their users, so clearing the cache does not destroy a sheet that is still
// held elsewhere.
std::map<String, std::shared_ptr<StyleSheet>> style_sheet_cache;

// The last lines logged, for the debugger's overlay.
std::deque<String> recent_log;

// Reads files straight from disk when the host installed no file interface (tools, tests).
class DefaultFileInterface : public FileInterface {
  public:
	// A failed fopen gives null, the zero handle that StreamFile::Open tests for. Binary mode
	// keeps the measured length equal to the bytes read.
	FileHandle Open(const String& path) override { return (FileHandle)fopen(path.c_str(), "rb"); }
	void Close(FileHandle file) override { fclose((FILE*)file); }
	size_t Read(void* buffer, size_t size, FileHandle file) override { return fread(buffer, 1, size, (FILE*)file); }
	bool Seek(FileHandle file, long offset, int origin) override { return fseek((FILE*)file, offset, origin) == 0; }
	size_t Tell(FileHandle file) override { return (size_t)ftell((FILE*)file); }
};
DefaultFileInterface default_file_interface;
} // namespace

String String::ToLower() const
{
	String out(*this);
	// The cast is needed because tolower is undefined for negative values other than EOF, and a
	// plain char from 0x80 up can be negative.
	for (char& c : out)
		c = (char)tolower((unsigned char)c);
	return out;
}

namespace StringUtilities {
String StripWhitespace(const String& string)
{
	size_t b = 0, e = string.size();
	while (b < e && isspace((unsigned char)string[b]))
		++b;
	while (e > b && isspace((unsigned char)string[e - 1]))
		--e;
	return string.substr(b, e - b);
}

// Appends to the list without clearing it. Parts are trimmed and empty ones dropped, so "a, ,b"
// split at commas adds "a" and "b".
void ExpandString(StringList& string_list, const String& string, char delimiter)
{
	size_t start = 0;
	while (start <= string.size()) {
		size_t end = string.find(delimiter, start);
		if (end == std::string::npos)
			end = string.size();
		String part = StripWhitespace(string.substr(start, end - start));
		if (!part.empty())
			string_list.push_back(part);
		// After the last part end equals the size, so start moves past it and the loop ends.
		start = end + 1;
	}
}

void JoinString(String& string, const StringList& string_list, char delimiter)
{
	string.clear();
	for (size_t i = 0; i < string_list.size(); ++i) {
		if (i)
			string += delimiter;
		string += string_list[i];
	}
}
} // namespace StringUtilities

// ---- Logging ----

namespace {
void LogV(Log::Type type, const char* format, va_list args)
{
	// Longer messages are cut to 1023 characters. The line is kept for the overlay before it is
	// handed on, so it is there whatever the host's logger does with it.
	char buffer[1024];
	vsnprintf(buffer, sizeof(buffer), format, args);
	recent_log.push_back(buffer);
	while (recent_log.size() > Internal::RECENT_LOG_LINES)
		recent_log.pop_front();
	// With no system interface, lines of a type above LT_WARNING go to the recent log and nowhere
	// else.
	if (system_interface)
		system_interface->LogMessage(type, buffer);
	else if (type <= Log::LT_WARNING)
		fprintf(stderr, "%s\n", buffer);
}
} // namespace

void Log::Message(Type type, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	LogV(type, format, args);
	va_end(args);
}

void Log::ParseError(const String& filename, int line_number, const char* format, ...)
{
	// The message is formatted first and passed on as an argument, so a percent sign in it is not
	// read as a format. Its 900 bytes leave space in LogV's 1024 for the file name and line
	// number.
	char buffer[900];
	va_list args;
	va_start(args, format);
	vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	Message(LT_ERROR, "%s:%d: %s", filename.empty() ? "[unknown]" : filename.c_str(), line_number, buffer);
}

// ---- Interface defaults ----

int SystemInterface::TranslateString(String& translated, const String& input)
{
	translated = input;
	return 0;
}

void SystemInterface::JoinPath(String& translated_path, const String& document_path, const String& path)
{
	// Absolute paths and data sources stand alone; others are relative to the document's folder.
	if (path.empty() || path[0] == '/' || path.rfind("data:", 0) == 0 || path.find(':') != std::string::npos) {
		translated_path = path;
		return;
	}
	// The folder keeps its slash: "ui/menu/main.rml" with "bg.png" gives "ui/menu/bg.png". Parts
	// such as ".." are joined as they stand, not resolved.
	size_t slash = document_path.find_last_of('/');
	translated_path = slash == std::string::npos ? path : String(document_path.substr(0, slash + 1) + path);
}

bool SystemInterface::LogMessage(Log::Type type, const String& message)
{
	if (type <= Log::LT_WARNING)
		fprintf(stderr, "%s\n", message.c_str());
	return true;
}

// These defaults suit a host that draws plain geometry only. A zero handle makes Geometry::Render
// fall back to RenderGeometry, and a texture that returns false is logged and remembered as
// failed.
CompiledGeometryHandle RenderInterface::CompileGeometry(Vertex*, int, int*, int, TextureHandle) { return 0; }
void RenderInterface::RenderCompiledGeometry(CompiledGeometryHandle, const Vector2f&) {}
void RenderInterface::ReleaseCompiledGeometry(CompiledGeometryHandle) {}
bool RenderInterface::LoadTexture(TextureHandle&, Vector2i&, const String&) { return false; }
bool RenderInterface::GenerateTexture(TextureHandle&, const uint8_t*, const Vector2i&) { return false; }
void RenderInterface::ReleaseTexture(TextureHandle) {}

size_t FileInterface::Length(FileHandle file)
{
	// The position is put back afterwards, so the length can be asked for in the middle of
	// reading.
	size_t here = Tell(file);
	Seek(file, 0, SEEK_END);
	size_t length = Tell(file);
	Seek(file, (long)here, SEEK_SET);
	return length;
}

// ---- Library lifetime ----

void SetSystemInterface(SystemInterface* s) { system_interface = s; }
SystemInterface* GetSystemInterface() { return system_interface; }
void SetRenderInterface(RenderInterface* r) { render_interface = r; }
RenderInterface* GetRenderInterface() { return render_interface; }
void SetFileInterface(FileInterface* f) { file_interface = f; }
// Does not return null, since the disk reader stands in, so callers use the result untested.
FileInterface* GetFileInterface() { return file_interface ? file_interface : &default_file_interface; }

bool Initialise()
{
	if (initialised)
		return true;
	if (!system_interface) {
		fprintf(stderr, "The document library needs a system interface before it starts.\n");
		return false;
	}
	Internal::InitialiseStyleSpecification();
	Internal::InitialiseDecorators();
	// Set before the plugins are told, because CreateContext refuses to work while it is false and
	// a plugin may want a context at once.
	initialised = true;
	for (Plugin* p : plugins)
		p->OnInitialise();
	return true;
}

void Shutdown()
{
	if (!initialised)
		return;
	// Relies on the destructor of a context taking it out of the list; the loop would not end
	// otherwise. Contexts and leftover elements go first, while the plugins, fonts, textures and
	// instancers they may need still exist.
	while (!contexts.empty())
		delete contexts.back();
	Internal::FlushPendingDeletes();
	Internal::DeleteOrphans();
	for (Plugin* p : plugins)
		p->OnShutdown();
	// Plugins have to be registered again before another start, whereas the installed interfaces
	// stay.
	plugins.clear();
	style_sheet_cache.clear();
	Internal::ReleaseTextureCache();
	Internal::ShutdownFonts();
	Internal::ShutdownFactory();
	Factory::ClearTemplateCache();
	XMLParser::ReleaseHandlers();
	recent_log.clear();
	Internal::ShutdownStyleSpecification();
	initialised = false;
}

Context* CreateContext(const String& name, const Vector2i& dimensions, RenderInterface* ri)
{
	if (!initialised) {
		Log::Message(Log::LT_ERROR, "Cannot create context '%s' before the library is initialised.", name.c_str());
		return nullptr;
	}
	// Names have to be unique because GetContext returns the first match.
	if (GetContext(name)) {
		Log::Message(Log::LT_WARNING, "A context named '%s' exists already.", name.c_str());
		return nullptr;
	}
	if (!ri)
		ri = render_interface;
	if (!ri) {
		Log::Message(Log::LT_ERROR, "Cannot create context '%s' without a render interface.", name.c_str());
		return nullptr;
	}
	Context* c = new Context(name, dimensions, ri);
	contexts.push_back(c);
	// The context is already in the list here, so a plugin can find it by name while it is being
	// told.
	for (Plugin* p : plugins)
		if (p->GetEventClasses() & Plugin::EVT_BASIC)
			p->OnContextCreate(c);
	return c;
}

Context* GetContext(const String& name)
{
	for (Context* c : contexts)
		if (c->GetName() == name)
			return c;
	return nullptr;
}

Context* GetContext(int index) { return index >= 0 && index < (int)contexts.size() ? contexts[index] : nullptr; }
int GetNumContexts() { return (int)contexts.size(); }

void RegisterPlugin(Plugin* plugin)
{
	// Null and repeated plugins are ignored, so none is notified twice for one event. A plugin
	// that arrives after the start is initialised at once, the others by Initialise.
	if (!plugin || std::find(plugins.begin(), plugins.end(), plugin) != plugins.end())
		return;
	plugins.push_back(plugin);
	if (initialised)
		plugin->OnInitialise();
}

namespace Internal {
const std::vector<Plugin*>& GetPlugins() { return plugins; }
const std::deque<String>& GetRecentLog() { return recent_log; }
std::vector<Context*>& GetContexts() { return contexts; }

void NotifyElementCreate(Element* element)
{
	for (Plugin* p : plugins)
		if (p->GetEventClasses() & Plugin::EVT_ELEMENT)
			p->OnElementCreate(element);
}

void NotifyElementDestroy(Element* element)
{
	for (Plugin* p : plugins)
		if (p->GetEventClasses() & Plugin::EVT_ELEMENT)
			p->OnElementDestroy(element);
}

float GetDensityScale(RenderInterface* ri)
{
	// A density of 160 pixels per inch is scale 1, so 320 gives 2. A reported density of zero or
	// less counts as scale 1.
	float ppi = ri ? ri->GetPixelsPerInch() : 160.0f;
	return ppi > 0 ? ppi / 160.0f : 1.0f;
}

// Reads one code point and moves p past it. The caller has to make sure that p is before end, as
// the first byte is read untested. For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
bool DecodeUtf8(const char*& p, const char* end, uint32_t& cp)
{
	unsigned char c = (unsigned char)*p++;
	int extra;
	if (c < 0x80) {
		cp = c;
		return true;
	} else if ((c & 0xE0) == 0xC0) {
		cp = c & 0x1F;
		extra = 1;
	} else if ((c & 0xF0) == 0xE0) {
		cp = c & 0x0F;
		extra = 2;
	} else if ((c & 0xF8) == 0xF0) {
		cp = c & 0x07;
		extra = 3;
	} else {
		cp = 0xFFFD;
		return false;
	}
	for (int i = 0; i < extra; ++i) {
		// The byte that breaks a sequence is not consumed, so the next call starts with it and a
		// damaged character does not swallow the one after it.
		if (p >= end || ((unsigned char)*p & 0xC0) != 0x80) {
			cp = 0xFFFD;
			return false;
		}
		cp = (cp << 6) | ((unsigned char)*p++ & 0x3F);
	}
	return true;
}

void ShutdownFactory()
{
	for (auto& [name, instancer] : element_instancers)
		instancer->Release();
	element_instancers.clear();
	for (auto& [name, instancer] : decorator_instancers)
		instancer->Release();
	decorator_instancers.clear();
	if (event_listener_instancer)
		event_listener_instancer->Release();
	event_listener_instancer = nullptr;
}
} // namespace Internal

// ---- Files ----

bool StreamFile::Open(const String& path)
{
	// The name is stored and the old text dropped even when opening fails.
	url = path;
	text.clear();
	FileInterface* fi = GetFileInterface();
	FileHandle handle = fi->Open(path);
	if (!handle)
		return false;
	size_t length = fi->Length(handle);
	// Tested before the resize, so an oversized file costs no memory. A failed ftell in the
	// default interface gives -1, which turns into a huge size and is refused here too.
	if (length > XMLParser::MAX_DOCUMENT_BYTES) {
		Log::Message(Log::LT_ERROR, "File '%s' is %zu bytes, over the limit of %zu.", path.c_str(), length,
			XMLParser::MAX_DOCUMENT_BYTES);
		fi->Close(handle);
		return false;
	}
	text.resize(length);
	size_t got = length ? fi->Read(text.data(), length, handle) : 0;
	// A short read is not an error; the text shrinks to the bytes that arrived.
	text.resize(got);
	fi->Close(handle);
	return true;
}

void StreamFile::SetText(const String& source_url, const std::string& contents)
{
	url = source_url;
	text = contents;
}

// ---- Textures ----

struct Texture::Resource {
	String source;
	// One handle per render interface: documents of several contexts may share a texture.
	std::map<RenderInterface*, std::pair<TextureHandle, Vector2i>> handles;
	// Remembers a failure per interface, so a missing image is not tried and logged again at each
	// draw.
	std::map<RenderInterface*, bool> failed;
	// Set for textures made from pixels (font atlases) rather than loaded by name.
	const std::vector<uint8_t>* pixels = nullptr;
	Vector2i pixel_dimensions;
	int generation = 0;

	~Resource()
	{
		// Handles go back to the interface that made them, which therefore has to outlive the last
		// texture using it.
		for (auto& [ri, h] : handles)
			if (h.first)
				ri->ReleaseTexture(h.first);
	}
	// Makes the handle at the first request for an interface and returns null on failure. The
	// pointer stays valid until handles is cleared, as a std::map does not move its entries.
	const std::pair<TextureHandle, Vector2i>* Get(RenderInterface* ri)
	{
		if (!ri)
			return nullptr;
		auto it = handles.find(ri);
		if (it != handles.end())
			return &it->second;
		if (failed[ri])
			return nullptr;
		TextureHandle h = 0;
		Vector2i dims = pixel_dimensions;
		if (pixels ? !ri->GenerateTexture(h, pixels->data(), pixel_dimensions) : !ri->LoadTexture(h, dims, source)) {
			Log::Message(Log::LT_WARNING, "Failed to load texture from %s.", source.c_str());
			failed[ri] = true;
			return nullptr;
		}
		return &(handles[ri] = {h, dims});
	}
};

namespace {
// Weak pointers let users of the same path share a texture without the cache keeping it alive.
std::map<String, std::weak_ptr<Texture::Resource>> texture_cache;
}

void Internal::ReleaseTextureCache() { texture_cache.clear(); }

struct TextureAccess {
	static std::shared_ptr<Texture::Resource>& Of(const Texture& t) { return const_cast<Texture&>(t).resource; }
};

Texture Internal::MakeGeneratedTexture(const String& name, const std::vector<uint8_t>* pixels, const Vector2i& dimensions)
{
	Texture t;
	// Load only enters the name in the cache and reads nothing, so the pixels can be attached
	// before first use. They are not copied: the vector has to outlive the texture.
	t.Load(name, "");
	TextureAccess::Of(t)->pixels = pixels;
	TextureAccess::Of(t)->pixel_dimensions = dimensions;
	return t;
}

void Internal::RefreshGeneratedTexture(const Texture& texture)
{
	auto& r = TextureAccess::Of(texture);
	if (!r)
		return;
	// The raised number tells Geometry::Render that its compiled form may hold an old handle. With
	// the handles cleared, the next request uploads the pixels again.
	++r->generation;
	for (auto& [ri, h] : r->handles)
		if (h.first)
			ri->ReleaseTexture(h.first);
	r->handles.clear();
	r->failed.clear();
}

void ReleaseTextures()
{
	for (auto& [source, weak] : texture_cache)
		if (auto r = weak.lock()) {
			for (auto& [ri, h] : r->handles)
				if (h.first)
					ri->ReleaseTexture(h.first);
			r->handles.clear();
			// Gives textures that failed earlier another try.
			r->failed.clear();
		}
}

bool Texture::Load(const String& source, const String& source_path)
{
	String path;
	if (system_interface)
		system_interface->JoinPath(path, source_path, source);
	else
		path = source;
	// Creates an empty entry for a new path; an entry whose texture has died locks to null and is
	// filled again. Since nothing is read yet, a missing file comes to light in GetHandle or
	// GetDimensions.
	auto& slot = texture_cache[path];
	resource = slot.lock();
	if (!resource) {
		resource = std::make_shared<Resource>();
		resource->source = path;
		slot = resource;
	}
	return true;
}

int Texture::GetGeneration() const { return resource ? resource->generation : 0; }

String Texture::GetSource() const { return resource ? resource->source : String(); }

TextureHandle Texture::GetHandle(RenderInterface* ri) const
{
	auto* h = resource ? resource->Get(ri) : nullptr;
	return h ? h->first : 0;
}

Vector2i Texture::GetDimensions(RenderInterface* ri) const
{
	auto* h = resource ? resource->Get(ri) : nullptr;
	return h ? h->second : Vector2i();
}

int Decorator::LoadTexture(const String& texture_name, const String& rcss_path)
{
	Texture t;
	if (!t.Load(texture_name, rcss_path))
		return -1;
	textures.push_back(t);
	return (int)textures.size() - 1;
}

const Texture* Decorator::GetTexture(int index) const
{
	// Returns null for the -1 that LoadTexture gives on failure.
	return index >= 0 && index < (int)textures.size() ? &textures[index] : nullptr;
}

// ---- Geometry ----

Geometry::Geometry(Element* host_) : host(host_) {}
Geometry::~Geometry() { Release(); }
void Geometry::SetHost(Element* h) { host = h; }

RenderInterface* Geometry::GetRenderInterface() const
{
	RenderInterface* ri = host ? host->GetRenderInterface() : nullptr;
	return ri ? ri : render_interface;
}

void Geometry::SetTexture(const Texture* t)
{
	// Only the pointer is kept, so the texture has to outlive this geometry or be replaced. The
	// compiled form was made with the old texture's handle and is dropped.
	texture = t;
	Release();
}

void Geometry::Render(const Vector2f& translation)
{
	// The common case: compiled, and the texture has not been made again since.
	if (compiled && (!texture || texture->GetGeneration() == texture_generation)) {
		compiled_with->RenderCompiledGeometry(compiled, translation);
		return;
	}
	RenderInterface* ri = GetRenderInterface();
	if (!ri || indices.empty())
		return;
	TextureHandle th = texture ? texture->GetHandle(ri) : 0;
	// Release also resets compile_attempted, so the block below compiles again within the same
	// call.
	if (compiled && (compiled_with != ri || th != texture_handle_used))
		Release();
	// The flag stays set when the interface returns 0, so refused geometry is not offered again at
	// each draw but rendered straight from the buffers.
	if (!compiled && !compile_attempted) {
		compile_attempted = true;
		compiled = ri->CompileGeometry(vertices.data(), (int)vertices.size(), indices.data(), (int)indices.size(), th);
		compiled_with = ri;
		texture_handle_used = th;
		texture_generation = texture ? texture->GetGeneration() : 0;
	}
	if (compiled)
		ri->RenderCompiledGeometry(compiled, translation);
	else
		ri->RenderGeometry(vertices.data(), (int)vertices.size(), indices.data(), (int)indices.size(), th, translation);
}

void Geometry::Release(bool clear_buffers)
{
	// Goes back to the interface that compiled it, which may differ from the current one. Unless
	// the buffers are cleared too, the next Render can compile them again.
	if (compiled && compiled_with)
		compiled_with->ReleaseCompiledGeometry(compiled);
	compiled = 0;
	compiled_with = nullptr;
	compile_attempted = false;
	if (clear_buffers) {
		vertices.clear();
		indices.clear();
	}
}

// Corners run from top left to top right, bottom right and bottom left, and the two triangles
// share the diagonal from 1 to 3. An index_offset of 4 gives 4, 7, 5 and 5, 7, 6, for a quad that
// starts at the fifth vertex.
void GeometryUtilities::GenerateQuad(Vertex* v, int* i, const Vector2f& origin, const Vector2f& dims,
	const Colourb& colour, const Vector2f& tl, const Vector2f& br, int index_offset)
{
	v[0] = {origin, colour, tl};
	v[1] = {Vector2f(origin.x + dims.x, origin.y), colour, Vector2f(br.x, tl.y)};
	v[2] = {Vector2f(origin.x + dims.x, origin.y + dims.y), colour, br};
	v[3] = {Vector2f(origin.x, origin.y + dims.y), colour, Vector2f(tl.x, br.y)};
	const int pattern[6] = {0, 3, 1, 1, 3, 2};
	for (int k = 0; k < 6; ++k)
		i[k] = pattern[k] + index_offset;
}

// ---- Factory ----

ElementInstancer* Factory::RegisterElementInstancer(const String& name, ElementInstancer* instancer)
{
	String key = name.ToLower();
	// A second registration under a name replaces the first. The factory takes its own reference,
	// so the caller may drop the one it holds.
	auto& slot = element_instancers[key];
	if (slot)
		slot->Release();
	slot = instancer;
	instancer->AddReference();
	return instancer;
}

Element* Factory::InstanceElement(Element* parent, const String& instancer, const String& tag, const XMLAttributes& attributes)
{
	auto it = element_instancers.find(instancer.ToLower());
	Element* e = nullptr;
	// An instancer registered as "*" serves names that have none of their own; the built-in choice
	// of document or plain element applies only without it.
	if (it == element_instancers.end())
		it = element_instancers.find("*");
	if (it != element_instancers.end())
		e = it->second->InstanceElement(parent, tag, attributes);
	else if (tag.ToLower() == "body")
		e = new ElementDocument(tag);
	else
		e = new Element(tag);
	if (!e)
		return nullptr;
	// Attribute code (event handlers) belongs to the document the element is made for.
	if (parent && !dynamic_cast<ElementDocument*>(e)) {
		ElementDocument* doc = parent->GetOwnerDocument();
		// A document used as parent may have no owner document itself, and then it becomes the
		// owner.
		e->SetOwnerDocument(doc ? doc : dynamic_cast<ElementDocument*>(parent));
	}
	// Attributes come after the owner document and before the notice to plugins, which thus see
	// the element with its attributes set.
	for (auto& [name, value] : attributes)
		e->SetAttribute(name, value);
	Internal::NotifyElementCreate(e);
	return e;
}

DecoratorInstancer* Factory::RegisterDecoratorInstancer(const String& name, DecoratorInstancer* instancer)
{
	String key = name.ToLower();
	auto& slot = decorator_instancers[key];
	if (slot)
		slot->Release();
	slot = instancer;
	instancer->AddReference();
	return instancer;
}

DecoratorInstancer* Factory::GetDecoratorInstancer(const String& name)
{
	auto it = decorator_instancers.find(name.ToLower());
	return it == decorator_instancers.end() ? nullptr : it->second;
}

void Factory::RegisterEventListenerInstancer(EventListenerInstancer* instancer)
{
	if (event_listener_instancer)
		event_listener_instancer->Release();
	event_listener_instancer = instancer;
	if (instancer)
		instancer->AddReference();
}

EventListener* Factory::InstanceEventListener(const String& value, Element* element)
{
	// Null when no instancer is installed, so callers have to expect it.
	return event_listener_instancer ? event_listener_instancer->InstanceEventListener(value, element) : nullptr;
}

void Factory::ClearStyleSheetCache() { style_sheet_cache.clear(); }

std::shared_ptr<StyleSheet> Factory::LoadStyleSheet(const String& path)
{
	// Sheets are found by the exact path. A failed load is not stored, so a later call tries the
	// file again.
	auto it = style_sheet_cache.find(path);
	if (it != style_sheet_cache.end())
		return it->second;
	StreamFile stream;
	if (!stream.Open(path)) {
		Log::Message(Log::LT_ERROR, "Failed to load style sheet %s.", path.c_str());
		return nullptr;
	}
	auto sheet = std::make_shared<StyleSheet>();
	sheet->LoadStyleSheet(stream.GetText(), path);
	style_sheet_cache[path] = sheet;
	return sheet;
}

} // namespace Core
} // namespace Rocket
