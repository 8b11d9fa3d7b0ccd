/*
 * Implements the SipTrunk helpers. startCard writes SIPCARD.INI and SOFTCARD.INI, then builds,
 * installs and loads the card and initialises the call-progress library; it must run before dial.
 * serve sleeps in 200 ms steps and pumps PUSH_PLAY and FeedSigFunc each step. results and keyHeard
 * poll the library through serve, so their limits are counted in those steps.
 */
#include "SipTrunkFixture.h"

#include "tonecheck/Tonecheck.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

void SipTrunk::SetUp() {
    LinecardFixture::SetUp();
    carddriver::ClockService::install(nullptr); // the network runs in real time
    writeEgretIni();
}

void SipTrunk::startCard(const sipcard::test::SipPeer& far, int lines, const std::string& extra) {
    // The mode is set to 0600 before CardDevices::build reads the file; build faults on a password
    // file that others can read.
    const std::string path = folder_ + "/SIPCARD.INI";
    std::ofstream(path) << "[SipCard]\nEnabled=1\nProxy=" << far.address()
                        << "\nUser=clerk\nPassword=s3cret\nLines=" << lines
                        << "\nInterDigit=1500\nTransport=" << (far.tcp() ? "tcp" : "udp") << "\n"
                        << extra;
    ::chmod(path.c_str(), 0600);
    std::ofstream(folder_ + "/SOFTCARD.INI") << "[SoftCard]\nCallRecords=calls\n";
    std::filesystem::create_directories(folder_ + "/calls");
    // fault() is empty on success. ASSERT ends the test before a faulty card is installed.
    card_ = carddriver::CardDevices::build();
    ASSERT_EQ(card_->fault(), "");
    carddriver::CardDevices::install(card_);
    loadAndEnable(lines);
    ASSERT_EQ(Sig_Init(0), 0);
}

void SipTrunk::serve(int millis) {
    // Rounds up to whole 200 ms steps. For example, millis 300 runs at done=0 and done=200, then
    // stops at 400: two steps, 400 ms.
    for (int done = 0; done < millis; done += 200) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        PUSH_PLAY();
        FeedSigFunc();
    }
}

void SipTrunk::dial(int channel, const std::string& number) {
    OffHook(channel);
    StartSigCheck(channel);
    InitDtmfBuf(channel);
    ASSERT_EQ(Sig_StartDial(channel, number.c_str(), ",", 0), 0);
}

std::vector<int32_t> SipTrunk::results(int lines, int limitMillis) {
    // A channel is polled only while it still reads SIG_WORKING, so its first final result is
    // kept. Polling stops early once all lines have one. Lines still dialling at the limit come
    // back as SIG_WORKING.
    std::vector<int32_t> outcome(lines, SIG_WORKING);
    for (int waited = 0; waited < limitMillis; waited += 200) {
        serve(200);
        bool all = true;
        for (int ch = 0; ch < lines; ++ch) {
            if (outcome[ch] == SIG_WORKING)
                outcome[ch] = Sig_CheckDial(ch);
            all = all && outcome[ch] != SIG_WORKING;
        }
        if (all)
            break;
    }
    return outcome;
}

char SipTrunk::keyHeard(int channel, int limitMillis) {
    // Index is the GetDtmfCode value: 1–9 give '1'–'9', 10 gives '0', 11 '*', 12 '#', 13–16
    // 'A'–'D'. Index 0 is never used.
    static const char* const keys = "?1234567890*#ABCD";
    for (int waited = 0; waited < limitMillis; waited += 200) {
        serve(200);
        int32_t code = GetDtmfCode(channel);
        // Zero, negative or out-of-range codes are ignored and the wait goes on.
        if (code > 0 && code <= 16)
            return keys[code];
    }
    return 0;
}

void SipTrunk::hangUp(int channel) {
    HangUp(channel);
    // Resets the call-progress state so the next dial on this channel starts clean.
    Sig_ResetCheck(channel);
}

std::string SipTrunk::diagnosis(const sipcard::test::SipPeer& far) {
    // Joins the sipp command line, error log and message log for failure messages.
    return "sipp: " + far.commandLine() + "\n" + far.errorLog() + "\n" + far.messageLog();
}
