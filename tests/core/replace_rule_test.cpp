// The one rule that decides whether a file may be replaced, for the desktop
// program's save and the companion's output alike.
#include "file_bytes.h"
#include "platform/replace_rule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ReplaceTarget;

// The expected answer depends on the effective user, because root may write files that their mode
// denies to the owner.
struct ModeCase {
    mode_t mode;
    ReplaceTarget forUser;  // run by the file's owner
    ReplaceTarget forRoot;  // run by root, who may write any file
};

TEST(ReplaceRule, ARegularFileTheUserMayWriteWithAWriteBit)
{
    const ModeCase cases[] = {
        {0644, ReplaceTarget::WritableFile, ReplaceTarget::WritableFile},
        {0200, ReplaceTarget::WritableFile, ReplaceTarget::WritableFile},
        {0444, ReplaceTarget::ReadOnlyFile, ReplaceTarget::ReadOnlyFile},
        {0000, ReplaceTarget::ReadOnlyFile, ReplaceTarget::ReadOnlyFile},
        // A write bit for others only: the owner may not write; root may.
        {0464, ReplaceTarget::ReadOnlyFile, ReplaceTarget::WritableFile},
        {0442, ReplaceTarget::ReadOnlyFile, ReplaceTarget::WritableFile},
    };
    QTemporaryDir dir;
    // The effective uid decides which column of the cases applies.
    const bool root = ::geteuid() == 0;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode));
        // The mode goes in the name as four octal digits, so 0464 gives "file-0464" and each case
        // has its own file.
        const QString path = dir.filePath(QStringLiteral("file-%1").arg(c.mode, 4, 8, QLatin1Char('0')));
        test_support::Put(path, "text");
        // chmod is applied after the file is written, so the umask cannot change the mode under
        // test.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        EXPECT_EQ(platform::CheckReplaceTarget(path), root ? c.forRoot : c.forUser);
    }
}

TEST(ReplaceRule, WhatIsNotARegularFileIsNeverReplacedAndALinkCountsAsItsTarget)
{
    QTemporaryDir dir;
    const QString writable = dir.filePath(QStringLiteral("writable.txt"));
    test_support::Put(writable, "text");
    const QString readOnly = dir.filePath(QStringLiteral("read-only.txt"));
    test_support::Put(readOnly, "text");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Makes a symbolic link called `name` pointing at `target`, and gives back the link's path for
    // use in the case table.
    const auto link = [&](const QString& target, const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(QFile::link(target, path)) << name;
        return path;
    };

    struct Case {
        QString path;
        ReplaceTarget target;
    } const cases[] = {
        {dir.filePath(QStringLiteral("missing.txt")), ReplaceTarget::Nothing},
        {writable, ReplaceTarget::WritableFile},
        {folder, ReplaceTarget::Folder},
        {fifo, ReplaceTarget::OtherKind},
        {link(writable, "to-writable"), ReplaceTarget::WritableFile},
        {link(readOnly, "to-read-only"), ReplaceTarget::ReadOnlyFile},
        {link(folder, "to-folder"), ReplaceTarget::Folder},
        {link(fifo, "to-pipe"), ReplaceTarget::OtherKind},
        {link(dir.filePath(QStringLiteral("loop")), "loop"), ReplaceTarget::LinkLoop},
        {link(dir.filePath(QStringLiteral("nowhere.txt")), "dangling"), ReplaceTarget::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::CheckReplaceTarget(c.path), c.target) << c.path.toStdString();
}

} // namespace
