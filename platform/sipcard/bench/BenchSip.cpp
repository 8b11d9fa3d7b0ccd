// The SIP trunk's figures, with sipp on 127.0.0.1 as the far end
// (peers/answer-hold.xml: answers at once, holds until our BYE):
//   setup:  20 calls one after another on one line, each dialled by
//           Tonecheck until Sig_CheckDial gives 20 (connected), polled every
//           2 ms. The far end's message log tells when the INVITE came and
//           the 200 OK left, so the time splits into dialling (dial tone,
//           four digits, InterDigit), the far end's answer and our side's
//           noticing it.
//   load:   for N lines (16, 32, 64, 96, 128 unless named), all dialled at
//           once, the CPU time of this process (every thread: the program,
//           the card and the SIP agent) over 10 s while the N calls are
//           connected and sipp echoes our RTP back (-rtp_echo), as a share
//           of one core and per call-second. The program works the lines as
//           the call engine does, every 200 ms: PUSH_PLAY, FeedSigFunc, and
//           on every line GetDtmfCode and Sig_CheckBusy (whose own share is
//           printed beside), with detection started on every line and a key
//           sent on each line every second, which the card's DTMF detector
//           must hear again in the echo. Also printed: the same lines on hook
//           for 3 s before the calls, sipp's share of a core, INVITEs sent
//           again and datagrams the kernel dropped at our SIP socket while
//           the calls were set up and at sipp's echo socket while they were
//           held.
//   bench_sip [setup] [load] [N...]
#include "ScratchFolder.h"
#include "SipPeer.h"

#include <carddriver/CardDevices.h>
#include <carddriver/ClockService.h>
#include <linecard/Linecard.h>
#include <tonecheck/Tonecheck.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using sipcard::test::ScratchFolder;
using sipcard::test::SipPeer;
using Clock = std::chrono::steady_clock;

constexpr int kSetupCalls = 20;
constexpr int kHoldSeconds = 10;
constexpr int kIdleSeconds = 3;
constexpr int kTickMs = 200; // the call engine's pace
constexpr int kInterDigitMs = 1500;
constexpr int kAnswerLimitSeconds = 20;
const std::vector<int> kDefaultLoads{16, 32, 64, 96, 128};

// Seconds since the epoch, as sipp stamps its message log.
double wallNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

// CPU seconds of this process's sipp children so far, from /proc.
double sippCpuSeconds() {
    double total = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    const long tick = sysconf(_SC_CLK_TCK);
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos ||
            text.substr(open + 1, close - open - 1) != "sipp")
            continue;
        // After the name: state ppid ... utime (14th field) stime (15th).
        std::istringstream fields(text.substr(close + 2));
        std::vector<std::string> field;
        for (std::string word; fields >> word && field.size() < 13;)
            field.push_back(word);
        if (field.size() < 13 || std::stol(field[1]) != getpid())
            continue;
        total += static_cast<double>(std::stoll(field[11]) + std::stoll(field[12])) / tick;
    }
    closedir(proc);
    return total;
}

// Datagrams the kernel dropped because the receive buffer of the socket
// bound to 127.0.0.1:port was full (the drops column of /proc/net/udp).
long udpDrops(int port) {
    std::ifstream in("/proc/net/udp");
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    long drops = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> field;
        for (std::string word; fields >> word;)
            field.push_back(word);
        if (field.size() >= 13 && field[1] == local)
            drops += std::stol(field[12]);
    }
    return drops;
}

struct Spread {
    double min = 0, median = 0, max = 0;
    size_t count = 0;
};

Spread spreadOf(std::vector<double> values) {
    Spread s;
    s.count = values.size();
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    const size_t mid = values.size() / 2;
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return s;
}

void printSpread(const char* what, const std::vector<double>& secondsList) {
    Spread s = spreadOf(secondsList);
    std::printf("  %-44s %7.1f %7.1f %7.1f ms  (%zu calls)\n", what, s.min * 1e3, s.median * 1e3,
                s.max * 1e3, s.count);
}

// When the far end received each INVITE (by the number called) and sent
// the 200 OK to it, read from sipp's message log.
struct FarEndTimes {
    std::map<std::string, double> inviteAt;
    std::map<std::string, double> okAt;
    int invitesAgain = 0; // retransmissions: our side missed the answers
    int ourPort = 0;      // where our SIP transport sends from
    int mediaPort = 0;    // where the far end takes (and echoes) our RTP
};

