// A SIP line driven sample by sample as the card drives its trunk: the card
// dials with key tones, and what comes back is judged by ear, the way the
// card's own detectors judge it.
#include "sipcard/SipLine.h"

#include <carddriver/AlawSample.h>
#include <carddriver/DtmfDetector.h>
#include <carddriver/LineTone.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

using carddriver::AlawSample;
using carddriver::LineTone;
using sipcard::SipLine;
using sipcard::SipResponse;

namespace {

using Audio = std::vector<uint8_t>;
constexpr size_t kMs = LineTone::kSamplesPerMs;
constexpr uint8_t kSilence = LineTone::kSilence;
// The far end's "voice" in these tests: a tone no progress tone uses.
constexpr int kVoiceHz = 1200;

Audio& operator+=(Audio& audio, const Audio& more) {
    audio.insert(audio.end(), more.begin(), more.end());
    return audio;
}

// What the card plays to dial `digits`: each key `keyMs` on and as long
// off (70 ms as the card sends them); "," a pause, 1 s in a dial string.
Audio dialling(const std::string& digits, size_t keyMs = 70, size_t pauseMs = 1000) {
    Audio audio;
    LineTone tone;
    for (char c : digits) {
        if (c == ',') {
            audio.insert(audio.end(), pauseMs * kMs, kSilence);
            continue;
        }
        tone.reset();
        for (size_t i = 0; i < keyMs * kMs; ++i)
            audio.push_back(tone.key(c));
        audio.insert(audio.end(), keyMs * kMs, kSilence);
    }
    return audio;
}

Audio voice(size_t ms) {
    LineTone tone;
    Audio audio;
    for (size_t i = 0; i < ms * kMs; ++i)
        audio.push_back(tone.next(kVoiceHz, 0, LineTone::kProgressAmplitude));
    return audio;
}

// The keys the card's receiver recognises in `audio`.
std::string keysIn(const Audio& audio) {
    carddriver::DtmfDetector detector;
    std::string keys;
    for (uint8_t code : audio)
        if (int key = detector.feed(AlawSample::decode(code)))
            keys += LineTone::keyOfCode(key);
    return keys;
}

// `audio` as runs of 10 ms blocks, e.g. "450:350 -:350": each block named by
// the frequency that holds nearly all of its power, "-" when it is silent
// and "?" when no single frequency does.
std::string runsOf(const Audio& audio) {
    constexpr size_t kBlock = 10 * kMs;
    constexpr int kFrequencies[] = {450, 950, kVoiceHz, 1400, 1800};
    std::vector<std::string> blocks;
    for (size_t at = 0; at + kBlock <= audio.size(); at += kBlock) {
        double energy = 0;
        for (size_t i = 0; i < kBlock; ++i)
            energy += std::pow(AlawSample::decode(audio[at + i]), 2);
        std::string name = "?";
        if (energy / kBlock < 100.0 * 100.0) {
            name = "-";
        } else {
            for (int hz : kFrequencies) {
                std::complex<double> sum;
                for (size_t i = 0; i < kBlock; ++i)
                    sum += std::polar(static_cast<double>(AlawSample::decode(audio[at + i])),
                                      -2 * M_PI * hz * static_cast<double>(i) / 8000.0);
                if (2 * std::norm(sum) / (kBlock * energy) > 0.7)
                    name = std::to_string(hz);
            }
        }
        blocks.push_back(name);
    }
    std::string runs;
    for (size_t i = 0; i < blocks.size();) {
        size_t end = i;
        while (end < blocks.size() && blocks[end] == blocks[i])
            ++end;
        runs += (runs.empty() ? "" : " ") + blocks[i] + ":" + std::to_string((end - i) * 10);
        i = end;
    }
    return runs;
}

// Whether `audio` holds the runs `expected` (see runsOf) at any alignment
// of the 10 ms blocks, for tones that begin between two samples the test
// does not choose.
bool hears(const Audio& audio, const std::string& expected) {
    for (size_t offset = 0; offset < 10 * kMs && offset < audio.size(); ++offset)
        if (runsOf(Audio(audio.begin() + static_cast<long>(offset), audio.end())).find(expected) !=
            std::string::npos)
            return true;
    return false;
}

class SipLineTest : public ::testing::Test {
protected:
    void makeLine(uint32_t interDigitMillis, const std::string& stripPrefix) {
        line_ = SipLine(interDigitMillis, stripPrefix);
    }

