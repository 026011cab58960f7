// Where the battery gauge reads the power state: the machine's power-supply
// folder (/sys/class/power_supply) by default; tests and headless runs put a
// scripted source in its place.
#pragma once

#include <memory>
#include <string>

struct PowerStatus {
    static constexpr int kUnknownLevel = 255;
    int level = kUnknownLevel;  // percent 0..100, kUnknownLevel when the system cannot tell
    bool charging = false;
    bool plugged = false;
    bool present = false;  // a battery is there at all
};

class PowerSource {
public:
    virtual ~PowerSource() = default;
    virtual PowerStatus Read() = 0;
};

// Reads the "Battery" and "Mains" supplies below `root`: "capacity", "status"
// ("Charging") and "present" of the first battery, "online" of any mains supply.
// Without a battery the level is unknown and present is false.
class SysfsPowerSource : public PowerSource {
public:
    explicit SysfsPowerSource(std::string root = "/sys/class/power_supply") : root_(std::move(root)) {}
    PowerStatus Read() override;

private:
    std::string root_;
};

// A fixed reading that a test or a headless run changes at will.
class ScriptedPowerSource : public PowerSource {
public:
    PowerStatus status;
    int reads = 0;
    PowerStatus Read() override {
        ++reads;
        return status;
    }
};

// Installs a source (null restores the power-supply folder); returns the one in use before.
std::shared_ptr<PowerSource> set_power_source(std::shared_ptr<PowerSource> source);
PowerSource& power_source();
