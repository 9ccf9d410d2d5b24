#pragma once

#include "platform/clipboard.h"

namespace test_support {

// A clipboard held in memory, which a test can make unreachable.
class FakeClipboard final : public platform::Clipboard {
public:
    QString contents;
    bool busy = false;

    bool clear() override
    {
        if (busy)
            return false;
        contents.clear();
        return true;
    }
    std::optional<QString> text() override
    {
        if (busy)
            return std::nullopt;
        return contents;
    }
    bool setText(const QString& text) override
    {
        if (busy)
            return false;
        contents = text;
        return true;
    }
};

} // namespace test_support
