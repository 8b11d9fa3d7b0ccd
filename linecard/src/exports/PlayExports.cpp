// Play exports and the speech-card queries.
#include "../FilePlayback.h"
#include "../LibraryState.h"
#include "../Playback.h"
#include "ExportChecks.h"
#include "carddriver/CardDevices.h"
#include "carddriver/ClockService.h"
#include "carddriver/SoftCard.h"
#include "linecard/Linecard.h"

#include <cstring>

using linecard::channelOf;
using linecard::DriverRequest;
using linecard::LibraryState;
using linecard::Playback;
namespace fn = linecard::fn;

namespace {
// Each export builds a new Playback over the one shared LibraryState instance.
Playback playback() {
    return Playback(LibraryState::instance());
}
linecard::FilePlayback files() {
    return linecard::FilePlayback(LibraryState::instance());
}

// Shared by StartPlay and ForTTS_StartPlay, which differ only in the speech flag.
int startPlay(int32_t ch, const void* address, uint32_t offset, uint32_t length, bool speech) {
    if (!LibraryState::validChannel(ch))
        return LC_BAD_ARGUMENT;
    // offset is added only to a non-null address; a null address is passed on as null and the
    // offset is ignored.
    const uint8_t* start = address ? static_cast<const uint8_t*>(address) + offset : nullptr;
    return playback().startPlay(channelOf(ch), start, length, speech);
}

// What the card tells of a line's call, zero-terminated into the caller's
// buffer; a text that does not fit is refused rather than cut, since a cut
// file name or answer would read as a different one.
int32_t copyCallText(int32_t ch, char* out, int32_t size,
                     std::string (carddriver::SoftCard::*text)(uint16_t) const) {
    // The card is asked only after the channel and buffer checks pass, so a refused call writes
    // nothing.
    if (!LibraryState::validChannel(ch) || out == nullptr || size <= 0)
        return LC_BAD_ARGUMENT;
    const auto card = carddriver::CardDevices::softCard();
    // With no software card the text is empty, so the result is 0 and only the terminator is
    // written.
    const std::string value = card ? ((*card).*text)(channelOf(ch)) : std::string();
    // There must be room for the terminator: a 13-byte answer needs a size of 14 or more.
    if (value.size() + 1 > static_cast<size_t>(size))
        return LC_BAD_ARGUMENT;
    std::memcpy(out, value.c_str(), value.size() + 1);
    // Returns the length without the terminator, counted in bytes rather than characters for UTF-8
    // text.
    return static_cast<int32_t>(value.size());
}

bool isSpeechCard() {
    DriverRequest query{linecard::requestCode(fn::SpeechCapability), 0, 0, 0, 0, 0};
    // A failed request, or any Value other than kSpeechMarker, means no speech card.
    return LibraryState::instance().request(query) && query.Value == linecard::kSpeechMarker;
}
} // namespace

