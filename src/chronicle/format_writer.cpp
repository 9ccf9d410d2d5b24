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
    for (int kind = 0; kind < kFirstEventSlot; ++kind)
        categoryNames.push_back(kind == static_cast<int>(LineKind::Event) ? std::string()
                                                                          : KindName(static_cast<LineKind>(kind)).toString().toStdString());
    const Catalogue& catalogue = request.catalogue ? *request.catalogue : BuiltInCatalogue();
    for (const EntryTable& category : catalogue.categories)
        categoryNames.push_back(category.name.toStdString());
}

void FormatContext::addRisenNames() const
{
    for (auto i = static_cast<qsizetype>(realmNames.size()); i < worldRealms.size(); ++i)
        realmNames.push_back(worldRealms[i].toStdString());
}

void AppendUtf8(std::string& out, QStringView text)
{
    // The built-in catalogue is plain ASCII: copy it directly; anything else
    // goes through Qt's encoder.
    const std::size_t start = out.size();
    const std::size_t size = static_cast<std::size_t>(text.size());
    out.resize(start + size);
    char* target = out.data() + start;
    const char16_t* chars = text.utf16();
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        if (c >= 0x80) {
            out.resize(start + i);
            const QByteArray rest = text.sliced(static_cast<qsizetype>(i)).toUtf8();
            out.append(rest.constData(), static_cast<std::size_t>(rest.size()));
            return;
        }
        target[i] = static_cast<char>(c);
    }
}

} // namespace chronicle
