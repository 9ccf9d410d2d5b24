/*
 * Writes one chronicle into a byte sink. A WorldTimeline makes the lines, an OutputBuffer gathers
 * the bytes, and the FormatWriter chosen by the request's format turns each line into bytes
 * between its begin() and end().
 */
#include "chronicle/chronicle_writer.h"

#include "chronicle/format_writer.h"
#include "engine/world_timeline.h"

namespace chronicle {

bool WriteChronicle(const ChronicleRequest& request, ByteSink& sink)
{
    // The text and csv writers take the texts in UTF-8 as they are.
    const bool utf8 = request.format == Format::Text || request.format == Format::Csv;
    WorldTimeline timeline(request, utf8 ? TextForm::Utf8 : TextForm::Utf16);
    OutputBuffer output(sink);
    const FormatContext context(request, output, timeline.realmNames());
    std::unique_ptr<FormatWriter> writer;
    switch (request.format) {
    case Format::Text: writer = MakeTextWriter(context); break;
    case Format::Markdown: writer = MakeMarkdownWriter(context); break;
    case Format::Csv: writer = MakeCsvWriter(context); break;
    case Format::Json: writer = MakeJsonWriter(context); break;
    case Format::Html: writer = MakeHtmlWriter(context); break;
    // Vault returns before anything is written and before the sink is finished.
    case Format::Vault: return false;  // a folder of notes, not a stream: WriteVault
    }

    // The listener is set before begin() and the first next(), so the writer is listening from the
    // first line on.
    timeline.setListener(writer.get());
    writer->begin();
    while (const ChronicleLine* line = timeline.next()) {
        writer->line(*line);
        output.maybeFlush();
        // A failed flush stops the walk at once: end() is not written and the sink is not
        // finished.
        if (output.failed())
            return false;
    }
    writer->end();
    output.flush();
    // finish() is asked for only when every flush succeeded.
    return !output.failed() && sink.finish();
}

} // namespace chronicle
