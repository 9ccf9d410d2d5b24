#pragma once

#include <QString>

#include <optional>

namespace platform {

// The system clipboard, for plain text only. Each call reports whether the
// clipboard could be reached: another program may be holding it.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool clear() = 0;
    // The clipboard's plain text ("" when it holds none), or nothing when the
    // clipboard cannot be read.
    virtual std::optional<QString> text() = 0;
    virtual bool setText(const QString& text) = 0;
};

} // namespace platform
