#pragma once

class LinecardPort;
class SaylinePort;
class TonecheckPort;

// The voice card, its call progress and its speech that the telephone
// windows work: the card libraries beside the program, unless a test has
// put its own exchange in their place.
class VoiceCard {
public:
    struct Ports {
        LinecardPort* card;
        TonecheckPort* tone;
        SaylinePort* speech;
    };
    static Ports ports();
    // Not owned; nullptr restores the libraries.
    static void setPorts(const Ports* ports);
};
