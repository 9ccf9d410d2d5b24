#pragma once

#include "formats/output_sink.h"

#include <QString>

#include <string>
#include <string_view>

namespace test_support {

// Keeps every byte of a chronicle in memory.
class StringSink final : public chronicle::ByteSink {
public:
    std::string bytes;
    bool write(std::string_view data) override
    {
        bytes += data;
        return true;
    }
    bool finish() override { return true; }
    QString errorText() const override { return {}; }
};

} // namespace test_support
