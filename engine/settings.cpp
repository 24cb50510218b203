#include "engine/settings.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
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

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// What reading the store's file found.
struct FileReading {
  enum class Outcome { Missing, Read, Unreadable, Damaged } outcome = Outcome::Missing;
  std::string text;     // when Read
  std::string problem;  // when Unreadable or Damaged
};

FileReading readStoreFile(const std::filesystem::path& file) {
  FileReading reading;
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    // A folder on the way that is missing, or that is a file, means there is no store yet.
    return reading;
  }
  try {
    reading.text = readFileText(file, SettingsStore::kMaxFileBytes);
    reading.outcome = FileReading::Outcome::Read;
  } catch (const FileError& error) {
    const std::string what = error.what();
    reading.problem = what.substr(std::min(what.size(), file.string().size() + 2));
    // Only a file that was read and found too large is damaged; one that cannot be read at all
    // (no permission, a FIFO, a failing disk) may hold the player's settings intact.
    reading.outcome = reading.problem.starts_with("is larger than")
                          ? FileReading::Outcome::Damaged
                          : FileReading::Outcome::Unreadable;
  }
  return reading;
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

// Moves a damaged store aside, saying so.
void moveAside(const std::filesystem::path& file, const std::string& problem) {
  const std::filesystem::path aside = freeDamagedName(file);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::warning("settings file " + file.string() + " is damaged (" + problem +
                 ") and could not be moved to " + aside.string() + " (" + ec.message() +
                 "); starting with default settings");
  } else {
    Log::warning("settings file " + file.string() + " is damaged (" + problem + "); moved it to " +
                 aside.string() + " and starting with default settings");
  }
}

// Two games on one folder take turns at the store: each holds this advisory lock while it reads
// the file and while it writes it. Without a folder (nothing to read, nowhere to write yet) or on
// a file system without locks the store goes on unlocked, as a single game would.
FileDescriptor lockStore(const std::filesystem::path& file) {
  const std::filesystem::path lockFile = withSuffix(file, ".lock");
  FileDescriptor fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.valid()) {
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  return fd;
}

// Temporary files are only ever left by a write that died; they are never the store.
void removeLeftoverTemporaries(const std::filesystem::path& file) {
  ::unlink(withSuffix(file, ".tmp").c_str());  // the name older versions used
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folderOf(file), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (isTemporaryOf(file, it->path())) {
      ::unlink(it->path().c_str());
    }
  }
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
  changes_.insert_or_assign(std::string(key), value);
  save();
}

void SettingsStore::deleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    values_.erase(found);
  }
  changes_.insert_or_assign(std::string(key), std::nullopt);
  save();
}

void SettingsStore::load() {
  if (file_.empty()) {
    return;
  }
  std::error_code ec;
  const bool folderExists = std::filesystem::is_directory(folderOf(file_), ec);
  FileDescriptor lock = folderExists ? lockStore(file_) : FileDescriptor(-1);
  if (folderExists) {
    removeLeftoverTemporaries(file_);
  }
  const FileReading reading = readStoreFile(file_);
  std::string damage = reading.problem;
  switch (reading.outcome) {
    case FileReading::Outcome::Missing:
      return;
    case FileReading::Outcome::Unreadable:
      readOnly_ = true;
      Log::warning("settings file " + file_.string() + " cannot be read (" + reading.problem +
                   "); running on default settings and leaving the file as it is");
      return;
    case FileReading::Outcome::Read:
      if (std::optional<std::string> problem = parseStore(reading.text, values_)) {
        damage = *problem;
        break;
      }
      return;
    case FileReading::Outcome::Damaged:
      break;
  }
  values_.clear();
  moveAside(file_, damage);
}

void SettingsStore::save() {
  if (file_.empty() || readOnly_) {
    return;  // a store that could not be read is never written over; load said so once
  }
  std::string failure;
  std::error_code ec;
  std::filesystem::create_directories(folderOf(file_), ec);
  if (ec) {
    failure = "cannot create the folder " + folderOf(file_).string() + ": " + ec.message();
  }
  FileDescriptor lock = failure.empty() ? lockStore(file_) : FileDescriptor(-1);
  // Another game on the same folder may have saved since this one read the store: its keys are
  // read again under the lock, and only this game's own changes are written over them.
  Values stored;
  if (failure.empty()) {
    const FileReading reading = readStoreFile(file_);
    if (reading.outcome == FileReading::Outcome::Unreadable) {
      failure = "it can no longer be read: " + reading.problem;
    } else if (reading.outcome == FileReading::Outcome::Damaged) {
      moveAside(file_, reading.problem);
    } else if (reading.outcome == FileReading::Outcome::Read) {
      if (std::optional<std::string> problem = parseStore(reading.text, stored)) {
        stored.clear();
        moveAside(file_, *problem);
      }
    }
  }
  for (const auto& [key, value] : changes_) {
    if (value) {
      stored.insert_or_assign(key, *value);
    } else {
      stored.erase(key);
    }
  }
  if (failure.empty()) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : stored) {
      json[key] = value;
    }
    try {
      failure = writeFileAtomically(file_, json.dump(2) + "\n", writeHook_);
    } catch (const nlohmann::json::exception& error) {
      failure = std::string("a key is not valid UTF-8: ") + error.what();
    }
  }
  if (!failure.empty()) {
    Log::error("could not save settings to " + file_.string() + " (" + failure +
               "); the change is kept until the game quits");
    return;
  }
  values_ = std::move(stored);
  changes_.clear();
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

}  // namespace engine
