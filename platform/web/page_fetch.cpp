/*
 * Runs web requests through the browser's fetch and gives their results to callbacks on the game's
 * side. PageFetches::get records a transfer and starts the script, which reads the body under size
 * and time limits and reports through tidyhouse_fetch_done. That call finds the object through
 * openFetches and only stores the result; the callback runs in the next poll. The script knows a
 * request by its id alone, so a transfer can be cancelled while its fetch is still running.
 */
#include "platform/web/page_fetch.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// The object that receives the script's answers: the one constructed last, or null once that one
// is gone.
PageFetches* openFetches = nullptr;

// clang-format off
// Fetches `url` and hands the end to tidyhouse_fetch_done. The body is read piece by piece so
// that a server that sends more than it may is cut off at the limit.
// A body that brings fewer than lowSpeedBytes a second for lowSpeedSeconds is given up on too.
EM_JS(void, startFetch, (double id, const char* urlText, double maxBytes, double timeoutMs,
                         double lowSpeedBytes, double lowSpeedSeconds), {
  const url = UTF8ToString(urlText);
  const done = (status, bytes, error) => {
    const body = bytes ? bytes : new Uint8Array(0);
    const bodyPointer = _malloc(Math.max(1, body.length));
    HEAPU8.set(body, bodyPointer);
    const errorLength = lengthBytesUTF8(error) + 1;
    const errorPointer = _malloc(errorLength);
    stringToUTF8(error, errorPointer, errorLength);
    _tidyhouse_fetch_done(id, status, bodyPointer, body.length, errorPointer);
    _free(bodyPointer);
    _free(errorPointer);
  };
  const tooLarge = "body larger than " + maxBytes + " bytes";
  const abort = new AbortController();
  let why = "timed out after " + timeoutMs + " ms";
  let length = 0;
  let lengthBefore = 0;
  const slow = setInterval(() => {
    if (length - lengthBefore < lowSpeedBytes * lowSpeedSeconds) {
      // The reason is set before the abort, because the catch blocks below report whatever it then
      // holds. With the default limits, each 5 second interval must bring at least 512 * 5 = 2560
      // bytes.
      why = "slower than " + lowSpeedBytes + " bytes a second for " + lowSpeedSeconds + " s";
      abort.abort();
    }
    lengthBefore = length;
  }, lowSpeedSeconds * 1000);
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  const stopTimers = () => {
    clearTimeout(timer);
    clearInterval(slow);
  };
  (async () => {
    let response;
    try {
      response = await fetch(url, {signal: abort.signal, credentials: "omit", redirect: "follow"});
    } catch (e) {
      stopTimers();
      // A status of -1 marks a failure without a server answer. The abort signal tells a limit
      // reached here from an error of the network itself.
      done(-1, null, abort.signal.aborted ? why
                                          : "network error: " + e.message);
      return;
    }
    const declared = Number(response.headers.get("Content-Length"));
    if (declared > maxBytes) {
      // This check only spares a needless download: a missing Content-Length reads as 0 and
      // passes, so the bytes are counted again while reading.
      stopTimers();
      abort.abort();
      done(-1, null, tooLarge);
      return;
    }
    const pieces = [];
    try {
      const reader = response.body.getReader();
      for (;;) {
        const {value, done: ended} = await reader.read();
        if (ended) {
          break;
        }
        length += value.length;
        // Tested before the piece is kept, so the stored pieces never exceed the limit. A body of
        // exactly maxBytes is accepted.
        if (length > maxBytes) {
          abort.abort();
          stopTimers();
          done(-1, null, tooLarge);
          return;
        }
        pieces.push(value);
      }
    } catch (e) {
      stopTimers();
      // A timer that fires during the read also ends here, as the abort makes the pending read
      // fail.
      done(-1, null, abort.signal.aborted ? why
                                          : "network error: " + e.message);
      return;
    }
    stopTimers();
    const body = new Uint8Array(length);
    let at = 0;
    for (const piece of pieces) {
      // The pieces are joined in the order they came; at is where the next one starts.
      body.set(piece, at);
      at += piece.length;
    }
    done(response.status, body, "");
  })();
});

