#pragma once

#include "SaylinePort.h"

// The speech port over the speech library, libsayline.so, which takes its
// texts as GBK bytes.
class SaylineBinding : public SaylinePort {
public:
    int Sayline_Init() override;
    int Sayline_GetTotalTTSChannel() override;
    int Sayline_AddTTSToChannel(int ch) override;
    int Sayline_StartPlayText(int ch, const QString& text, int isFile, int ignored, int speed,
                              int volume, int param) override;
    int Sayline_CheckPlayTextEnd(int ch) override;
    int Sayline_StopPlayText(int ch) override;
    int Sayline_DelTTSFromChannel(int ch) override;
    int Sayline_Release() override;
};
