/*
 * Starts the program under test as a child process, either for one whole run with its output
 * captured in files, or with pipes for a line by line conversation. Both ways prepare the
 * arguments and environment before fork, redirect the standard streams in the child and then exec;
 * a failure to redirect or to start ends the child with status 127. In a conversation, text
 * already read but not yet returned waits in `pending_`, and `wait` or the destructor collects the
 * child.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace apptest {

namespace {

// Long enough for any run on a slow, loaded machine; only a program that hangs reaches it.
constexpr int kHangGuardMilliseconds = 300'000;

// The program's arguments and environment as exec wants them, made before fork:
// the child may only call what is safe between fork and exec.
class PreparedCommand {
 public:
  // Keeps a reference to `spec`, which must outlive this object. The arguments are copied because
  // exec takes pointers to writable characters.
  explicit PreparedCommand(const ProcessSpec& spec) : spec_(spec), arguments_(spec.arguments) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
      std::string text = *entry;
      auto equals = text.find('=');
      // Splits at the first equals sign, so "A=b=c" gives A the value "b=c".
      if (equals != std::string::npos) {
        variables[text.substr(0, equals)] = text.substr(equals + 1);
      }
    }
    // Applied after the inherited variables, so the spec wins and a nullopt removes a variable.
    for (const auto& [name, value] : spec.environment) {
      if (value) {
        variables[name] = *value;
      } else {
        variables.erase(name);
      }
    }
    for (const auto& [name, value] : variables) {
      environment_.push_back(name + "=" + value);
    }
    // Pointers are taken only once both string vectors are complete, since growing a vector could
    // move its strings and leave the pointers dangling.
    for (auto& argument : arguments_) {
      argv_.push_back(argument.data());
    }
    argv_.push_back(nullptr);
    for (auto& variable : environment_) {
      envp_.push_back(variable.data());
    }
    envp_.push_back(nullptr);
  }

  // In the child: replaces it with the program, or ends it with status 127.
  [[noreturn]] void execute() const {
    if (!spec_.workDir.empty() && ::chdir(spec_.workDir.c_str()) != 0) {
      ::_exit(127);
    }
    ::execve(argv_[0], argv_.data(), envp_.data());
    ::_exit(127);
  }

 private:
  const ProcessSpec& spec_;
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Called only in the child. O_CLOEXEC closes the extra descriptor at exec, while the copy made by
// dup2 does not inherit the flag and stays open.
void redirect(const std::filesystem::path& file, int flags, int target) {
  int fd = ::open(file.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0 || ::dup2(fd, target) < 0) {
    ::_exit(127);
  }
}

// Gives -1 when a signal ended the child. Waiting also reaps it, so a pid may be passed here only
// once.
int exitCodeOf(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Files instead of pipes mean that the child cannot block on a full pipe while the parent waits
// for it to end.
ProcessResult runProcess(const ProcessSpec& spec, const std::string& input,
                         const std::filesystem::path& scratch) {
  auto inFile = scratch / "stdin.txt";
  auto outFile = scratch / "stdout.txt";
  auto errFile = scratch / "stderr.txt";
  std::ofstream(inFile, std::ios::binary) << input;
  PreparedCommand command(spec);
  pid_t pid = ::fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    redirect(inFile, O_RDONLY, STDIN_FILENO);
    redirect(outFile, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    redirect(errFile, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    command.execute();
  }
  ProcessResult result;
  result.exitCode = exitCodeOf(pid);
  result.out = readWhole(outFile);
  result.err = readWhole(errFile);
  return result;
}

InteractiveProcess::InteractiveProcess(const ProcessSpec& spec,
                                       const std::filesystem::path& errFile) {
  int toChild[2];
  int fromChild[2];
  // Without O_CLOEXEC the program would inherit the writing end of its own input and never see
  // that input end.
  if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  PreparedCommand command(spec);
  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    redirect(errFile, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    command.execute();
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  // A child that dies early must fail the test, not kill it with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
}

InteractiveProcess::~InteractiveProcess() {
  closeInput();
  if (out_ >= 0) {
    ::close(out_);
  }
  // After `wait` the pid is -1 and this is skipped; kill with -1 would signal every process it may
  // reach.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    exitCodeOf(pid_);
  }
}

// Loops because a pipe may take only part of the text. A failed write returns silently, and the
// test notices when no answer comes.
void InteractiveProcess::writeLine(const std::string& line) {
  std::string text = line + "\n";
  std::size_t written = 0;
  while (in_ >= 0 && written < text.size()) {
    ssize_t count = ::write(in_, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return;
    }
    written += static_cast<std::size_t>(count);
  }
}

// One read may bring several lines: from "ok\nerr" it returns "ok" and keeps "err" for the next
// call. End of output, an error or the time limit gives nullopt.
std::optional<std::string> InteractiveProcess::readLine() {
  for (;;) {
    if (auto newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    pollfd ready{out_, POLLIN, 0};
    if (::poll(&ready, 1, kHangGuardMilliseconds) <= 0) {
      return std::nullopt;
    }
    char buffer[4096];
    ssize_t count = ::read(out_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return std::nullopt;
    }
    pending_.append(buffer, static_cast<std::size_t>(count));
  }
}

void InteractiveProcess::closeInput() {
  if (in_ >= 0) {
    ::close(in_);
    in_ = -1;
  }
}

int InteractiveProcess::wait() {
  // Closing the input first lets a child that is still reading it come to an end; otherwise both
  // sides could wait for each other.
  closeInput();
  int code = exitCodeOf(pid_);
  pid_ = -1;
  return code;
}

}  // namespace apptest