// The absolute http or https address of `reference` read against `base`, as the browser reads
// links; empty when there is none.
EM_JS(char*, resolveAddress, (const char* baseText, const char* referenceText), {
  let resolved = "";
  try {
    const base = UTF8ToString(baseText);
    // With an empty base the reference must be absolute. URL throws on one it cannot read, and the
    // empty catch then leaves the result empty.
    const address = base ? new URL(UTF8ToString(referenceText), base)
                         : new URL(UTF8ToString(referenceText));
    if (address.protocol === "http:" || address.protocol === "https:") {
      resolved = address.href;
    }
  } catch (e) {
  }
  const length = lengthBytesUTF8(resolved) + 1;
  const pointer = _malloc(length);
  stringToUTF8(resolved, pointer, length);
  return pointer;
});
// clang-format on

bool isWebAddress(const std::string& url) {
  // Without a colon the scheme is empty and the address is refused. Letter case does not matter:
  // "HTTPS:" passes as "https".
  auto colon = url.find(':');
  std::string scheme = url.substr(0, colon == std::string::npos ? 0 : colon);
  for (char& c : scheme) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return scheme == "http" || scheme == "https";
}

}  // namespace

PageFetches::PageFetches() {
  openFetches = this;
}

PageFetches::~PageFetches() {
  // A newer object may have taken the place already, and it must go on receiving answers.
  if (openFetches == this) {
    openFetches = nullptr;
  }
}

PageFetches::Id PageFetches::get(const std::string& url, const PageFetchLimits& limits,
                                 Callback done) {
  // Ids count up and are not reused within this object, so a late answer to a cancelled request
  // cannot reach another one.
  Id id = nextId_++;
  Transfer& transfer = transfers_[id];
  transfer.done = std::move(done);
  if (!isWebAddress(url)) {
    // Reported at the next poll like any other failure, so callers see one path.
    transfer.ended = true;
    transfer.end.networkError = true;
    transfer.end.error = "only http and https addresses can be fetched: " + url;
    return id;
  }
  // The numbers cross to the script as doubles, which hold whole numbers exactly up to 2^53.
  startFetch(static_cast<double>(id), url.c_str(), static_cast<double>(limits.maxBodyBytes),
             static_cast<double>(limits.totalTimeoutMs),
             static_cast<double>(limits.lowSpeedBytesPerSecond),
             static_cast<double>(limits.lowSpeedSeconds));
  return id;
}

void PageFetches::cancel(Id request) {
  // The browser's fetch runs on; its answer finds no transfer and is dropped.
  transfers_.erase(request);
}

// Stores the result without calling anyone. An id that is no longer in the map belongs to a
// cancelled request.
void PageFetches::finished(Id request, PageFetchEnd end) {
  auto it = transfers_.find(request);
  if (it == transfers_.end()) {
    return;
  }
  it->second.ended = true;
  it->second.end = std::move(end);
}

// Works from a list of the ids that have ended, so a request started by a callback waits for a
// later poll, even one that is refused at once.
void PageFetches::poll() {
  std::vector<Id> ended;
  for (const auto& [id, transfer] : transfers_) {
    if (transfer.ended) {
      ended.push_back(id);
    }
  }
  // Callbacks may start or cancel requests, so each is looked up again.
  for (Id id : ended) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) {
      continue;
    }
    // The transfer leaves the map before its callback runs, so the callback can change the map
    // freely and pending no longer counts this request.
    Transfer transfer = std::move(it->second);
    transfers_.erase(it);
    transfer.done(transfer.end);
  }
}

std::string resolvePageAddress(const std::string& base, const std::string& reference) {
  // The browser would resolve an empty reference to the base itself; here it means no address.
  if (reference.empty()) {
    return {};
  }
  char* resolved = resolveAddress(base.c_str(), reference.c_str());
  std::string out = resolved;
  // The script allocated the text with malloc, so it is freed here once copied.
  std::free(resolved);
  return out;
}

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE void tidyhouse_fetch_done(double id, int status, const char* body,
                                               int bodyLength, const char* error) {
  if (!platform::openFetches) {
    return;
  }
  platform::PageFetchEnd end;
  // Any answer from a server counts as a success here, a 404 included; callers must look at the
  // status.
  if (status < 0) {
    end.networkError = true;
    end.error = error;
  } else {
    end.status = status;
    // The script frees both buffers as soon as this function returns, so the body is copied. The
    // explicit length keeps zero bytes within it.
    end.body.assign(body, static_cast<std::size_t>(bodyLength));
  }
  platform::openFetches->finished(static_cast<platform::PageFetches::Id>(id), std::move(end));
}
}
