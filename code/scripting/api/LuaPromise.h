#pragma once

// Promises of asynchronous scripts: a shared state that settles once, resolved or errored with a
// list of Lua values, and runs its continuations when it does. Resolve contexts are the sources
// that settle them.

#include "scripting/lua/LuaValue.h"

#include <functional>
#include <memory>

namespace scripting {
namespace api {

class resolve_context {
  public:
	using Resolver = std::function<void(bool error, const luacpp::LuaValueList& values)>;
	virtual ~resolve_context() = default;
	// The context calls the resolver exactly once, possibly from inside this call.
	virtual void setResolver(Resolver resolver) = 0;
};

enum class State { Invalid = 0, Pending = 1, Resolved = 2, Errored = 3 };

class LuaPromise {
  public:
	using ContinuationFunction = std::function<luacpp::LuaValueList(const luacpp::LuaValueList&)>;

	LuaPromise();
	explicit LuaPromise(const std::shared_ptr<resolve_context>& resolveContext);
	virtual ~LuaPromise() = default;
	LuaPromise(const LuaPromise&) = default;
	LuaPromise(LuaPromise&&) noexcept = default;
	LuaPromise& operator=(const LuaPromise&) = default;
	LuaPromise& operator=(LuaPromise&&) noexcept = default;

	static LuaPromise resolved(luacpp::LuaValueList resolveValues);
	static LuaPromise errored(luacpp::LuaValueList errorValues);

	LuaPromise then(ContinuationFunction continuation);
	LuaPromise catchError(ContinuationFunction continuation);

	bool isValid() const;
	bool isResolved() const;
	bool isErrored() const;

	const luacpp::LuaValueList& resolveValue() const;
	const luacpp::LuaValueList& errorValue() const;

	struct internal_state;

  private:
	LuaPromise registerContinuation(bool wantErrors, ContinuationFunction continuation);

	std::shared_ptr<internal_state> m_state;
};

// Links a promise to a continuation that produces the next promise's outcome.
class continuation_resolve_context : public resolve_context {
  public:
	continuation_resolve_context(bool wantErrors, LuaPromise::ContinuationFunction continuation);
	void setResolver(Resolver resolver) override;
	void resolve(bool error, const luacpp::LuaValueList& values);

  private:
	bool _wantErrors;
	LuaPromise::ContinuationFunction _continuation;
	Resolver _resolver;
};

} // namespace api
} // namespace scripting
