#include "QHID_Basic_Class.h"

// Made without a parent: the main window deletes the device object itself
// whenever the link mode changes.
QHID_Basic_Class::QHID_Basic_Class()
    : QObject(nullptr)
{
}

QHID_Basic_Class::~QHID_Basic_Class() = default;
