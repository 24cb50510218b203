#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace adstest {

// The certificate and private key files of an https server.
struct TlsFiles {
  std::string certificate;
  std::string key;
};

// An HTTP server on 127.0.0.1 at a free port, running while the test runs;
// given TLS files, an https server. Routes answer with a fixed status and
// body, or hang until the server goes; every route counts the requests it got.
class LocalServer {
 public:
  using Answer = std::function<void(int hit, httplib::Response&)>;

  LocalServer() : LocalServer(std::make_unique<httplib::Server>(), "http") {}
  explicit LocalServer(const TlsFiles& tls)
      : LocalServer(std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.key.c_str()),
                    "https") {}
  ~LocalServer() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    released_.notify_all();
    server_->stop();
    thread_.join();
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  std::string url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }

  // `answer` is called with the number of the request (1 for the first).
  void route(const std::string& path, Answer answer) {
    std::atomic<int>& counter = hits_[path];
    server_->Get(path, [&counter, answer](const httplib::Request&, httplib::Response& response) {
      answer(++counter, response);
    });
  }
  void serve(const std::string& path, std::string body, int status = 200,
             const std::string& type = "application/json") {
    route(path, [body, status, type](int, httplib::Response& response) {
      response.status = status;
      response.set_content(body, type.c_str());
    });
  }
  // Answers nothing until the server goes (or a long while has passed).
  void hang(const std::string& path) {
    route(path, [this](int, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(20), [this] { return closing_; });
      response.set_content("[]", "application/json");
    });
  }
  // Serves the files of `directory` under `prefix` ("/promo").
  bool mount(const std::string& prefix, const std::string& directory) {
    return server_->set_mount_point(prefix, directory);
  }
  int hits(const std::string& path) const {
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second.load();
  }

 private:
  LocalServer(std::unique_ptr<httplib::Server> server, std::string scheme)
      : server_(std::move(server)), scheme_(std::move(scheme)) {
    if (!server_->is_valid()) {
      throw std::runtime_error("the test server cannot start (its TLS files?)");
    }
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
  // Routes are all set before the first request, so the map never changes under a request.
  std::map<std::string, std::atomic<int>> hits_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool closing_ = false;
};

}  // namespace adstest
