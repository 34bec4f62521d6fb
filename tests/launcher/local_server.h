// A web server on the loopback address for the launcher's network tests:
// Python's http.server serving one folder on a free port, under a time limit
// (it ends by itself after a few minutes should a test die before stopping
// it), stopped with everything it started when the object goes away.
#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "pc_port/platform/process.h"

namespace zbtest {

// A TCP port on 127.0.0.1 that nothing listens on right now; 0 when none.
inline int freeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

inline bool loopbackAccepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

class LocalServer {
public:
    // Serves `folder`; started() tells whether it answers.
    explicit LocalServer(const std::filesystem::path& folder, int lifetimeSeconds = 240) {
        std::filesystem::path python = "/usr/bin/python3";
        if (!std::filesystem::exists(python)) python = pcplat::find_program_on_path("python3");
        port_ = freeLoopbackPort();
        if (python.empty() || !port_) return;
        pcplat::SpawnOptions options;
        options.discard_stdout = true;
        options.new_session = true; // the time limit's program and the server end together
        if (server_.start("/usr/bin/timeout",
                          {std::to_string(lifetimeSeconds), python.string(), "-m", "http.server", "--bind", "127.0.0.1",
                           "--directory", folder.string(), std::to_string(port_)},
                          options) != 0)
            return;
        for (int i = 0; i < 200 && !ready_; ++i) {
            if (server_.wait(0)) return; // it ended: the port was taken after all
            ready_ = loopbackAccepts(port_);
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~LocalServer() {
        if (server_.started() && !server_.wait(0)) ::kill(-server_.id(), SIGKILL);
        server_.wait();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool started() const { return ready_; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/" + path.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }

private:
    pcplat::Process server_;
    int port_ = 0;
    bool ready_ = false;
};

} // namespace zbtest
