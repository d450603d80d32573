// SPDX-License-Identifier: Apache-2.0
#include "RecordDestination.h"

#include "RecordServerAddress.h"
#include "RecordStore.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
// Looks texts up under the context "RecordDestination", so this file's translations sit together
// whichever method asks.
QString tr(const char *text)
{
    return QCoreApplication::translate("RecordDestination", text);
}

// For an address that does not parse: whatever sits between "user:" and
// "@" goes.
QString withoutPassword(QString url)
{
    static const QRegularExpression userPassword("^([a-zA-Z]+://[^/?#@:]*):[^/?#@]*@");
    // A password= query value, wherever it stands, becomes "***"; the key itself is kept.
    static const QRegularExpression passwordKeyword("([?&]password=)[^&#]*");
    return url.replace(userPassword, "\\1@").replace(passwordKeyword, "\\1***");
}
} // namespace

RecordDestination RecordDestination::fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blanks around the text are dropped before the choice, and the trimmed text is what gets
    // stored, as URL or as path.
    if (trimmed.isEmpty())
        return localDefault();
    if (RecordServerAddress::isServerUrl(trimmed))
        return RecordDestination{RecordStore::defaultPath(), trimmed};
    return RecordDestination{trimmed, QString()};
}

RecordDestination RecordDestination::localDefault()
{
    return RecordDestination{RecordStore::defaultPath(), QString()};
}

bool RecordDestination::validate(QString *error) const
{
    // Checked before the URL, so a destination lacking both reports the missing file. `error` is
    // written through on every false return, so it must point somewhere.
    if (localPath.trimmed().isEmpty()) {
        *error = hasServer() ? tr("the records server needs a local file to keep the records until they are sent")
                             : tr("no records file given");
        return false;
    }
    if (!hasServer())
        return true;
    RecordServerAddress address;
    QString why;
    // Only the parse decides; the parsed address is dropped, and the URL in the message passes
    // through withoutPassword first.
    if (!RecordServerAddress::parse(serverUrl, &address, &why)) {
        *error = tr("records server %1: %2").arg(withoutPassword(serverUrl), why);
        return false;
    }
    return true;
}

QString RecordDestination::serverDisplay() const
{
    if (!hasServer())
        return QString();
    RecordServerAddress address;
    QString why;
    // A parsed address shows itself; one that does not parse falls back to the text with its user
    // password and password= value removed.
    return RecordServerAddress::parse(serverUrl, &address, &why) ? address.display() : withoutPassword(serverUrl);
}

QString RecordDestination::describe() const
{
    if (!hasServer())
        return localPath;
    return tr("%1 (kept in %2 until sent)").arg(serverDisplay(), localPath);
}