FarEndTimes farEndTimes(const std::string& log) {
    FarEndTimes times;
    std::map<std::string, std::string> numberOfCall; // Call-ID -> number
    std::map<std::string, double> okOfCall;
    const std::string rule = "----------------------------------------------- ";
    size_t at = 0;
    while ((at = log.find(rule, at)) != std::string::npos) {
        at += rule.size();
        const size_t next = log.find(rule, at);
        const std::string block = log.substr(at, next == std::string::npos ? next : next - at);
        std::tm tm{};
        double micros = 0;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (std::sscanf(block.c_str(), "%d-%d-%d %d:%d:%d.%lf", &year, &month, &day, &hour, &minute,
                        &second, &micros) != 7)
            continue;
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        const double stamp = static_cast<double>(std::mktime(&tm)) + micros * 1e-6;
        const size_t kindAt = block.find('\n') + 1;
        const bool received =
            block.substr(kindAt, block.find('\n', kindAt) - kindAt).find("received") !=
            std::string::npos;
        auto header = [&](const std::string& name) {
            size_t h = block.find("\n" + name + ":");
            if (h == std::string::npos)
                return std::string();
            h += name.size() + 2;
            const size_t end = block.find_first_of("\r\n", h);
            std::string value = block.substr(h, end - h);
            value.erase(0, value.find_first_not_of(' '));
            return value;
        };
        const std::string callId = header("Call-ID");
        const std::string cseq = header("CSeq");
        if (received && block.find("\nINVITE sip:") != std::string::npos) {
            const size_t from = block.find("\nINVITE sip:") + 12;
            const std::string number = block.substr(from, block.find('@', from) - from);
            if (!times.inviteAt.count(number))
                times.inviteAt[number] = stamp;
            else
                ++times.invitesAgain;
            const std::string via = header("Via");
            if (const size_t colon = via.rfind(':', via.find(';')); colon != std::string::npos)
                times.ourPort = std::atoi(via.c_str() + colon + 1);
            numberOfCall[callId] = number;
        } else if (!received && block.find("\nSIP/2.0 200") != std::string::npos &&
                   cseq.find("INVITE") != std::string::npos && !okOfCall.count(callId)) {
            okOfCall[callId] = stamp;
            if (const size_t m = block.find("\nm=audio "); m != std::string::npos)
                times.mediaPort = std::atoi(block.c_str() + m + 9);
        }
        at = next == std::string::npos ? log.size() : next;
    }
    for (const auto& [callId, stamp] : okOfCall)
        if (numberOfCall.count(callId))
            times.okAt[numberOfCall[callId]] = stamp;
    return times;
}

// The card library over the SIP trunk, configured in a private folder as
// an installation is: LINECARD-V.INI, SOFTCARD.INI and SIPCARD.INI.
class TrunkCard {
public:
    TrunkCard() : folder_("bench") {
        setenv("LINECARD_DIR", folder_.path().c_str(), 1);
        carddriver::ClockService::install(nullptr);
        SetMessageBoxHook([](const char* text, const char* caption, int32_t) {
            std::fprintf(stderr, "linecard: %s: %s\n", caption, text);
        });
    }
    ~TrunkCard() {
        close();
        SetMessageBoxHook(nullptr);
        unsetenv("LINECARD_DIR");
    }

    void open(const SipPeer& far, int lines) {
        folder_.write("LINECARD-V.INI", "[SYSTEM]\nCardNo=1\nCardType=50\n\n[HERON]\n\n");
        folder_.write("SOFTCARD.INI", "[SoftCard]\nCardType=50\n");
        folder_.write("SIPCARD.INI", "[SipCard]\nEnabled=1\nProxy=" + far.address() +
                                         "\nUser=bench\nLines=" + std::to_string(lines) +
                                         "\nRtpPorts=40000-40999\nInterDigit=" +
                                         std::to_string(kInterDigitMs) + "\n");
        carddriver::CardDevices::install(nullptr); // built afresh from the files
        if (LoadDRV() != 0)
            throw std::runtime_error("LoadDRV failed: " + carddriver::CardDevices::fault());
        open_ = true;
        if (EnableCard(lines, 8192) != 0)
            throw std::runtime_error("EnableCard failed");
        Sig_Init(0);
    }
    void close() {
        if (!open_)
            return;
        DisableCard();
        FreeDRV();
        carddriver::CardDevices::install(nullptr); // stops the SIP agent
        open_ = false;
    }
    static void pump() {
        PUSH_PLAY();
        FeedSigFunc();
    }
    // Pumps every `stepMs` for `millis`, as the card service runs on
    // between ticks.
    static void runFor(int millis, int stepMs = 20) {
        const auto end = Clock::now() + std::chrono::milliseconds(millis);
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
            pump();
        }
    }

private:
    ScratchFolder folder_;
    bool open_ = false;
};

std::string numberOf(int index) {
    return std::to_string(7000 + index);
}

