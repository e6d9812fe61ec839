#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ICommand.h"

// A first-in first-out queue of executed commands: Undo takes back the
// command that has been queued longest (the oldest), not the latest.
class CommandProcessor {
public:
    // `maxCount` only sizes the initial storage; the queue has no limit.
    explicit CommandProcessor(int32_t maxCount);

    // Queues `command`, then executes it. A null command is ignored.
    void Process(std::shared_ptr<ICommand> command);
    // Removes the oldest queued command and calls its Undo; nothing when the
    // queue is empty.
    void Undo();

    size_t Count() const { return commands.size() - head; }

private:
    // commands[head..] is the queue; the taken front is reclaimed lazily.
    std::vector<std::shared_ptr<ICommand>> commands;
    size_t head = 0;
};
