#pragma once
// sms-modem-sim started for one test: its pseudo-terminal path, the files it
// records into and a clean stop at the end.
#include <string>
#include <sys/types.h>
#include <vector>

namespace smsmodem::test {

class SimulatedModem {
public:
    // `arguments` are passed after the recording options.
    explicit SimulatedModem(const std::vector<std::string>& arguments = {});
    ~SimulatedModem();
    SimulatedModem(const SimulatedModem&) = delete;
    SimulatedModem& operator=(const SimulatedModem&) = delete;

    const std::string& device() const { return device_; }
    std::vector<std::string> pdus() const;
    std::vector<std::string> commands() const;

private:
    std::string folder_;
    std::string device_;
    pid_t pid_ = -1;
};

} // namespace smsmodem::test
