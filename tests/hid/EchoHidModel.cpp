// SPDX-License-Identifier: Apache-2.0
#include "EchoHidModel.h"

EchoHidModel::EchoHidModel(uint16_t vendorId, uint16_t productId, uint16_t inputLength, uint16_t outputLength)
    : vid(vendorId), pid(productId), inputLength(inputLength), outputLength(outputLength)
{}

std::vector<SimReport> EchoHidModel::onOutputReport(const SimReport &report)
{
    // A device with no input reports answers nothing, so the output report is dropped.
    if (inputLength == 0)
        return {};
    SimReport answer = report;
    // Cuts a longer report or pads a shorter one with zeros to inputLength.
    answer.resize(inputLength, 0);
    return {answer};
}
