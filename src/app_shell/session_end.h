#pragma once

class QSessionManager;

namespace app_shell {

// What the program needs of the desktop session when it ends (a logout):
// whether the user may still be asked, and a way to stop the ending. Qt's
// session manager stands behind it in the program, a test's stand-in in
// tests.
class SessionEnd {
public:
    virtual ~SessionEnd() = default;
    // True when the session waits for the user's answers.
    virtual bool allowsInteraction() = 0;
    // The user wants to stay: the session does not end.
    virtual void cancel() = 0;
};

// Qt's session manager (X11 session management) as a SessionEnd.
class QtSessionEnd final : public SessionEnd {
public:
    explicit QtSessionEnd(QSessionManager& manager) : manager_(manager) {}
    ~QtSessionEnd() override;
    bool allowsInteraction() override;
    void cancel() override;

private:
    QSessionManager& manager_;
    bool interacting_ = false;
};

} // namespace app_shell