    // What the line carries to the card over `samples` while the card sends
    // `sent` (then silence).
    Audio carry(size_t samples, const Audio& sent = {}, bool offHook = true) {
        Audio heard;
        heard.reserve(samples);
        for (size_t i = 0; i < samples; ++i)
            heard.push_back(line_.carry(offHook, i < sent.size() ? sent[i] : kSilence, requests_));
        return heard;
    }
    Audio carryMs(size_t ms, const Audio& sent = {}) { return carry(ms * kMs, sent); }
    Audio send(const Audio& sent) { return carry(sent.size(), sent); }
    void hangUp() { carry(1, {}, false); }

    // Seizes the line, dials `digits` and waits out the inter-digit time.
    uint32_t place(const std::string& digits) {
        carryMs(200);
        send(dialling(digits));
        carryMs(2600);
        EXPECT_EQ(requests_.size(), 1u);
        requests_.clear();
        return line_.call();
    }
    uint32_t connect(bool remoteTakesKeyEvents) {
        uint32_t call = place("5551234");
        line_.ringing(call, false);
        carryMs(300);
        line_.answered(call, remoteTakesKeyEvents);
        return call;
    }

    // What the line carries while the far end sends `audio` in 20 ms
    // packets, each just before the card would miss it.
    Audio carryIncoming(uint32_t call, const Audio& audio) {
        Audio heard;
        for (size_t at = 0; at < audio.size(); at += SipLine::kFrame) {
            line_.incoming(call, audio.data() + at, std::min(SipLine::kFrame, audio.size() - at));
            heard += carry(std::min(SipLine::kFrame, audio.size() - at));
        }
        return heard;
    }

    // The card sends `sent` while the network side takes the call's frames
    // every 20 ms, as the agent does; returns what left.
    Audio sendConnected(uint32_t call, const Audio& sent) {
        Audio out;
        for (size_t at = 0; at < sent.size(); at += SipLine::kFrame) {
            send(Audio(sent.begin() + static_cast<long>(at),
                       sent.begin() +
                           static_cast<long>(std::min(sent.size(), at + SipLine::kFrame))));
            uint8_t frame[SipLine::kFrame];
            while (line_.outgoingFrame(call, frame))
                out.insert(out.end(), frame, frame + SipLine::kFrame);
        }
        return out;
    }

