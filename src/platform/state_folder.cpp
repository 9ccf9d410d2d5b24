/*
 * Builds the state folder path from the environment and creates private folders on demand. An
 * existing path is left as it is; the function only reports whether it is a folder.
 */
#include "platform/state_folder.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString StateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/yearsmith"));
}

bool MakePrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        const QString parent = info.absolutePath();
        if (!QDir().mkpath(parent))
            return false;
        // A failed mkdir still counts as success when the folder exists afterwards, for instance
        // made meanwhile.
        if (!QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            && !QFileInfo(path).isDir())
            return false;
    }
    return QFileInfo(path).isDir();
}

} // namespace platform
