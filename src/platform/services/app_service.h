#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw {

/// What the game asks of the app around it: outside addresses, quitting, the frame-rate target.
class AppService {
  public:
    /// Opens an address; returns false when it could not. Never goes through a shell.
    using Opener = std::function<bool(const std::string& url)>;

    void setOpener(Opener opener) { opener_ = std::move(opener); }
    /// Records the address and hands it to the opener, if there is one.
    bool openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// 0 means as fast as the display allows.
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }

  private:
    Opener opener_;
    std::vector<std::string> opened_;
    bool quitRequested_ = false;
    int targetFrameRate_ = 0;
};

}  // namespace fw
