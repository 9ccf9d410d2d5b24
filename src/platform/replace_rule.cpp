#include "platform/replace_rule.h"

#include <QFileInfo>

namespace platform {

ReplaceTarget CheckReplaceTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ReplaceTarget::Nothing;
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
