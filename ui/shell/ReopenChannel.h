#pragma once

#include <functional>
#include <memory>
#include <QLocalServer>
#include <QString>

namespace framewell {

// "Launched again while running" on a desktop without an application registry: the first instance
// listens on a per-user local socket; a later launch connects, asks it to show its results window and
// exits. The socket lives in the user's runtime directory ($XDG_RUNTIME_DIR, private to the user) and
// is created readable and writable by its owner only, so no other user can ask anything of it. A
// socket file left by a crashed instance answers no one and is replaced.
class ReopenChannel {
public:
    static constexpr const char* request = "show-results\n";
    static constexpr const char* reply = "ok\n";

    explicit ReopenChannel(QString socketPath);
    ~ReopenChannel();

    // The socket in the user's runtime directory.
    static QString defaultSocketPath();

    // As a later launch: true when a running instance took the request.
    bool askRunningInstance(int timeoutMs = 2000) const;
    // As the first instance: starts answering. False (with errorString()) when the socket cannot be made.
    bool listen();
    QString errorString() const;
    QString socketPath() const { return path_; }

    // Runs on the main thread for each request.
    std::function<void()> onReopen;

private:
    void accept();

    QString path_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace framewell
