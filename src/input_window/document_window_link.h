#pragma once

namespace engine {
class DocumentText;
}

namespace input_window {

// What the input window needs of the document window.
class DocumentWindowLink {
public:
    virtual ~DocumentWindowLink() = default;

    // The document text the generation run reads and appends to. The
    // document window is loaded (hidden) only when the run touches the text.
    virtual engine::DocumentText& document() = 0;
    // Shows the document window, loading it when it is not loaded.
    virtual void showResults() = 0;
    // The document window in front with the focus in its text area when it
    // is shown; nothing otherwise (it is not loaded for this).
    virtual void focusResults() = 0;
};

} // namespace input_window
