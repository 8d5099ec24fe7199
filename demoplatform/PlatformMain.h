#pragma once

namespace demo {

// corvane-platform [--data DIR] [--seed FILE] [--listen ADDR] [--port N]
// corvane-platform ctl [--data DIR] <command> [options]
int platformMain(int argc, char *argv[]);

} // namespace demo
