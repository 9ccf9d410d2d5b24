#pragma once

#include "chronicle/chronicle_request.h"
#include "chronicle/output_sink.h"
#include "chronicle/realm_walker.h"
#include "chronicle/year_labels.h"

#include <QStringView>

#include <memory>
#include <string>
#include <vector>

namespace chronicle {

// Turns the lines of a world timeline into the bytes of one output format.
class FormatWriter {
public:
    virtual ~FormatWriter() = default;
    virtual void begin() = 0;
    virtual void line(const ChronicleLine& line) = 0;
    virtual void end() = 0;
};

// What every format needs: the realm names in UTF-8, the labels, the buffer.
struct FormatContext {
    FormatContext(const ChronicleRequest& request, OutputBuffer& output);

    const ChronicleRequest& request;
    OutputBuffer& output;
    YearLabels labels;
    std::vector<std::string> realmNames;
    bool severalRealms;
};

// Appends text in UTF-8.
void AppendUtf8(std::string& out, QStringView text);

std::unique_ptr<FormatWriter> MakeTextWriter(const FormatContext& context);
std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatContext& context);
std::unique_ptr<FormatWriter> MakeCsvWriter(const FormatContext& context);
std::unique_ptr<FormatWriter> MakeJsonWriter(const FormatContext& context);
std::unique_ptr<FormatWriter> MakeHtmlWriter(const FormatContext& context);

} // namespace chronicle
