// SPDX-License-Identifier: Apache-2.0
#ifndef ECHOHIDMODEL_H
#define ECHOHIDMODEL_H

#include "sim/SimAdapterModel.h"

// A plain HID device for layer tests: given report lengths (ID byte
// included), and every output report echoed back as one input report
// fitted to the input length.
class EchoHidModel : public SimAdapterModel
{
public:
    EchoHidModel(uint16_t vendorId, uint16_t productId, uint16_t inputLength, uint16_t outputLength);

    uint16_t vendorId() const override { return vid; }
    uint16_t productId() const override { return pid; }
    std::string name() const override { return "echo"; }
    uint16_t inputReportLength() const override { return inputLength; }
    uint16_t outputReportLength() const override { return outputLength; }
    bool numberedReports() const override { return false; }
    std::vector<uint8_t> reportDescriptor() const override { return {}; }
    std::vector<SimReport> onOutputReport(const SimReport &report) override;

private:
    uint16_t vid;
    uint16_t pid;
    uint16_t inputLength;
    uint16_t outputLength;
};

#endif // ECHOHIDMODEL_H
