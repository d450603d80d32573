// SPDX-License-Identifier: Apache-2.0
#include "EnvironmentOverride.h"

// Records whether the variable was set and its old value before changing it, so the destructor can
// restore either state.
EnvironmentOverride::EnvironmentOverride(const char *name, const QByteArray &value)
    : name(name), hadValue(qEnvironmentVariableIsSet(name)), previous(qgetenv(name))
{
    value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

EnvironmentOverride::~EnvironmentOverride()
{
    // Restores the earlier value, or unsets the variable if it had none.
    hadValue ? qputenv(name, previous) : qunsetenv(name);
}
