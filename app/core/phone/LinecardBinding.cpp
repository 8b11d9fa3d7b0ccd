/*
 * Forwards each port call unchanged to the card library's global function of the same name, so
 * every return code is the library's own. Only the two call-record queries do more: each copies a
 * name or a response into a stack buffer and turns it into a QString.
 */
#include "LinecardBinding.h"

#include <linecard/Linecard.h>

int LinecardBinding::LoadDRV() {
    return ::LoadDRV();
}
int LinecardBinding::CheckValidCh() {
    return ::CheckValidCh();
}
int LinecardBinding::EnableCard(int channels, int bufferBytes) {
    return ::EnableCard(channels, bufferBytes);
}
int LinecardBinding::StartSigCheck(int ch) {
    return ::StartSigCheck(ch);
}
int LinecardBinding::InitDtmfBuf(int ch) {
    return ::InitDtmfBuf(ch);
}
int LinecardBinding::CheckChType(int ch) {
    return ::CheckChType(ch);
}
int LinecardBinding::NewReadPass(int card) {
    return ::NewReadPass(card);
}
int LinecardBinding::OffHook(int ch) {
    return ::OffHook(ch);
}
int LinecardBinding::HangUp(int ch) {
    return ::HangUp(ch);
}
int LinecardBinding::StartTimer(int ch, int timer) {
    return ::StartTimer(ch, timer);
}
int LinecardBinding::ElapseTime(int ch, int timer) {
    return ::ElapseTime(ch, timer);
}
int LinecardBinding::CheckPolarity(int ch) {
    return ::CheckPolarity(ch);
}
int LinecardBinding::GetDtmfCode(int ch) {
    return ::GetDtmfCode(ch);
}
int LinecardBinding::DisableCard() {
    return ::DisableCard();
}
int LinecardBinding::FreeDRV() {
    return ::FreeDRV();
}
int LinecardBinding::PUSH_PLAY() {
    return ::PUSH_PLAY();
}
int LinecardBinding::FeedSigFunc() {
    return ::FeedSigFunc();
}

QString LinecardBinding::callRecording(int ch) {
    char name[1024];
    // The buffer's size is passed with it; a returned length of zero or less gives an empty
    // string, and a positive one is decoded as local 8-bit text, the usual encoding of file names.
    const int32_t length = ::ForLog_CallRecording(ch, name, sizeof name);
    return length > 0 ? QString::fromLocal8Bit(name, length) : QString();
}

QString LinecardBinding::callResponse(int ch) {
    // A SIP status line with its reason phrase stays well under this.
    char text[256];
    const int32_t length = ::ForLog_CallResponse(ch, text, sizeof text);
    // Decoded as UTF-8, unlike the recording's name, so a reason phrase keeps any non-ASCII
    // characters.
    return length > 0 ? QString::fromUtf8(text, length) : QString();
}
