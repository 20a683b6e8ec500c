/*
 * Implements promises as handles to a shared state, so copies of a promise see the same outcome. A
 * pending state is settled by the resolver it gives to its resolve context; settling stores the
 * values and then runs the registered continuation contexts in order. Each of those settles the
 * promise that then or catchError returned, so an outcome travels down a chain within one call. On
 * a promise that is already settled, then and catchError work out the result directly and register
 * nothing.
 */
#include "scripting/api/LuaPromise.h"

#include "scripting/lua/LuaException.h"

namespace scripting {
namespace api {

struct LuaPromise::internal_state : std::enable_shared_from_this<LuaPromise::internal_state> {
	State state = State::Invalid;
	luacpp::LuaValueList resolvedValue;
	TQX_vector<std::shared_ptr<continuation_resolve_context>> continuationContexts;

	void registerResolveCallback(resolve_context& context)
	{
		// The resolver owns the state through keep, so a pending promise can still settle after
		// its last handle is gone. keep is released only after resolveCb returns, since it may be
		// the last reference to the state.
		internal_state* self = this;
		std::shared_ptr<internal_state> keep = shared_from_this();
		context.setResolver([self, keep](bool error, const luacpp::LuaValueList& values) mutable {
			Assertion(keep != nullptr, "Resolver called multiple times!");
			self->resolveCb(error, values);
			keep.reset();
		});
	}

	void resolveCb(bool error, const luacpp::LuaValueList& values)
	{
		resolvedValue = values;
		// Settled before any continuation runs: one that chains onto this promise runs at once.
		state = error ? State::Errored : State::Resolved;
		// Taken out of the state, so the contexts are released once they have run.
		auto contexts = std::move(continuationContexts);
		continuationContexts.clear();
		for (const auto& context : contexts) {
			context->resolve(error, resolvedValue);
		}
	}
};

LuaPromise::LuaPromise() : m_state(std::make_shared<internal_state>()) {}

LuaPromise::LuaPromise(const std::shared_ptr<resolve_context>& resolveContext)
	: m_state(std::make_shared<internal_state>())
{
	// Set before registering: a context may settle from inside setResolver, and a later write of
	// Pending would overwrite that outcome.
	m_state->state = State::Pending;
	m_state->registerResolveCallback(*resolveContext);
}

LuaPromise LuaPromise::resolved(luacpp::LuaValueList resolveValues)
{
	LuaPromise p;
	p.m_state->state = State::Resolved;
	p.m_state->resolvedValue = std::move(resolveValues);
	return p;
}

LuaPromise LuaPromise::errored(luacpp::LuaValueList errorValues)
{
	LuaPromise p;
	p.m_state->state = State::Errored;
	p.m_state->resolvedValue = std::move(errorValues);
	return p;
}

LuaPromise LuaPromise::registerContinuation(bool wantErrors, ContinuationFunction continuation)
{
	auto context = std::make_shared<continuation_resolve_context>(wantErrors, std::move(continuation));
	m_state->continuationContexts.push_back(context);
	return LuaPromise(std::static_pointer_cast<resolve_context>(context));
}

LuaPromise LuaPromise::then(ContinuationFunction continuation)
{
	switch (m_state->state) {
	case State::Resolved:
		return resolved(continuation(m_state->resolvedValue));
	case State::Errored:
		// Errors pass then untouched, so a catchError further down the chain receives the original
		// values.
		return errored(m_state->resolvedValue);
	case State::Pending:
		return registerContinuation(false, std::move(continuation));
	case State::Invalid:
	default:
		return LuaPromise();
	}
}

LuaPromise LuaPromise::catchError(ContinuationFunction continuation)
{
	switch (m_state->state) {
	case State::Resolved:
		return resolved(m_state->resolvedValue);
	case State::Errored:
		// A handled error becomes a resolved promise holding what the continuation returned.
		return resolved(continuation(m_state->resolvedValue));
	case State::Pending:
		return registerContinuation(true, std::move(continuation));
	case State::Invalid:
	default:
		return LuaPromise();
	}
}

bool LuaPromise::isValid() const
{
	return m_state->state != State::Invalid;
}

bool LuaPromise::isResolved() const
{
	return m_state->state == State::Resolved;
}

bool LuaPromise::isErrored() const
{
	return m_state->state == State::Errored;
}

const luacpp::LuaValueList& LuaPromise::resolveValue() const
{
	Assertion(isResolved(), "Tried to get value from unresolved promise!");
	return m_state->resolvedValue;
}

const luacpp::LuaValueList& LuaPromise::errorValue() const
{
	Assertion(isErrored(), "Tried to get error value from unresolved promise!");
	return m_state->resolvedValue;
}

continuation_resolve_context::continuation_resolve_context(bool wantErrors,
                                                           LuaPromise::ContinuationFunction continuation)
	: _wantErrors(wantErrors), _continuation(std::move(continuation))
{
}

void continuation_resolve_context::setResolver(Resolver resolver)
{
	_resolver = std::move(resolver);
}

void continuation_resolve_context::resolve(bool error, const luacpp::LuaValueList& values)
{
	Assertion(_resolver != nullptr, "Promise resolved without a resolver! Probably called twice...");
	// Taken out first: what they capture is released when this call ends, whatever it does.
	Resolver resolver = std::move(_resolver);
	LuaPromise::ContinuationFunction continuation = std::move(_continuation);
	_resolver = nullptr;
	_continuation = nullptr;
	// An outcome the continuation does not want is forwarded unchanged: a then context has
	// _wantErrors false, so error true skips the continuation and errors the next promise with the
	// same values.
	if (error != _wantErrors) {
		resolver(error, values);
		return;
	}
	// A continuation that fails has been reported by its handler; its promise errors instead.
	luacpp::LuaValueList results;
	try {
		results = continuation(values);
	} catch (const luacpp::LuaException&) {
		resolver(true, {});
		return;
	}
	resolver(false, results);
}

} // namespace api
} // namespace scripting