void runSetup() {
    std::printf("call set-up, %d calls one after another (InterDigit %d ms, 4 digits):\n",
                kSetupCalls, kInterDigitMs);
    SipPeer far({.scenario = "answer-hold.xml", .calls = kSetupCalls, .limit = 1});
    TrunkCard card;
    card.open(far, 1);
    std::map<std::string, double> startedAt, connectedAt;
    std::vector<double> dialToConnected;
    int failed = 0;
    for (int i = 0; i < kSetupCalls; ++i) {
        const std::string number = numberOf(i);
        OffHook(0);
        StartSigCheck(0);
        const auto start = Clock::now();
        startedAt[number] = wallNow();
        Sig_StartDial(0, number.c_str(), nullptr, 0);
        int32_t result = SIG_WORKING;
        while (result == SIG_WORKING && Clock::now() - start < std::chrono::seconds(30)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            TrunkCard::pump();
            result = Sig_CheckDial(0);
        }
        if (result == SIG_CONNECTED) {
            connectedAt[number] = wallNow();
            dialToConnected.push_back(seconds(Clock::now() - start));
        } else {
            ++failed;
            std::printf("  call %s: Sig_CheckDial %d\n", number.c_str(), result);
        }
        HangUp(0);
        Sig_ResetCheck(0);
        TrunkCard::runFor(300);
    }
    const std::optional<int> farExit = far.waitForExit(5000);
    const FarEndTimes times = farEndTimes(far.messageLog());
    std::vector<double> dialToInvite, inviteToOk, okToConnected, inviteToConnected;
    for (const auto& [number, connected] : connectedAt) {
        if (!times.inviteAt.count(number) || !times.okAt.count(number))
            continue;
        const double invite = times.inviteAt.at(number), ok = times.okAt.at(number);
        dialToInvite.push_back(invite - startedAt[number]);
        inviteToOk.push_back(ok - invite);
        okToConnected.push_back(connected - ok);
        inviteToConnected.push_back(connected - invite);
    }
    std::printf("  %-44s %7s %7s %7s\n", "", "min", "median", "max");
    printSpread("Sig_StartDial to Sig_CheckDial 20", dialToConnected);
    printSpread("  Sig_StartDial to INVITE at the far end", dialToInvite);
    printSpread("  INVITE to 200 OK (the far end's answer)", inviteToOk);
    printSpread("  200 OK to Sig_CheckDial 20 (our side)", okToConnected);
    printSpread("INVITE to Sig_CheckDial 20", inviteToConnected);
    std::printf("  not connected: %d, far end exit code %d\n", failed, farExit.value_or(-1));
    card.close();
}

