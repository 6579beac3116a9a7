#pragma once

#include <functional>
#include <memory>

namespace fw {

/// Runs the store's saves one after another, in the order they were posted: on a thread of its
/// own where the platform has threads, so that no frame waits on the disk; else at once, on the
/// caller's (the browser build without threads).
class SaveWriter {
  public:
    SaveWriter();
    /// Finishes every save posted first.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void post(std::function<void()> job);
    /// Returns once every job posted so far has run.
    void wait();
    /// True on the thread that runs the jobs, when that is not the caller's.
    bool onWriter() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace fw
