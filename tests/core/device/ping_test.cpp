#include "core/device/ping.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_support.h"

namespace cartavo::device {
namespace {

using namespace std::chrono_literals;

// A stand-in for the system's ICMP that records the request and answers as told.
class FakeEcho final : public os::IcmpEcho {
public:
    explicit FakeEcho(os::EchoResult answer) : answer_(std::move(answer)) {}
    os::EchoResult echo(const os::Ipv4Address& address, std::uint16_t sequence,
                        std::string_view payload, std::chrono::milliseconds timeout,
                        const os::PollCallback&) override {
        address_ = address;
        sequence_ = sequence;
        payload_ = std::string(payload);
        timeout_ = timeout;
        ++calls_;
        return answer_;
    }
    os::EchoResult answer_;
    os::Ipv4Address address_{};
    std::uint16_t sequence_ = 99;
    std::string payload_;
    std::chrono::milliseconds timeout_{0};
    int calls_ = 0;
};

TEST(Ping, LoopbackIsFound) {
    int polls = 0;
    PingOptions options;
    options.between_polls = [&] { ++polls; };
    PingResult r = ping_device("127.0.0.1", options);
    if (r.outcome == PingOutcome::Error && r.detail.find("refuses ICMP") != std::string::npos)
        GTEST_SKIP() << "this system refuses ICMP echo to this user: " << r.detail;
    ASSERT_EQ(r.outcome, PingOutcome::Found) << r.detail;
}

// As an unprivileged user on a system that allows ICMP sockets to no group, the outcome is an
// error that says the system refuses ICMP and how to allow it, not "not found".
TEST(Ping, RefusedIcmpIsAnErrorThatSaysHowToAllowIt) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to drop to an unprivileged user";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        PingResult r = ping_device("127.0.0.1");
        if (r.outcome == PingOutcome::Found)
            ::_exit(1);
        bool says_how = r.outcome == PingOutcome::Error &&
                        r.detail.find("refuses ICMP") != std::string::npos &&
                        r.detail.find("net.ipv4.ping_group_range") != std::string::npos;
        ::_exit(says_how ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 1)
        GTEST_SKIP() << "this system allows ICMP echo to unprivileged users";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Ping, UnresolvableNameIsAnError) {
    PingResult r = ping_device("no-such-host.invalid");
    EXPECT_EQ(r.outcome, PingOutcome::Error);
    EXPECT_NE(r.detail.find("no-such-host.invalid"), std::string::npos) << r.detail;
}

// In a forked child: a network namespace of its own with loopback up. Exits 10 or 11 when the
// system does not allow it (the parent skips then).
void enter_own_network_namespace() {
    if (::unshare(CLONE_NEWNET) != 0)
        ::_exit(10);
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    if (s < 0 || ::ioctl(s, SIOCGIFFLAGS, &ifr) != 0)
        ::_exit(11);
    ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
    if (::ioctl(s, SIOCSIFFLAGS, &ifr) != 0)
        ::_exit(11);
    ::close(s);
}

// A network setting of the child's own namespace. Exits 12 when it cannot be written.
void set_sysctl(const char* file, const char* value) {
    FILE* f = std::fopen(file, "w");
    if (!f || std::fputs(value, f) < 0 || std::fclose(f) != 0)
        ::_exit(12);
}

// Waits for the child; skips when it could not set up its namespace.
int child_status(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A host of the test's own that ignores echo requests: loopback in a fresh network namespace
// with icmp_echo_ignore_all set. The echo's own time-out is shortened.
TEST(Ping, AHostThatDropsEchoRequestsIsNotFound) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to create a network namespace";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        enter_own_network_namespace();
        set_sysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1\n");
        PingOptions options;
        options.echo_timeout = std::chrono::milliseconds(300);
        PingResult r = ping_device("127.0.0.1", options);
        ::_exit(r.outcome == PingOutcome::NotFound ? 0 : r.outcome == PingOutcome::Found ? 1 : 2);
    }
    int code = child_status(child);
    if (code >= 10 && code <= 12)
        GTEST_SKIP() << "cannot set up a network namespace here (step " << code << ")";
    EXPECT_EQ(code, 0) << "1: found, 2: error";
}

// An unprivileged user where the system allows ICMP datagram sockets: the echo goes through such
// a socket (no raw socket). The permission is granted inside a network namespace of the test's
// own, so the machine's setting stays as it is.
TEST(Ping, UnprivilegedDatagramSocketFindsLoopback) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to create a network namespace";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        enter_own_network_namespace();
        set_sysctl("/proc/sys/net/ipv4/ping_group_range", "0 2147483647\n");
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(13);
        int raw = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        if (raw >= 0)
            ::_exit(14); // still privileged: the test would not show the datagram path
        PingResult r = ping_device("127.0.0.1");
        ::_exit(r.outcome == PingOutcome::Found ? 0 : 1);
    }
    int code = child_status(child);
    if (code >= 10 && code <= 12)
        GTEST_SKIP() << "cannot set up a network namespace here (step " << code << ")";
    EXPECT_EQ(code, 0)
        << "1: not found or error, 13: cannot drop privileges, 14: raw socket allowed";
}

