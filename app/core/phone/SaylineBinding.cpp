/*
 * Forwards each speech port call to the speech library function of the same name and returns its
 * result unchanged. Only starting a text does any work of its own: it converts the text to GBK
 * bytes first.
 */
#include "SaylineBinding.h"

#include "GbkCodec.h"

#include <sayline/Sayline.h>

int SaylineBinding::Sayline_Init() {
    return ::Sayline_Init();
}
int SaylineBinding::Sayline_GetTotalTTSChannel() {
    return ::Sayline_GetTotalTTSChannel();
}
int SaylineBinding::Sayline_AddTTSToChannel(int ch) {
    return ::Sayline_AddTTSToChannel(ch);
}

int SaylineBinding::Sayline_StartPlayText(int ch, const QString& text, int isFile, int ignored,
                                          int speed, int volume, int param) {
    // constData points into gbk, so the array must stay alive until the library call returns; it
    // is destroyed only when this method ends.
    const QByteArray gbk = GbkCodec::fromUnicode(text);
    return ::Sayline_StartPlayText(ch, gbk.constData(), isFile, ignored, speed, volume, param);
}

int SaylineBinding::Sayline_CheckPlayTextEnd(int ch) {
    return ::Sayline_CheckPlayTextEnd(ch);
}
int SaylineBinding::Sayline_StopPlayText(int ch) {
    return ::Sayline_StopPlayText(ch);
}
int SaylineBinding::Sayline_DelTTSFromChannel(int ch) {
    return ::Sayline_DelTTSFromChannel(ch);
}
int SaylineBinding::Sayline_Release() {
    return ::Sayline_Release();
}
