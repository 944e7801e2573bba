#include "support/ScopedVariable.h"

#include <cstdlib>

namespace orvane::test {

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name)
{
    if (const char* old = std::getenv(name))
        old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
}

ScopedVariable::~ScopedVariable()
{
    old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_);
}

} // namespace orvane::test
