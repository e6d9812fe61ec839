#pragma once

#include <cstdint>

// A start-up step. Bootstrap runs every active installer once, by ascending
// Order (equal orders in scene order), before the game starts.
class IInstaller {
public:
    virtual ~IInstaller() = default;

    virtual int32_t Order() const = 0;
    virtual void Process() = 0;
};
