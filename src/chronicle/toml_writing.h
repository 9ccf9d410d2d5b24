#pragma once

// What the writers of the companion's TOML files share: the catalogue
// printer and world files write strings and keys the same way, so that
// toml++ reads back what they wrote.
#include <QString>

#include <string>

namespace chronicle::toml_writing {

// A TOML basic string: the text in double quotes, escaped.
void AppendString(std::string& out, const QString& text);

// A line KEY = "VALUE".
void AppendKey(std::string& out, const char* key, const QString& value);

} // namespace chronicle::toml_writing
