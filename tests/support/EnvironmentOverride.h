// SPDX-License-Identifier: Apache-2.0
#ifndef ENVIRONMENTOVERRIDE_H
#define ENVIRONMENTOVERRIDE_H

#include <QByteArray>

// Sets (or, with a null value, unsets) one environment variable for this
// object's life.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *name, const QByteArray &value)
        : name(name), hadValue(qEnvironmentVariableIsSet(name)), previous(qgetenv(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvironmentOverride() { hadValue ? qputenv(name, previous) : qunsetenv(name); }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    const char *name;
    bool hadValue;
    QByteArray previous;
};

#endif // ENVIRONMENTOVERRIDE_H