struct LoadFigures {
    int lines = 0;
    int connected = 0;
    double connectSeconds = 0; // from the first Sig_StartDial to the last 20
    int invitesAgain = 0;
    long sipDrops = 0;    // at our SIP socket, while the calls were set up
    double idleShare = 0; // the lines on hook
    double cpu = 0, wall = 0;
    double busyWatchCpu = 0; // in Sig_CheckBusy
    double sippShare = 0;
    long echoDrops = 0; // at sipp's echo socket, while the calls were held
    int keysSent = 0, keysHeard = 0;
};

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Dials every line at once and waits for the answers; the lines' results.
std::vector<int32_t> dialAll(int lines) {
    std::vector<int32_t> result(lines, SIG_WORKING);
    const auto dialled = Clock::now();
    for (int ch = 0; ch < lines; ++ch) {
        OffHook(ch);
        StartSigCheck(ch);
        Sig_StartDial(ch, numberOf(ch).c_str(), nullptr, 0);
    }
    int pending = lines;
    while (pending > 0 && Clock::now() - dialled < std::chrono::seconds(kAnswerLimitSeconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        TrunkCard::pump();
        for (int ch = 0; ch < lines; ++ch)
            if (result[ch] == SIG_WORKING && (result[ch] = Sig_CheckDial(ch)) != SIG_WORKING)
                --pending;
    }
    for (int ch = 0; ch < lines; ++ch)
        if (result[ch] != SIG_CONNECTED) {
            char text[128] = {};
            ForLog_CallResponse(ch, text, sizeof text);
            std::printf("  line %d: Sig_CheckDial %d, \"%s\"\n", ch, result[ch], text);
        }
    return result;
}

LoadFigures runLoad(int lines) {
    LoadFigures f;
    f.lines = lines;
    SipPeer far({.scenario = "answer-hold.xml",
                 .calls = lines,
                 .limit = lines,
                 .arguments = {"-rtp_echo"}});
    TrunkCard card;
    card.open(far, lines);

    TrunkCard::runFor(500);
    double cpu0 = cpuSeconds();
    auto wall0 = Clock::now();
    TrunkCard::runFor(kIdleSeconds * 1000, kTickMs);
    f.idleShare = (cpuSeconds() - cpu0) / seconds(Clock::now() - wall0);

    const auto dialled = Clock::now();
    const std::vector<int32_t> result = dialAll(lines);
    f.connectSeconds = seconds(Clock::now() - dialled);
    f.connected = static_cast<int>(std::count(result.begin(), result.end(), SIG_CONNECTED));
    const FarEndTimes setUp = farEndTimes(far.messageLog());
    f.invitesAgain = setUp.invitesAgain;
    f.sipDrops = setUp.ourPort ? udpDrops(setUp.ourPort) : -1;
    for (int ch = 0; ch < lines; ++ch) {
        StartSigCheck(ch);
        InitDtmfBuf(ch);
    }

    auto takeKeys = [&] {
        for (int ch = 0; ch < lines; ++ch)
            while (GetDtmfCode(ch) >= 0)
                ++f.keysHeard;
    };
    cpu0 = cpuSeconds();
    const double sipp0 = sippCpuSeconds();
    const long echoDrops0 = udpDrops(setUp.mediaPort);
    wall0 = Clock::now();
    auto next = wall0;
    for (int tick = 0; tick < kHoldSeconds * 1000 / kTickMs; ++tick) {
        next += std::chrono::milliseconds(kTickMs);
        std::this_thread::sleep_until(next);
        TrunkCard::pump();
        takeKeys();
        const double busy0 = threadCpuSeconds();
        for (int ch = 0; ch < lines; ++ch)
            Sig_CheckBusy(ch);
        f.busyWatchCpu += threadCpuSeconds() - busy0;
        // One key a second on every line, spread over the ticks.
        for (int ch = 0; ch < lines; ++ch)
            if ((tick + ch) % (1000 / kTickMs) == 0 && SendDtmfBuf(ch, "5") > 0)
                ++f.keysSent;
    }
    f.wall = seconds(Clock::now() - wall0);
    f.cpu = cpuSeconds() - cpu0;
    f.sippShare = (sippCpuSeconds() - sipp0) / f.wall;
    f.echoDrops = udpDrops(setUp.mediaPort) - echoDrops0;
    TrunkCard::runFor(400); // the echo of the last keys
    takeKeys();

    for (int ch = 0; ch < lines; ++ch) {
        HangUp(ch);
        Sig_ResetCheck(ch);
    }
    TrunkCard::runFor(1000);
    far.waitForExit(5000);
    card.close();
    return f;
}

void runLoads(const std::vector<int>& loads) {
    std::printf("\ncalls held %d s, sipp echoing our RTP; every %d ms PUSH_PLAY, FeedSigFunc and"
                " on every\nline GetDtmfCode and Sig_CheckBusy; a key a second on every line. CPU "
                "of this whole\nprocess (the SIP agent, the card, the program) as a share of one "
                "core:\n",
                kHoldSeconds, kTickMs);
    std::printf("  %5s %9s %8s %8s %14s %10s %9s\n", "calls", "connected", "on hook", "in call",
                "Sig_CheckBusy", "us/call-s", "sipp");
    std::vector<LoadFigures> all;
    int best = 0;
    for (int lines : loads) {
        const LoadFigures f = runLoad(lines);
        const double share = f.cpu / f.wall;
        const double perCallSecond = f.connected ? f.cpu / (f.connected * f.wall) * 1e6 : 0;
        std::printf("  %5d %9d %7.1f%% %7.1f%% %13.1f%% %10.0f %8.1f%%\n", f.lines, f.connected,
                    f.idleShare * 100, share * 100, f.busyWatchCpu / f.wall * 100, perCallSecond,
                    f.sippShare * 100);
        std::fflush(stdout);
        if (share < 0.5 && f.connected == lines)
            best = std::max(best, lines);
        all.push_back(f);
    }
    std::printf("  the most calls under 50 %% of a core: %d (target: at least 64)\n", best);

    std::printf("\nthe same calls, dialled at once and held:\n");
    std::printf("  %5s %10s %14s %17s %12s %17s\n", "calls", "connect s", "INVITEs again",
                "our SIP drops", "keys heard", "sipp echo drops");
    for (const LoadFigures& f : all)
        std::printf("  %5d %10.1f %14d %17ld %6d/%-5d %17ld\n", f.lines, f.connectSeconds,
                    f.invitesAgain, f.sipDrops, f.keysHeard, f.keysSent, f.echoDrops);
}

} // namespace

int main(int argc, char** argv) {
    bool setup = argc == 1, load = argc == 1;
    std::vector<int> loads;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "setup")
            setup = true;
        else if (word == "load")
            load = true;
        else if (std::atoi(argv[i]) > 0 && std::atoi(argv[i]) <= 256)
            loads.push_back(std::atoi(argv[i]));
        else {
            std::fprintf(stderr, "usage: bench_sip [setup] [load] [N...]\n");
            return 2;
        }
    }
    if (loads.empty())
        loads = kDefaultLoads;
    else
        load = true;
    try {
        if (setup)
            runSetup();
        if (load)
            runLoads(loads);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sip: %s\n", e.what());
        return 1;
    }
    return 0;
}
