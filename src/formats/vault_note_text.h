#pragma once
// Writing the parts of a vault's note into a buffer: front matter values,
// markdown text, year labels and links.

#include "chronicle/text_escaping.h"
#include "engine/year_labels.h"
#include "formats/vault_names.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chronicle {

// Writing the parts of a note: front matter values, markdown text, labels.
class NoteText {
public:
    // Writes into `out`, which it empties first (keeping its room).
    NoteText(const engine::YearLabels& labels, std::string& out) : labels_(labels), out_(out) { out_.clear(); }

    std::string& out() { return out_; }

    NoteText& raw(std::string_view text)
    {
        out_ += text;
        return *this;
    }
    // Text as the note tool shows it as written.
    NoteText& text(std::string_view text)
    {
        AppendEscaped(out_, text, Escaping::Note);
        return *this;
    }
    NoteText& label(std::int16_t year)
    {
        labels_.appendShortLabel(out_, year);
        return *this;
    }
    NoteText& link(const QString& target, std::string_view shown)
    {
        AppendWikiLink(out_, target, shown);
        return *this;
    }

    // Front matter.
    void quoted(std::string_view text)
    {
        out_ += '"';
        AppendEscaped(out_, text, Escaping::YamlString);
        out_ += '"';
    }
    void key(std::string_view key, std::string_view text)
    {
        out_.append(key).append(": ");
        quoted(text);
        out_ += '\n';
    }
    void number(std::string_view key, long long value)
    {
        out_.append(key).append(": ").append(std::to_string(value)) += '\n';
    }
    // A year as its signed number and its label: `start: -300` and
    // `start_label: "00300 BC"`.
    void year(std::string_view key, std::int16_t year)
    {
        number(key, year);
        label_.clear();
        labels_.appendShortLabel(label_, year);
        out_.append(key).append("_label: ");
        quoted(label_);
        out_ += '\n';
    }
    void list(std::string_view key, const std::vector<std::string>& items)
    {
        out_.append(key).append(": [");
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                out_ += ", ";
            quoted(items[i]);
        }
        out_ += "]\n";
    }

private:
    const engine::YearLabels& labels_;
    std::string& out_;
    std::string label_;  // a year's label, before it is quoted
};

} // namespace chronicle
