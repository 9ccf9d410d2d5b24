/*
 * Writes TOML basic strings, the text's UTF-8 escaped between double quotes, and lines KEY =
 * "VALUE"; the key is written as given, unquoted.
 */
#include "chronicle/toml_writing.h"

#include "chronicle/text_escaping.h"

namespace chronicle::toml_writing {

void AppendString(std::string& out, const QString& text)
{
    out += '"';
    AppendEscaped(out, text.toStdString(), Escaping::TomlString);
    out += '"';
}

void AppendKey(std::string& out, const char* key, const QString& value)
{
    out += key;
    out += " = ";
    AppendString(out, value);
    out += '\n';
}

} // namespace chronicle::toml_writing
