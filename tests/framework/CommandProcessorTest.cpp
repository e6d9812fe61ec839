/*
 * Exercises a command queue whose undo runs in first-in, first-out order. Recorded commands write
 * each execute and undo into a shared log, and the tests compare that log with the expected order.
 */
#include "framework/CommandProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Recorded : ICommand {
    Recorded(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Execute() override { log.push_back("do " + name); }
    void Undo() override { log.push_back("undo " + name); }
    std::string name;
    // Held by reference, so the log must outlive the commands; the tests declare it before the
    // processor for that reason.
    std::vector<std::string>& log;
};

TEST(CommandProcessor, UndoTakesBackTheOldestCommandFirst) {
    std::vector<std::string> log;
    CommandProcessor processor(1);  // only sizes the storage
    processor.Process(std::make_shared<Recorded>("A", log));
    processor.Process(std::make_shared<Recorded>("B", log));
    processor.Undo();
    processor.Process(std::make_shared<Recorded>("C", log));
    processor.Undo();
    processor.Undo();
    processor.Undo();  // empty: nothing
    processor.Process(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"do A", "do B", "undo A", "do C", "undo B", "undo C"}));
    EXPECT_EQ(processor.Count(), 0u);
}

TEST(CommandProcessor, LongQueueKeepsItsOrder) {
    std::vector<std::string> log;
    CommandProcessor processor(0);
    for (int i = 0; i < 40; ++i) {
        processor.Process(std::make_shared<Recorded>(std::to_string(i), log));
        // Undos mixed in with new commands take out 13 of the 40 (at i = 2, 5, ... 38), and the
        // loop below drains the other 27. The undo at i = 2 already takes back command 0.
        if (i % 3 == 2) processor.Undo();
    }
    while (processor.Count() > 0) processor.Undo();
    std::vector<std::string> undone;
    for (auto& line : log)
        if (line.rfind("undo ", 0) == 0) undone.push_back(line.substr(5));
    ASSERT_EQ(undone.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(undone[static_cast<size_t>(i)], std::to_string(i));
}

}  // namespace
