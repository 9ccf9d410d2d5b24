#pragma once
// Reading and writing a test file's bytes exactly.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace test_support {

// The file's bytes, or "<unreadable>" when it cannot be read.
inline QByteArray Bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Writes exactly these bytes, replacing what the file held.
inline void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace test_support
