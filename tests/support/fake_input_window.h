#pragma once

#include "document_window/input_window_link.h"

namespace test_support {

// Stands in for the input window behind a document window of its own: File >
// New's reset is only counted.
class FakeInputWindow final : public document_window::InputWindowLink {
public:
    int resets = 0;

    void resetTextsAndShow() override { ++resets; }
};

} // namespace test_support