    SipLine line_{2500, "9"};
    std::vector<SipLine::Request> requests_;
};

TEST_F(SipLineTest, SeizedLineHearsDialToneUntilTheFirstDigit) {
    EXPECT_EQ(runsOf(carryMs(1000)), "450:1000");
    send(dialling("5"));
    EXPECT_EQ(runsOf(carryMs(500)), "-:500");
    EXPECT_TRUE(requests_.empty());
}

// The progress tones over one cycle and a bit, as runsOf names them.
const std::string kRingBack = "450:1000 -:4000 450:1000";
const std::string kBusy = "450:350 -:350 450:350 -:350";
const std::string kCongestion = "450:700 -:700 450:700 -:700";
const std::string kSit = "950:330 1400:330 1800:330 -:1000";

struct Dialling {
    const char* name;
    uint32_t interDigitMillis;
    const char* stripPrefix;
    const char* keys;   // as the card dials them; "," a pause
    const char* number; // placed; "" when nothing can be
    bool atOnce;        // placed as the dialling ends ("#")
    size_t pauseMs = 1000;
};

void PrintTo(const Dialling& c, std::ostream* os) {
    *os << c.name;
}

class SipLineDialling : public SipLineTest, public ::testing::WithParamInterface<Dialling> {};

TEST_P(SipLineDialling, PlacesTheNumberOnceTheDiallingIsOver) {
    const Dialling& c = GetParam();
    makeLine(c.interDigitMillis, c.stripPrefix);
    carryMs(200);
    Audio heard = send(dialling(c.keys, 70, c.pauseMs));
    if (!c.atOnce) {
        // The last key was recognised 24-50 ms into its tone, 90-116 ms ago.
        heard += carryMs(c.interDigitMillis - 160);
        EXPECT_TRUE(requests_.empty()) << "placed before the inter-digit time";
        heard += carryMs(100);
    }
    if (std::string(c.number).empty()) {
        EXPECT_TRUE(requests_.empty());
        heard += carryMs(2500);
        EXPECT_TRUE(hears(heard, kSit)) << runsOf(heard);
        return;
    }
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, SipLine::Request::Kind::Place);
    EXPECT_EQ(requests_[0].number, c.number);
    EXPECT_EQ(requests_[0].call, line_.call());
    EXPECT_EQ(line_.number(), c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, SipLineDialling,
    ::testing::Values(Dialling{"PrefixTakenOff", 2500, "9", "95551234", "5551234", false},
                      Dialling{"PauseAfterThePrefix", 2500, "9", "9,5551234", "5551234", false},
                      Dialling{"PauseWithTheShortestInterDigit", 1500, "9", "9,5551234", "5551234",
                               false},
                      // The dialler polls its pause's timer, so a pause may run over its second.
                      Dialling{"LongerPauseWithTheShortestInterDigit", 1500, "9", "9,5551234",
                               "5551234", false, 1100},
                      Dialling{"PrefixOnlyAtTheFront", 2500, "9", "5559", "5559", false},
                      Dialling{"NoPrefixConfigured", 2500, "", "95551234", "95551234", false},
                      Dialling{"HashPlacesAtOnce", 2500, "9", "5551234#", "5551234", true},
                      Dialling{"PrefixOnly", 2500, "9", "9", "", false},
                      Dialling{"PrefixThenHash", 2500, "9", "9#", "", true},
                      Dialling{"HashOnly", 2500, "9", "#", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipLineTest, RingingWithoutMediaGivesRingBack) {
    uint32_t call = place("5551234");
    EXPECT_EQ(runsOf(carryMs(500)), "-:500") << "nothing is heard before the far end rings";
    line_.ringing(call, false);
    EXPECT_EQ(runsOf(carryMs(6000)), kRingBack);
    line_.ringing(call, false); // a second 180 does not restart the cadence
    EXPECT_EQ(runsOf(carryMs(4000)), "-:4000");
}

TEST_F(SipLineTest, EarlyMediaIsHeardAndRingBackTakesOverWhenItStops) {
    uint32_t call = place("5551234");
    line_.ringing(call, true);
    Audio heard = carryIncoming(call, voice(2000));
    heard += carryMs(2000);
    // Play-out begins once two packets are in hand, the first 20 ms late.
    EXPECT_EQ(runsOf(heard).substr(0, 25), "-:20 1200:2000 -:500 450:") << runsOf(heard);
}

TEST_F(SipLineTest, EarlyMediaThatNeverComesSoundsAsRingBack) {
    uint32_t call = place("5551234");
    line_.ringing(call, true);
    EXPECT_EQ(runsOf(carryMs(1000)).substr(0, 11), "-:500 450:5") << "ring-back after 500 ms";
}

struct Failure {
    const char* name;
    SipResponse::Line line;
    const char* response;
    std::string heard;
};

void PrintTo(const Failure& c, std::ostream* os) {
    *os << c.name;
}

class SipLineFailure : public SipLineTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(SipLineFailure, GivesTheToneOfTheOutcome) {
    const Failure& c = GetParam();
    uint32_t call = place("5551234");
    line_.failed(call, c.line, c.response);
    EXPECT_EQ(runsOf(carryMs(6000)).substr(0, c.heard.size()), c.heard);
    EXPECT_EQ(line_.response(), c.response);
    EXPECT_FALSE(line_.reversed());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SipLineFailure,
    ::testing::Values(Failure{"Busy", SipResponse::Line::Busy, "486 Busy Here", kBusy},
                      Failure{"Congestion", SipResponse::Line::Congestion,
                              "503 Service Unavailable", kCongestion},
                      Failure{"Sit", SipResponse::Line::Sit, "404 Not Found", kSit},
                      Failure{"NobodyAnswers", SipResponse::Line::RingBack,
                              "480 Temporarily Unavailable", kRingBack}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipLineTest, TimeOutWhileRingingLetsTheRingGoOnInItsCadence) {
    uint32_t call = place("5551234");
    line_.ringing(call, false);
    Audio heard = carryMs(500);
    line_.failed(call, SipResponse::Line::RingBack, "408 Request Timeout");
    heard += carryMs(5500);
    EXPECT_EQ(runsOf(heard), kRingBack);
}

TEST_F(SipLineTest, AnswerReversesPolarityAndCarriesTheFarEndWithSilenceForLostPackets) {
    uint32_t call = place("5551234");
    line_.ringing(call, false);
    carryMs(300);
    EXPECT_FALSE(line_.reversed());
    line_.answered(call, false);
    EXPECT_TRUE(line_.reversed());
    EXPECT_EQ(line_.response(), "200 OK");
    Audio heard = carryIncoming(call, voice(500));
    heard += carryMs(300);
    heard += carryIncoming(call, voice(200));
    // Play-out keeps two packets in hand: it starts 20 ms late, and after the
    // gap the last packet is still held when the test stops listening.
    EXPECT_EQ(runsOf(heard), "-:20 1200:500 -:300 1200:180");
}

TEST_F(SipLineTest, FarEndHangingUpRestoresPolarityAndGivesBusy) {
    uint32_t call = connect(false);
    carryIncoming(call, voice(200));
    line_.farEndHungUp(call, "");
    EXPECT_FALSE(line_.reversed());
    EXPECT_EQ(runsOf(carryMs(1400)), kBusy);
    // A failure after the BYE (the answer to our own request) changes nothing heard.
    line_.failed(call, SipResponse::Line::Sit, "481 Call Does Not Exist");
    EXPECT_EQ(runsOf(carryMs(700)), "450:350 -:350");
}

// Telephone events of the far end, `atMs` after the answer.
struct KeyEvent {
    size_t atMs;
    char key;
    bool end;
};
struct RemoteKeys {
    const char* name;
    std::vector<KeyEvent> events;
    const char* keys; // as the card's receiver hears them
    // What the line carries from the answer on ("?" is a key's tone pair):
    // every key at least 80 ms, at most 2 s, and 60 ms of silence after it.
    const char* runs;
};

void PrintTo(const RemoteKeys& c, std::ostream* os) {
    *os << c.name;
}

class SipLineRemoteKeys : public SipLineTest, public ::testing::WithParamInterface<RemoteKeys> {};

TEST_P(SipLineRemoteKeys, SoundAsKeysTheCardRecognises) {
    const RemoteKeys& c = GetParam();
    uint32_t call = connect(true);
    Audio heard;
    size_t now = 0;
    for (const KeyEvent& event : c.events) {
        heard += carryMs(event.atMs - now);
        now = event.atMs;
        line_.remoteKey(call, event.key, event.end);
    }
    heard += carryMs(3000);
    EXPECT_EQ(keysIn(heard), c.keys);
    const std::string runs = runsOf(heard);
    EXPECT_EQ(runs.substr(0, std::string(c.runs).size()), c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Events, SipLineRemoteKeys,
    ::testing::Values(
        RemoteKeys{"StartAndEnd", {{0, '1', false}, {100, '1', true}}, "1", "?:100 -:"},
        RemoteKeys{"EndAfterTenMs", {{0, '1', false}, {10, '1', true}}, "1", "?:80 -:"},
        RemoteKeys{"StartAndEndTogether", {{0, '7', false}, {0, '7', true}}, "7", "?:80 -:"},
        RemoteKeys{"RepeatedStartsAndEnds",
                   {{0, '1', false},
                    {20, '1', false},
                    {40, '1', false},
                    {60, '1', false},
                    {120, '1', true},
                    {140, '1', true},
                    {160, '1', true}},
                   "1",
                   "?:120 -:"},
        RemoteKeys{"SameKeyPressedTwice",
                   {{0, '4', false}, {100, '4', true}, {300, '4', false}, {400, '4', true}},
                   "44",
                   "?:100 -:200 ?:100 -:"},
        RemoteKeys{"QuickPressesOfTheSameKey",
                   {{0, '4', false}, {40, '4', true}, {80, '4', false}, {120, '4', true}},
                   "44",
                   "?:80 -:60 ?:80 -:"},
        RemoteKeys{"QuickPressesOfTwoKeys",
                   {{0, '4', false}, {40, '4', true}, {80, '8', false}, {120, '8', true}},
                   "48",
                   "?:80 -:60 ?:80 -:"},
        RemoteKeys{"EndNeverComes", {{0, '#', false}}, "#", "?:2000 -:"},
        RemoteKeys{"LetterKey", {{0, 'D', false}, {100, 'D', true}}, "D", "?:100 -:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipLineTest, RemoteKeyReplacesTheFarEndAudioWhileItSounds) {
    uint32_t call = connect(true);
    line_.remoteKey(call, '2', false);
    line_.remoteKey(call, '2', true);
    Audio heard = carryIncoming(call, voice(600));
    EXPECT_EQ(keysIn(heard), "2");
    // 80 ms of key, 60 ms of silence, then the voice again.
    EXPECT_EQ(runsOf(heard).substr(runsOf(heard).find(" -:")), " -:60 1200:460");
}

struct Seizure {
    const char* name;
    const char* keys; // dialled before the card hangs up
    size_t waitMs;    // after the dialling
    bool hangUpSent;
};

void PrintTo(const Seizure& c, std::ostream* os) {
    *os << c.name;
}

class SipLineOnHook : public SipLineTest, public ::testing::WithParamInterface<Seizure> {};

TEST_P(SipLineOnHook, EndsThePlacedCallOnly) {
    const Seizure& c = GetParam();
    carryMs(200);
    send(dialling(c.keys));
    carryMs(c.waitMs);
    std::vector<SipLine::Request> placed = requests_;
    requests_.clear();
    hangUp();
    if (!c.hangUpSent) {
        EXPECT_TRUE(requests_.empty());
        return;
    }
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, SipLine::Request::Kind::HangUp);
    EXPECT_EQ(requests_[0].call, placed[0].call);
    hangUp();
    EXPECT_EQ(requests_.size(), 1u) << "on-hook twice ends the call once";
}

INSTANTIATE_TEST_SUITE_P(Cases, SipLineOnHook,
                         ::testing::Values(Seizure{"DuringDialTone", "", 500, false},
                                           Seizure{"WhileDialling", "555", 500, false},
                                           Seizure{"AfterAPrefixOnly", "9", 3000, false},
                                           Seizure{"AfterPlacing", "5551234", 3000, true},
                                           Seizure{"AfterPlacingWithHash", "5551234#", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipLineTest, EventsOfAnEarlierCallAreIgnored) {
    uint32_t old = place("5551234");
    hangUp();
    requests_.clear();
    carryMs(100);
    ASSERT_NE(line_.call(), old);
    line_.ringing(old, true);
    line_.answered(old, true);
    line_.incoming(old, voice(20).data(), SipLine::kFrame);
    line_.remoteKey(old, '5', false);
    EXPECT_EQ(runsOf(carryMs(500)), "450:500") << "dial tone goes on";
    EXPECT_FALSE(line_.reversed());

    send(dialling("777"));
    carryMs(2600);
    ASSERT_EQ(requests_.size(), 1u);
    const uint32_t call = requests_[0].call;
    line_.failed(old, SipResponse::Line::Busy, "486 Busy Here");
    line_.answered(old, false);
    EXPECT_EQ(runsOf(carryMs(500)), "-:500");
    EXPECT_FALSE(line_.reversed());
    EXPECT_EQ(line_.response(), "");

    line_.answered(call, false);
    line_.farEndHungUp(old, "");
    EXPECT_TRUE(line_.reversed());
    uint8_t frame[SipLine::kFrame];
    carryMs(200);
    EXPECT_FALSE(line_.outgoingFrame(old, frame));
    EXPECT_TRUE(line_.outgoingFrame(call, frame));
}

struct CardKeys {
    const char* name;
    bool remoteTakesKeyEvents;
    const char* keys;
    size_t keyMs;
    const char* inBand;   // keys a receiver finds in what is sent
    const char* asEvents; // keys taken out to go as telephone events
};

void PrintTo(const CardKeys& c, std::ostream* os) {
    *os << c.name;
}

class SipLineCardKeys : public SipLineTest, public ::testing::WithParamInterface<CardKeys> {};

TEST_P(SipLineCardKeys, GoInBandOrAsEvents) {
    const CardKeys& c = GetParam();
    uint32_t call = connect(c.remoteTakesKeyEvents);
    Audio sent(200 * kMs, kSilence);
    sent += dialling(c.keys, c.keyMs);
    sent += Audio(500 * kMs, kSilence);
    Audio out = sendConnected(call, sent);
    EXPECT_EQ(keysIn(out), c.inBand);
    std::string events;
    while (char key = line_.takeKeyToSend(call))
        events += key;
    EXPECT_EQ(events, c.asEvents);
}

INSTANTIATE_TEST_SUITE_P(Cases, SipLineCardKeys,
                         ::testing::Values(CardKeys{"InBand", false, "5", 70, "5", ""},
                                           CardKeys{"AsEvent", true, "5", 70, "", "5"},
                                           CardKeys{"SeveralAsEvents", true, "1#9", 70, "", "1#9"},
                                           CardKeys{"ShortKeysAsEvents", true, "28", 50, "", "28"},
                                           CardKeys{"SlowKeysAsEvents", true, "28", 100, "", "28"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipLineTest, CardKeyRightAtTheAnswerIsTakenOut) {
    uint32_t call = connect(true);
    Audio sent = dialling("3");
    sent += Audio(500 * kMs, kSilence);
    Audio out = sendConnected(call, sent);
    EXPECT_EQ(keysIn(out), "");
    EXPECT_EQ(line_.takeKeyToSend(call), '3');
}

TEST_F(SipLineTest, OutgoingAudioWaitsForTheLookAheadAndLeavesUnchanged) {
    uint32_t call = place("5551234");
    line_.ringing(call, false);
    uint8_t frame[SipLine::kFrame];
    carryMs(1000, voice(1000));
    EXPECT_FALSE(line_.outgoingFrame(call, frame)) << "nothing is sent before the answer";
    line_.answered(call, true);
    const Audio sent = voice(200);
    send(Audio(sent.begin(), sent.begin() + SipLine::kLookAhead + SipLine::kFrame - 1));
    EXPECT_FALSE(line_.outgoingFrame(call, frame));
    send(Audio(sent.begin() + SipLine::kLookAhead + SipLine::kFrame - 1,
               sent.begin() + SipLine::kLookAhead + SipLine::kFrame));
    ASSERT_TRUE(line_.outgoingFrame(call, frame));
    EXPECT_EQ(Audio(frame, frame + SipLine::kFrame),
              Audio(sent.begin(), sent.begin() + SipLine::kFrame));
    EXPECT_FALSE(line_.outgoingFrame(call, frame));
}

} // namespace
