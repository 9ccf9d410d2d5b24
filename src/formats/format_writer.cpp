#include "formats/format_writer.h"

#include "engine/builtin_catalogue.h"

namespace chronicle {

FormatContext::FormatContext(const ChronicleRequest& request, OutputBuffer& output, const QStringList& realms)
    : request(request),
      output(output),
      labels(request.calendar),
      worldRealms(realms),
      severalRealms(request.realms.size() > 1)
{
    realmNames.reserve(static_cast<std::size_t>(request.realms.size()));
    for (const QString& name : request.realms)
        realmNames.push_back(name.toStdString());
    for (int kind = 0; kind < kFirstEventSlot; ++kind)
        categoryNames.push_back(kind == static_cast<int>(engine::LineKind::Event) ? std::string()
                                                                          : engine::KindName(static_cast<engine::LineKind>(kind)).toString().toStdString());
    const engine::Catalogue& catalogue = request.catalogue ? *request.catalogue : engine::BuiltInCatalogue();
    for (const engine::EntryTable& category : catalogue.categories)
        categoryNames.push_back(category.name.toStdString());
}

void FormatContext::addRisenNames() const
{
    for (auto i = static_cast<qsizetype>(realmNames.size()); i < worldRealms.size(); ++i)
        realmNames.push_back(worldRealms[i].toStdString());
}

bool NarrowAscii(char* __restrict target, QStringView text)
{
    // One pass the compiler turns into vector instructions.
    const char16_t* __restrict chars = text.utf16();
    const auto size = static_cast<std::size_t>(text.size());
    char16_t seen = 0;
    for (std::size_t i = 0; i < size; ++i) {
        seen |= chars[i];
        target[i] = static_cast<char>(chars[i]);
    }
    return seen < 0x80;
}

void AppendUtf8(std::string& out, QStringView text)
{
    // Most texts are plain ASCII (the built-in catalogue is): they are
    // narrowed in one pass that also tells whether they were; a text that
    // was not is encoded by Qt's encoder from its first character that is
    // not ASCII.
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(text.size()));
    if (NarrowAscii(out.data() + start, text))
        return;
    const char16_t* chars = text.utf16();
    std::size_t ascii = 0;
    while (chars[ascii] < 0x80)
        ++ascii;
    out.resize(start + ascii);
    const QByteArray rest = text.sliced(static_cast<qsizetype>(ascii)).toUtf8();
    out.append(rest.constData(), static_cast<std::size_t>(rest.size()));
}

} // namespace chronicle
