// SPDX-License-Identifier: Apache-2.0
#ifndef WINDOWSERRORTEXT_H
#define WINDOWSERRORTEXT_H

#include <QString>

// The system's own text for a GetLastError() code, in the user's language,
// the way strerror() gives it for errno on Linux. Windows builds only.
QString windowsErrorText(unsigned long errorCode);

#endif // WINDOWSERRORTEXT_H
