// SPDX-License-Identifier: Apache-2.0
#ifndef RECORDSETTINGS_H
#define RECORDSETTINGS_H

#include "records/RecordDestination.h"

class QSettings;

// Where the window's job records go, in the settings file (group RECORDS):
// the local records file and the PostgreSQL server's address, never a
// password. A stored address that does not validate is not taken, with a
// warning: the records then stay in the local file.
struct RecordSettings
{
    RecordDestination destination = RecordDestination::localDefault();

    void load(QSettings &store);
    void save(QSettings &store) const;
};

#endif // RECORDSETTINGS_H
