#pragma once

namespace document_window {

// What the document window needs of the input window: File > New puts its
// four design texts back and shows it in front, loading it when it is not
// loaded.
class InputWindowLink {
public:
    virtual ~InputWindowLink() = default;
    virtual void resetTextsAndShow() = 0;
};

} // namespace document_window
