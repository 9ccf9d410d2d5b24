// The table of output formats: every row the companion's --format takes is
// one the chronicle can be written in, known by the names a user gives it.
#include "chronicle/option_table.h"
#include "chronicle/request_builder.h"
#include "formats/chronicle_writer.h"
#include "formats/output_formats.h"
#include "string_sink.h"

#include <QSet>

#include <gtest/gtest.h>

#include <variant>

namespace {

using chronicle::Option;

TEST(OutputFormats, EveryStreamFormatIsWrittenAndKnownByItsNameAndItsFileNames)
{
    // Names and extensions already seen across all rows, so a duplicate in a later row fails.
    QSet<QString> names, extensions;
    for (const chronicle::OutputFormat& format : chronicle::OutputFormats()) {
        const QString name = QString::fromLatin1(format.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        // Lookups must give back the row inside the table itself, hence the address comparison;
        // ASSERT stops this row's checks if the name is unknown.
        ASSERT_EQ(chronicle::OutputFormatNamed(name), &format);
        EXPECT_EQ(&chronicle::OutputFormatOf(format.format), &format);
        // A folder has no file name and no stream writer; a stream has both.
        EXPECT_EQ(format.folder, format.makeWriter == nullptr);
        EXPECT_EQ(format.folder, format.extension().isEmpty());
        if (format.folder)
            continue;
        // A row may list several extensions parted by spaces; each must be unique over the table
        // and must find this row again when written in capitals in a path.
        for (const QString& extension : QString::fromLatin1(format.extensions).split(u' ')) {
            EXPECT_FALSE(extensions.contains(extension)) << extension.toStdString();
            extensions.insert(extension);
            EXPECT_EQ(chronicle::OutputFormatOfFile(QStringLiteral("some/World.") + extension.toUpper()), &format);
        }
        // The filter pairs the label with the extension in a "(*.ext)|*.ext" pattern.
        EXPECT_EQ(format.dialogFilter(), QStringLiteral("%1 (*.%2)|*.%2").arg(QString::fromLatin1(format.label),
                                                                             format.extension()));

        // Only the years, the seed and the format are set, so every stream format must build a
        // request and write a chronicle from defaults alone.
        chronicle::OptionValues options;
        options.set(Option::From, QStringLiteral("0"));
        options.set(Option::To, QStringLiteral("50"));
        options.set(Option::Seed, QStringLiteral("1"));
        options.set(Option::Format, name);
        auto built = chronicle::BuildRequest(options);
        ASSERT_TRUE(std::holds_alternative<chronicle::ChronicleRequest>(built));
        test_support::StringSink sink;
        ASSERT_TRUE(chronicle::WriteChronicle(std::get<chronicle::ChronicleRequest>(built), sink));
        EXPECT_NE(sink.bytes.find("Current Year."), std::string::npos);
    }
    // An extension counts only at the end of the file name: an unlisted one gives null, and a
    // ".md" folder in the path does not make its file markdown.
    EXPECT_EQ(chronicle::OutputFormatOfFile(u"notes.toml"), nullptr);
    EXPECT_EQ(chronicle::OutputFormatOfFile(u"folder.md/notes"), nullptr);
    // The names as a user is told them, the last joined with "or".
    EXPECT_EQ(chronicle::OutputFormatNames(), QStringLiteral("text, markdown, csv, json, html or vault"));
}

} // namespace
