#pragma once

namespace platform {

// The busy cursor over the whole program for as long as the guard lives:
// long work (opening or saving a large file, printing, the largest
// generation) shows that it is working. The cursor comes back however the
// work ends, early returns and exceptions included. Guards nest. End the
// guard before a message box is shown, so the box gets the normal cursor.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // Restores the cursor now; the guard then does nothing more.
    void end();

private:
    bool active_ = false;
};

} // namespace platform
