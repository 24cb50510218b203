#include "engine/settings.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/file_text.hpp"
#include "engine/log.hpp"

namespace engine {
namespace {

using Values = std::map<std::string, int, std::less<>>;

// "<action> <path>: <reason>" for the failure just reported through errno.
std::string systemError(const char* action, const std::filesystem::path& path) {
  const int error = errno;
  return std::string(action) + " " + path.string() + ": " + std::strerror(error);
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The file's bytes, or nullopt: with `error` set if the file exists but cannot be read or is
// larger than any store, with `error` left empty if there is no such file.
std::optional<std::string> readFile(const std::filesystem::path& file, std::string& error) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    // A folder on the way that is missing, or that is a file, means there is no store yet.
    if (errno != ENOENT && errno != ENOTDIR) {
      error = systemError("cannot read", file);
    }
    return std::nullopt;
  }
  std::string contents;
  switch (readAtMost(fd.get(), SettingsStore::kMaxFileBytes, contents)) {
    case ReadOutcome::Whole:
      return contents;
    case ReadOutcome::TooLarge:
      // Reading stops at the limit, so a huge damaged file costs neither time nor memory.
      error = "it is larger than " + byteSizeText(SettingsStore::kMaxFileBytes);
      return std::nullopt;
    case ReadOutcome::Failed:
      break;
  }
  error = systemError("cannot read", file);
  return std::nullopt;
}

// Creates the temporary file for a write. It is created new, never opened through a link, so that
// whatever lies at its name (a link planted there, a file left by a crash) is never written
// through; such a leftover is removed and the creation tried once more.
int createTemporary(const std::filesystem::path& temporary) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temporary.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) {
    fd = ::open(temporary.c_str(), kFlags, 0644);
  }
  return fd;
}

// The first of "<file>.damaged", "<file>.damaged.1", "<file>.damaged.2", ... that does not exist,
// so that every damaged store is kept for a look; the last name once all are taken.
std::filesystem::path freeDamagedName(const std::filesystem::path& file) {
  std::filesystem::path name = withSuffix(file, ".damaged");
  for (int copy = 1; copy < SettingsStore::kMaxDamagedCopies; ++copy) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec))) {
      return name;
    }
    name = withSuffix(file, (".damaged." + std::to_string(copy)).c_str());
  }
  return name;
}

bool isInt32(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()};
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
  }
  return false;
}

// Fills `values` from the file's text; returns what is wrong with it if it is not a store.
std::optional<std::string> parseStore(const std::string& text, Values& values) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    return "it is not valid JSON";
  }
  if (!json.is_object()) {
    return "it is not a JSON object";
  }
  for (const auto& [key, value] : json.items()) {
    if (!isInt32(value)) {
      return "the value of \"" + key + "\" is not a 32-bit integer";
    }
    values.emplace(key, value.get<int>());
  }
  return std::nullopt;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(fd, data, size);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

// Replaces `file` with `contents` so that the file always holds either the old or the new
// contents: write a temporary file beside it, make it durable, rename it over the file, and make
// the rename durable. Returns what went wrong, if anything.
std::optional<std::string> writeAtomically(const std::filesystem::path& file,
                                           const std::string& contents,
                                           const SettingsStore::WriteHook& hook) {
  const std::filesystem::path folder = folderOf(file);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    return "cannot create the folder " + folder.string() + ": " + ec.message();
  }

  const std::filesystem::path temporary = withSuffix(file, ".tmp");
  FileDescriptor fd(createTemporary(temporary));
  if (!fd.valid()) {
    return systemError("cannot create", temporary);
  }
  const auto failAndRemoveTemporary = [&temporary](const char* action) {
    std::string message = systemError(action, temporary);
    ::unlink(temporary.c_str());
    return message;
  };
  const std::size_t half = contents.size() / 2;
  if (!writeAll(fd.get(), contents.data(), half)) {
    return failAndRemoveTemporary("cannot write");
  }
  if (hook) {
    hook(temporary);
  }
  if (!writeAll(fd.get(), contents.data() + half, contents.size() - half)) {
    return failAndRemoveTemporary("cannot write");
  }
  if (::fsync(fd.get()) != 0) {
    return failAndRemoveTemporary("cannot flush");
  }
  if (!fd.close()) {
    return failAndRemoveTemporary("cannot close");
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    return failAndRemoveTemporary("cannot rename");
  }

  // Without this a power cut may undo the rename and bring back the old store. Some file systems
  // cannot flush a folder at all (EINVAL); the new store is in place there all the same.
  FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.valid() || (::fsync(folderFd.get()) != 0 && errno != EINVAL)) {
    return systemError("cannot flush the folder", folder);
  }
  return std::nullopt;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  load();
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
  const auto found = values_.find(key);
  return found == values_.end() ? fallback : found->second;
}

bool SettingsStore::hasKey(std::string_view key) const {
  return values_.contains(key);
}

void SettingsStore::setInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
  save();
}

void SettingsStore::deleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    values_.erase(found);
  }
  save();
}

void SettingsStore::load() {
  if (file_.empty()) {
    return;
  }
  // A temporary file is only ever left by a write that died; it is never the store.
  ::unlink(withSuffix(file_, ".tmp").c_str());
  std::string problem;
  const std::optional<std::string> text = readFile(file_, problem);
  if (text) {
    if (std::optional<std::string> damage = parseStore(*text, values_)) {
      problem = *damage;
    }
  }
  if (problem.empty()) {
    return;
  }

  values_.clear();
  const std::filesystem::path aside = freeDamagedName(file_);
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    Log::warning("settings file " + file_.string() + " is damaged (" + problem +
                 ") and could not be moved to " + aside.string() + " (" + ec.message() +
                 "); starting with default settings");
  } else {
    Log::warning("settings file " + file_.string() + " is damaged (" + problem + "); moved it to " +
                 aside.string() + " and starting with default settings");
  }
}

void SettingsStore::save() const {
  if (file_.empty()) {
    return;
  }
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    json[key] = value;
  }
  std::optional<std::string> failure;
  std::string contents;
  try {
    contents = json.dump(2) + "\n";
  } catch (const nlohmann::json::exception& error) {
    failure = std::string("a key is not valid UTF-8: ") + error.what();
  }
  if (!failure) {
    failure = writeAtomically(file_, contents, writeHook_);
  }
  if (failure) {
    Log::error("could not save settings to " + file_.string() + " (" + *failure +
               "); the change is kept until the game quits");
  }
}

std::filesystem::path defaultDataDirectory() {
  if (std::string dir = environment("TIDYHOUSE_DATA_DIR"); !dir.empty()) {
    return dir;
  }
  // Relative XDG paths are invalid by the XDG rules and are ignored.
  if (std::filesystem::path xdg = environment("XDG_DATA_HOME"); xdg.is_absolute()) {
    return xdg / "tidyhouse";
  }
  std::filesystem::path home = environment("HOME");
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
      home = user->pw_dir;
    }
  }
  return home / ".local" / "share" / "tidyhouse";
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& file,
                                               const std::string& contents) {
  return writeAtomically(file, contents, {});
}

}  // namespace engine
