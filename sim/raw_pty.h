// A pseudo-terminal pair for a simulated serial peer.
#pragma once

#include <string>

namespace sim {

// Opens a pseudo-terminal master (close-on-exec, no controlling terminal) and
// sets the pair raw from the start, so that nothing the program sends before
// it sets up its line is echoed back or edited. Answers the master's
// descriptor and sets `path` to the terminal the program opens; -1 (path
// untouched) when the system has no pseudo-terminal to give.
int open_raw_pty(std::string& path);

}  // namespace sim
