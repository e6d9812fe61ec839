/*
 * Runs commands as they arrive and undoes them oldest first, advancing a start index instead of
 * shifting the vector.
 */
#include "framework/CommandProcessor.h"

#include <utility>

CommandProcessor::CommandProcessor(int32_t maxCount) {
    if (maxCount > 0) commands.reserve(static_cast<size_t>(maxCount));
}

void CommandProcessor::Process(std::shared_ptr<ICommand> command) {
    if (!command) return;
    // Once taken slots make up half the vector they are erased: with 6 stored and head 3, three go
    // and head returns to 0.
    if (head > 0 && head * 2 >= commands.size()) {
        commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
    }
    commands.push_back(command);
    command->Execute();
}

void CommandProcessor::Undo() {
    if (head == commands.size()) return;
    std::shared_ptr<ICommand> oldest = std::move(commands[head]);
    ++head;
    if (head == commands.size()) {
        commands.clear();
        head = 0;
    }
    // Runs after the removal, so an Undo that uses this processor finds the queue consistent.
    oldest->Undo();
}
