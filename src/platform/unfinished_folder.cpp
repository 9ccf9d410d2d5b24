#include "platform/unfinished_folder.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX

int MarkUnfinished(int folder)
{
    const int sign = ::openat(folder, kUnfinishedSign, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (sign < 0)
        return -1;
    if (::flock(sign, LOCK_EX | LOCK_NB) != 0) {
        ::close(sign);
        ::unlinkat(folder, kUnfinishedSign, 0);
        return -1;
    }
    return sign;
}

void MarkFinished(int folder, int lock)
{
    if (lock < 0)
        return;
    ::unlinkat(folder, kUnfinishedSign, 0);
    ::close(lock);
}

void ClearAbandoned(const QString& parent, const QString& prefix)
{
    const QStringList found =
        QDir(parent).entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : found) {
        const QString folder = QDir(parent).filePath(name);
        const QByteArray sign = QFile::encodeName(folder + u'/' + QLatin1String(kUnfinishedSign));
        const int lock = ::open(sign.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (lock < 0)
            continue;
        struct stat st {};
        // A writer that lives holds the lock: its folder is left alone.
        if (::fstat(lock, &st) == 0 && S_ISREG(st.st_mode) && ::flock(lock, LOCK_EX | LOCK_NB) == 0)
            QDir(folder).removeRecursively();
        ::close(lock);
    }
}

#else

// Without advisory locks a writer that lives cannot be told from one that
// is gone: folders are neither marked nor cleared.
int MarkUnfinished(int)
{
    return -1;
}

void MarkFinished(int, int) {}

void ClearAbandoned(const QString&, const QString&) {}

#endif

} // namespace platform
