#pragma once
// A tmpfs of 64 KiB (or another size) mounted over a folder for one test: a
// real disk that can be filled to the last byte or made read-only. Mounting needs root (or the
// capability); a test without it skips. Linux only.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

namespace test_support {

class SmallDisk {
public:
    explicit SmallDisk(const QString& dir, qint64 kilobytes = 64)
        : dir_(dir), options_("size=" + QByteArray::number(kilobytes) + "k")
    {
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_).constData(), "tmpfs", 0, options_.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    bool makeReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(dir_).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       options_.constData()) == 0;
    }

    // Fills the disk with a file named "filler" so that exactly `room` bytes
    // (a whole number of 4 KiB pages) stay free. False when it cannot.
    bool fill(qint64 room = 0)
    {
        const QString spare = dir_ + QStringLiteral("/spare");
        if (room > 0 && !writeUntilFull(spare, room))
            return false;
        if (!writeUntilFull(dir_ + QStringLiteral("/filler"), -1))
            return false;
        return room == 0 || QFile::remove(spare);
    }

private:
    // Writes up to `limit` bytes (-1: until the disk is full), unbuffered so
    // that the full disk is met at once.
    static bool writeUntilFull(const QString& path, qint64 limit)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        qint64 written = 0;
        while (limit < 0 || written < limit) {
            const qint64 n = file.write(block);
            if (n <= 0)
                break;
            written += n;
        }
        return limit < 0 || written == limit;
    }

    QString dir_;
    QByteArray options_;
    bool mounted_ = false;
};

} // namespace test_support
