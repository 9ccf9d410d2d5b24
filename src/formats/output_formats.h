#pragma once
// The table of output formats: every format the companion writes and
// Yearsmith World exports, one row each. The companion's --format and its
// help, the writing of a chronicle and the window's export dialog read it; a
// new format is a new row.

#include "chronicle/chronicle_request.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <span>

namespace chronicle {

class FormatWriter;
struct FormatContext;

struct OutputFormat {
    Format format;
    const char* name;        // as --format names it
    const char* extensions;  // the file name endings it is known by, the first the one it is given; empty for a folder
    const char* label;       // what the file dialog calls its files
    bool folder;             // a folder of files (vault_writer.h), not a stream
    bool utf8Texts;          // its writer reads the lines' texts in UTF-8 (TextForm::Utf8), not as QStrings
    // The writer of a stream format; null for a folder.
    std::unique_ptr<FormatWriter> (*makeWriter)(const FormatContext& context);

    // The first of its extensions ("md").
    QString extension() const;
    // The file dialog's filter of its files, by their first extension:
    // "Markdown (*.md)|*.md".
    QString dialogFilter() const;
};

// Every format, in the order --help lists them.
std::span<const OutputFormat> OutputFormats();
const OutputFormat& OutputFormatOf(Format format);
// The format --format NAME names; null when none does.
const OutputFormat* OutputFormatNamed(QStringView name);
// The stream format a file's name ends with (in any case); null when none.
const OutputFormat* OutputFormatOfFile(QStringView path);
// The names, for messages and help: "text, markdown, csv, json, html or vault".
QString OutputFormatNames();

} // namespace chronicle
