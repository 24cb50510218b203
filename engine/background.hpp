#pragma once

#include <future>
#include <utility>

namespace engine {

// How work beside the game thread starts. A build without threads (the web page's) runs the work
// when its result is first asked for instead, on the thread that asks: the same results, only
// without the overlap.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr std::launch kBackground = std::launch::deferred;
#else
inline constexpr std::launch kBackground = std::launch::async;
#endif

template <class Work>
auto startInBackground(Work&& work) {
  return std::async(kBackground, std::forward<Work>(work));
}

}  // namespace engine
