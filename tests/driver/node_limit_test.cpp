// "nodes N": every search stops at N nodes whatever its clock, for games at a fixed node count.
#include <sstream>
#include <string>

#include "support/engine_session.h"

namespace {

// The node count the statistics line gives for a search started by the commands.
std::string nodes_of_search(engine_session::Session& engine, const std::string& commands) {
    std::istringstream lines(commands);
    for (std::string l; std::getline(lines, l);) engine.send(l);
    const std::string line = engine.wait_for_prefix("nodes = ");
    engine.wait_for_prefix("move ");
    return line.substr(0, line.find(' ', 8));
}

TEST(NodeLimit, EverySearchStopsAtTheNodeCount) {
    engine_session::Session engine("");
    engine.send("xboard");
    EXPECT_EQ(nodes_of_search(engine, "nodes 3000\nst 100\ngo"), "nodes = 3000");
    EXPECT_EQ(nodes_of_search(engine, "new\nnodes 2000\ngo"), "nodes = 2000");
    // Refused values keep the limit; 0 takes it away.
    EXPECT_EQ(nodes_of_search(engine, "new\nnodes x\nnodes -1\ngo"), "nodes = 2000");
    EXPECT_NE(nodes_of_search(engine, "new\nnodes 0\nsd 4\ngo"), "nodes = 2000");
    engine.send("quit");
}

}  // namespace
