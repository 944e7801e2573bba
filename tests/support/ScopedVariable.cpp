#include "support/ScopedVariable.h"

#include <cstdlib>

namespace orvane::test {

namespace {

// Sets name to value, or removes it for none; on Windows the system's own environment changes
// too, so that a started program inherits it.
void Set(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value ? value : ""); // an empty value removes the variable
#else
    value ? setenv(name, value, 1) : unsetenv(name);
#endif
}

} // namespace

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name)
{
    if (const char* old = std::getenv(name))
        old_ = old;
    Set(name, value);
}

ScopedVariable::~ScopedVariable()
{
    Set(name_, old_ ? old_->c_str() : nullptr);
}

} // namespace orvane::test
