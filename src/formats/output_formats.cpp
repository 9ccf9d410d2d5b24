/*
 * Looks up output formats in one fixed table: by their Format value, by the name --format gives,
 * or by the ending of a file's path. It also turns a row into its extension or a file dialog
 * filter, and joins every name into one message. Each row keeps its extensions as one
 * space-separated Latin-1 string, which is split whenever it is needed. The first word of that
 * string is the extension a new file is given.
 */
#include "formats/output_formats.h"

#include "formats/format_writer.h"

#include <QStringList>

#include <iterator>

namespace chronicle {

namespace {

// The text and csv writers lay the UTF-8 texts down as they are; the others
// escape or measure them as QStrings.
constexpr OutputFormat kFormats[] = {
    {Format::Text, "text", "txt", "Text", false, true, MakeTextWriter},
    {Format::Markdown, "markdown", "md markdown", "Markdown", false, false, MakeMarkdownWriter},
    {Format::Csv, "csv", "csv", "CSV", false, true, MakeCsvWriter},
    {Format::Json, "json", "json", "JSON", false, false, MakeJsonWriter},
    {Format::Html, "html", "html htm", "Web page", false, false, MakeHtmlWriter},
    {Format::Vault, "vault", "", "Vault", true, false, nullptr},
};

QStringList ExtensionsOf(const OutputFormat& format)
{
    // Empty parts are skipped, so a folder row's empty string gives no extensions and can never
    // match a file ending.
    return QString::fromLatin1(format.extensions).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

QString OutputFormat::extension() const
{
    // value(0) returns an empty string when the list is empty, as it is for the vault row.
    return ExtensionsOf(*this).value(0);
}

QString OutputFormat::dialogFilter() const
{
    const QString pattern = QStringLiteral("*.") + extension();
    // The pattern fills %2 in both places, once shown to the user and once as the filter itself.
    return QStringLiteral("%1 (%2)|%2").arg(QString::fromLatin1(label), pattern);
}

std::span<const OutputFormat> OutputFormats()
{
    return kFormats;
}

const OutputFormat& OutputFormatOf(Format format)
{
    for (const OutputFormat& row : kFormats) {
        if (row.format == format)
            return row;
    }
    // A Format with no row falls back to the first row, text.
    return kFormats[0];
}

const OutputFormat* OutputFormatNamed(QStringView name)
{
    for (const OutputFormat& row : kFormats) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

const OutputFormat* OutputFormatOfFile(QStringView path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // Only a dot after the last slash starts an ending: "notes.d/log" has its dot before a slash,
    // so it has no ending.
    if (dot < 0 || path.indexOf(u'/', dot) >= 0)
        return nullptr;
    // The ending is lowered, so "Report.MD" matches the markdown row's "md".
    const QString ending = path.sliced(dot + 1).toString().toLower();
    for (const OutputFormat& row : kFormats) {
        if (ExtensionsOf(row).contains(ending))
            return &row;
    }
    return nullptr;
}

QString OutputFormatNames()
{
    QStringList names;
    for (const OutputFormat& row : kFormats)
        names << QString::fromLatin1(row.name);
    // The last name is split off so it joins with "or" rather than a comma.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace chronicle
