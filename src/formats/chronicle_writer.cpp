#include "formats/chronicle_writer.h"

#include "engine/world_timeline.h"
#include "formats/format_writer.h"
#include "formats/output_formats.h"

namespace chronicle {

bool WriteChronicle(const ChronicleRequest& request, ByteSink& sink)
{
    const OutputFormat& format = OutputFormatOf(request.format);
    // A folder of notes is no stream: WriteVault writes it.
    Q_ASSERT_X(format.makeWriter, "WriteChronicle", "a folder format has no stream writer");
    if (!format.makeWriter)
        return false;
    engine::WorldTimeline timeline(request, format.utf8Texts ? engine::TextForm::Utf8 : engine::TextForm::Utf16);
    OutputBuffer output(sink);
    const FormatContext context(request, output, timeline.realmNames());
    const std::unique_ptr<FormatWriter> writer = format.makeWriter(context);

    timeline.setListener(writer.get());
    writer->begin();
    while (const engine::ChronicleLine* line = timeline.next()) {
        writer->line(*line);
        output.maybeFlush();
        if (output.failed())
            return false;
    }
    writer->end();
    output.flush();
    return !output.failed() && sink.finish();
}

} // namespace chronicle