extern "C" {

int32_t StartPlay(int32_t ch, const void* address, uint32_t offset, uint32_t length) {
    return startPlay(ch, address, offset, length, false);
}

int32_t ForTTS_StartPlay(int32_t ch, const void* address, uint32_t offset, uint32_t length) {
    return startPlay(ch, address, offset, length, true);
}

int32_t StopPlay(int32_t ch) {
    LC_CHECK_CHANNEL(ch);
    return playback().stopPlay(channelOf(ch));
}

int32_t CheckPlayEnd(int32_t ch) {
    LC_CHECK_CHANNEL(ch);
    return playback().checkPlayEnd(channelOf(ch));
}

int32_t ReadStatus(int32_t ch, void* area) {
    LC_CHECK_CHANNEL(ch);
    if (!area)
        return LC_BAD_ARGUMENT;
    DriverRequest read{linecard::requestCode(fn::ReadStatus), channelOf(ch), 0, 0, 0, 0};
    // Returns 1 when the request succeeded, reading kChannelStatusBytes into area, and 0 when it
    // failed.
    return LibraryState::instance().request(read, area, linecard::kChannelStatusBytes) ? 1 : 0;
}

int32_t PUSH_PLAY(void) {
    // Always returns 0, whatever the pump did.
    playback().pump();
    return 0;
}

int32_t StartPlayMem(int32_t ch) {
    LC_CHECK_CHANNEL(ch);
    return playback().startPlayMem(channelOf(ch));
}

int32_t SendToBuff(int32_t ch, const void* data, uint32_t length) {
    LC_CHECK_CHANNEL(ch);
    return playback().sendToBuff(channelOf(ch), static_cast<const uint8_t*>(data), length);
}

int32_t StartPlayFile(int32_t ch, const char* fileName, uint32_t offset) {
    LC_CHECK_CHANNEL(ch);
    if (!fileName)
        return LC_BAD_ARGUMENT;
    return files().startPlayFile(channelOf(ch), fileName, offset);
}

int32_t StopPlayFile(int32_t ch) {
    LC_CHECK_CHANNEL(ch);
    return files().stopPlayFile(channelOf(ch));
}

int32_t GetPlayFileOffset(int32_t ch) {
    LC_CHECK_CHANNEL(ch);
    return static_cast<int32_t>(files().playFileOffset(channelOf(ch)));
}

int32_t StartRecordFile(int32_t ch, const char* fileName, uint32_t length) {
    // Same as StartRecordFile_Ex with share 0.
    return StartRecordFile_Ex(ch, fileName, length, 0);
}

int32_t StartRecordFile_Ex(int32_t ch, const char* fileName, uint32_t length, int32_t share) {
    LC_CHECK_CHANNEL(ch);
    if (!fileName)
        return LC_BAD_ARGUMENT;
    // Files here are always open to other readers; `share` changes nothing.
    (void)share;
    return files().startRecordFile(channelOf(ch), fileName, length);
}

int32_t CheckRecordEnd(int32_t ch) {
    LC_CHECK_CHANNEL(ch);
    return files().checkRecordEnd(channelOf(ch));
}

int32_t StopRecordFile(int32_t ch) {
    LC_CHECK_CHANNEL(ch);
    return files().stopRecordFile(channelOf(ch));
}

int32_t ForTTS_GetTTSChnlNum(void) {
    if (!isSpeechCard())
        return 0;
    // The same query with 1 in its third field; the channel count comes back in Param1, and the
    // marker is checked again on this reply.
    DriverRequest count{linecard::requestCode(fn::SpeechCapability), 0, 1, 0, 0, 0};
    if (!LibraryState::instance().request(count) || count.Value != linecard::kSpeechMarker)
        return 0;
    return static_cast<int32_t>(count.Param1);
}

int32_t ForTTS_IsTTSCard(void) {
    return isSpeechCard() ? 1 : 0;
}

int32_t IsNowSupportTTS(void) {
    return isSpeechCard() ? 1 : 0;
}

int32_t ForTTS_GetVar(int16_t* enabled, int32_t* other) {
    // Either pointer may be null and is then skipped; other is always set to 0.
    if (enabled)
        *enabled = LibraryState::instance().enabled ? 1 : 0;
    if (other)
        *other = 0;
    return 0;
}

int32_t ForLog_CallRecording(int32_t ch, char* name, int32_t size) {
    return copyCallText(ch, name, size, &carddriver::SoftCard::callRecording);
}

int32_t ForLog_CallResponse(int32_t ch, char* text, int32_t size) {
    return copyCallText(ch, text, size, &carddriver::SoftCard::callResponse);
}

int32_t ForTTS_HoldLineClock(int32_t hold) {
    // 0 releases the line clock and returns 0; any other value returns 1 only if the hold
    // succeeded.
    if (hold == 0) {
        carddriver::ClockService::release();
        return 0;
    }
    return carddriver::ClockService::hold() ? 1 : 0;
}

} // extern "C"
