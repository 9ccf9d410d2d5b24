#pragma once
// The vault format: a world written as a folder of linked Markdown notes
// with YAML front matter, which a note tool opens as it is:
//   World.md       the inputs, the command line that makes the world again,
//                  links to every realm and war, and a chronos timeline block
//   Ages.md        the calendar's ages with their spans
//   Realms/NAME.md one per realm, risen ones too: every line of its chronicle
//   Wars/NAME.md   one per lasting event between two realms
//   Rulers/NAME.md one per reign, with a catalogue's rulers
//   .yearsmith-vault  the marker, listing the files written
// The same request gives the same bytes: nothing depends on the folder, the
// time or the machine. Notes are UTF-8 without a byte-order mark, with LF
// line breaks, and front matter from the first byte.

#include "chronicle/chronicle_request.h"
#include "chronicle/option_table.h"
#include "formats/output_sink.h"
#include "platform/atomic_folder_writer.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace chronicle {

// The marker file of a vault, and the note tool's own folder, kept as it is.
inline constexpr char kVaultMarker[] = ".yearsmith-vault";
inline constexpr char kNoteToolFolder[] = ".obsidian";

// The most entries of the timeline block in World.md: the ages, then the
// falls and risings, the pinned events, the wars and the reigns, in that
// order of precedence, each in year order, up to this many.
inline constexpr int kMostTimelineEntries = 1000;

// One note (or other file) of a vault: its path in the vault and its bytes.
struct VaultFile {
    QString path;
    std::string bytes;
};

// Takes each note as it is rendered: its path in the vault and its bytes
// (valid for the call only); false stops the rendering.
using NoteSink = std::function<bool(const QString& path, std::string_view bytes)>;

// The most bytes of the realms' lines a vault keeps at a time. A world with
// more is walked again for each group of realms' notes (the same request
// makes the same world), so that the memory a vault takes stays bounded
// whatever the world, at the cost of a walk per group.
inline constexpr std::size_t kMostVaultLineBytes = std::size_t{32} << 20;

// Renders the notes of the vault of a checked request, one at a time in the
// order they are written, each into `put`; false when `put` stopped it.
// `options` are the options as given, for the command line that makes the
// world again (with the request's seed and "-o FOLDER").
bool RenderVault(const ChronicleRequest& request, const OptionValues& options, const NoteSink& put,
                 std::size_t mostLineBytes = kMostVaultLineBytes);
// The same notes, gathered.
std::vector<VaultFile> RenderVault(const ChronicleRequest& request, const OptionValues& options,
                                   std::size_t mostLineBytes = kMostVaultLineBytes);

// Opens the folder for a vault, checked by the folder rule: a new or empty
// folder, or a vault written before. Null with the fault when it is refused
// (a usage fault) or cannot be made (a failed write).
std::unique_ptr<platform::AtomicFolderWriter> OpenVaultFolder(const QString& path, SinkFault& fault,
                                                             bool replaceChanged = false);

// Writes the vault into the opened folder and puts it in place. The reason
// when it failed: the old vault, or no folder, stays as it was. `cancelled`,
// when given and set, stops the writing between two batches of notes, as a
// failure ("cancelled").
platform::FileResult WriteVault(const ChronicleRequest& request, const OptionValues& options,
                                platform::AtomicFolderWriter& folder, const std::atomic<bool>* cancelled = nullptr);

} // namespace chronicle
