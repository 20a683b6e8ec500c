#pragma once

// The "executor" and "execution_context" script values: shared handles of an engine executor
// and of an execution context.

#include "executor/executor.h"

#include <memory>

namespace scripting {
namespace api {

class executor_h {
  public:
	executor_h() = default;
	explicit executor_h(std::shared_ptr<executor::Executor> executor) : m_executor(std::move(executor)) {}
	bool isValid() const { return m_executor != nullptr; }
	const std::shared_ptr<executor::Executor>& getExecutor() const { return m_executor; }

  private:
	std::shared_ptr<executor::Executor> m_executor;
};

class execution_context_h {
  public:
	execution_context_h() = default;
	explicit execution_context_h(std::shared_ptr<executor::IExecutionContext> context)
		: m_executionContext(std::move(context))
	{
	}
	bool isValid() const { return m_executionContext != nullptr; }
	const std::shared_ptr<executor::IExecutionContext>& getExecutionContext() const { return m_executionContext; }

  private:
	std::shared_ptr<executor::IExecutionContext> m_executionContext;
};

} // namespace api
} // namespace scripting
