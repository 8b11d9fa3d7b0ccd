#pragma once
// A GSM modem behind a pseudo-terminal, for tests: it answers the AT
// commands of a modem in PDU mode, records what it is sent and fails on
// request at a chosen step.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace smsmodem {

class ModemSimulator {
public:
    enum class Failure { Cms, Error, Silent, Hangup };
    struct FailAt {
        std::string step; // AT, ATE0, CGMI, CGMM, CMGF, CSCA, CMGS or PDU
        Failure failure;
        int occurrence; // 1 = the first time the step comes
    };
    struct Options {
        std::string maker = "SIMCOM_Ltd";
        std::string model = "SIMCOM_SIM800";
        std::string pduFile;
        std::string commandFile;
        bool echo = false;
        std::vector<FailAt> failures;
    };

    explicit ModemSimulator(Options options) : options_(std::move(options)) {}
    ~ModemSimulator();
    ModemSimulator(const ModemSimulator&) = delete;
    ModemSimulator& operator=(const ModemSimulator&) = delete;

    // Opens the pseudo-terminal; returns its slave path, or "" on failure.
    std::string open();
    // Serves until told to hang up, or until the terminal fails.
    int run();

private:
    void answer(const std::string& text);
    void record(const std::string& file, const std::string& line);
    // True when the step is to fail now; the failure has then been acted on.
    bool failHere(const std::string& step);
    void command(const std::string& line);
    void pdu(const std::string& hex);

    Options options_;
    int master_ = -1;
    int keepSlave_ = -1;
    bool hungUp_ = false;
    bool pduMode_ = false;
    bool awaitingPdu_ = false;
    int expectedOctets_ = 0;
    int nextReference_ = 1;
    std::string input_;
    std::map<std::string, int> seen_;
};

} // namespace smsmodem
