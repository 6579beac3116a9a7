/*
 * Runs posted jobs one at a time, in posting order, on a single thread. post() queues under the
 * mutex and wakes loop(), which takes the front job; wait() sleeps until the queue is empty and no
 * job is out. The destructor sets stopping and joins, which returns once loop() has drained the
 * queue.
 */
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/store/save_writer.h"

namespace fw {

struct SaveWriter::State {
    std::mutex mutex;
    std::condition_variable posted, done;
    std::deque<std::function<void()>> jobs;
    bool running = false;  // a job is out of the queue and not yet finished
    bool stopping = false;
    std::thread thread;

    void loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            posted.wait(lock, [&] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;  // stopping, and nothing is left to save
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            running = true;
            // The job runs unlocked, so post() need not wait for it; running is set first, or
            // wait() could see an empty queue and return before the last job ends.
            lock.unlock();
            job();
            lock.lock();
            running = false;
            done.notify_all();
        }
    }
};

SaveWriter::SaveWriter() : state_(std::make_unique<State>()) {
    state_->thread = std::thread([s = state_.get()] { s->loop(); });
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->posted.notify_one();
    state_->thread.join();
}

void SaveWriter::post(std::function<void()> job) {
    {
        std::lock_guard lock(state_->mutex);
        state_->jobs.push_back(std::move(job));
    }
    state_->posted.notify_one();
}

void SaveWriter::wait() {
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [&] { return state_->jobs.empty() && !state_->running; });
}

bool SaveWriter::onWriter() const {
    return std::this_thread::get_id() == state_->thread.get_id();
}

}  // namespace fw
