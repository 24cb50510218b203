#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// How to start a program: its arguments (the program first), changes to the
// environment it inherits (a value of nullopt removes the variable), and the
// directory it starts in.
struct ProcessSpec {
  std::vector<std::string> arguments;
  std::map<std::string, std::optional<std::string>> environment;
  std::filesystem::path workDir;
};

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs the program to its end with `input` on its standard input. Its output
// goes through files in `scratch`, so a chatty program can never block on a full pipe.
ProcessResult runProcess(const ProcessSpec& spec, const std::string& input,
                         const std::filesystem::path& scratch);

// A program whose standard input and output the test talks through, line by line.
// Standard error goes to a file.
class InteractiveProcess {
 public:
  InteractiveProcess(const ProcessSpec& spec, const std::filesystem::path& errFile);
  ~InteractiveProcess();
  InteractiveProcess(const InteractiveProcess&) = delete;
  InteractiveProcess& operator=(const InteractiveProcess&) = delete;

  void writeLine(const std::string& line);
  // The next line of its output, without the newline; nullopt at its end. Gives up
  // after a long time without output, so a program that never answers fails the test
  // instead of hanging it.
  std::optional<std::string> readLine();
  void closeInput();
  // Waits for the exit and returns the exit code (-1 when it did not exit normally).
  int wait();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace apptest
