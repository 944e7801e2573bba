#include "support/LoopbackAcceptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace orvane::test {

LoopbackAcceptor::LoopbackAcceptor(int backlog, const std::string& who,
                                   std::function<void(int)> onConnection)
    : onConnection_(std::move(onConnection))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, backlog) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        throw std::runtime_error(who + " cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

LoopbackAcceptor::~LoopbackAcceptor()
{
    stopped_ = true;
    acceptor_.join();
    ::close(listener_);
}

void LoopbackAcceptor::Accept()
{
    while (!stopped_) {
        // Wakes up now and then to see whether the acceptor is being destroyed.
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection >= 0)
            onConnection_(connection);
    }
}

} // namespace orvane::test
