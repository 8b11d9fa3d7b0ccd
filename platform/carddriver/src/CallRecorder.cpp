/*
 * Records one call at a time as two-channel A-law audio and appends a one-line summary of each
 * call to a log. start clears the previous call and notes the number and seize time. add appends
 * one sample from each direction, and markKey collects key presses with their times. finish writes
 * the audio to a WAV file named by sequence and number, then appends the log line. Times are
 * printed in UTC with milliseconds, or as "-" for a time left at zero.
 */
#include "carddriver/CallRecorder.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace carddriver {
namespace {

// Zero stands for a time never reached, such as an answer that never came. The millisecond field
// is micros / 1000 % 1000, so 2,345,678 µs ends in ":02.345".
std::string timeText(int64_t micros) {
    if (micros == 0)
        return "-";
    std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(micros / 1000 % 1000));
    return text;
}

// Writes the low 16 bits least significant byte first, the byte order RIFF files use; put32 builds
// on it, low half first.
void put16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace

// Starting clears the keys and audio of any earlier call and sets the answer time back to zero.
void CallRecorder::start(const std::string& number, int64_t seizeMicros) {
    number_ = number;
    seizeMicros_ = seizeMicros;
    answerMicros_ = 0;
    keys_.clear();
    audio_.clear();
}

// Interleaves the two directions sample by sample, so channel one is towards the callee and
// channel two is from the callee.
void CallRecorder::add(uint8_t towardsCallee, uint8_t fromCallee) {
    audio_.push_back(towardsCallee);
    audio_.push_back(fromCallee);
}

void CallRecorder::markKey(char key, int64_t micros) {
    if (!keys_.empty())
        keys_ += ' ';
    keys_ += key;
    keys_ += '@';
    keys_ += timeText(micros);
}

bool CallRecorder::writeWav(const std::string& path, const std::vector<uint8_t>& interleaved,
                            uint16_t channels) {
    uint32_t dataBytes = static_cast<uint32_t>(interleaved.size());
    std::string header = "RIFF";
    // The RIFF size counts everything after its own eight bytes: 4 for WAVE, 26 for the fmt chunk
    // with its 18-byte body, 12 for fact and 8 for the data chunk header, 50 in all, plus the
    // audio.
    put32(header, 50 + dataBytes);
    header += "WAVEfmt ";
    put32(header, 18);
    put16(header, 6); // A-law
    put16(header, channels);
    put32(header, 8000);
    // With one byte per sample, bytes per second are 8000 times the channels and a frame is as
    // many bytes as there are channels; the extra-size field that follows is zero.
    put32(header, 8000u * channels);
    put16(header, channels);
    put16(header, 8);
    put16(header, 0);
    header += "fact";
    put32(header, 4);
    // The fact chunk holds the frame count: with two channels, 1600 bytes are 800 frames.
    put32(header, dataBytes / channels);
    header += "data";
    put32(header, dataBytes);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(interleaved.data()),
              static_cast<std::streamsize>(interleaved.size()));
    // Reports failure if the file could not be opened or either write failed.
    return static_cast<bool>(out);
}

std::string CallRecorder::fileName(const std::string& folder, int sequence,
                                   const std::string& number) {
    return folder + "/call-" + std::to_string(sequence) + "-" + (number.empty() ? "none" : number) +
           ".wav";
}

bool CallRecorder::finish(const std::string& folder, int64_t hangUpMicros, int sequence) {
    // An empty number is logged as none, matching the name that fileName gives the file.
    const std::string number = number_.empty() ? "none" : number_;
    const std::string wav = fileName(folder, sequence, number_);
    bool ok = writeWav(wav, audio_, 2);
    // The log is opened for appending, so it gathers one line per finished call and keeps earlier
    // lines.
    std::ofstream log(folder + "/calls.log", std::ios::app);
    log << "number=" << number << " seize=" << timeText(seizeMicros_)
        << " answer=" << timeText(answerMicros_) << " keys=" << (keys_.empty() ? "-" : keys_)
        << " hangup=" << timeText(hangUpMicros) << " file=" << wav << "\n";
    audio_.clear();
    // Succeeds only when both the WAV file and the log line were written.
    return ok && static_cast<bool>(log);
}

} // namespace carddriver
