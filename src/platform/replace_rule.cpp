#include "platform/replace_rule.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include <cerrno>
#endif

namespace platform {

ReplaceTarget CheckReplaceTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
#ifdef Q_OS_UNIX
        // QFileInfo sees a loop of links as a missing file; the system says
        // which it is.
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ELOOP)
            return ReplaceTarget::LinkLoop;
#endif
        return ReplaceTarget::Nothing;
    }
    if (info.isDir())
        return ReplaceTarget::Folder;
    if (!info.isFile())
        return ReplaceTarget::OtherKind;
    // isWritable() asks the system (access(W_OK) on Unix) for the effective
    // user; the bits are what root would otherwise ignore.
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isWritable() || !(info.permissions() & writeBits))
        return ReplaceTarget::ReadOnlyFile;
    return ReplaceTarget::WritableFile;
}

} // namespace platform
