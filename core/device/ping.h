#pragma once
// The connection test: one ICMP echo request to the device, and what the dialogs show for its
// outcome. Used by the ping dialog (step 2) and by the address page of the update dialog.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/os/icmp.h"

namespace cartavo::device {

namespace fs = std::filesystem;

// The 24 data bytes of the echo request.
inline constexpr std::string_view kPingPayload = "abcdefghijklmnopqrstuvwa";
inline constexpr std::uint16_t kPingSequence = 0;
// The longest the whole test may take, name resolution included.
inline constexpr std::chrono::milliseconds kPingWaitLimit{10000};
// How long the echo itself waits for its reply (within the limit above).
inline constexpr std::chrono::milliseconds kEchoTimeout{5000};

enum class PingOutcome { Found, NotFound, Error };

struct PingResult {
    PingOutcome outcome = PingOutcome::Error;
    std::string detail; // why, for an error (and for some "not found" answers)
};

struct PingOptions {
    std::chrono::milliseconds limit = kPingWaitLimit;
    std::chrono::milliseconds echo_timeout = kEchoTimeout;
    os::PollCallback between_polls; // runs about every 10 ms while waiting
};

// Resolves host (dotted address or host name; blanks and control characters around it are
// ignored, as around a typed address), sends one echo request with sequence 0 and the
// 24-byte payload, and waits for its reply. Found when a reply with data arrived; not found
// when none arrived in time or it carried no data; error when the host cannot be resolved or
// the request cannot be sent (also when the system refuses ICMP to this user). The unspecified
// address, the broadcast address and multicast addresses are errors before anything is sent:
// an answer from any host there would pass for the device.
PingResult ping_device(std::string_view host, os::IcmpEcho& echo, const PingOptions& options = {});
// The same with the system's ICMP.
PingResult ping_device(std::string_view host, const PingOptions& options = {});

// What the result window of the ping dialog shows: the picture (Tipo 0 found, 1 not found,
// 2 error), the title text and the message text.
struct PingReport {
    int tipo;
    int title_text;
    int message_text;
};
PingReport ping_report(PingOutcome outcome);

// What the address page of the update dialog shows in LPing: text 159 "Device Found!" (green),
// 160 "Device Not Found!" or 161 "Error!!! Check the Ip Address" (red).
int update_dialog_ping_text(PingOutcome outcome);

// The address the ping dialog proposes: the four octets Eth_IP1..Eth_IP4 of pargen.xml (read
// with its one reader, blanks around them left out) joined with "." ("255" for an element that
// is missing or a file that cannot be read), or "255.255.255.255" without a project or without
// pargen.xml.
std::string proposed_ping_address(const fs::path& project_dir);

} // namespace cartavo::device