TEST(Ping, OutcomesFromTheEcho) {
    struct Case {
        os::EchoResult answer;
        PingOutcome outcome;
    };
    for (const Case& c : {Case{{os::EchoStatus::Reply, 24, {}}, PingOutcome::Found},
                          Case{{os::EchoStatus::Reply, 0, {}}, PingOutcome::NotFound},
                          Case{{os::EchoStatus::NoReply, 0, {}}, PingOutcome::NotFound},
                          Case{{os::EchoStatus::Error, 0, "refused"}, PingOutcome::Error}}) {
        FakeEcho fake(c.answer);
        PingResult r = ping_device(" 10.1.2.3\t", fake); // blanks around a typed host are ignored
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(fake.calls_, 1);
        EXPECT_EQ(fake.address_, (os::Ipv4Address{10, 1, 2, 3}));
        EXPECT_EQ(fake.sequence_, 0);
        EXPECT_EQ(fake.payload_, "abcdefghijklmnopqrstuvwa");
        EXPECT_LE(fake.timeout_, 10000ms);
    }
}

TEST(Ping, AddressesOfNoSingleDeviceAreRefusedBeforeSending) {
    for (const char* host : {"255.255.255.255", "0.0.0.0", "224.0.0.1", "239.255.255.250"}) {
        FakeEcho fake({os::EchoStatus::Reply, 24, {}});
        PingResult r = ping_device(host, fake);
        EXPECT_EQ(r.outcome, PingOutcome::Error) << host;
        EXPECT_NE(r.detail.find("not the address of one device"), std::string::npos) << r.detail;
        EXPECT_EQ(fake.calls_, 0) << host;
    }
}

TEST(Ping, ReportsForTheDialogs) {
    EXPECT_EQ(ping_report(PingOutcome::Found).tipo, 0);
    EXPECT_EQ(ping_report(PingOutcome::Found).title_text, 102);
    EXPECT_EQ(ping_report(PingOutcome::Found).message_text, 103);
    EXPECT_EQ(ping_report(PingOutcome::NotFound).tipo, 1);
    EXPECT_EQ(ping_report(PingOutcome::NotFound).title_text, 104);
    EXPECT_EQ(ping_report(PingOutcome::NotFound).message_text, 105);
    EXPECT_EQ(ping_report(PingOutcome::Error).tipo, 2);
    EXPECT_EQ(ping_report(PingOutcome::Error).title_text, 106);
    EXPECT_EQ(ping_report(PingOutcome::Error).message_text, 107);
    EXPECT_EQ(update_dialog_ping_text(PingOutcome::Found), 159);
    EXPECT_EQ(update_dialog_ping_text(PingOutcome::NotFound), 160);
    EXPECT_EQ(update_dialog_ping_text(PingOutcome::Error), 161);
}

TEST(Ping, ProposedAddressFromPargen) {
    cartavo::test::TempDir project;
    EXPECT_EQ(proposed_ping_address(""), "255.255.255.255");
    EXPECT_EQ(proposed_ping_address(project.path()), "255.255.255.255");
    cartavo::test::write_text(project / "pargen.xml",
                              "<Par_Gen><Profi_ID>2</Profi_ID><Eth_IP1>192</Eth_IP1>"
                              "<Eth_IP2>168</Eth_IP2><Eth_IP4>5</Eth_IP4></Par_Gen>"
                              "<!--SW_VERSION = 1.114-->");
    EXPECT_EQ(proposed_ping_address(project.path()), "192.168.255.5");
    // Octets are numbers: blanks around them are left out. A file that cannot be read proposes
    // nothing usable.
    cartavo::test::write_text(project / "pargen.xml",
                              "<Par_Gen><Eth_IP1> 10</Eth_IP1><Eth_IP2>0</Eth_IP2>"
                              "<Eth_IP3>0<!-- x --></Eth_IP3><Eth_IP4>7\n</Eth_IP4></Par_Gen>");
    EXPECT_EQ(proposed_ping_address(project.path()), "10.0.0.7");
    cartavo::test::write_text(project / "pargen.xml", "<Par_Gen><Eth_IP1>1&#1;</Eth_IP1>");
    EXPECT_EQ(proposed_ping_address(project.path()), "255.255.255.255");
}

} // namespace
} // namespace cartavo::device
