#pragma once

#include "platform/clipboard.h"

namespace platform {

// The system clipboard through QClipboard.
class QtClipboard final : public Clipboard {
public:
    bool clear() override;
    std::optional<QString> text() override;
    bool setText(const QString& text) override;
};

} // namespace platform
