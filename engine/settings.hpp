#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The game's persistent integers by key (case-sensitive), kept in one JSON object file.
// Every change is written through at once and atomically: the file on disk always holds either
// the store before the change or the store after it, whatever happens during the write. Two games
// may share one file: a save takes an advisory lock ("<file>.lock"), reads the file again, writes
// this game's own changed keys over what it holds into a temporary file of a unique name and
// renames that over the file, so that no save fails for the other and no change of either is lost.
class SettingsStore {
 public:
  // A store holds a few dozen keys in a few KiB; a file of more than this is damaged, and is
  // refused without being read further.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
  // Damaged files kept side by side before the last name is reused.
  static constexpr int kMaxDamagedCopies = 100;

  // Opens (does not require) the file. A damaged file (unreadable JSON, not an object, a value
  // that is not a 32-bit integer, larger than kMaxFileBytes) is moved aside to "<file>.damaged",
  // or "<file>.damaged.1", ".2", ... when that is taken, with a warning in the log, and the store
  // starts empty. A file that cannot be read at all (no permission, a folder, a FIFO, a failing
  // disk) may still hold the player's settings: it is left as it is, the store runs on defaults
  // for this session and never writes over it, and the log says so once. A missing file is an
  // empty store. Temporary files left by a write that died are removed. An empty path keeps the
  // settings in memory only (tests, throwaway runs).
  explicit SettingsStore(std::filesystem::path file);

  int getInt(std::string_view key, int fallback = 0) const;
  bool hasKey(std::string_view key) const;
  // A write that fails is logged as an error and the value is still kept for this session;
  // neither throws.
  void setInt(std::string_view key, int value);
  void deleteKey(std::string_view key);

  const std::filesystem::path& file() const { return file_; }

  // For tests of crash safety: called with the temporary file's path after it has been partly
  // written. An exception thrown from it leaves the store's methods at once, leaving the partial
  // temporary file behind, as if the process had died there.
  using WriteHook = std::function<void(const std::filesystem::path& partialFile)>;
  void setWriteHookForTests(WriteHook hook) { writeHook_ = std::move(hook); }

 private:
  void load();
  void save();

  std::filesystem::path file_;
  std::map<std::string, int, std::less<>> values_;
  // This game's changes not yet saved: a value, or nullopt for a deleted key.
  std::map<std::string, std::optional<int>, std::less<>> changes_;
  bool readOnly_ = false;  // the file could not be read, so it is never written
  WriteHook writeHook_;
};

// Where the game keeps its data: $TIDYHOUSE_DATA_DIR if set, else $XDG_DATA_HOME/tidyhouse, else
// $HOME/.local/share/tidyhouse (the flag --data-dir overrides all of it in the app).
std::filesystem::path defaultDataDirectory();

}  // namespace engine
