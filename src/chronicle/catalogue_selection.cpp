/*
 * Turns a --catalogue value into a shared, read-only catalogue. ReadChosenFile turns the value
 * into bytes and a shown name, and ReadCatalogue parses those bytes. The first fault from either
 * step is passed back unchanged as the message.
 */
#include "chronicle/catalogue_selection.h"

#include "chronicle/catalogue_reader.h"
#include "chronicle/shipped_files.h"

namespace chronicle {

std::variant<std::shared_ptr<const Catalogue>, QString> SelectCatalogue(const QString& value,
                                                                         const QString& shippedFolder)
{
    std::variant<ChosenFile, QString> chosen = ReadChosenFile(value, shippedFolder, QStringLiteral("catalogue"));
    if (QString* fault = std::get_if<QString>(&chosen))
        return std::move(*fault);
    const ChosenFile& file = std::get<ChosenFile>(chosen);
    // The shown name, not the raw value, becomes FILE in the fault positions.
    std::variant<Catalogue, QString> read = ReadCatalogue(
        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())), file.shown);
    if (QString* fault = std::get_if<QString>(&read))
        return std::move(*fault);
    return std::make_shared<const Catalogue>(std::get<Catalogue>(std::move(read)));
}

} // namespace chronicle
