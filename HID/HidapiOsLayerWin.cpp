// SPDX-License-Identifier: Apache-2.0
// The Windows parts of HidapiOsLayer: the HID class driver gives the report
// layout, and an interface that cannot be opened is held by another program.
#include "HidapiOsLayer.h"
#include "HidLog.h"

#include <hidapi/hidapi.h>

#include <QString>
#include <QtGlobal>

#include <windows.h>
extern "C" {
#include <hidsdi.h>
}

#include <algorithm>
#include <vector>

namespace {

// True when an item of the capability list `get` fills names a report ID.
template<typename Caps, typename GetCaps>
bool anyItemNumbered(GetCaps get, PHIDP_PREPARSED_DATA data, HIDP_REPORT_TYPE type, USHORT items)
{
    if (items == 0)
        return false;
    std::vector<Caps> caps(items);
    USHORT count = items;
    if (get(type, caps.data(), &count, data) != HIDP_STATUS_SUCCESS)
        return false;
    return std::any_of(caps.begin(), caps.begin() + count, [](const Caps &item) { return item.ReportID != 0; });
}

// Reports carry IDs when any of their items names one; a device without
// numbered reports has ID 0 on every item.
bool anyReportId(PHIDP_PREPARSED_DATA data, HIDP_REPORT_TYPE type, USHORT valueItems, USHORT buttonItems)
{
    return anyItemNumbered<HIDP_VALUE_CAPS>(HidP_GetValueCaps, data, type, valueItems)
           || anyItemNumbered<HIDP_BUTTON_CAPS>(HidP_GetButtonCaps, data, type, buttonItems);
}

std::optional<HidReportLayout> layoutOf(PHIDP_PREPARSED_DATA data)
{
    HIDP_CAPS caps = {};
    if (HidP_GetCaps(data, &caps) != HIDP_STATUS_SUCCESS)
        return std::nullopt;
    HidReportLayout layout;
    // The driver's lengths count the report ID byte whether or not the
    // device numbers its reports, as HidReportLengths does.
    layout.lengths.input = caps.InputReportByteLength;
    layout.lengths.output = caps.OutputReportByteLength;
    layout.lengths.feature = caps.FeatureReportByteLength;
    layout.numbered = anyReportId(data, HidP_Input, caps.NumberInputValueCaps, caps.NumberInputButtonCaps)
                      || anyReportId(data, HidP_Output, caps.NumberOutputValueCaps, caps.NumberOutputButtonCaps)
                      || anyReportId(data, HidP_Feature, caps.NumberFeatureValueCaps, caps.NumberFeatureButtonCaps);
    return layout;
}

} // namespace

hid_device *HidapiOsLayer::openPath(const std::string &path, bool *refused)
{
    // hidapi falls back to a handle without read and write access when
    // another program holds the interface; such a handle moves no report,
    // so a refusal is looked for first.
    *refused = isAccessDenied(path);
    return *refused ? nullptr : hid_open_path(path.c_str());
}

std::optional<HidReportLayout> HidapiOsLayer::reportLayout(const std::string &path)
{
    // No access asked: the class driver answers this much even while
    // another program holds the interface.
    const std::wstring widePath = QString::fromStdString(path).toStdWString();
    HANDLE handle =
        CreateFileW(widePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        qCWarning(lcHid, "HID: cannot open %s to ask for its report layout (error %lu)", path.c_str(), GetLastError());
        return std::nullopt;
    }
    std::optional<HidReportLayout> layout;
    PHIDP_PREPARSED_DATA data = nullptr;
    if (HidD_GetPreparsedData(handle, &data)) {
        layout = layoutOf(data);
        HidD_FreePreparsedData(data);
    }
    CloseHandle(handle);
    if (!layout)
        qCWarning(lcHid, "HID: the HID class driver gives no report layout of %s", path.c_str());
    return layout;
}

std::string HidapiOsLayer::permissionHint(const std::string &path)
{
    return "Cannot open the adapter's HID interface " + path
           + ": another program holds it. Close the program that uses the adapter (another copy of"
             " Tarnlink or a vendor tool), then connect again.";
}
