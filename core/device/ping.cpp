/*
 * Runs the connection test. ping_device resolves the host, refuses addresses that no single device
 * owns, spends what is left of the overall limit on one echo and maps the echo's status to an
 * outcome. ping_report and update_dialog_ping_text turn that outcome into text numbers for the two
 * dialogs. proposed_ping_address builds the address to prefill from pargen.xml.
 */
#include "core/device/ping.h"

#include "core/base/numbers.h"
#include "core/comm/pargen_file.h"

namespace cartavo::device {

PingResult ping_device(std::string_view host, os::IcmpEcho& echo, const PingOptions& options) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    PingResult result;
    os::ResolveResult resolved =
        os::resolve_ipv4(std::string(trim(host)), options.limit, options.between_polls);
    if (!resolved.ok) {
        result.detail = resolved.error;
        return result;
    }
    // An echo to these reaches no single device, and any host that answers would pass for it.
    const os::Ipv4Address& a = resolved.address;
    const char* not_one_device = nullptr;
    if (a == os::Ipv4Address{0, 0, 0, 0})
        not_one_device = "the unspecified address 0.0.0.0";
    else if (a == os::Ipv4Address{255, 255, 255, 255})
        not_one_device = "the broadcast address";
    else if (a[0] >= 224 && a[0] <= 239)
        not_one_device = "a multicast address";
    if (not_one_device) {
        // Quotes host as it was passed in, blanks included, not the trimmed text.
        result.detail = "\"" + std::string(host) + "\" is " + not_one_device +
                        ", not the address of one device";
        return result;
    }
    // This is what resolution left of the whole limit. With the default 10000 ms and a resolution
    // taking 7000 ms, the echo below waits at most 3000 ms instead of its 5000 ms. When nothing is
    // left, the result is not found and no request is sent.
    auto left =
        options.limit - std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
    if (left.count() <= 0) {
        result.outcome = PingOutcome::NotFound;
        return result;
    }
    os::EchoResult echoed = echo.echo(resolved.address, kPingSequence, kPingPayload,
                                      std::min(left, options.echo_timeout), options.between_polls);
    switch (echoed.status) {
    case os::EchoStatus::Reply:
        // A reply without data counts as not found and carries its own detail.
        result.outcome = echoed.bytes > 0 ? PingOutcome::Found : PingOutcome::NotFound;
        if (echoed.bytes == 0)
            result.detail = "the reply carried no data";
        break;
    case os::EchoStatus::NoReply:
        result.outcome = PingOutcome::NotFound;
        result.detail = echoed.error;
        break;
    case os::EchoStatus::Error:
        result.outcome = PingOutcome::Error;
        result.detail = echoed.error;
        break;
    }
    return result;
}

PingResult ping_device(std::string_view host, const PingOptions& options) {
    auto echo = os::make_system_icmp_echo();
    return ping_device(host, *echo, options);
}

PingReport ping_report(PingOutcome outcome) {
    switch (outcome) {
    case PingOutcome::Found:
        return {0, 102, 103};
    case PingOutcome::NotFound:
        return {1, 104, 105};
    case PingOutcome::Error:
        break;
    }
    // Error, and any value outside the enum, both end here.
    return {2, 106, 107};
}

int update_dialog_ping_text(PingOutcome outcome) {
    switch (outcome) {
    case PingOutcome::Found:
        return 159;
    case PingOutcome::NotFound:
        return 160;
    case PingOutcome::Error:
        break;
    }
    return 161;
}

std::string proposed_ping_address(const fs::path& project_dir) {
    const std::string none = "255.255.255.255";
    if (project_dir.empty())
        return none;
    auto read = comm::read_pargen_file(project_dir / "pargen.xml");
    // nullopt means the project has no pargen.xml. A read failure instead goes on below and yields
    // "255" for each octet.
    if (read && !*read)
        return none;
    std::string address;
    using E = comm::PargenElement;
    for (E e : {E::Eth_IP1, E::Eth_IP2, E::Eth_IP3, E::Eth_IP4}) {
        if (!address.empty())
            address += ".";
        const std::optional<XmlValue>* value = read ? &(**read)[e] : nullptr;
        // An octet is a number: blanks around it are no part of the address.
        address += value && *value ? std::string(trim_blanks((*value)->text)) : "255";
    }
    return address;
}

} // namespace cartavo::device
