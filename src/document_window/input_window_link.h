#pragma once

namespace document_window {

// What the document window needs of the input window: File > New resets its
// four texts ("", "", "8241", "100") and shows it in front, loading it when
// it is not loaded.
class InputWindowLink {
public:
    virtual ~InputWindowLink() = default;
    virtual void resetTextsAndShow() = 0;
};

} // namespace document_window
