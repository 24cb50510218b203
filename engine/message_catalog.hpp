#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/plural_rule.hpp"

namespace engine {

// A compiled catalog that cannot be used; what() reads "<file>: <what is wrong>".
class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One language's compiled gettext catalog (a .mo file, as `msgfmt` writes it), read whole into
// memory. The game reads catalogs itself, the same way on the desktop and in the browser: see
// docs/languages.md for why it does not go through the C library's gettext.
class MessageCatalog {
 public:
  // A catalog of a few hundred strings is a few dozen KiB; more is no catalog of this game.
  static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

  MessageCatalog() = default;  // empty: every lookup misses

  // Reads .mo bytes of either byte order. Throws CatalogError naming `name` for a wrong magic
  // number or revision, a table or string outside the file, a string without its terminating
  // zero, or an unreadable Plural-Forms header.
  static MessageCatalog fromBytes(std::string_view bytes, const std::string& name);
  // Throws CatalogError (also for a file that cannot be read or is larger than kMaxFileBytes).
  static MessageCatalog fromFile(const std::filesystem::path& file);

  // The translation of `id` (in `context` when not empty), or null when the catalog lacks it or
  // holds it empty: the caller then shows the English text.
  const std::string* find(std::string_view id, std::string_view context = {}) const;
  // The form of a plural message for the count `n`, or null as for find().
  const std::string* findPlural(std::string_view id, unsigned long n,
                                std::string_view context = {}) const;

  std::size_t size() const { return messages_.size(); }
  // Every translated text of the catalog, each form of a plural message on its own.
  void forEachTranslation(const std::function<void(const std::string&)>& visit) const;

 private:
  // Key: "context\4id" or "id", the way msgfmt writes contexts; a plural message by its
  // singular id. Value: the forms, one for a message without plural.
  std::unordered_map<std::string, std::vector<std::string>> messages_;
  PluralRule plural_;
};

}  // namespace engine
