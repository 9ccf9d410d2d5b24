// The writer that replaces a folder of files whole: what the replaced folder
// held besides its own files is never lost, whatever came into it while the
// new folder was being written.
#include "file_bytes.h"
#include "platform/atomic_folder_writer.h"
#include "platform/replace_rule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kMarker = QStringLiteral(".marker");

QByteArray Digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}
const QStringList kKept = {QStringLiteral(".tool")};

// Every file under the folder, relative path to bytes; a link as "-> TARGET".
QMap<QString, QByteArray> Tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        const QString relative = QDir(folder).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            files.insert(relative, "-> " + QFile::encodeName(entry.symLinkTarget()));
        else if (entry.isDir())
            files.insert(relative + u'/', {});
        else
            files.insert(relative, test_support::Bytes(entry.filePath()));
    }
    return files;
}

// Writes a folder whole: the files given, with `meanwhile` run after they
// are written and before the commit (another program at work in the target).
platform::FileResult WriteFolder(const QString& path, const QMap<QString, QByteArray>& files,
                                 const std::function<void()>& meanwhile = {})
{
    platform::AtomicFolderWriter writer(path, kMarker, QStringLiteral("written by the test"), kKept);
    platform::FileResult result = writer.open();
    for (auto file = files.cbegin(); result.ok && file != files.cend(); ++file)
        result = writer.write(file.key(), file.value());
    if (!result.ok)
        return result;
    if (meanwhile)
        meanwhile();
    return writer.commit();
}

const QMap<QString, QByteArray> kOld = {
    {QStringLiteral("World.md"), "old world"},
    {QStringLiteral("Realms/Gondor.md"), "old gondor"},
    {QStringLiteral("Realms/Rohan.md"), "old rohan"},
    {QStringLiteral("Wars/Long War.md"), "old war"},
};
const QMap<QString, QByteArray> kNew = {
    {QStringLiteral("World.md"), "new world"},
    {QStringLiteral("Realms/Gondor.md"), "new gondor"},
};

struct Meanwhile {
    const char* name;
    // Made in the target while the new folder is written.
    std::function<void(const QString& target)> make;
    // What the new vault holds besides its own files afterwards.
    QMap<QString, QByteArray> moved;
};

TEST(AtomicFolderWriter, WhatComesIntoTheFolderWhileItIsWrittenMovesIntoTheNewOne)
{
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        test_support::Put(path, bytes);
    };
    const Meanwhile cases[] = {
        {"nothing", [](const QString&) {}, {}},
        {"a note at the top", [&](const QString& t) { put(t + "/Mine.md", "mine"); }, {{"Mine.md", "mine"}}},
        {"a note in a folder both vaults have",
         [&](const QString& t) { put(t + "/Realms/Mine.md", "mine"); },
         {{"Realms/Mine.md", "mine"}}},
        {"a note in a folder only the old vault had",
         [&](const QString& t) { put(t + "/Wars/Mine.md", "mine"); },
         {{"Wars/", {}}, {"Wars/Mine.md", "mine"}}},
        {"a folder of its own",
         [&](const QString& t) {
             put(t + "/Pictures/map.png", "png");
             QDir().mkpath(t + "/Pictures/empty");
         },
         {{"Pictures/", {}}, {"Pictures/map.png", "png"}, {"Pictures/empty/", {}}}},
        {"a hidden file and a link",
         [&](const QString& t) {
             put(t + "/.sync", "state");
             QFile::link(QStringLiteral("/nowhere"), t + "/Realms/link.md");
         },
         {{".sync", "state"}, {"Realms/link.md", "-> /nowhere"}}},
        {"the note tool's folder, new",
         [&](const QString& t) { put(t + "/.tool/app.json", "{}"); },
         {{".tool/", {}}, {".tool/app.json", "{}"}}},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Vault"));
        ASSERT_TRUE(WriteFolder(target, kOld).ok);
        const platform::FileResult result = WriteFolder(target, kNew, [&] { c.make(target); });
        ASSERT_TRUE(result.ok) << result.reason.toStdString();

        QMap<QString, QByteArray> expected = kNew;
        expected.insert(QStringLiteral("Realms/"), {});
        expected.insert(kMarker, "# written by the test\n# Each line: a file written, a tab, the BLAKE2b-256 "
                                 "digest of its bytes.\nRealms/Gondor.md\t" + Digest("new gondor") + "\nWorld.md\t"
                                 + Digest("new world") + '\n');
        expected.insert(c.moved);
        EXPECT_EQ(Tree(target), expected);
        // Nothing left beside the vault.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Vault")});
    }
}

TEST(AtomicFolderWriter, ANoteThatCameInUnderANameTheNewVaultWritesIsKeptAndTheFailureSaysWhere)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Vault"));
    ASSERT_TRUE(WriteFolder(target, kOld).ok);
    QMap<QString, QByteArray> fresh = kNew;
    fresh.insert(QStringLiteral("Realms/Mordor.md"), "new mordor");
    const platform::FileResult result = WriteFolder(target, fresh, [&] {
        test_support::Put(target + "/Realms/Mordor.md", "my mordor");
        test_support::Put(target + "/Mine.md", "mine");
    });
    ASSERT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.contains(QStringLiteral("Realms/Mordor.md"))) << result.reason.toStdString();

    // The new vault stands; the note that met a name of its own is kept in
    // the old folder, which the failure names.
    EXPECT_EQ(test_support::Bytes(target + "/Realms/Mordor.md"), "new mordor");
    EXPECT_EQ(test_support::Bytes(target + "/Mine.md"), "mine");
    const QStringList beside =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(beside.size(), 2);
    const QString kept = dir.filePath(beside.constFirst());
    EXPECT_TRUE(result.reason.contains(kept)) << result.reason.toStdString();
    EXPECT_EQ(Tree(kept), (QMap<QString, QByteArray>{{QStringLiteral("Realms/"), {}},
                                                      {QStringLiteral("Realms/Mordor.md"), "my mordor"}}));
}

TEST(AtomicFolderWriter, ADeepForgedMarkerIsJudgedWithoutBuildingEveryFolderOnTheWay)
{
    // Thousands of paths, each thousands of folders deep: a prefix of every
    // path is a path of its own, so listing every folder on the way would
    // take the square of the marker's size.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Vault"));
    ASSERT_TRUE(QDir().mkpath(target + "/a"));
    QByteArray marker = "# forged\n";
    QByteArray deep;
    for (int depth = 0; depth < 1000; ++depth)
        deep += "a/";
    for (int path = 0; path < 3000; ++path)
        marker += deep + QByteArray::number(path) + '\n';
    test_support::Put(target + u'/' + kMarker, marker);
    EXPECT_EQ(platform::CheckFolderTarget(target, kMarker, kKept), platform::FolderTarget::OwnFolder);
    ASSERT_TRUE(QDir().mkpath(target + "/b"));
    EXPECT_EQ(platform::CheckFolderTarget(target, kMarker, kKept), platform::FolderTarget::Foreign);
}

} // namespace
