/*
 * Streams a chronicle through a format writer. WriteChronicle looks up the request's format and
 * passes its writer maker to WriteChronicleWith, which builds the timeline, an output buffer over
 * the sink and the writer's context. The writer is made the timeline's listener, then gets begin,
 * each line in turn with the buffer flushed as it fills, and end with a last flush; the sink is
 * finished only when no write failed.
 */
#include "formats/chronicle_writer.h"

#include "engine/world_timeline.h"
#include "formats/format_writer.h"
#include "formats/output_formats.h"

namespace chronicle {

bool WriteChronicle(const ChronicleRequest& request, ByteSink& sink, QString* failure)
{
    const OutputFormat& format = OutputFormatOf(request.format);
    // A folder of notes is no stream: WriteVault writes it.
    Q_ASSERT_X(format.makeWriter, "WriteChronicle", "a folder format has no stream writer");
    if (!format.makeWriter)
        return false;
    return WriteChronicleWith(request, sink, format.makeWriter, failure);
}

bool WriteChronicleWith(const ChronicleRequest& request, ByteSink& sink, const WriterMaker& makeWriter,
                        QString* failure)
{
    const OutputFormat& format = OutputFormatOf(request.format);
    // Formats marked utf8Texts get each line's text in UTF-8; the rest get UTF-16.
    engine::WorldTimeline timeline(request, format.utf8Texts ? engine::TextForm::Utf8 : engine::TextForm::Utf16);
    OutputBuffer output(sink);
    const FormatContext context(request, output, timeline.realmNames());
    const std::unique_ptr<FormatWriter> writer = makeWriter(context);

    timeline.setListener(writer.get());
    writer->begin();
    const auto failed = [&] {
        // The buffer's failure text is preferred; the sink's error text is used when the buffer
        // has none.
        if (failure)
            *failure = output.failure().isEmpty() ? sink.errorText() : output.failure();
        return false;
    };
    while (const engine::ChronicleLine* line = timeline.next()) {
        writer->line(*line);
        output.maybeFlush();
        // Checked after every line, so a failed write stops the walk at once.
        if (output.failed())
            return failed();
    }
    writer->end();
    output.flush();
    // The || short-circuits: a failed buffer leaves the sink unfinished.
    if (output.failed() || !sink.finish())
        return failed();
    return true;
}

} // namespace chronicle
