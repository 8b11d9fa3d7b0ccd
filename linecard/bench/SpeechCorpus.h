#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Synthetic speech as the card carries it, for the DTMF talk-off figure:
// espeak-ng's Mandarin and English voices (several speakers, pitches and
// rates) taken to 8000 Hz, band-limited to 300-3400 Hz, brought to an active
// speech level of -16 dBm0 and A-law coded.
class SpeechCorpus {
public:
    // The A-law samples of at least `minutes` of speech. Synthesis takes a
    // while, so the samples are kept in `cacheFile` and read back from there
    // when it holds enough.
    static std::vector<uint8_t> load(const std::string& cacheFile, int minutes);

private:
    static std::vector<int16_t> synthesise(int minutes);
};
