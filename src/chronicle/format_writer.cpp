/*
 * Builds the context that every format writer shares and encodes texts as UTF-8. The context holds
 * the realm and category names ready in UTF-8, and AppendUtf8 turns Qt texts into output bytes.
 */
#include "chronicle/format_writer.h"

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
    // Slots below kFirstEventSlot are line kinds by their number, and the LineKind::Event slot
    // gets an empty name. The catalogue's categories follow from kFirstEventSlot on, in the
    // catalogue's order.
    for (int kind = 0; kind < kFirstEventSlot; ++kind)
        categoryNames.push_back(kind == static_cast<int>(LineKind::Event) ? std::string()
                                                                          : KindName(static_cast<LineKind>(kind)).toString().toStdString());
    const Catalogue& catalogue = request.catalogue ? *request.catalogue : BuiltInCatalogue();
    for (const EntryTable& category : catalogue.categories)
        categoryNames.push_back(category.name.toStdString());
}

void FormatContext::addRisenNames() const
{
    // Appends only the realms added to worldRealms since the last call, so each realm's name stays
    // at the index of its realm number.
    for (auto i = static_cast<qsizetype>(realmNames.size()); i < worldRealms.size(); ++i)
        realmNames.push_back(worldRealms[i].toStdString());
}

namespace {

// Whether every character is ASCII: one pass the compiler turns into vector
// instructions.
bool AllAscii(const char16_t* __restrict chars, std::size_t size)
{
    // The OR of all units stays below 0x80 only if every unit does; a single "é" (0xE9) makes it
    // 0xE9.
    char16_t seen = 0;
    for (std::size_t i = 0; i < size; ++i)
        seen |= chars[i];
    return seen < 0x80;
}

void Narrow(char* __restrict target, const char16_t* __restrict chars, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        target[i] = static_cast<char>(chars[i]);
}

} // namespace

void AppendUtf8(std::string& out, QStringView text)
{
    // Most texts are plain ASCII (the built-in catalogue is): those are
    // narrowed directly; anything else goes through Qt's encoder from its
    // first character that is not.
    const char16_t* chars = text.utf16();
    const std::size_t size = static_cast<std::size_t>(text.size());
    std::size_t ascii = size;
    if (!AllAscii(chars, size)) {
        ascii = 0;
        // This stops at the first non-ASCII unit, which must exist because AllAscii failed. For
        // "Año", ascii is 1: "A" is narrowed and "ño" goes to toUtf8.
        while (chars[ascii] < 0x80)
            ++ascii;
    }
    const std::size_t start = out.size();
    out.resize(start + ascii);
    Narrow(out.data() + start, chars, ascii);
    if (ascii == size)
        return;
    const QByteArray rest = text.sliced(static_cast<qsizetype>(ascii)).toUtf8();
    out.append(rest.constData(), static_cast<std::size_t>(rest.size()));
}

} // namespace chronicle
