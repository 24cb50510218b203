/*
 * Turns the bytes of a compiled gettext catalog into a map from message key to translated forms,
 * and answers lookups from that map. fromFile reads the file and hands its bytes to fromBytes,
 * which walks the two string tables through MoReader; that reader checks each offset before it
 * touches the bytes. Problems found on the way leave as CatalogError carrying the catalog's name.
 * Lookups build the same key the file stores, so a hit is a plain map search, and the pointers
 * returned point into the catalog itself.
 */
#include "engine/message_catalog.hpp"

#include <cstdint>

#include "engine/file_text.hpp"

namespace engine {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr char kContextEnd = '\4';
constexpr std::size_t kHeaderWords = 7;

std::uint32_t swapped(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

class MoReader {
 public:
  MoReader(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {
    // Seven words are 28 bytes, so the header reads below and in the accessors, the last one at
    // byte 16, stay inside the file.
    if (bytes_.size() < kHeaderWords * 4) {
      fail("too short for a compiled catalog");
    }
    const std::uint32_t magic = rawWord(0);
    if (magic != kMagic && magic != kSwappedMagic) {
      fail("not a compiled catalog (wrong magic number)");
    }
    // The magic is read raw because it decides the byte order; word() gives right values only from
    // here on.
    swap_ = magic == kSwappedMagic;
    // Only the upper half, the major revision, is refused: 0x00010000 fails as revision 1, while
    // 0x00000001 passes.
    if (word(4) >> 16 != 0) {
      fail("unknown catalog revision " + std::to_string(word(4) >> 16));
    }
  }

  std::uint32_t count() const { return word(8); }
  std::string_view original(std::uint32_t index) const { return entry(word(12), index); }
  std::string_view translation(std::uint32_t index) const { return entry(word(16), index); }

  [[noreturn]] void fail(const std::string& what) const { throw CatalogError(name_ + ": " + what); }

 private:
  std::uint32_t rawWord(std::size_t at) const {
    // Subtracting from the size, rather than adding 4 to `at`, keeps the check from wrapping
    // around.
    if (at > bytes_.size() || bytes_.size() - at < 4) {
      fail("a table reaches past the end of the file");
    }
    std::uint32_t v = 0;
    // Builds the value from the last byte down, so the result is little-endian on any host: de 12
    // 04 95 gives 0x950412de.
    for (int i = 3; i >= 0; --i) {
      v = (v << 8) | static_cast<unsigned char>(bytes_[at + static_cast<std::size_t>(i)]);
    }
    return v;
  }
  std::uint32_t word(std::size_t at) const {
    const std::uint32_t v = rawWord(at);
    return swap_ ? swapped(v) : v;
  }
  // A table row is 8 bytes, length then offset: row 2 of a table at 28 has them at 44 and 48.
  std::string_view entry(std::uint32_t table, std::uint32_t index) const {
    const std::size_t at = std::size_t{table} + std::size_t{index} * 8;
    const std::size_t length = word(at);
    const std::size_t offset = word(at + 4);
    // The `<=` leaves room for the terminating zero: in 100 bytes, a string at offset 90 may be at
    // most 9 long.
    if (offset > bytes_.size() || bytes_.size() - offset <= length) {
      fail("string " + std::to_string(index) + " reaches past the end of the file");
    }
    if (bytes_[offset + length] != '\0') {
      fail("string " + std::to_string(index) + " does not end in a zero byte");
    }
    return bytes_.substr(offset, length);
  }

  // Both are borrowed from the caller, so neither the reader nor the views it returns may outlive
  // them.
  std::string_view bytes_;
  const std::string& name_;
  bool swap_ = false;
};

// Always gives at least one part, an empty one for empty text; find() relies on this when it takes
// front().
std::vector<std::string> splitAtZeros(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    std::size_t zero = text.find('\0');
    parts.emplace_back(text.substr(0, zero));
    if (zero == std::string_view::npos) {
      return parts;
    }
    text.remove_prefix(zero + 1);
  }
}

std::string keyOf(std::string_view id, std::string_view context) {
  if (context.empty()) {
    return std::string(id);
  }
  std::string key(context);
  key += kContextEnd;
  key += id;
  return key;
}

// The value of `field` in the catalog's header (the translation of the empty id).
std::string_view headerField(std::string_view header, std::string_view field) {
  for (std::size_t at = 0; at < header.size();) {
    std::size_t end = header.find('\n', at);
    std::string_view line = header.substr(at, end == std::string_view::npos ? end : end - at);
    // The first comparison proves the line is as long as the field name; without it the second
    // substr could throw.
    if (line.substr(0, field.size()) == field && line.substr(field.size(), 1) == ":") {
      return line.substr(field.size() + 1);
    }
    at = end == std::string_view::npos ? header.size() : end + 1;
  }
  return {};
}

}  // namespace

MessageCatalog MessageCatalog::fromBytes(std::string_view bytes, const std::string& name) {
  MoReader reader(bytes, name);
  MessageCatalog catalog;
  // Every entry takes 16 bytes of tables, so a count beyond that is a lie of a damaged file.
  if (reader.count() > bytes.size() / 16) {
    reader.fail("more strings are announced than the file can hold");
  }
  for (std::uint32_t i = 0; i < reader.count(); ++i) {
    std::string_view original = reader.original(i);
    std::string_view translated = reader.translation(i);
    // The header entry is not stored as a message, so size() leaves it out.
    if (original.empty()) {
      if (std::string_view rule = headerField(translated, "Plural-Forms"); !rule.empty()) {
        try {
          catalog.plural_ = PluralRule::fromHeader(rule);
        } catch (const PluralRuleError& error) {
          reader.fail(error.what());
        }
      }
      continue;
    }
    // A plural message's id is "singular\0plural"; it is looked up by its singular.
    std::string_view id = original.substr(0, original.find('\0'));
    std::vector<std::string> forms = splitAtZeros(translated);
    // The id still carries any "context\4" prefix from the file, which is what keyOf rebuilds. A
    // repeated id overwrites the earlier one.
    catalog.messages_[std::string(id)] = std::move(forms);
  }
  return catalog;
}

MessageCatalog MessageCatalog::fromFile(const std::filesystem::path& file) {
  std::string bytes;
  try {
    bytes = readFileText(file, kMaxFileBytes);
  } catch (const FileError& error) {
    throw CatalogError(error.what());
  }
  return fromBytes(bytes, file.string());
}

const std::string* MessageCatalog::find(std::string_view id, std::string_view context) const {
  auto it = messages_.find(keyOf(id, context));
  if (it == messages_.end() || it->second.front().empty()) {
    return nullptr;
  }
  return &it->second.front();
}

const std::string* MessageCatalog::findPlural(std::string_view id, unsigned long n,
                                              std::string_view context) const {
  auto it = messages_.find(keyOf(id, context));
  if (it == messages_.end()) {
    return nullptr;
  }
  const unsigned long form = plural_.formFor(n);
  // The rule may pick a form the message lacks: index 2 of two forms gives null.
  if (form >= it->second.size() || it->second[form].empty()) {
    return nullptr;
  }
  return &it->second[form];
}

void MessageCatalog::forEachTranslation(
    const std::function<void(const std::string&)>& visit) const {
  for (const auto& [key, forms] : messages_) {
    for (const auto& form : forms) {
      if (!form.empty()) {
        visit(form);
      }
    }
  }
}

}  // namespace engine
