/*
 * Finds programs on the search path and runs one to its end, handing back what it wrote to
 * standard output. The path lookup and the argument vector are done before the fork, which leaves
 * the child only descriptors to rearrange and execv to call. The parent drains the pipe, then
 * collects the child; any ending other than exit status 0 discards the output.
 */
#include "platform/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

// execv wants a null-terminated vector of C strings; build it before fork, since the child of
// a process with other threads may only make async-signal-safe calls.
std::vector<char*> argvOf(std::vector<std::string>& arguments) {
  // The pointers lead into the strings of arguments, which must stay alive and unchanged until
  // execv; hence the caller's own copy.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  return argv;
}

void waitFor(pid_t child, int* status) {
  while (waitpid(child, status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::optional<std::filesystem::path> findProgram(const std::string& name) {
  if (name.empty()) {
    return std::nullopt;
  }
  if (name.find('/') != std::string::npos) {
    return access(name.c_str(), X_OK) == 0 ? std::optional<std::filesystem::path>(name)
                                           : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    auto colon = directories.find(':');
    // With /usr/bin::/bin this tries /usr/bin, skips the empty entry and ends with /bin.
    std::string_view directory = directories.substr(0, colon);
    if (!directory.empty()) {
      std::filesystem::path candidate = std::filesystem::path(directory) / name;
      if (access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) {
      return std::nullopt;
    }
    directories.remove_prefix(colon + 1);
  }
}

std::optional<std::string> runForOutput(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    return std::nullopt;
  }
  auto program = findProgram(arguments[0]);
  if (!program) {
    return std::nullopt;
  }
  std::string programPath = program->string();
  std::vector<std::string> copy = arguments;
  std::vector<char*> argv = argvOf(copy);

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    // The copy made by dup2 does not close on exec, so the program keeps its standard output while
    // both original pipe ends go.
    dup2(pipeEnds[1], STDOUT_FILENO);
    int devNull = open("/dev/null", O_RDWR);
    if (devNull > STDERR_FILENO) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDERR_FILENO);
      close(devNull);
    }
    execv(programPath.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffers inherited from the
    // parent, and 127 makes the caller return nullopt.
    _exit(127);
  }
  // While the parent held this write end open, read would never report the end of the output.
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  while (true) {
    ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  // Waiting comes after reading, since a child stuck on a full pipe would never exit.
  waitFor(child, &status);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return output;
}

}  // namespace platform
