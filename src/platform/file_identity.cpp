/*
 * Tells whether two paths name the same file, and whether a file lies inside a folder. On Unix
 * both compare the device and inode numbers that stat reports after following links; elsewhere
 * they compare canonical paths without regard to case. A path that cannot be resolved never
 * matches.
 */
#include "platform/file_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX
namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// Follows links; false when stat fails, leaving `identity` untouched.
bool IdentityOf(const QString& path, Identity& identity)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    identity = {st.st_dev, st.st_ino};
    return true;
}

} // namespace

bool SameFile(const QString& a, const QString& b)
{
    Identity first, second;
    return IdentityOf(a, first) && IdentityOf(b, second) && first == second;
}

bool LiesWithin(const QString& file, const QString& folder)
{
    Identity inside, outside;
    if (!IdentityOf(folder, outside))
        return false;
    // Up from what the file leads to, one folder at a time, to the root.
    QString path = QFileInfo(file).canonicalFilePath();
    // The walk starts at the file itself, so a file that is the folder counts as within it; a file
    // that does not exist gives an empty path and false.
    while (!path.isEmpty()) {
        if (IdentityOf(path, inside) && inside == outside)
            return true;
        const QString up = QFileInfo(path).path();
        // At the root the parent path equals the path, which ends the walk.
        if (up == path)
            break;
        path = up;
    }
    return false;
}

#else

// Without inodes, the paths the links lead to are compared instead.
bool SameFile(const QString& a, const QString& b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

bool LiesWithin(const QString& file, const QString& folder)
{
    const QString inside = QFileInfo(file).canonicalFilePath();
    const QString outside = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps "C:/ab" from counting as inside "C:/a", while "C:/a/b" does.
    return !inside.isEmpty() && !outside.isEmpty()
           && (inside.compare(outside, Qt::CaseInsensitive) == 0
               || inside.startsWith(outside + u'/', Qt::CaseInsensitive));
}

#endif

} // namespace platform
