/*
 * Sends one ICMP echo request and waits for the matching reply, and turns a host text into an IPv4
 * address, both under a time limit. The caller's callback runs about every 10 ms while either
 * waits. On POSIX an unprivileged ICMP datagram socket is tried first, with a raw socket as the
 * fallback. The wait loop then matches replies by sender, sequence and, on a raw socket,
 * identifier. Name lookup runs on a detached thread that hands its result over through shared,
 * mutex-guarded state. On Windows both calls return an error.
 */
#include "core/os/icmp.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace cartavo::os {

#if defined(_WIN32)

namespace {
class UnsupportedEcho final : public IcmpEcho {
public:
    EchoResult echo(const Ipv4Address&, std::uint16_t, std::string_view, std::chrono::milliseconds,
                    const PollCallback&) override {
        return {EchoStatus::Error, 0, "ICMP echo is not implemented on this system yet"};
    }
};
} // namespace

std::unique_ptr<IcmpEcho> make_system_icmp_echo() {
    return std::make_unique<UnsupportedEcho>();
}

ResolveResult resolve_ipv4(const std::string& host, std::chrono::milliseconds,
                           const PollCallback&) {
    ResolveResult r;
    r.error = host + ": name resolution is not implemented on this system yet";
    return r;
}

#else

namespace {

constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr std::uint8_t kDestinationUnreachable = 3;
constexpr std::uint8_t kTimeExceeded = 11;

// One's-complement sum of big-endian 16-bit words. An odd last byte counts as a high byte, and the
// carries are folded back in. Example: bytes 08 00 00 00 12 34 00 01 sum to 0x1A35, giving 0xE5CA.
// A sum of 0x12345 folds to 0x2345 + 1 = 0x2346.
std::uint16_t checksum(const std::vector<std::uint8_t>& data) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (data.size() % 2)
        sum += static_cast<std::uint32_t>(data.back() << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Owns a descriptor and closes it on destruction, so each of the many early returns in echo
// releases the socket.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

const char* const kRefusedHint =
    "the system refuses ICMP echo to this user: neither an ICMP datagram socket nor a raw socket "
    "may be opened. Allow it with  sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"  "
    "(a range holding the user's group), or give the program the CAP_NET_RAW capability";

class SystemEcho final : public IcmpEcho {
public:
    EchoResult echo(const Ipv4Address& address, std::uint16_t sequence, std::string_view payload,
                    std::chrono::milliseconds timeout, const PollCallback& between_polls) override {
        bool raw = false;
        int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        // The datagram failure reason is kept because the raw attempt overwrites errno, and both
        // reasons decide which message is given.
        int dgram_errno = fd < 0 ? errno : 0;
        if (fd < 0) {
            fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            raw = true;
        }
        if (fd < 0) {
            int raw_errno = errno;
            // The setup hint is given only when both socket kinds were refused for lack of
            // permission. EPROTONOSUPPORT also counts for the datagram socket; any other raw
            // failure is reported with its own reason.
            if ((dgram_errno == EACCES || dgram_errno == EPERM || dgram_errno == EPROTONOSUPPORT) &&
                (raw_errno == EACCES || raw_errno == EPERM))
                return {EchoStatus::Error, 0, kRefusedHint};
            return {EchoStatus::Error, 0,
                    std::string("cannot open an ICMP socket: ") + std::strerror(raw_errno)};
        }
        Fd socket_fd(fd);

        // Process id shifted left by 4, XORed with a per-process counter and cut to 16 bits.
        // Example: pid 1000 gives 0x3E80 for the first request and 0x3E81 for the second. The
        // value is only compared on a raw socket.
        static std::atomic<unsigned> counter{0};
        const auto identifier =
            static_cast<std::uint16_t>((static_cast<unsigned>(::getpid()) << 4) ^ counter++);

        // The request is an 8-byte header (type, code 0, checksum, identifier, sequence, all
        // big-endian) followed by the payload. The checksum field is still zero when the sum is
        // taken, as the sum requires.
        std::vector<std::uint8_t> packet(8 + payload.size());
        packet[0] = kEchoRequest;
        packet[4] = static_cast<std::uint8_t>(identifier >> 8);
        packet[5] = static_cast<std::uint8_t>(identifier & 0xFF);
        packet[6] = static_cast<std::uint8_t>(sequence >> 8);
        packet[7] = static_cast<std::uint8_t>(sequence & 0xFF);
        std::memcpy(packet.data() + 8, payload.data(), payload.size());
        std::uint16_t sum = checksum(packet);
        packet[2] = static_cast<std::uint8_t>(sum >> 8);
        packet[3] = static_cast<std::uint8_t>(sum & 0xFF);

        sockaddr_in to{};
        to.sin_family = AF_INET;
        std::memcpy(&to.sin_addr, address.data(), 4);
        if (::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to),
                     sizeof to) < 0)
            return {EchoStatus::Error, 0,
                    std::string("cannot send the echo request: ") + std::strerror(errno)};

        // A datagram socket gets its identifier from the system and receives only its own
        // replies, without IP header; a raw socket sees every ICMP message with its IP header.
        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + timeout;
        // 65536 bytes holds any IPv4 datagram, so a reply is never cut short.
        std::vector<std::uint8_t> buf(65536);
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0)
                return {EchoStatus::NoReply, 0, {}};
            pollfd p{fd, POLLIN, 0};
            // Waits at most 10 ms at a time so between_polls runs regularly; the last wait is
            // shortened to what is left before the deadline.
            int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 10)));
            if (ready < 0 && errno != EINTR)
                return {EchoStatus::Error, 0,
                        std::string("cannot wait for the echo reply: ") + std::strerror(errno)};
            // A timed-out or interrupted poll runs the callback and loops; the deadline is checked
            // again at the top.
            if (ready <= 0) {
                if (between_polls)
                    between_polls();
                continue;
            }
            sockaddr_in from{};
            socklen_t from_len = sizeof from;
            ssize_t n = ::recvfrom(fd, buf.data(), buf.size(), 0,
                                   reinterpret_cast<sockaddr*>(&from), &from_len);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return {EchoStatus::Error, 0,
                        std::string("cannot read the echo reply: ") + std::strerror(errno)};
            }
            const std::uint8_t* icmp = buf.data();
            std::size_t len = static_cast<std::size_t>(n);
            // Only a raw socket delivers the IP header. Its length is the low nibble of the first
            // byte times 4 (0x45 gives 20 bytes), and it is skipped to reach the ICMP message.
            if (raw) {
                if (len < 20)
                    continue;
                std::size_t header = static_cast<std::size_t>(buf[0] & 0x0F) * 4;
                if (len < header)
                    continue;
                icmp += header;
                len -= header;
            }
            if (len < 8)
                continue;
            // A reply counts only when it comes from the asked address with our sequence number,
            // and on a raw socket our identifier. Anything else is ignored and the wait goes on.
            if (icmp[0] == kEchoReply) {
                if (std::memcmp(&from.sin_addr, address.data(), 4) != 0 ||
                    get16(icmp + 6) != sequence || (raw && get16(icmp + 4) != identifier))
                    continue;
                // bytes reports the reply's data length, without its 8-byte ICMP header.
                return {EchoStatus::Reply, len - 8, {}};
            }
            // Only a raw socket sees these errors. 8 + 20 + 8 is the least length that can hold
            // the error header, a minimal quoted IP header and the quoted ICMP header.
            if (raw && (icmp[0] == kDestinationUnreachable || icmp[0] == kTimeExceeded) &&
                len >= 8 + 20 + 8) {
                // The error quotes our request: its IP header, then its first 8 bytes.
                const std::uint8_t* quoted = icmp + 8;
                std::size_t qheader = static_cast<std::size_t>(quoted[0] & 0x0F) * 4;
                // Length is checked again with the quoted header's real length before its bytes
                // are read. Only an error quoting our own identifier and sequence ends the wait,
                // as NoReply with a reason.
                if (len >= 8 + qheader + 8 && quoted[qheader] == kEchoRequest &&
                    get16(quoted + qheader + 4) == identifier &&
                    get16(quoted + qheader + 6) == sequence)
                    return {EchoStatus::NoReply, 0,
                            icmp[0] == kDestinationUnreachable ? "destination unreachable"
                                                               : "time exceeded in transit"};
            }
        }
    }
};

} // namespace

