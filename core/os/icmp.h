#pragma once
// ICMP echo (IPv4) and host name resolution: the one place that talks to the operating system's
// network layer. The echo sits behind a narrow interface so the ping test can be given another
// implementation (a stand-in in tests, a system service elsewhere).
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cartavo::os {

using Ipv4Address = std::array<std::uint8_t, 4>; // in the order written: 127, 0, 0, 1

enum class EchoStatus {
    Reply,   // an echo reply to this request arrived (bytes = its data bytes)
    NoReply, // nothing arrived within the time-out, or the network said it cannot be reached
    Error,   // the request could not be sent (error says why)
};

struct EchoResult {
    EchoStatus status = EchoStatus::Error;
    std::size_t bytes = 0;
    std::string error;
};

// Called between two looks for the reply (about every 10 ms).
using PollCallback = std::function<void()>;

class IcmpEcho {
public:
    virtual ~IcmpEcho() = default;
    // Sends one echo request with the given sequence number and data to address and waits at
    // most timeout for the matching reply.
    virtual EchoResult echo(const Ipv4Address& address, std::uint16_t sequence,
                            std::string_view payload, std::chrono::milliseconds timeout,
                            const PollCallback& between_polls) = 0;
};

// The system's ICMP: an unprivileged ICMP datagram socket where the system allows it to this
// user, else a raw socket. When neither is allowed, echo() returns an error that says so and
// how to allow it.
std::unique_ptr<IcmpEcho> make_system_icmp_echo();

struct ResolveResult {
    bool ok = false;
    Ipv4Address address{};
    std::string error;
};

// A dotted IPv4 address, or a host name that the system resolves to an IPv4 address. Never
// waits longer than limit (a slow name server gives an error then).
ResolveResult resolve_ipv4(const std::string& host, std::chrono::milliseconds limit,
                           const PollCallback& between_polls = {});

} // namespace cartavo::os
