#pragma once
// Runs a program for a test: an argument list handed to the system as it is (no shell, so
// no quoting and no word splitting), standard input from /dev/null, and a wait for its end.
#include <sys/types.h>

#include <string>
#include <vector>

namespace vs::loopback {

// Starts the program with standard output and standard error on the given descriptors
// (-1: /dev/null; standard error is kept when VS_TEST_SERVER_LOG is set); its process id, or
// -1. The caller waits for it.
pid_t startProgram(const std::vector<std::string>& argv, int stdoutFd = -1, int stderrFd = -1);

struct ProgramOutput {
  int status = -1;  // the exit status; -1 when it did not start or was killed
  std::string out, err;
};

// Captures standard output and standard error.
ProgramOutput runProgramCapturing(const std::vector<std::string>& argv);

// Discards the output (standard error is kept when VS_TEST_SERVER_LOG is set); the exit
// status, or -1.
int runProgram(const std::vector<std::string>& argv);

}  // namespace vs::loopback