std::unique_ptr<IcmpEcho> make_system_icmp_echo() {
    return std::make_unique<SystemEcho>();
}

// A dotted address is converted at once without any lookup. Any other text goes to the system
// resolver, under the time limit.
ResolveResult resolve_ipv4(const std::string& host, std::chrono::milliseconds limit,
                           const PollCallback& between_polls) {
    ResolveResult result;
    in_addr numeric{};
    if (::inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
        std::memcpy(result.address.data(), &numeric, 4);
        result.ok = true;
        return result;
    }
    // An empty name or one with an embedded NUL is refused, since c_str would pass the resolver a
    // different, shorter name.
    if (host.empty() || host.find('\0') != std::string::npos) {
        result.error = "\"" + host + "\" is neither an IPv4 address nor a host name";
        return result;
    }

    // getaddrinfo cannot be given a time limit: it runs on a thread of its own, and a late
    // answer is dropped.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done_cv;
        bool done = false;
        ResolveResult result;
    };
    // The state is held by a shared pointer and host is copied into the thread. This keeps both
    // alive for a detached thread that finishes after this call has returned on time-out.
    auto shared = std::make_shared<Shared>();
    std::thread([shared, host] {
        ResolveResult r;
        addrinfo hints{};
        hints.ai_family = AF_INET;
        // A nonzero socket type limits the resolver's list to one entry per address; the first
        // entry is taken.
        hints.ai_socktype = SOCK_RAW;
        addrinfo* list = nullptr;
        int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
        if (rc == 0 && list) {
            const auto* sa = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
            std::memcpy(r.address.data(), &sa->sin_addr, 4);
            r.ok = true;
        } else {
            // EAI_SYSTEM means the reason is in errno; every other code has its own text from
            // gai_strerror.
            r.error = "\"" + host + "\": cannot resolve the host name (" +
                      (rc == EAI_SYSTEM ? std::string(std::strerror(errno)) : gai_strerror(rc)) +
                      ")";
        }
        if (list)
            ::freeaddrinfo(list);
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->result = std::move(r);
        shared->done = true;
        shared->done_cv.notify_all();
    }).detach();

    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock<std::mutex> lock(shared->mutex);
    // Waits in 10 ms steps, and the deadline is checked before each step. Example: with a 500 ms
    // limit a silent name server gives the error after about 500 ms.
    while (!shared->done) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result.error = "\"" + host + "\": no answer from the name server within " +
                           std::to_string(limit.count()) + " ms";
            return result;
        }
        shared->done_cv.wait_for(lock, std::chrono::milliseconds(10));
        // The lock is released while the callback runs, so the resolver thread can store its
        // result meanwhile.
        if (!shared->done && between_polls) {
            lock.unlock();
            between_polls();
            lock.lock();
        }
    }
    return shared->result;
}

#endif

} // namespace cartavo::os
