#pragma once

#include <QString>

// Text to speech on card channels, under the speech library's own names.
class SaylinePort {
public:
    virtual ~SaylinePort() = default;

    // Sayline_CheckPlayTextEnd when the speech has finished or nothing plays.
    static constexpr int kFinished = 3;

    virtual int Sayline_Init() = 0;
    // How many speech channels there are.
    virtual int Sayline_GetTotalTTSChannel() = 0;
    virtual int Sayline_AddTTSToChannel(int ch) = 0;
    virtual int Sayline_StartPlayText(int ch, const QString& text, int isFile, int ignored,
                                      int speed, int volume, int param) = 0;
    virtual int Sayline_CheckPlayTextEnd(int ch) = 0;
    virtual int Sayline_StopPlayText(int ch) = 0;
    virtual int Sayline_DelTTSFromChannel(int ch) = 0;
    virtual int Sayline_Release() = 0;
};
