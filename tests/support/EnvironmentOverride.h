// SPDX-License-Identifier: Apache-2.0
#ifndef ENVIRONMENTOVERRIDE_H
#define ENVIRONMENTOVERRIDE_H

#include <QByteArray>

// Sets (or, with a null value, unsets) one environment variable for this
// object's life.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *name, const QByteArray &value);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    const char *name;
    bool hadValue;
    QByteArray previous;
};

#endif // ENVIRONMENTOVERRIDE_H
