// SPDX-License-Identifier: Apache-2.0
#ifndef REGPAGE_H
#define REGPAGE_H

class QHID_Basic_Class;

// What the register workspace asks of a register page of either width.
class RegPage
{
public:
    virtual ~RegPage() = default;

    virtual QHID_Basic_Class *device() const = 0;
    virtual void setDevice(QHID_Basic_Class *device) = 0;
    // The register list's current row, -1 when none; setting it shows the register.
    virtual int currentRow() const = 0;
    virtual void setCurrentRow(int row) = 0;
};

#endif // REGPAGE_H
